/*
 * Tests NoiseEngine, which per channel band-passes a chosen noise source, crossfades it with the
 * input by the mix, and passes the sum through a peak filter. ReferenceSources and ReferenceChain
 * rebuild that path from the public generator, conditioner and JUCE IIR classes. Tests step them
 * sample by sample beside a seeded engine, so any change in seeding, draw order or filter order
 * shows up as a mismatch. Other tests pin the pink and brown generators and the conditioner to
 * plain reimplementations or hand-computed values. The rest cover how mono and stereo blocks use
 * the sources and the two filters of each pair, and the filters' responses.
 */
#include "processor/NoiseEngine.h"
#include "tests/AudioChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
using Filter = juce::dsp::IIR::Filter<float>;
using Coefficients = juce::dsp::IIR::Coefficients<float>;

// Defaults are 0 dB of noise, the first source, full mix, 800 Hz, Q of 1 and no peak gain; tests
// override fields by aggregate order.
struct EngineSettings
{
    double sampleRate = 44100.0;
    float noiseDb = 0.0f;
    float colour = 0.0f;
    float mix = 100.0f;
    float frequency = 800.0f;
    float q = 1.0f;
    float peakDb = 0.0f;
};

// Copies everything except the sample rate, which only prepare takes.
void apply (NoiseEngine& engine, const EngineSettings& s)
{
    engine.noiseDb = s.noiseDb;
    engine.noiseColour = s.colour;
    engine.mixPercent = s.mix;
    engine.frequency = s.frequency;
    engine.filterQ = s.q;
    engine.peakDb = s.peakDb;
}

// Seeds before prepare and applies the settings before it too, so the first block already runs
// with these settings and a repeatable noise sequence.
std::unique_ptr<NoiseEngine> makeEngine (const EngineSettings& s, juce::int64 seed)
{
    auto engine = std::make_unique<NoiseEngine>();
    engine->seed (seed);
    apply (*engine, s);
    engine->prepare (s.sampleRate);
    return engine;
}

juce::AudioBuffer<float> silence (int channels, int samples)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    buffer.clear();
    return buffer;
}

juce::AudioBuffer<float> sine (int channels, int samples, double frequency, double sampleRate)
{
    juce::AudioBuffer<float> buffer (channels, samples);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (c, i, (float) (0.5 * std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate)));

    return buffer;
}

// Takes the buffer by value, so the caller's input is left untouched and can be reused for a
// second engine.
juce::AudioBuffer<float> run (NoiseEngine& engine, juce::AudioBuffer<float> buffer)
{
    engine.process (buffer);
    return buffer;
}

// count of -1 means up to the end of the buffer, so channel (b, 0) is the whole channel and
// channel (b, 0, 0, s) its first s samples.
std::vector<float> channel (const juce::AudioBuffer<float>& buffer, int c, int from = 0, int count = -1)
{
    const auto* data = buffer.getReadPointer (c);
    return { data + from, data + (count < 0 ? buffer.getNumSamples() : from + count) };
}

// The engine's three sources, rebuilt from the public generator classes and
// seeded the way NoiseEngine::seed seeds them.
struct ReferenceSources
{
    // White uses the seed itself, pink seed + 1 and brown seed + 2; the tests rely on the engine
    // seeding its sources this way.
    explicit ReferenceSources (juce::int64 seed) : white (seed)
    {
        pink.reseed (seed + 1);
        brown.reseed (seed + 2);
    }

    // conditioned white, pink and brown for one position
    std::array<float, 3> next()
    {
        // All three sources are drawn and conditioned on every call, whichever one is used,
        // matching an engine that advances every source at each position.
        const float w = whiteConditioner.process (white.nextFloat());
        const float p = pinkConditioner.process (pink.nextSample());
        const float b = brownConditioner.process (brown.nextSample());
        return { w, p, b };
    }

    juce::Random white;
    PinkNoiseGenerator pink;
    BrownNoiseTable brown;
    NoiseConditioner whiteConditioner, pinkConditioner, brownConditioner;
};

