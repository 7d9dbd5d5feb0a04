#include "processor/NoiseEngine.h"

#include <cmath>

NoiseEngine::NoiseEngine()
    : stereoNoise (2 * (size_t) stereoCapacity)
{
}

void NoiseEngine::prepare (double newSampleRate)
{
    const auto rate = (float) newSampleRate;

    if (std::isfinite (rate) && rate > 0.0f)
        sampleRate = rate;

    for (auto& f : bandPassFilters)
        f.reset();

    for (auto& f : peakFilters)
        f.reset();

    filtersValid = false;
    updateFilters();

    // Size the filters' state for the new (second-order) coefficients now;
    // the state is zero either way.
    for (auto& f : bandPassFilters)
        f.reset();

    for (auto& f : peakFilters)
        f.reset();

    for (auto& m : bandPassMemory)
        m.reset();

    for (auto& m : peakMemory)
        m.reset();
}

void NoiseEngine::seed (juce::int64 seedValue)
{
    random.setSeed (seedValue);
    pinkNoise.reseed (seedValue + 1);
    brownNoise.reseed (seedValue + 2);
}

void NoiseEngine::updateFilters() noexcept
{
    const auto fs = (double) sampleRate;
    const float f = std::min (frequency.load (std::memory_order_relaxed), (float) (fs * maxFrequencyRatio));

    const FilterSettings wanted { sampleRate, f,
                                  filterQ.load (std::memory_order_relaxed),
                                  peakDb.load (std::memory_order_relaxed) };

    // The same inputs give the same coefficients: skip the work.
    if (filtersValid && wanted == filterSettings)
        return;

    using Coefficients = juce::dsp::IIR::ArrayCoefficients<float>;
    const auto bandPass = Coefficients::makeBandPass (fs, wanted.frequency, wanted.q);
    const auto peak = Coefficients::makePeakFilter (fs, wanted.frequency, wanted.q,
                                                    juce::Decibels::decibelsToGain (wanted.peakDb));

    // Each filter keeps its own coefficient object; assigning into it reuses
    // its storage, so only the very first call allocates.
    for (auto& filter : bandPassFilters)
        *filter.coefficients = bandPass;

    for (auto& filter : peakFilters)
        *filter.coefficients = peak;

    for (size_t i = 0; i < 2; ++i)
    {
        bandPassMemory[i].setCoefficients (*bandPassFilters[i].coefficients);
        peakMemory[i].setCoefficients (*peakFilters[i].coefficients);
    }

    filterSettings = wanted;
    filtersValid = true;
}

void NoiseEngine::process (juce::AudioBuffer<float>& buffer) noexcept
{
    updateFilters();

    if (buffer.getNumChannels() == 0 || buffer.getNumSamples() == 0)
        return;

    // The colour, noise level and mix are read once per block. Nothing else
    // runs on this thread during the block, so they cannot change within it
    // unless another thread stores them, and a relaxed load may see such a
    // store late anyway: the change then takes effect with the next block.
    const float colour = noiseColour.load (std::memory_order_relaxed);
    const float g = noiseGain (noiseDb.load (std::memory_order_relaxed));
    const float m = mixPercent.load (std::memory_order_relaxed) / 100.0f;

    // The colour is truncated toward zero; anything but 0, 1, 2 is silence.
    const int k = (colour > -1.0f && colour < 3.0f) ? (int) colour : 3;

    switch (k)
    {
        case 0: processColour<0> (buffer, g, m); break;
        case 1: processColour<1> (buffer, g, m); break;
        case 2: processColour<2> (buffer, g, m); break;
        default: processColour<3> (buffer, g, m); break;
    }
}

