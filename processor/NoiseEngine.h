#pragma once

#include "processor/BrownNoiseTable.h"
#include "processor/DecibelGain.h"
#include "processor/NoiseConditioner.h"
#include "processor/PinkNoiseGenerator.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>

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

    // The highest centre frequency the filters take, as a fraction of the
    // sample rate: just below Nyquist, where both designs stay stable.
    static constexpr double maxFrequencyRatio = 0.499;

private:
    juce::Random random;
    PinkNoiseGenerator pinkNoise;
    BrownNoiseTable brownNoise;
    NoiseConditioner whiteConditioner, pinkConditioner, brownConditioner;

    // Element 0 serves the even channels, element 1 the odd ones.
    std::array<juce::dsp::IIR::Filter<float>, 2> bandPassFilters, peakFilters;

public:
    const auto& getBandPassFilters() const noexcept { return bandPassFilters; }
    const auto& getPeakFilters() const noexcept { return peakFilters; }

private:
    DecibelGain noiseGain;

    // The values the current coefficients were built from.
    struct FilterSettings
    {
        float sampleRate = 0.0f, frequency = 0.0f, q = 0.0f, peakDb = 0.0f;
        bool operator== (const FilterSettings&) const = default;
    };
    FilterSettings filterSettings;
    bool filtersValid = false;

    static constexpr int brownBuildUnitsPerValue = 3;
};