// Band-pass, mix and peak filter for one channel, from freshly cleared filters.
struct ReferenceChain
{
    // Both filters start with cleared state and share frequency and Q; the peak gain is converted
    // from decibels.
    explicit ReferenceChain (const EngineSettings& s)
        : bandPass (Coefficients::makeBandPass (s.sampleRate, s.frequency, s.q)),
          peak (Coefficients::makePeakFilter (s.sampleRate, s.frequency, s.q, juce::Decibels::decibelsToGain (s.peakDb)))
    {
    }

    float process (float noise, float input, const EngineSettings& s)
    {
        // The noise is scaled by its decibel gain before the band-pass, the mix is a linear
        // crossfade (mix 100 gives m = 1, the noise alone), and the peak filter acts on the sum,
        // so it also colours the dry input.
        const float w = bandPass.processSample (juce::Decibels::decibelsToGain (s.noiseDb) * noise);
        const float m = s.mix / 100.0f;
        return peak.processSample (((1.0f - m) * input) + (m * w));
    }

    Filter bandPass, peak;
};

// Power ratio in decibels over equal-length vectors; equal power gives 0 dB, doubled amplitude
// about +6 dB.
double gainDb (const std::vector<float>& in, const std::vector<float>& out)
{
    double inPower = 0.0, outPower = 0.0;

    for (size_t i = 0; i < in.size(); ++i)
    {
        inPower += (double) in[i] * in[i];
        outPower += (double) out[i] * out[i];
    }

    return 10.0 * std::log10 (outPower / inPower);
}

// A sine through a filter that shares the given filter's coefficients, measured
// after the transient.
double measuredGainDb (const Filter& installed, double frequency, double sampleRate)
{
    // A new filter on the same coefficients, so measuring never disturbs the engine's own filter
    // state.
    Filter probe (installed.coefficients);
    const int length = (int) sampleRate;
    const auto input = sine (1, length, frequency, sampleRate);
    std::vector<float> in, out;

    for (int i = 0; i < length; ++i)
    {
        const float y = probe.processSample (input.getSample (0, i));

        // Only the second half of one second of signal is kept, so the filter's start-up transient
        // is left out of the measurement.
        if (i >= length / 2)
        {
            in.push_back (input.getSample (0, i));
            out.push_back (y);
        }
    }

    return gainDb (in, out);
}
} // namespace

//==============================================================================
TEST (NoiseEngine, ColourPicksTheSourceByTruncation)
{
    struct Case
    {
        float colour;
        int source; // 0 white, 1 pink, 2 brown, -1 none
    };

    // Colour is truncated toward zero: 1.7 picks pink, 2.99 brown and -0.5 white, while 3.0, -1.0
    // and 7.0 fall outside the three sources and give no noise.
    const std::vector<Case> cases {
        { 0.0f, 0 }, { 1.0f, 1 }, { 2.0f, 2 }, { 1.7f, 1 }, { 2.99f, 2 },
        { -0.5f, 0 }, { 3.0f, -1 }, { -1.0f, -1 }, { 7.0f, -1 },
    };

    const juce::int64 seed = 11;
    const EngineSettings white { 44100.0, -6.0f, 0.0f, 100.0f, 800.0f, 1.0f, 6.0f };
    constexpr int warmUp = 256, length = 2048;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.colour);
        auto engine = makeEngine (white, seed);
        ReferenceSources sources (seed);
        ReferenceChain chain (white);

        // Charge the band-pass with white noise first, so a silent colour has
        // something to die away from.
        const auto first = run (*engine, silence (1, warmUp));

        // The reference sees silence as input at full mix, so this compares the band-passed white
        // noise sample by sample before the colour changes.
        for (int i = 0; i < warmUp; ++i)
            ASSERT_NEAR (first.getSample (0, i), chain.process (sources.next()[0], 0.0f, white), 1.0e-6f) << i;

        engine->noiseColour = c.colour;
        const auto second = run (*engine, silence (1, length));

        for (int i = 0; i < length; ++i)
        {
            const auto noise = sources.next();
            // The sources advance even when no colour is picked, so the reference keeps step with
            // the engine in every case.
            const float v = c.source < 0 ? 0.0f : noise[(size_t) c.source];
            ASSERT_NEAR (second.getSample (0, i), chain.process (v, 0.0f, white), 1.0e-6f) << i;
        }

        if (c.source < 0)
        {
            // After 2048 silent samples the band-pass must have rung down to practically nothing.
            EXPECT_LT (std::abs (second.getSample (0, length - 1)), 1.0e-6f);
        }
    }
}

