#include "processor/ParameterIDs.h"
#include "processor/QuillbeamAudioProcessor.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <vector>

// Hosts prepare at odd rates and send blocks of any length. Every sample rate,
// block length, channel layout and corner of the parameter space below must
// give finite output, free of subnormal numbers, within a bound that follows
// from the signal path.
//
// The bound. The input is a square wave of amplitude 1 at the filters' centre
// frequency (it drives both resonant filters about as hard as any signal of
// amplitude 1 can), with subnormal values as "silence" in the last block.
//
//   x       |x| <= 1                              the host's input
//   Gin     input gain, at most 10^(24/20) = 15.85
//   v       conditioned noise, |v| <= 2.4         (see below)
//   g       noise gain, at most 1 (noise <= 0 dB)
//   y       (1 - m) Gin x + m BP(g v)             m = mix / 100
//   out     Gout PK(y)                            Gout at most 15.85
//
// A linear filter with zero initial state scales the peak magnitude of any
// input by at most the sum of |h[n]| over its impulse response (its L1 norm),
// so with BP and PK those sums, computed from the engine's own coefficients:
//
//   |out| <= Gout * L1(PK) * ((1 - m) * Gin + m * g * L1(BP) * 2.4)
//
// At peak 24 dB and both gains at +24 dB that is over 15.85^3 = 3981: the
// plug-in has no limiter, and the bound says exactly how loud it may get.
//
// Why |v| <= 2.4: each conditioner's moving average m stays inside one
// interval [lo, hi] (white: within [-1, 1), width below 2; pink within
// (-1, 14/13), width below 27/13; brown, whose table lies in [-0.8, 0.8]: the
// first four values never enter the sum, so the average can sit up to 0.8
// beyond the table's range on one side, width at most 2.4). The DC blocker
// gives y[n] = m[n] - 0.01 * sum_k 0.99^(k-1) m[n-k], whose weights sum to at
// most 1, so |y| <= hi - lo <= 2.4. In practice the noise stays within about
// +-1; 2.4 is what can be proven.
//
// The filters run in single precision; 2% on top of the bound leaves room for
// their rounding, which is far below that even at 20 Hz and 768 kHz.
namespace
{
constexpr float noiseBound = 2.4f;
constexpr double roundingMargin = 1.02;

const double sampleRates[] = { 1.0, 1234.5678, 8000.0, 22050.0, 44100.0, 48000.0,
                               88200.0, 96000.0, 176400.0, 192000.0, 384000.0, 768000.0 };

// Played in this order in every case; the last block is "silence".
const int blockSizes[] = { 0, 1, 7, 64, 513, 4096, 8191 };
constexpr int maxBlockSize = 8191;

struct Corner
{
    float noise, tone, mix, freq, width, peak, input, output;
};

// Every combination of each parameter's range ends, and all three tones.
std::vector<Corner> allCorners()
{
    std::vector<Corner> corners;

    for (float noise : { -36.0f, 0.0f })
        for (float tone : { 0.0f, 1.0f, 2.0f })
            for (float mix : { 0.0f, 100.0f })
                for (float freq : { 20.0f, 20000.0f })
                    for (float width : { 0.1f, 4.0f })
                        for (float peak : { 0.0f, 24.0f })
                            for (float input : { -24.0f, 24.0f })
                                for (float output : { -24.0f, 24.0f })
                                    corners.push_back ({ noise, tone, mix, freq, width, peak, input, output });

    return corners;
}

juce::String describe (const Corner& c)
{
    return "noise " + juce::String (c.noise) + " tone " + juce::String (c.tone) + " mix " + juce::String (c.mix)
           + " freq " + juce::String (c.freq) + " width " + juce::String (c.width) + " peak " + juce::String (c.peak)
           + " input " + juce::String (c.input) + " output " + juce::String (c.output);
}

// Sum of |h[n]| of a biquad (b0, b1, b2, a1, a2, as JUCE normalises them),
// run in double precision until what is left in its state is negligible.
// Remembered per coefficient set: the sweep meets each set many times.
double impulseResponseL1 (const float* c)
{
    static std::map<std::array<float, 5>, double> known;
    const std::array<float, 5> key { c[0], c[1], c[2], c[3], c[4] };

    if (const auto it = known.find (key); it != known.end())
        return it->second;

    const double b0 = c[0], b1 = c[1], b2 = c[2], a1 = c[3], a2 = c[4];
    double s1 = 0.0, s2 = 0.0, sum = 0.0, x = 1.0;

    for (int n = 0; n < (1 << 28); ++n)
    {
        const double y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        x = 0.0;
        sum += std::abs (y);

        if (n > 16 && std::abs (s1) + std::abs (s2) < 1.0e-12 * sum)
            break;
    }

    known.emplace (key, sum);
    return sum;
}

class Sweep
{
public:
    Sweep (double rate, int channels) : sampleRate (rate), numChannels (channels)
    {
        const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        layoutAccepted = processor.setBusesLayout (layout);
        processor.seedNoise (juce::roundToInt (rate) * 2 + channels);

        for (auto& channel : input)
            channel.resize ((size_t) maxBlockSize);
        for (auto& channel : output)
            channel.resize ((size_t) maxBlockSize);
    }

