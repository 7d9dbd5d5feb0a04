/*
 * Loads the built VST3 bundle through JUCE's VST3 hosting and checks it the way a host sees it. It
 * checks that the bundle holds one plug-in and that its parameters come in a fixed order with
 * fixed names, defaults and IDs, ending in a bypass parameter. It also checks that the plug-in
 * processes mono and stereo blocks. The HostedPlugin fixture creates a fresh instance in SetUp for
 * the parameter tests. The audio tests call load() again for each channel layout, so every layout
 * starts from a clean instance. prepareAndProcess must set the bus layout before prepareToPlay,
 * then runs one block in place and releases resources.
 */
#include "tests/AudioChecks.h"
#include "tests/processor/ParameterIdRule.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Quillbeam.vst3/Contents/x86_64-linux/Quillbeam.so -> Quillbeam.vst3
juce::File bundle()
{
    // Each getParentDirectory drops one path level, so this only finds the bundle if the binary
    // sits exactly three levels below the bundle root.
    return juce::File (QUILLBEAM_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory();
}

// One row of what a host should report for a parameter; normalisedDefault is on the 0 to 1 scale
// that getValue and getDefaultValue use.
struct HostedParameter
{
    const char* id;
    const char* name;
    float normalisedDefault;
};

// the plug-in's eight, in the order hosts see them
const std::vector<HostedParameter> expectedParameters {
    { "noise", "Noise", 30.0f / 36.0f },
    { "tone", "Tone", 0.0f },
    { "mix", "Mix", 0.5f },
    { "freq", "Freq", 0.198f },
    { "width", "Width", 0.9f / 3.9f },
    { "peak", "Peak", 0.0f },
    { "input", "Input", 0.5f },
    { "output", "Output", 0.5f },
};

// Amplitude 0.25 keeps the signal well inside full scale; shifting the phase by 11 samples per
// channel makes stereo channels differ, so a channel mix-up would change the result.
juce::AudioBuffer<float> sine (int channels, int samples)
{
    juce::AudioBuffer<float> buffer (channels, samples);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (c, i, (float) (0.25 * std::sin (0.05 * (i + 11 * c))));

    return buffer;
}

// Walks the shape of a only, so b must have at least as many channels and samples; returns the
// largest absolute sample difference, 0 for identical buffers.
float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float largest = 0.0f;

    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            largest = std::max (largest, std::abs (a.getSample (c, i) - b.getSample (c, i)));

    return largest;
}

// One freshly loaded plug-in instance per test.
class HostedPlugin : public ::testing::Test
{
protected:
    // The assertion stops any test body from running with a null instance.
    void SetUp() override
    {
        instance = load();
        ASSERT_NE (instance, nullptr);
    }

    void TearDown() override { instance.reset(); }

    // Expects the bundle to describe exactly one plug-in and creates it at 44100 Hz with
    // 512-sample blocks; on an empty scan or a failed creation it records a failure and returns
    // null, which callers assert against.
    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, bundle().getFullPathName());
        EXPECT_EQ (found.size(), 1);

        if (found.isEmpty())
            return {};

        juce::String error;
        auto plugin = format.createInstanceFromDescription (*found[0], 44100.0, 512, error);
        EXPECT_NE (plugin, nullptr) << error;
        return plugin;
    }

    // Lays out the buses, prepares and runs one block; the buffer is processed in place.
    static void prepareAndProcess (juce::AudioPluginInstance& plugin, const juce::AudioChannelSet& set, juce::AudioBuffer<float>& buffer)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        // The layout must be accepted and give as many output channels as the set has, otherwise
        // the processed buffer would not match the input's shape.
        ASSERT_TRUE (plugin.setBusesLayout (layout)) << set.getDescription();
        ASSERT_EQ (plugin.getTotalNumOutputChannels(), set.size());

        plugin.prepareToPlay (44100.0, buffer.getNumSamples());
        juce::MidiBuffer midi;
        plugin.processBlock (buffer, midi);
        plugin.releaseResources();
    }

    juce::VST3PluginFormat format;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};
} // namespace

TEST (Host, LoadsBundle)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundle().getFullPathName());
    ASSERT_EQ (found.size(), 1);
    EXPECT_EQ (found[0]->name, "Quillbeam");
}