// Many stereo blocks of an odd length: every source runs through several
// brown tables and pink counter wraps, with block and table ends falling
// anywhere; the two channels keep their own filters.
TEST (NoiseEngine, LongRunFollowsTheSourcesAcrossTablesAndBlocks)
{
    // 509 × 45 = 22905 values per channel, 45810 positions in all, past two brown tables of 20001
    // values; 509 does not divide a table, so table ends fall inside blocks.
    constexpr int blockSize = 509, blocks = 45; // 45810 positions, over two brown tables

    for (const float colour : { 0.0f, 1.0f, 2.0f })
    {
        SCOPED_TRACE (colour);
        const EngineSettings settings { 48000.0, -3.0f, colour, 100.0f, 2500.0f, 0.7f, 4.0f };
        auto engine = makeEngine (settings, 19);
        ReferenceSources sources (19);
        std::array<ReferenceChain, 2> chains { ReferenceChain (settings), ReferenceChain (settings) };

        for (int block = 0; block < blocks; ++block)
        {
            const auto out = run (*engine, silence (2, blockSize));

            // Channel 0 of each block is checked before channel 1, each against its own chain,
            // while one shared ReferenceSources advances across both.
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    ASSERT_NEAR (out.getSample (c, i), chains[(size_t) c].process (sources.next()[(size_t) colour], 0.0f, settings), 1.0e-6f)
                        << "block " << block << ", channel " << c << ", sample " << i;
        }
    }
}

// On processors that have it, the noise loop's AVX2/BMI2 build runs; it must
// give exactly the values of the portable build, through colour changes, odd
// block lengths, mono and stereo and a brown table running out.
TEST (NoiseEngine, BothBuildsOfTheNoiseLoopGiveTheSameValues)
{
    if (! NoiseEngine::processorHasWideNoiseLoop())
        GTEST_SKIP() << "this processor runs the portable build only";

    const EngineSettings settings { 48000.0, -3.0f, 0.0f, 60.0f, 2500.0f, 0.7f, 4.0f };
    auto wide = makeEngine (settings, 23);
    auto portable = makeEngine (settings, 23);
    ASSERT_TRUE (wide->useWideNoiseLoop);
    portable->useWideNoiseLoop = false;

    juce::Random sizes (5);
    int positions = 0;

    // Stops once the stereo and mono blocks together have used at least two brown tables' worth of
    // positions, so a table runs out at least once.
    for (int block = 0; positions < 2 * BrownNoiseTable::tableSize; ++block)
    {
        // Colour changes every seven blocks and cycles 0, 1, 2, 3, so blocks 21 to 27 of each
        // cycle use the out-of-range colour 3; every third block is mono.
        const float colour = (float) (block / 7 % 4);
        const int channels = block % 3 == 0 ? 1 : 2;
        const int size = sizes.nextInt (1500) + 1;

        for (auto* engine : { wide.get(), portable.get() })
            engine->noiseColour = colour;

        const auto input = sine (channels, size, 440.0, settings.sampleRate);
        const auto a = run (*wide, input);
        const auto b = run (*portable, input);

        // Compares bit patterns, so the two builds must agree exactly, down to the sign of zero,
        // not just within a tolerance.
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < size; ++i)
                ASSERT_EQ (std::bit_cast<std::uint32_t> (a.getSample (c, i)), std::bit_cast<std::uint32_t> (b.getSample (c, i)))
                    << "block " << block << ", channel " << c << ", sample " << i;

        positions += channels * size;
    }
}

