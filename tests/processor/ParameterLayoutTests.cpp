/*
 * Checks the parameters that QuillbeamAudioProcessor publishes against the `layout` table. Each
 * parameter's position, ID, name, flags, range, default and set of reachable values is compared
 * with its row. The tests reach the parameters through `apvts` on freshly built processors and
 * move them with normalised values, as a host would. The last tests check the VST3 ID hash rule
 * from ParameterIdRule.h against `juce::String::hashCode`, and that two processors never share
 * parameter objects.
 */
#include "processor/ParameterIDs.h"
#include "processor/QuillbeamAudioProcessor.h"
#include "tests/processor/ParameterIdRule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// One expected parameter. Rows must stay in the host-visible index order, because the first test
// compares row i with parameter i.
struct ParameterRow
{
    const char* id;
    const char* name;
    float start, end, interval, skew, defaultValue;
    // The number of distinct values the parameter can reach, which is (end - start) / interval +
    // 1. For example, noise gives (0 - (-36)) / 0.01 + 1 = 3601, and width gives (4.0 - 0.1) /
    // 0.01 + 1 = 391.
    int gridSize;
};

// index order is the order hosts see
const std::vector<ParameterRow> layout {
    { "noise", "Noise", -36.0f, 0.0f, 0.01f, 1.0f, -6.0f, 3601 },
    { "tone", "Tone", 0.0f, 2.0f, 1.0f, 1.0f, 0.0f, 3 },
    { "mix", "Mix", 0.0f, 100.0f, 0.01f, 1.0f, 50.0f, 10001 },
    { "freq", "Freq", 20.0f, 20000.0f, 1.0f, 0.5f, 800.0f, 19981 },
    { "width", "Width", 0.1f, 4.0f, 0.01f, 1.0f, 1.0f, 391 },
    { "peak", "Peak", 0.0f, 24.0f, 0.01f, 1.0f, 0.0f, 2401 },
    { "input", "Input", -24.0f, 24.0f, 0.01f, 1.0f, 0.0f, 4801 },
    { "output", "Output", -24.0f, 24.0f, 0.01f, 1.0f, 0.0f, 4801 },
};

// Looks the ID up in the value-tree state and downcasts it to a float parameter. EXPECT_NE records
// a failure naming the ID but does not stop the test.
juce::AudioParameterFloat& floatParameter (QuillbeamAudioProcessor& processor, const juce::String& id)
{
    auto* parameter = dynamic_cast<juce::AudioParameterFloat*> (processor.apvts.getParameter (id));
    EXPECT_NE (parameter, nullptr) << id;
    return *parameter;
}
} // namespace

