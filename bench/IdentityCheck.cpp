/*
 * Checks that the plug-in processor and ReferenceProcessor produce bit-identical output. Both are
 * seeded alike and run through segments of differing rate and channel count. Each block takes the
 * next size from a fixed cycle and gets parameter changes from changeParameters. Both sides then
 * process a copy of the same input slice, and sameBlock compares the results. The first mismatch
 * returns false. Parameters are set on the processor only, and the reference is constructed from
 * it; the direct engine writes go to both.
 */
#include "bench/IdentityCheck.h"

#include "bench/BenchRig.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace bench
{
namespace
{
// A segment is one stretch of the run: the rate both sides are prepared at, the layout, and the
// minimum number of frames. The last block of a segment may run past that number.
struct Segment
{
    double sampleRate;
    int channels;
    int frames;
};

// Block sizes cycled through, including empty and single-sample blocks.
constexpr int blockSizes[] = { 64, 1, 512, 37, 2048, 0, 128, 7, 1024, 333, 32, 8192 };
// maxBlock is the largest size in blockSizes. It sizes the buffers and the prepare calls, and it
// bounds where input slices may start.
constexpr int maxBlock = 8192;

// Values no parameter can reach, stored straight into both engines.
struct DirectValue
{
    std::atomic<float> NoiseEngine::*engineValue;
    std::atomic<float> ReferenceNoiseEngine::*referenceValue;
    float value;
};

const DirectValue directValues[] = {
    { &NoiseEngine::noiseColour, &ReferenceNoiseEngine::noiseColour, 3.0f },
    { &NoiseEngine::noiseColour, &ReferenceNoiseEngine::noiseColour, -1.0f },
    { &NoiseEngine::noiseColour, &ReferenceNoiseEngine::noiseColour, -0.5f },
    { &NoiseEngine::noiseColour, &ReferenceNoiseEngine::noiseColour, 2.9f },
    { &NoiseEngine::noiseDb, &ReferenceNoiseEngine::noiseDb, -100.0f },
    { &NoiseEngine::noiseDb, &ReferenceNoiseEngine::noiseDb, -140.0f },
    { &NoiseEngine::inputDb, &ReferenceNoiseEngine::inputDb, -120.0f },
};

// Changes parameters before block n: the frequency every block, the others
// at staggered intervals, so that all of them move many times over the run.
void changeParameters (QuillbeamAudioProcessor& processor, ReferenceProcessor& reference, int n)
{
    // Multiplying by 7919 makes the value jump across the range rather than sweep: block 1 gives
    // 0.912 and block 2 gives 0.823.
    setParameter (processor, freqParamID, (float) ((n * 7919) % 1001) / 1000.0f);

    if (n % 3 == 0)
        setParameter (processor, toneParamID, (float) ((n / 3) % 5) / 4.0f);

    if (n % 5 == 0)
    {
        setParameter (processor, noiseParamID, (float) ((n * 31) % 101) / 100.0f);
        setParameter (processor, mixParamID, (float) ((n * 17) % 11) / 10.0f);
    }

    if (n % 7 == 0)
        setParameter (processor, widthParamID, (float) ((n * 13) % 21) / 20.0f);

    if (n % 11 == 0)
        setParameter (processor, peakParamID, (float) ((n * 7) % 25) / 24.0f);

    if (n % 4 == 1)
    {
        setParameter (processor, inputParamID, (float) ((n * 5) % 49) / 48.0f);
        setParameter (processor, outputParamID, (float) ((n * 3) % 49) / 48.0f);
    }

    // Now and then a value outside every parameter range, until the next
    // parameter change copies the parameters over it again.
    if (n % 23 == 22)
    {
        // Blocks 22, 45, 68 and so on take the table entries in turn, wrapping after seven.
        const auto& d = directValues[(size_t) (n / 23) % std::size (directValues)];
        // getEngine returns a const reference. The cast allows the same store to reach the
        // plug-in's engine as the reference's.
        auto& engine = const_cast<NoiseEngine&> (processor.getEngine());
        (engine.*d.engineValue).store (d.value, std::memory_order_relaxed);
        (reference.engine.*d.referenceValue).store (d.value, std::memory_order_relaxed);
    }
}

bool sameBlock (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int block)
{
    for (int c = 0; c < a.getNumChannels(); ++c)
    {
        // A whole-channel memcmp is the fast path, and only a differing channel is scanned to find
        // the sample. Comparing bytes, not using ==, treats -0 and +0 as different and equal NaN
        // bit patterns as the same.
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), (size_t) a.getNumSamples() * sizeof (float)) == 0)
            continue;

        for (int i = 0; i < a.getNumSamples(); ++i)
        {
            const float x = a.getSample (c, i), y = b.getSample (c, i);

            if (std::memcmp (&x, &y, sizeof (float)) != 0)
            {
                std::fprintf (stderr, "identity: block %d, channel %d, sample %d: plug-in %.9g, reference %.9g\n",
                              block, c, i, (double) x, (double) y);
                return false;
            }
        }
    }

    return true;
}
} // namespace

bool runIdentityCheck()
{
    const auto start = std::chrono::steady_clock::now();

    QuillbeamAudioProcessor processor;
    ReferenceProcessor reference (processor);
    processor.seedNoise (20240611);
    reference.seedNoise (20240611);

    // Rates at and above 44.1 kHz, where every frequency of the range is below
    // the plug-in's limit (just under half the rate), so the reference, which
    // has no limit, builds the same coefficients.
    const Segment segments[] = {
        { 48000.0, 2, 400000 },
        { 44100.0, 2, 300000 },
        { 96000.0, 2, 300000 },
        { 48000.0, 1, 250000 },
        { 44100.0, 1, 100000 },
        { 48000.0, 2, 100000 },
    };

    juce::AudioBuffer<float> input (2, maxBlock), ours (2, maxBlock), theirs (2, maxBlock);
    juce::MidiBuffer midi;
    fillInput (input, 7);

    long long frames = 0, channelSamples = 0;
    int block = 0;

    for (const auto& segment : segments)
    {
        if (! setChannels (processor, segment.channels))
        {
            std::cerr << "identity: layout with " << segment.channels << " channels refused\n";
            return false;
        }

        processor.prepareToPlay (segment.sampleRate, maxBlock);
        reference.prepareToPlay (segment.sampleRate, maxBlock);

        // block keeps counting across segments, so the size cycle, parameter schedule and offsets
        // carry on rather than restart. A size-0 block counts as a block but adds no frames.
        for (int done = 0; done < segment.frames; ++block)
        {
            const int size = blockSizes[(size_t) block % std::size (blockSizes)];
            changeParameters (processor, reference, block);

            ours.setSize (segment.channels, size, false, false, true);
            theirs.setSize (segment.channels, size, false, false, true);
            // Block 3 (size 37) starts at 303 % 8156 = 303. For size 8192 the modulus is 1, so the
            // offset is 0.
            const int offset = (block * 101) % (maxBlock - size + 1);

            for (int c = 0; c < segment.channels; ++c)
            {
                ours.copyFrom (c, 0, input, c, offset, size);
                theirs.copyFrom (c, 0, input, c, offset, size);
            }

            processor.processBlock (ours, midi);
            reference.processBlock (theirs);

            if (! sameBlock (ours, theirs, block))
                return false;

            done += size;
            frames += size;
            channelSamples += (long long) size * segment.channels;
        }
    }

    const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    std::cout << "identity: " << frames << " frames (" << channelSamples << " samples) in " << block
              << " blocks bit-identical (" << juce::String (seconds, 2) << " s)\n";
    return true;
}
} // namespace bench