TEST (NoiseEngine, ConditionerPassesTheFirstFourValuesUnaveraged)
{
    // y = (m - previous m) + 0.99 * previous y, where m is the input itself for
    // the first four values and then the running sum over four.
    const std::vector<std::pair<float, float>> inputsAndOutputs {
        { 0.5f, 0.5f },
        { -0.25f, -0.255f },
        { 1.0f, 0.99755f },
        { 0.0f, -0.0124255f },
        { 0.75f, 0.050198755f },  // m = (0.75 - 0.5) / 4
        { -1.0f, -0.13780323f },  // m = (0.25 - 0.75) / 4
        { 0.25f, -0.3239252f },
        { 0.5f, -0.19568595f },
    };

    // Worked from the formula above: the first output is 0.5; the second is (-0.25 - 0.5) + 0.99 ×
    // 0.5 = -0.255.
    NoiseConditioner conditioner;

    for (size_t i = 0; i < inputsAndOutputs.size(); ++i)
        EXPECT_NEAR (conditioner.process (inputsAndOutputs[i].first), inputsAndOutputs[i].second, 1.0e-6f) << i;
}

TEST (NoiseConditioner, RampSettlesWhereTheDcBlockerPutsIt)
{
    // once the window is full, a ramp rising 0.01 per value moves m by 0.01 per
    // value, which the DC blocker turns into 0.01 / (1 - 0.99) = 1
    NoiseConditioner conditioner;
    float y = 0.0f;

    // 3000 values is many time constants of a 0.99 pole, so the output has settled close to its
    // limit of 1.
    for (int n = 1; n <= 3000; ++n)
        y = conditioner.process ((float) n * 0.01f);

    EXPECT_NEAR (y, 1.0f, 5.0e-3f);
}

TEST (PinkNoiseGenerator, FollowsTheSchemeAcrossCounterWraps)
{
    // Twelve rows, row j redrawn when the counter has j trailing zeros; on the
    // step where the counter wraps to 0 only the fresh value is drawn.
    struct Reference
    {
        // Twelve rows are filled first and then the starting sum is drawn, in that order, so the
        // random sequence lines up with the generator's.
        explicit Reference (juce::int64 seed) : random (seed)
        {
            for (auto& row : rows)
                row = random.nextFloat();
            sum = random.nextFloat();
        }

        float next()
        {
            // The mask wraps the counter every 4096 steps; for example counter 12 (binary 1100)
            // has two trailing zeros, so row 2 is replaced and the sum adjusted by the difference.
            counter = (counter + 1) & 4095;

            if (counter != 0)
            {
                int j = 0;
                while (((counter >> j) & 1) == 0)
                    ++j;

                const float r = random.nextFloat();
                sum = (sum - rows[(size_t) j]) + r;
                rows[(size_t) j] = r;
            }

            // Divides by 13 because the output adds one fresh value to the sum of twelve rows.
            return (random.nextFloat() + sum) * (1.0f / 13.0f);
        }

        juce::Random random;
        std::array<float, 12> rows {};
        float sum = 0.0f;
        int counter = 0;
    };

    for (const juce::int64 seed : { 1, 987654321 })
    {
        PinkNoiseGenerator pink;
        pink.reseed (seed);
        Reference reference (seed);

        // 3 × 4096 + 17 steps cross three counter wraps and go on past the third.
        for (int step = 0; step < 3 * 4096 + 17; ++step)
            ASSERT_EQ (pink.nextSample(), reference.next()) << "seed " << seed << ", step " << step;
    }
}

//==============================================================================
namespace
{
// The brown source as a plain leaky walk, regenerated when its table runs out.
struct BrownReference
{
    explicit BrownReference (juce::int64 seed) : random (seed) { build (random.nextFloat()); }