TEST_F (HostedPlugin, EightParametersThenTheBypass)
{
    const auto& parameters = instance->getParameters();
    // The host should see the eight declared parameters plus one more, which the checks below
    // expect to be the bypass parameter.
    ASSERT_EQ (parameters.size(), (int) expectedParameters.size() + 1);

    for (size_t i = 0; i < expectedParameters.size(); ++i)
    {
        const auto& expected = expectedParameters[i];
        auto* parameter = parameters[(int) i];
        SCOPED_TRACE (expected.id);

        EXPECT_EQ (parameter->getName (100), expected.name);
        EXPECT_EQ (parameter->getLabel(), juce::String());
        EXPECT_TRUE (parameter->isAutomatable());
        // Equal to the default step count means the host treats the parameter as continuous.
        EXPECT_EQ (parameter->getNumSteps(), juce::AudioProcessor::getDefaultNumParameterSteps()); // continuous, tone too
        EXPECT_NEAR (parameter->getDefaultValue(), expected.normalisedDefault, 1.0e-3f);
        // The current value is checked as well as the default, so a freshly loaded instance must
        // start at its defaults.
        EXPECT_NEAR (parameter->getValue(), expected.normalisedDefault, 1.0e-3f);
    }

    auto* bypass = parameters.getLast();
    // The last parameter must be the one the instance reports as its bypass, not merely one with
    // that name.
    EXPECT_EQ (instance->getBypassParameter(), bypass);
    EXPECT_EQ (bypass->getName (100), "Bypass");
}

TEST_F (HostedPlugin, Vst3ParameterIdsAreTheIdentifierHashesWithBitThirtyOneCleared)
{
    const auto& parameters = instance->getParameters();
    ASSERT_EQ (parameters.size(), (int) expectedParameters.size() + 1);

    for (size_t i = 0; i < expectedParameters.size(); ++i)
    {
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameters[(int) i]);
        ASSERT_NE (hosted, nullptr);
        // The expected ID comes from the rule in ParameterIdRule.h, so this checks the hosted IDs
        // against that rule for each identifier in declaration order.
        EXPECT_EQ (hosted->getParameterID(), juce::String (vst3ParameterIdFromRule (expectedParameters[i].id)))
            << expectedParameters[i].id;
    }

    // 'byps' as a four-character code
    auto* bypass = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameters.getLast());
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass->getParameterID(), "1652125811");
}

TEST_F (HostedPlugin, ProcessesMonoAndStereoAtTheDefaults)
{
    for (const auto& set : { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono() })
    {
        SCOPED_TRACE (set.getDescription());
        // A separate instance per layout, apart from the fixture's, so the stereo run leaves no
        // state in the mono run.
        auto plugin = load();
        ASSERT_NE (plugin, nullptr);

        const auto input = sine (set.size(), 512);
        auto buffer = input;
        prepareAndProcess (*plugin, set, buffer);

        EXPECT_TRUE (allFinite (buffer));
        // With default settings the output must differ from the input by more than 1.0e-3
        // somewhere, showing the plug-in actually changes the signal.
        EXPECT_GT (largestDifference (buffer, input), 1.0e-3f);
    }
}

TEST_F (HostedPlugin, DrySettingsPassTheInputThrough)
{
    for (const auto& set : { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono() })
    {
        SCOPED_TRACE (set.getDescription());
        auto plugin = load();
        ASSERT_NE (plugin, nullptr);

        // mix 0 %, peak 0 dB, input and output 0 dB, as normalised values
        const auto& parameters = plugin->getParameters();
        // Indices follow expectedParameters: 2 is mix, 5 peak, 6 input, 7 output; 0.5 is the
        // normalised default of input and output from that table.
        parameters[2]->setValueNotifyingHost (0.0f);
        parameters[5]->setValueNotifyingHost (0.0f);
        parameters[6]->setValueNotifyingHost (0.5f);
        parameters[7]->setValueNotifyingHost (0.5f);

        const auto input = sine (set.size(), 512);
        auto buffer = input;
        prepareAndProcess (*plugin, set, buffer);

        // Noise and the remaining parameters stay at their defaults, yet with these settings the
        // output must match the input to within 1.0e-5.
        EXPECT_LT (largestDifference (buffer, input), 1.0e-5f);
    }
}
