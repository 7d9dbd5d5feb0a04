#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

// The built bundle under the treatment hosts give it: scans that create and
// destroy hundreds of instances, new sample rates between blocks, blocks of
// any length, processing on a thread of its own and the bypass switched while
// audio runs.
//
// Leaks: in the AddressSanitizer build (QUILLBEAM_SANITIZE=address,undefined,
// which instruments the bundle as well) LeakSanitizer checks at exit that no
// instance, or anything an instance allocated, is left behind; the 500
// instances below make any per-instance leak stand out.

namespace
{
// Quillbeam.vst3/Contents/x86_64-linux/Quillbeam.so -> Quillbeam.vst3
juce::File bundle()
{
    return juce::File (QUILLBEAM_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory();
}

bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (c, i)))
                return false;
    return true;
}

bool sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (a.getSample (c, i) != b.getSample (c, i))
                return false;
    return true;
}

// A stereo block of a full-scale sine, different for every block number.
void fillBlock (juce::AudioBuffer<float>& buffer, int numSamples, int blockNumber)
{
    buffer.setSize (2, numSamples, false, false, true);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (c, i, (float) std::sin (0.031 * (i + 97 * blockNumber + 13 * c)));
}

class HostRobustness : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, bundle().getFullPathName());
        ASSERT_EQ (found.size(), 1);
        description = *found[0];
    }

    std::unique_ptr<juce::AudioPluginInstance> create (double rate = 48000.0, int blockSize = 512)
    {
        juce::String error;
        auto plugin = format.createInstanceFromDescription (description, rate, blockSize, error);
        EXPECT_NE (plugin, nullptr) << error;
        return plugin;
    }

    juce::VST3PluginFormat format;
    juce::PluginDescription description;
    juce::MidiBuffer midi;
};
} // namespace

TEST_F (HostRobustness, FiveHundredInstancesCreatedAndDestroyedInARow)
{
    for (int i = 0; i < 500; ++i)
    {
        auto plugin = create();
        ASSERT_NE (plugin, nullptr) << "instance " << i;
        ASSERT_EQ (plugin->getName(), "Quillbeam");
        ASSERT_EQ (plugin->getParameters().size(), 9);
    }
}

TEST_F (HostRobustness, PreparedAgainAtNewRatesBetweenBlocks)
{
    auto plugin = create (44100.0, 512);
    ASSERT_NE (plugin, nullptr);
    juce::AudioBuffer<float> buffer;
    int blockNumber = 0;

    for (const double rate : { 44100.0, 96000.0, 8000.0, 192000.0, 22050.0, 768000.0, 48000.0 })
    {
        plugin->prepareToPlay (rate, 1024);

        for (int block = 0; block < 8; ++block)
        {
            fillBlock (buffer, 1024, blockNumber++);
            plugin->processBlock (buffer, midi);
            ASSERT_TRUE (allFinite (buffer)) << "rate " << rate << ", block " << block;
        }

        // Some hosts release between preparations, others do not.
        if (rate < 100000.0)
            plugin->releaseResources();
    }
}

TEST_F (HostRobustness, RandomBlockSizesUpTo8191StartingWithAnEmptyOne)
{
    auto plugin = create (48000.0, 8191);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 8191);

    juce::Random random (3);
    juce::AudioBuffer<float> buffer;

    for (int block = 0; block < 200; ++block)
    {
        const int numSamples = block == 0 ? 0 : random.nextInt (8192);
        fillBlock (buffer, numSamples, block);
        plugin->processBlock (buffer, midi);
        ASSERT_TRUE (allFinite (buffer)) << "block " << block << " of " << numSamples << " samples";
    }
}

TEST_F (HostRobustness, ProcessesOnAThreadOtherThanTheCreator)
{
    auto plugin = create();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 512);

    std::atomic<int> blocks { 0 }, nonFiniteBlocks { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer;
        juce::MidiBuffer threadMidi;

        for (int block = 0; block < 400; ++block)
        {
            fillBlock (buffer, 512, block);
            plugin->processBlock (buffer, threadMidi);

            if (! allFinite (buffer))
                ++nonFiniteBlocks;

            ++blocks;
        }
    });

    audio.join();
    EXPECT_EQ (blocks.load(), 400);
    EXPECT_EQ (nonFiniteBlocks.load(), 0);
}

TEST_F (HostRobustness, BypassSwitchedWhileProcessing)
{
    auto plugin = create();
    ASSERT_NE (plugin, nullptr);
    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    plugin->prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> buffer, input;

    // In step: the client applies a bypass change at the start of the next
    // process call, so each block shows the state set just before it.
    for (int block = 0; block < 40; ++block)
    {
        const bool bypassed = (block / 3) % 2 == 1;
        bypass->setValueNotifyingHost (bypassed ? 1.0f : 0.0f);

        fillBlock (buffer, 512, block);
        input.makeCopyOf (buffer);
        plugin->processBlock (buffer, midi);

        ASSERT_TRUE (allFinite (buffer)) << "block " << block;
        EXPECT_EQ (sameSamples (buffer, input), bypassed) << "block " << block;
    }

    // And switched from another thread while blocks run.
    std::atomic<bool> stop { false };
    std::atomic<int> passedThrough { 0 }, processed { 0 }, nonFinite { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> block, dry;
        juce::MidiBuffer threadMidi;

        for (int n = 0; ! stop.load(); ++n)
        {
            fillBlock (block, 256, n);
            dry.makeCopyOf (block);
            plugin->processBlock (block, threadMidi);

            if (! allFinite (block))
                ++nonFinite;
            else if (sameSamples (block, dry))
                ++passedThrough;
            else
                ++processed;
        }
    });

    for (int toggle = 0; toggle < 200; ++toggle)
    {
        bypass->setValueNotifyingHost ((toggle & 1) != 0 ? 1.0f : 0.0f);
        juce::Thread::sleep (2);
    }

    stop = true;
    audio.join();

    EXPECT_EQ (nonFinite.load(), 0);
    EXPECT_GT (passedThrough.load(), 0);
    EXPECT_GT (processed.load(), 0);
}