    void build (float start)
    {
        // Each walk holds its start value plus 20000 steps, so a table has 20001 values, the size
        // the tests use.
        walk.assign (1, start);
        float last = start;

        for (int i = 0; i < 20000; ++i)
        {
            const float r = random.nextFloat();
            // A leaky walk: the last value decays by 0.95 and gains a step of 2r - 1, which lies
            // in [-1, 1).
            last = ((last * 0.95f) + (r + r)) - 1.0f;
            walk.push_back (last);
        }

        const auto [lo, hi] = std::minmax_element (walk.begin(), walk.end());
        const float minValue = *lo, maxValue = *hi;
        table.clear();

        for (const float v : walk)
        {
            // Maps the walk's minimum to -1 and its maximum to +1, then scales by 0.8, so each
            // table spans exactly -0.8 to 0.8.
            const float t = ((v - minValue) + (v - minValue)) / (maxValue - minValue) - 1.0f;
            table.push_back ((float) ((double) t * 0.8));
        }

        position = 0;
    }

    float next()
    {
        // When a table runs out, the next walk starts from a fresh random value plus the last raw
        // walk value, not the last scaled one.
        if (position == table.size())
            build (random.nextFloat() + walk.back());

        return table[position++];
    }

    juce::Random random;
    std::vector<float> walk, table;
    size_t position = 0;
};

// Must equal the reference's 1 + 20000 values per table.
constexpr int brownTableSize = 20001;
} // namespace

TEST (BrownNoiseTable, EveryTableSpansExactlyMinusToPlusPointEight)
{
    BrownNoiseTable brown;
    brown.reseed (5);
    std::vector<std::vector<float>> tables (4);

    for (auto& table : tables)
    {
        for (int i = 0; i < brownTableSize; ++i)
            table.push_back (brown.nextSample());

        const auto [lo, hi] = std::minmax_element (table.begin(), table.end());
        // Exact equality holds because the extremes of each walk map to exactly -0.8 and 0.8.
        EXPECT_EQ (*lo, -0.8f);
        EXPECT_EQ (*hi, 0.8f);
    }

    // Neighbouring tables must differ, so a rebuild really makes a new walk.
    for (size_t t = 1; t < tables.size(); ++t)
        EXPECT_NE (tables[t], tables[t - 1]) << t;
}

TEST (BrownNoiseTable, PlaysEachWalkOnceAndContinuesFromItsLastRawValue)
{
    BrownNoiseTable brown;
    brown.reseed (42);
    BrownReference reference (42);

    // 3 × 20001 + 100 values cross three table rebuilds.
    for (int i = 0; i < 3 * brownTableSize + 100; ++i)
        ASSERT_EQ (brown.nextSample(), reference.next()) << i;
}

TEST (BrownNoiseTable, BuildingAheadChangesNoValue)
{
    struct Case
    {
        const char* name;
        int everyValues; // call buildAhead after this many values
        int units;
    };

    // Cover small and large amounts of work per call, a single build covering everything, partial
    // builds left for nextSample to finish, and zero units.
    const std::vector<Case> cases {
        { "one unit per value", 1, 1 },
        { "three units per value", 1, 3 },
        { "all at once", 1, 1000000 },
        { "partial builds finished on demand", 1000, 2500 },
        { "zero units", 1, 0 },
    };

    for (const auto& c : cases)
    {
        BrownNoiseTable ahead, plain;
        ahead.reseed (77);
        plain.reseed (77);

        for (int i = 0; i < 4 * brownTableSize + 10; ++i)
        {
            // ahead and plain share a seed, so any value change caused by buildAhead fails the
            // comparison at once.
            if (i % c.everyValues == 0)
                ahead.buildAhead (c.units);

            ASSERT_EQ (ahead.nextSample(), plain.nextSample()) << c.name << ", value " << i;
        }
    }
}

