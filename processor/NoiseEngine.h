#pragma once

#include "processor/BrownNoiseTable.h"
#include "processor/DecibelGain.h"
#include "processor/InlineBiquad.h"
#include "processor/InlineRandom.h"
#include "processor/NoiseConditioner.h"
#include "processor/PinkNoiseGenerator.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <cstring>
#include <vector>

// A second build of the noise loop for x86-64 processors with AVX2 and BMI2,
// chosen at run time.
#if (defined (__GNUC__) || defined (__clang__)) && defined (__x86_64__)
 #define QUILLBEAM_WIDE_NOISE_LOOP 1
#else
 #define QUILLBEAM_WIDE_NOISE_LOOP 0
#endif

// The signal path between the input and output gains: white, pink and brown
// noise, each conditioned; the selected colour, scaled by the noise level and
// band-passed, is mixed into every channel, and the blend runs through a
// peaking filter at the same frequency and Q.
//
// The eight parameter values are written from any thread and read by the
// audio thread as relaxed atomics. Everything else belongs to the audio
// thread and to prepare().
class NoiseEngine
{
public:
    NoiseEngine();

    // Sets the sample rate, clears the filters and gives them coefficients.
    // Rates that are not finite and positive keep the last valid rate.
    void prepare (double newSampleRate);

    // Processes every channel of the buffer in place; allocates nothing.
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    // New coefficients for the four filters from the current values.
    void updateFilters() noexcept;

    // Seeds the white, pink and brown generators (for reproducible runs).
    void seed (juce::int64 seedValue);

    float sampleRate = 44100.0f;
    std::atomic<float> noiseDb { -6.0f };
    std::atomic<float> noiseColour { 0.0f };
    std::atomic<float> mixPercent { 50.0f };
    std::atomic<float> frequency { 20.0f };
    std::atomic<float> filterQ { 1.0f };
    std::atomic<float> peakDb { 0.0f };
    std::atomic<float> inputDb { 0.0f };
    std::atomic<float> outputDb { 0.0f };

    // True when this processor runs the noise loop's AVX2/BMI2 build.
    static bool processorHasWideNoiseLoop() noexcept;

    // Which build of the noise loop runs. Both give the very same values;
    // tests switch it off to compare the two.
    bool useWideNoiseLoop = processorHasWideNoiseLoop();

    // The highest centre frequency the filters take, as a fraction of the
    // sample rate: just below Nyquist, where both designs stay stable.
    static constexpr double maxFrequencyRatio = 0.499;

private:
    // Stereo blocks up to this long run both channels' filters side by side,
    // with the noise of both channels generated ahead into stereoNoise.
    static constexpr int stereoCapacity = 4096;
    std::vector<float> stereoNoise;

    // The block loop for one colour (0 white, 1 pink, 2 brown, 3 silence).
    template <int colour>
    void processColour (juce::AudioBuffer<float>& buffer, float noiseGainFactor, float mix) noexcept;

    InlineRandom random;
    PinkNoiseGenerator pinkNoise;
    BrownNoiseTable brownNoise;

    // The white, pink and brown conditioners, one lane each (lane 3 unused):
    // the same arithmetic as three NoiseConditioners, done side by side.
   #if defined (__GNUC__) || defined (__clang__)
    using ConditionerLanes = float __attribute__ ((vector_size (16)));
   #else
    using ConditionerLanes = juce::dsp::SIMDRegister<float>;
   #endif
    BasicNoiseConditioner<ConditionerLanes> conditioners;

    // Element 0 serves the even channels, element 1 the odd ones. The filters
    // hold the coefficients; their arithmetic runs inline on the memories
    // below (the same operations, so the same values), which prepare() clears
    // together with the filters.
    std::array<juce::dsp::IIR::Filter<float>, 2> bandPassFilters, peakFilters;
    std::array<InlineBiquad, 2> bandPassMemory, peakMemory;

public:
    const auto& getBandPassFilters() const noexcept { return bandPassFilters; }
    const auto& getPeakFilters() const noexcept { return peakFilters; }

    // The running filter memories (coefficients and state), for checks.
    const auto& getBandPassMemory() const noexcept { return bandPassMemory; }
    const auto& getPeakMemory() const noexcept { return peakMemory; }

private:
    DecibelGain noiseGain;

    // The values the current coefficients were built from. Compared bit for
    // bit: only the very same inputs are sure to give the same coefficients.
    struct FilterSettings
    {
        float sampleRate = 0.0f, frequency = 0.0f, q = 0.0f, peakDb = 0.0f;

        bool operator== (const FilterSettings& other) const noexcept
        {
            return std::memcmp (this, &other, sizeof (FilterSettings)) == 0;
        }
    };
    FilterSettings filterSettings;
    bool filtersValid = false;
};
