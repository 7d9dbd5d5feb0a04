#pragma once

#include "bench/ReferenceBrownNoise.h"
#include "bench/ReferenceConditioner.h"
#include "bench/ReferencePinkNoise.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>

// The noise engine written out plainly, as the baseline for speed and for
// bit-identity: three scratch buffers per block (a generation pass, then a
// mixing pass), four new coefficient sets per updateFilters, a power function
// per sample for the noise level, and every atomic loaded where it is used.
class ReferenceNoiseEngine
{
public:
    void process (juce::AudioBuffer<float>& buffer);
    void updateFilters();

    // Seeds the three generators as NoiseEngine::seed does.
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

    juce::Random random;
    ReferencePinkNoise pinkNoise;
    ReferenceBrownNoise brownNoise;
    ReferenceConditioner whiteConditioner, pinkConditioner, brownConditioner;
    std::array<juce::dsp::IIR::Filter<float>, 2> bandPassFilters, peakFilters;
};