//==============================================================================
TEST (NoiseEngine, MonoUsesOnlyTheFirstFilterOfEachPair)
{
    // R advances its sources through a silent mono block (noise at -100 dB), so
    // all four of its filters are still cleared. If the mono block in A left
    // element 1 alone, A's right channel in the stereo block matches R's.
    const EngineSettings loud { 44100.0, 0.0f, 0.0f, 100.0f, 1000.0f, 2.0f, 6.0f };
    auto a = makeEngine (loud, 3);
    auto r = makeEngine (loud, 3);
    constexpr int s = 300;

    run (*a, silence (1, s));
    r->noiseDb = -100.0f;
    const auto quiet = run (*r, silence (1, s));
    // Confirms R's silent mono block produced exact zeros, so its filters were never excited.
    EXPECT_EQ (quiet.getMagnitude (0, s), 0.0f);
    r->noiseDb = 0.0f;

    const auto outA = run (*a, silence (2, s));
    const auto outR = run (*r, silence (2, s));

    // Channel 1 uses filter element 1 in both engines, so this only holds if A's mono block never
    // touched element 1.
    EXPECT_EQ (channel (outA, 1), channel (outR, 1));
    EXPECT_NE (channel (outA, 0), channel (outR, 0)); // element 0 carried A's mono block
}

TEST (NoiseEngine, MonoLeavesTheSecondFilterMemoriesCleared)
{
    const EngineSettings loud { 44100.0, 0.0f, 0.0f, 50.0f, 1000.0f, 2.0f, 6.0f };
    auto engine = makeEngine (loud, 3);
    run (*engine, sine (1, 300, 700.0, 44100.0));

    // After a mono block only element 0 of each filter pair should hold state; both state slots of
    // element 1 stay zero.
    for (const auto* memories : { &engine->getBandPassMemory(), &engine->getPeakMemory() })
    {
        EXPECT_NE ((*memories)[0].getState (0), 0.0f);
        EXPECT_EQ ((*memories)[1].getState (0), 0.0f);
        EXPECT_EQ ((*memories)[1].getState (1), 0.0f);
    }
}

TEST (NoiseEngine, StereoBlockDrawsAllOfChannelZeroThenChannelOne)
{
    constexpr int s = 400, t = 256;

    for (const float colour : { 0.0f, 1.0f, 2.0f })
    {
        SCOPED_TRACE (colour);
        const EngineSettings settings { 44100.0, 0.0f, colour, 100.0f, 500.0f, 1.0f, 3.0f };

        // Channel 0 of a stereo block hears the same noise as the first half
        // of a mono block twice as long.
        {
            auto stereo = makeEngine (settings, 9);
            auto mono = makeEngine (settings, 9);
            const auto outStereo = run (*stereo, silence (2, s));
            const auto outMono = run (*mono, silence (1, 2 * s));
            // Stereo draws a full block for channel 0 before channel 1, so channel 0 sees the same
            // values as the first s samples of a mono block of 2s.
            EXPECT_EQ (channel (outStereo, 0), channel (outMono, 0, 0, s));
        }

        // Afterwards both have drawn 2s values from every source: with the
        // first block silenced (filters untouched) the next block is the same.
        // One mono block of s is the control.
        const auto nextBlockAfter = [&] (int channels, int samples)
        {
            // Noise at -100 dB leaves the filters untouched while the sources still advance, so
            // the following mono block of t reveals only how far the sources moved.
            auto engine = makeEngine (settings, 9);
            engine->noiseDb = -100.0f;
            run (*engine, silence (channels, samples));
            engine->noiseDb = 0.0f;
            return channel (run (*engine, silence (1, t)), 0);
        };

        // A stereo block of s moves the sources as far as a mono block of 2s, and not as far as a
        // mono block of s.
        EXPECT_EQ (nextBlockAfter (2, s), nextBlockAfter (1, 2 * s));
        EXPECT_NE (nextBlockAfter (2, s), nextBlockAfter (1, s));
    }
}