namespace
{
template <typename Lanes>
Lanes lanes (float white, float pink, float brown) noexcept
{
    if constexpr (requires { Lanes::fromRawArray (nullptr); })
    {
        alignas (16) float raw[Lanes::SIMDNumElements] { white, pink, brown };
        return Lanes::fromRawArray (raw);
    }
    else
    {
        return Lanes { white, pink, brown, 0.0f };
    }
}

template <typename Lanes>
Lanes splat (float v) noexcept
{
    if constexpr (requires { Lanes::expand (v); })
        return Lanes::expand (v);
    else
        return Lanes {} + v;
}

template <typename Lanes>
float lane (const Lanes& v, int index) noexcept
{
    if constexpr (requires { v.get ((size_t) 0); })
        return v.get ((size_t) index);
    else
        return v[index];
}

// Noise is generated in chunks of this many samples (on the stack) ahead of
// the filters that take it.
constexpr int noiseChunkSize = 256;

// The next `count` values of the selected colour, conditioned, into out.
// The generators are drawn as if each colour were rendered for the whole
// block first (all of channel 0, then channel 1, ...), and all three colours
// advance at every position, whichever is heard. Brown values come
// normalised in chunks. With buildWalk, one step of the next brown walk is
// built at every even position: its chain of dependent steps then overlaps the
// conditioners' chain. Runs on local copies, so that its loop has the
// registers to itself.
template <int colour, bool buildWalk, typename Lanes>
#if defined (__GNUC__) || defined (__clang__)
[[gnu::always_inline]] inline
#endif
void generateNoiseBody (InlineRandom& whiteSource,
                    PinkNoiseGenerator::Player& pinkSource,
                    BrownNoiseTable::Player& brownSource,
                    BasicNoiseConditioner<Lanes>& smootherState,
                    float* out,
                    int count) noexcept
{
    auto white = whiteSource;
    auto pink = pinkSource;
    auto brown = brownSource;
    auto smoother = smootherState;

    for (int start = 0; start < count; start += noiseChunkSize)
    {
        const int n = std::min (noiseChunkSize, count - start);
        float brownValues[noiseChunkSize];

        for (int done = 0; done < n;)
            done += brown.read (brownValues + done, n - done);

        const auto run = [&]<bool filled>()
        {
           #if defined (__GNUC__) && ! defined (__clang__)
            #pragma GCC unroll 4
           #endif
            for (int i = 0; i < n; ++i)
            {
                const auto conditioned = smoother.template process<filled> (lanes<Lanes> (white.nextFloat(), pink.nextSample(), brownValues[i]));

                if constexpr (colour < 3)
                    out[start + i] = lane (conditioned, colour);
                else
                    out[start + i] = 0.0f;

                if constexpr (buildWalk)
                    if ((i & 1) == 0)
                        brown.buildStep();
            }
        };

        // The conditioners' windows fill with their first values ever; from
        // then on the loop runs without that check.
        if (smoother.isFilled())
            run.template operator()<true>();
        else
            run.template operator()<false>();
    }

    whiteSource = white;
    pinkSource = pink;
    brownSource = brown;
    smootherState = smoother;
}

// The loop above, kept out of line, built for any x86-64 (or other) processor.
template <int colour, bool buildWalk, typename Lanes>
#if defined (__GNUC__) || defined (__clang__)
[[gnu::noinline]]
#endif
void generateNoise (InlineRandom& white, PinkNoiseGenerator::Player& pink, BrownNoiseTable::Player& brown,
                    BasicNoiseConditioner<Lanes>& smoother, float* out, int count) noexcept
{
    generateNoiseBody<colour, buildWalk> (white, pink, brown, smoother, out, count);
}

#if QUILLBEAM_WIDE_NOISE_LOOP
// The same loop built for processors with AVX2 and BMI2: shifts and
// conversions that need no extra moves make it about a tenth shorter. The
// same operations in the same order (no fused multiply-add), so the same
// values.
template <int colour, bool buildWalk, typename Lanes>
[[gnu::noinline, gnu::target ("avx2,bmi2")]]
void generateNoiseWide (InlineRandom& white, PinkNoiseGenerator::Player& pink, BrownNoiseTable::Player& brown,
                        BasicNoiseConditioner<Lanes>& smoother, float* out, int count) noexcept
{
    generateNoiseBody<colour, buildWalk> (white, pink, brown, smoother, out, count);
}
#endif

} // namespace

bool NoiseEngine::processorHasWideNoiseLoop() noexcept
{
   #if QUILLBEAM_WIDE_NOISE_LOOP
    static const bool supported = __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("bmi2");
    return supported;
   #else
    return false;
   #endif
}