TEST (ParameterLayout, EightFloatParametersInLayoutOrder)
{
    QuillbeamAudioProcessor processor;
    const auto& parameters = processor.getParameters();
    ASSERT_EQ (parameters.size(), (int) layout.size());

    for (size_t i = 0; i < layout.size(); ++i)
    {
        const auto& row = layout[i];
        SCOPED_TRACE (row.id);

        auto* parameter = dynamic_cast<juce::AudioParameterFloat*> (parameters[(int) i]);
        ASSERT_NE (parameter, nullptr);

        EXPECT_EQ (parameter->getParameterIndex(), (int) i);
        EXPECT_EQ (parameter->getParameterID(), row.id);
        EXPECT_EQ (parameter->getVersionHint(), 1);
        EXPECT_EQ (parameter->getName (100), row.name);
        EXPECT_LE (parameter->getName (100).length(), 6); // whole in an 8-character VST3 short title
        EXPECT_EQ (parameter->getLabel(), juce::String());
        EXPECT_EQ (parameter->getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_TRUE (parameter->isAutomatable());
        EXPECT_FALSE (parameter->isMetaParameter());
        EXPECT_FALSE (parameter->isOrientationInverted());
        const juce::AudioProcessorParameter& base = *parameter;
        // The step count is read through the base-class reference, which is what hosts call. It
        // must be the framework default, not the grid size.
        EXPECT_EQ (base.getNumSteps(), juce::AudioProcessor::getDefaultNumParameterSteps());

        const auto& range = parameter->range;
        EXPECT_EQ (range.start, row.start);
        EXPECT_EQ (range.end, row.end);
        EXPECT_EQ (range.interval, row.interval);
        EXPECT_EQ (range.skew, row.skew);
        EXPECT_FALSE (range.symmetricSkew);

        EXPECT_EQ (parameter->get(), row.defaultValue);
        // The raw atomic that the audio side reads must already hold the real default, not a
        // normalised value.
        EXPECT_EQ (processor.apvts.getRawParameterValue (row.id)->load(), row.defaultValue);
        // Default values are stored normalised. For freq, 800 Hz maps to about 0.198 because of
        // the 0.5 skew, not to 0.039.
        EXPECT_FLOAT_EQ (base.getDefaultValue(), range.convertTo0to1 (row.defaultValue));
        EXPECT_FLOAT_EQ (base.getValue(), base.getDefaultValue());
    }
}

// Lookup is by exact, case-sensitive ID. Display names, upper case, a trailing space and the empty
// string all return null from both lookups.
TEST (ParameterLayout, ParametersAreFoundOnlyByLowercaseIdentifier)
{
    QuillbeamAudioProcessor processor;

    for (const auto* name : { "Noise", "NOISE", "Output", "noise ", "" })
    {
        EXPECT_EQ (processor.apvts.getParameter (name), nullptr) << name;
        EXPECT_EQ (processor.apvts.getRawParameterValue (name), nullptr) << name;
    }

    // the shared constants name the same parameters
    for (const auto* id : { &noiseParamID, &toneParamID, &mixParamID, &freqParamID,
                            &widthParamID, &peakParamID, &inputParamID, &outputParamID })
        EXPECT_NE (processor.apvts.getParameter (*id), nullptr) << *id;
}

TEST (ParameterLayout, NormalisedValuesFromHostsLandOnLegalValues)
{
    struct Case
    {
        const char* id;
        float normalised;
        float expected;
    };

    // Tone has range 0 to 2 in steps of 1. Normalised 0.25 gives 0.5, which snaps up to 1, and
    // 0.75 gives 1.5, which snaps up to 2.
    const std::vector<Case> cases {
        // tone snaps to the nearest of its three values; halfway goes up
        { "tone", 0.0f, 0.0f },
        { "tone", 0.2499f, 0.0f },
        { "tone", 0.25f, 1.0f },
        { "tone", 0.5f, 1.0f },
        { "tone", 0.7499f, 1.0f },
        { "tone", 0.75f, 2.0f },
        { "tone", 1.0f, 2.0f },
        // freq: whole hertz on a square-root travel
        { "freq", 0.5f, 5015.0f },
        { "freq", 0.0f, 20.0f },
        { "freq", 1.0f, 20000.0f },
        // width never goes below 0.1
        { "width", 0.0f, 0.1f },
        { "mix", 0.5f, 50.0f },
        { "input", 0.5f, 0.0f },
        { "noise", 1.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        // A new processor for each case, so every case starts from the defaults.
        QuillbeamAudioProcessor processor;
        auto& parameter = floatParameter (processor, c.id);
        parameter.setValueNotifyingHost (c.normalised);
        EXPECT_FLOAT_EQ (parameter.get(), c.expected) << c.id << " at " << c.normalised;
    }
}

TEST (ParameterLayout, FreqDefaultSitsAtAFifthOfTheTravel)
{
    QuillbeamAudioProcessor processor;
    auto& freq = floatParameter (processor, "freq");
    // The inverse of the skew is the square root: sqrt((800 - 20) / 19980) = sqrt(0.03904), which
    // is about 0.1976.
    EXPECT_NEAR (freq.convertTo0to1 (800.0f), 0.198f, 1.0e-3f);
    EXPECT_NEAR (static_cast<juce::AudioProcessorParameter&> (freq).getValue(), 0.198f, 1.0e-3f);
}

// Sweeping the whole normalised travel reaches exactly the grid's points.
TEST (ParameterLayout, EveryValueLiesOnTheParameterGrid)
{
    QuillbeamAudioProcessor processor;
    // 2^20 + 1 positions is far finer than the largest grid (freq, 19981 values), so every grid
    // point should be reached.
    constexpr int steps = 1 << 20;

    for (const auto& row : layout)
    {
        auto& parameter = floatParameter (processor, row.id);
        auto& base = static_cast<juce::AudioProcessorParameter&> (parameter);
        std::vector<float> values;
        values.reserve (steps + 1);

        for (int i = 0; i <= steps; ++i)
        {
            // `setValue` on the base sets the normalised value directly, without notifying a host.
            base.setValue ((float) i / (float) steps);
            values.push_back (parameter.get());
        }

        std::sort (values.begin(), values.end());
        // Sorting and then removing duplicates leaves one entry per distinct reachable value, and
        // that count is compared with `gridSize`.
        values.erase (std::unique (values.begin(), values.end()), values.end());

        EXPECT_EQ ((int) values.size(), row.gridSize) << row.id;
        EXPECT_EQ (values.front(), row.start) << row.id;
        // A tolerance is used because the top value may sit one float step below the range end.
        EXPECT_NEAR (values.back(), row.end, 1.0e-4f) << row.id;
    }
}

TEST (ParameterLayout, Vst3ParameterIdsFollowTheHashRule)
{
    for (const auto& row : layout)
    {
        const auto hash = hashOfIdentifier (row.id);
        // `hashOfIdentifier` must match the framework's string hash bit for bit for every layout
        // ID.
        EXPECT_EQ ((std::uint32_t) juce::String (row.id).hashCode(), hash) << row.id;

        // only "output" has bit 31 set; the others are used as they are
        const bool highBitSet = (hash & 0x80000000u) != 0;
        EXPECT_EQ (highBitSet, juce::String (row.id) == "output") << row.id;
        // Clearing bit 31 changes the ID only for "output". The other IDs equal their hash
        // unchanged.
        EXPECT_EQ (vst3ParameterIdFromRule (row.id), hash & 0x7fffffffu);
    }
}

TEST (ParameterLayout, EachProcessorOwnsItsParameters)
{
    QuillbeamAudioProcessor first, second;
    // Different parameter objects prove that nothing is shared between instances.
    ASSERT_NE (first.apvts.getParameter ("noise"), second.apvts.getParameter ("noise"));

    // Normalised 0 moves the first processor's noise to its range start, -36. The second processor
    // must still hold the default, -6.
    floatParameter (first, "noise").setValueNotifyingHost (0.0f);
    EXPECT_EQ (floatParameter (first, "noise").get(), -36.0f);
    EXPECT_EQ (floatParameter (second, "noise").get(), -6.0f);
}