TEST (NoiseEngine, EmptyBuffersOnlyUpdateTheFilters)
{
    const EngineSettings settings { 44100.0, -6.0f, 2.0f, 50.0f, 800.0f, 1.0f, 0.0f };
    auto a = makeEngine (settings, 21);
    auto b = makeEngine (settings, 21);

    a->frequency = 3000.0f;
    b->frequency = 3000.0f;

    // Zero channels, zero samples, or both must not advance the sources or change filter state,
    // only recompute coefficients.
    for (const auto& [channels, samples] : std::vector<std::pair<int, int>> { { 0, 0 }, { 2, 0 }, { 0, 64 }, { 1, 0 } })
    {
        juce::AudioBuffer<float> empty (channels, samples);
        a->process (empty);
    }

    // the new frequency is in the coefficients already
    const auto& bandPass = a->getBandPassFilters()[0];
    EXPECT_NEAR (bandPass.coefficients->getMagnitudeForFrequency (3000.0, 44100.0), 1.0, 1.0e-4);

    const auto input = sine (2, 512, 440.0, 44100.0);
    // b never saw the empty buffers, so equal outputs show they drew nothing and left no filter
    // state behind.
    EXPECT_EQ (channel (run (*a, input), 0), channel (run (*b, input), 0));
}

TEST (NoiseEngine, MixZeroPassesTheInputThroughThePeakFilterOnly)
{
    const EngineSettings settings { 44100.0, 0.0f, 0.0f, 0.0f, 1200.0f, 2.0f, 12.0f };
    auto engine = makeEngine (settings, 4);
    const auto input = sine (1, 2048, 900.0, 44100.0);
    const auto output = run (*engine, input);

    // At mix 0 the output must be the input through this peak filter alone, with no noise added at
    // all.
    Filter peak (Coefficients::makePeakFilter (44100.0, 1200.0f, 2.0f, juce::Decibels::decibelsToGain (12.0f)));

    for (int i = 0; i < input.getNumSamples(); ++i)
        ASSERT_NEAR (output.getSample (0, i), peak.processSample (input.getSample (0, i)), 1.0e-6f) << i;
}

TEST (NoiseEngine, MixHundredGivesTheFilteredNoiseAlone)
{
    const EngineSettings settings { 44100.0, -3.0f, 1.0f, 100.0f, 2000.0f, 1.0f, 6.0f };
    auto withInput = makeEngine (settings, 8);
    auto withSilence = makeEngine (settings, 8);

    const auto a = run (*withInput, sine (2, 1024, 300.0, 44100.0));
    const auto b = run (*withSilence, silence (2, 1024));

    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (channel (a, c), channel (b, c)) << c;

    // The outputs above could also match by both being silent; a nonzero magnitude rules that out.
    EXPECT_GT (b.getMagnitude (0, 1024), 0.0f);
}

TEST (NoiseEngine, PeakOfZeroDecibelsIsUnity)
{
    struct Case
    {
        float centre;
        double sineFrequency;
    };

    const std::vector<Case> cases {
        { 100.0f, 50.0 }, { 100.0f, 5000.0 }, { 800.0f, 800.0 },
        { 800.0f, 15000.0 }, { 12000.0f, 12000.0 }, { 20000.0f, 300.0 },
    };

    for (const auto& c : cases)
    {
        // A 0 dB peak at mix 0 must pass the input through unchanged, including a centre of 20000
        // Hz, near Nyquist at 44100 Hz.
        const EngineSettings settings { 44100.0, 0.0f, 0.0f, 0.0f, c.centre, 0.7f, 0.0f };
        auto engine = makeEngine (settings, 1);
        const auto input = sine (2, 4096, c.sineFrequency, 44100.0);
        const auto output = run (*engine, input);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < input.getNumSamples(); ++i)
                ASSERT_NEAR (output.getSample (ch, i), input.getSample (ch, i), 1.0e-5f)
                    << "centre " << c.centre << ", sine " << c.sineFrequency << ", sample " << i;
    }
}