    bool layoutAccepted = false;

    // Sets the corner, prepares (which clears the filters), checks that the
    // engine runs on the corner's values and works out the bound.
    void prepare (const Corner& c)
    {
        corner = c;
        const std::pair<const juce::String&, float> values[] = {
            { noiseParamID, c.noise }, { toneParamID, c.tone }, { mixParamID, c.mix },
            { freqParamID, c.freq }, { widthParamID, c.width }, { peakParamID, c.peak },
            { inputParamID, c.input }, { outputParamID, c.output },
        };

        for (const auto& [id, value] : values)
        {
            auto* parameter = processor.apvts.getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }

        processor.prepareToPlay (sampleRate, maxBlockSize);

        // The engine runs on the parameters' values, which are the corner's
        // up to the grid's rounding (width's end on its 0.01 grid is a hair
        // below 4, for instance).
        const auto& engine = processor.getEngine();
        const std::pair<const std::atomic<float>&, float> engineValues[] = {
            { engine.noiseDb, c.noise }, { engine.noiseColour, c.tone }, { engine.mixPercent, c.mix },
            { engine.frequency, c.freq }, { engine.filterQ, c.width }, { engine.peakDb, c.peak },
            { engine.inputDb, c.input }, { engine.outputDb, c.output },
        };

        for (const auto& [engineValue, wanted] : engineValues)
            ASSERT_NEAR (engineValue.load(), wanted, 1.0e-5f * std::max (1.0f, std::abs (wanted))) << describe (c);

        bound = computeBound();
        phase = 0.0;
        ASSERT_TRUE (std::isfinite (bound));
    }

    // Processes one block; returns false (after one failure message) on the
    // first sample that is not finite, is subnormal or exceeds the bound.
    bool processBlock (int numSamples, bool silence)
    {
        fillInput (numSamples, silence);

        float* channels[2] = { output[0].data(), output[1].data() };
        for (int ch = 0; ch < numChannels; ++ch)
            std::copy_n (input[(size_t) ch].data(), numSamples, channels[ch]);

        juce::AudioBuffer<float> buffer (channels, numChannels, numSamples);
        processor.processBlock (buffer, midi);

        for (int ch = 0; ch < numChannels; ++ch)
        {
            for (int i = 0; i < numSamples; ++i)
            {
                const float y = channels[ch][i];

                if (! std::isfinite (y) || std::fpclassify (y) == FP_SUBNORMAL || std::abs (y) > bound)
                {
                    ADD_FAILURE() << "rate " << sampleRate << ", " << numChannels << " channel(s), block of "
                                  << numSamples << ", channel " << ch << ", sample " << i << ": " << y
                                  << " (bound " << bound << ") at " << describe (corner);
                    return false;
                }

                largestRatio = std::max (largestRatio, std::abs (y) / bound);
            }
        }

        return true;
    }

    double largestRatio = 0.0;

private:
    double computeBound() const
    {
        const auto& engine = processor.getEngine();
        const double l1BandPass = impulseResponseL1 (engine.getBandPassFilters()[0].coefficients->getRawCoefficients());
        const double l1Peak = impulseResponseL1 (engine.getPeakFilters()[0].coefficients->getRawCoefficients());
        const double m = engine.mixPercent.load() / 100.0;
        const double inputGain = juce::Decibels::decibelsToGain (engine.inputDb.load());
        const double outputGain = juce::Decibels::decibelsToGain (engine.outputDb.load());
        const double noiseGain = juce::Decibels::decibelsToGain (engine.noiseDb.load());

        return roundingMargin * outputGain * l1Peak
               * ((1.0 - m) * inputGain + m * noiseGain * l1BandPass * noiseBound);
    }