template <int colour>
void NoiseEngine::processColour (juce::AudioBuffer<float>& buffer, float noiseGainFactor, float mix) noexcept
{
    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();
    const float dry = 1.0f - mix;

    // The generators, conditioners and filter memories run on local copies,
    // written back at the end: the compiler can then keep them in registers,
    // where members would be reloaded after every store into the buffer
    // (which, as far as it knows, might overlap them).
    auto white = random;
    auto pink = pinkNoise.play();
    auto brown = brownNoise.play();
    auto smoother = conditioners;

    // The next `count` values of the selected colour, conditioned, into out.
    const auto generate = [&]<bool buildWalk> (float* out, int count)
    {
       #if QUILLBEAM_WIDE_NOISE_LOOP
        if (useWideNoiseLoop)
        {
            generateNoiseWide<colour, buildWalk> (white, pink, brown, smoother, out, count);
            return;
        }
       #endif

        generateNoise<colour, buildWalk> (white, pink, brown, smoother, out, count);
    };

    if (numChannels == 2 && numSamples <= stereoCapacity)
    {
        // Stereo: both channels' noise first, then both channels through
        // their filters side by side, one vector lane each (the filters of a
        // channel see exactly the values they would see one channel after
        // the other).
        float* noiseLeft = stereoNoise.data();
        float* noiseRight = noiseLeft + stereoCapacity;
        generate.template operator()<true> (noiseLeft, numSamples);
        generate.template operator()<true> (noiseRight, numSamples);

        using Lanes = ConditionerLanes;
        const auto pair = [] (const InlineBiquad& l, const InlineBiquad& r, auto get, int index)
        {
            return lanes<Lanes> ((l.*get) (index), (r.*get) (index), 0.0f);
        };

        const auto coefficients = [&] (const std::array<InlineBiquad, 2>& f)
        {
            return std::array<Lanes, 5> { pair (f[0], f[1], &InlineBiquad::getCoefficient, 0),
                                          pair (f[0], f[1], &InlineBiquad::getCoefficient, 1),
                                          pair (f[0], f[1], &InlineBiquad::getCoefficient, 2),
                                          pair (f[0], f[1], &InlineBiquad::getCoefficient, 3),
                                          pair (f[0], f[1], &InlineBiquad::getCoefficient, 4) };
        };

        const auto bp = coefficients (bandPassMemory);
        const auto pk = coefficients (peakMemory);
        auto bp0 = pair (bandPassMemory[0], bandPassMemory[1], &InlineBiquad::getState, 0);
        auto bp1 = pair (bandPassMemory[0], bandPassMemory[1], &InlineBiquad::getState, 1);
        auto pk0 = pair (peakMemory[0], peakMemory[1], &InlineBiquad::getState, 0);
        auto pk1 = pair (peakMemory[0], peakMemory[1], &InlineBiquad::getState, 1);

        const auto gains = splat<Lanes> (noiseGainFactor);
        const auto dryLanes = splat<Lanes> (dry);
        const auto mixLanes = splat<Lanes> (mix);

        float* left = buffer.getWritePointer (0);
        float* right = buffer.getWritePointer (1);

        for (int i = 0; i < numSamples; ++i)
        {
            // InlineBiquad::processSample, lane by lane.
            const auto in = gains * lanes<Lanes> (noiseLeft[i], noiseRight[i], 0.0f);
            const auto w = (bp[0] * in) + bp0;
            bp0 = (bp[1] * in) - (bp[3] * w) + bp1;
            bp1 = (bp[2] * in) - (bp[4] * w);

            const auto y = (dryLanes * lanes<Lanes> (left[i], right[i], 0.0f)) + (mixLanes * w);
            const auto out = (pk[0] * y) + pk0;
            pk0 = (pk[1] * y) - (pk[3] * out) + pk1;
            pk1 = (pk[2] * y) - (pk[4] * out);

            left[i] = lane (out, 0);
            right[i] = lane (out, 1);

            // The next brown walk, one step per value played in all: one
            // here, where its chain of dependent steps overlaps the filters'
            // chains, and one every other value while the noise is generated
            // (a step more for a block of odd length, which only builds the
            // walk earlier).
            brown.buildStep();
        }

        for (int c = 0; c < 2; ++c)
        {
            bandPassMemory[(size_t) c].setState (lane (bp0, c), lane (bp1, c));
            peakMemory[(size_t) c].setState (lane (pk0, c), lane (pk1, c));
        }
    }
    else
    {
        for (int channel = 0; channel < numChannels; ++channel)
        {
            auto bandPass = bandPassMemory[(size_t) (channel & 1)];
            auto peak = peakMemory[(size_t) (channel & 1)];
            auto* data = buffer.getWritePointer (channel);

            // In chunks: first the noise, then the filters and the mix.
            for (int start = 0; start < numSamples; start += noiseChunkSize)
            {
                const int count = std::min (noiseChunkSize, numSamples - start);
                float noise[noiseChunkSize];
                generate.template operator()<false> (noise, count);

                auto* out = data + start;

                for (int i = 0; i < count; ++i)
                {
                    const float w = bandPass.processSample (noiseGainFactor * noise[i]);
                    const float y = (dry * out[i]) + (mix * w);
                    out[i] = peak.processSample (y);
                    brown.buildStep();
                }
            }

            bandPassMemory[(size_t) (channel & 1)] = bandPass;
            peakMemory[(size_t) (channel & 1)] = peak;
        }
    }

    random = white;
    pinkNoise.resume (pink);
    brownNoise.resume (brown);
    conditioners = smoother;
}