TEST (NoiseEngine, BandPassAndPeakAreLargestAtTheCentre)
{
    struct Case
    {
        double sampleRate;
        float centre, q, peakDb;
    };

    const std::vector<Case> cases {
        { 44100.0, 800.0f, 1.0f, 12.0f },
        { 48000.0, 5000.0f, 4.0f, 6.0f },
        { 96000.0, 20000.0f, 0.5f, 24.0f },
    };

    // measured from below up to the centre, then from the centre upwards
    const std::vector<double> below { 0.25, 0.5, 0.8, 1.0 }, above { 1.0, 1.25, 2.0 };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.centre);
        const EngineSettings settings { c.sampleRate, 0.0f, 0.0f, 50.0f, c.centre, c.q, c.peakDb };
        auto engine = makeEngine (settings, 2);

        // Takes the band-pass of element 0 and the peak of element 1, so both elements'
        // coefficients are checked.
        for (const auto* filter : { &engine->getBandPassFilters()[0], &engine->getPeakFilters()[1] })
        {
            const auto gainAt = [&] (double ratio) { return measuredGainDb (*filter, c.centre * ratio, c.sampleRate); };

            // Gain must rise toward the centre and fall away above it; shared points at ratio 1.0
            // join the two halves.
            for (size_t i = 1; i < below.size(); ++i)
                EXPECT_LT (gainAt (below[i - 1]), gainAt (below[i])) << below[i - 1];

            for (size_t i = 1; i < above.size(); ++i)
                EXPECT_GT (gainAt (above[i - 1]), gainAt (above[i])) << above[i];
        }

        // The band-pass must have unity gain at its centre, and the peak filter the requested peak
        // gain.
        EXPECT_NEAR (measuredGainDb (engine->getBandPassFilters()[0], c.centre, c.sampleRate), 0.0, 0.05);
        EXPECT_NEAR (measuredGainDb (engine->getPeakFilters()[1], c.centre, c.sampleRate), c.peakDb, 0.05);
    }
}

TEST (NoiseEngine, TopFrequencyStaysStableAtEverySampleRate)
{
    for (const double rate : { 8000.0, 22050.0, 44100.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        const EngineSettings settings { rate, 0.0f, 2.0f, 50.0f, 20000.0f, 0.1f, 24.0f };
        auto engine = makeEngine (settings, 6);

        // Below Nyquist the frequency is used as it is; near it, just under it.
        const double centre = std::min (20000.0, (double) (float) (rate * NoiseEngine::maxFrequencyRatio));
        // The expected centre is 20000 Hz where that fits below the rate's limit; at 8000 Hz it is
        // rate × maxFrequencyRatio, rounded through float as the engine stores it.
        EXPECT_NEAR (engine->getBandPassFilters()[1].coefficients->getMagnitudeForFrequency (centre, rate), 1.0, 1.0e-3);
        EXPECT_NEAR (engine->getPeakFilters()[0].coefficients->getMagnitudeForFrequency (centre, rate),
                     juce::Decibels::decibelsToGain (24.0), 1.0e-2);

        float largest = 0.0f;

        // About two seconds of 512-sample blocks, for example 88200 / 512 = 172 blocks at 44100
        // Hz.
        for (int block = 0; block < (int) (2.0 * rate) / 512; ++block)
        {
            const auto out = run (*engine, sine (2, 512, 1000.0, rate));
            ASSERT_TRUE (allFinite (out)) << "block " << block;
            largest = std::max (largest, out.getMagnitude (0, 512));
        }

        // Output must stay finite and bounded even at Q 0.1 with 24 dB of peak.
        EXPECT_LT (largest, 100.0f);
    }
}

TEST (NoiseEngine, UnseededEnginesMakeDifferentNoise)
{
    // No seed call, so each engine is expected to pick its own starting state.
    NoiseEngine first, second;

    for (auto* engine : { &first, &second })
    {
        apply (*engine, EngineSettings {});
        engine->prepare (44100.0);
    }

    const auto a = run (first, silence (2, 512));
    const auto b = run (second, silence (2, 512));

    int different = 0;

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            different += std::abs (a.getSample (c, i) - b.getSample (c, i)) > 0.0f ? 1 : 0;

    // More than 1000 of the 1024 samples must differ, so the two engines cannot be sharing a noise
    // sequence.
    EXPECT_GT (different, 1000);
}