    void fillInput (int numSamples, bool silence)
    {
        // The frequency the filters actually use (limited below Nyquist).
        const double f = std::min ((double) corner.freq, sampleRate * NoiseEngine::maxFrequencyRatio);
        const double step = 2.0 * f / sampleRate; // half-periods per sample

        for (int i = 0; i < numSamples; ++i)
        {
            float x;

            if (silence)
                x = (i & 1) != 0 ? 1.0e-40f : -1.0e-40f;
            else
                x = phase < 1.0 ? 1.0f : -1.0f;

            phase += step;
            if (phase >= 2.0)
                phase -= 2.0;

            for (int ch = 0; ch < numChannels; ++ch)
                input[(size_t) ch][(size_t) i] = ch == 0 ? x : -x;
        }
    }

    double sampleRate;
    int numChannels;
    QuillbeamAudioProcessor processor;
    juce::MidiBuffer midi;
    std::vector<float> input[2], output[2];
    Corner corner {};
    double bound = 0.0, phase = 0.0;
};

struct Layout
{
    double rate;
    int channels;
};

std::vector<Layout> allLayouts()
{
    std::vector<Layout> layouts;
    for (const double rate : sampleRates)
        for (const int channels : { 1, 2 })
            layouts.push_back ({ rate, channels });
    return layouts;
}
} // namespace

// Prepares a sweep at every rate and layout for each corner in turn and runs
// blocks (sweep) on it, until that returns false; gives the largest ratio of
// output to bound seen.
template <typename Corners, typename Blocks>
double sweepEveryLayout (const Corners& corners, Blocks&& blocks)
{
    double largestRatio = 0.0;

    for (const auto& layout : allLayouts())
    {
        Sweep sweep (layout.rate, layout.channels);
        EXPECT_TRUE (sweep.layoutAccepted);
        if (! sweep.layoutAccepted)
            return largestRatio;

        for (const auto& corner : corners)
        {
            sweep.prepare (corner);
            if (::testing::Test::HasFatalFailure() || ! blocks (sweep))
                return largestRatio;
        }

        largestRatio = std::max (largestRatio, sweep.largestRatio);
    }

    return largestRatio;
}

// Every rate, layout and corner, through every block length in turn.
TEST (Robustness, EveryRateBlockSizeLayoutAndCornerStaysFiniteAndBounded)
{
    const double largestRatio = sweepEveryLayout (allCorners(), [] (Sweep& sweep)
    {
        for (const int blockSize : blockSizes)
            if (! sweep.processBlock (blockSize, blockSize == maxBlockSize))
                return false;
        return true;
    });

    ::testing::Test::RecordProperty ("largestOutputToBoundPercent", juce::roundToInt (largestRatio * 100.0));
}

// Random block lengths from 0 to 8191 (the first one 0), as hosts send them,
// at every rate and layout, for the loudest corners and a gentle one.
TEST (Robustness, RandomBlockSizesStayFiniteAndBounded)
{
    const Corner corners[] = {
        { 0.0f, 2.0f, 100.0f, 20.0f, 4.0f, 24.0f, 24.0f, 24.0f },
        { 0.0f, 1.0f, 100.0f, 20000.0f, 0.1f, 24.0f, 24.0f, 24.0f },
        { -36.0f, 0.0f, 0.0f, 20000.0f, 4.0f, 24.0f, 24.0f, 24.0f },
        { -6.0f, 0.0f, 50.0f, 800.0f, 1.0f, 0.0f, 0.0f, 0.0f },
    };

    juce::Random sizes (7);

    sweepEveryLayout (corners, [&sizes] (Sweep& sweep)
    {
        for (int block = 0; block < 12; ++block)
        {
            const int size = block == 0 ? 0 : sizes.nextInt (maxBlockSize + 1);

            if (! sweep.processBlock (size, false))
                return false;
        }
        return true;
    });
}
