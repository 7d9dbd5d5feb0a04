#include "processor/NoiseEngine.h"

#include <cmath>

NoiseEngine::NoiseEngine() = default;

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

    // Size the filters' state for the new (second-order) coefficients now, so
    // that the first processed sample need not; the state is zero either way.
    for (auto& f : bandPassFilters)
        f.reset();

    for (auto& f : peakFilters)
        f.reset();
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

    filterSettings = wanted;
    filtersValid = true;
}

void NoiseEngine::process (juce::AudioBuffer<float>& buffer) noexcept
{
    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();

    updateFilters();

    if (numChannels == 0 || numSamples == 0)
        return;

    brownNoise.buildAhead (brownBuildUnitsPerValue * numChannels * numSamples);

    // Generation and mixing run together, channel by channel: the generators
    // are drawn in the same order (all of channel 0, then channel 1, ...) as
    // if each colour were first rendered into a scratch buffer.
    for (int channel = 0; channel < numChannels; ++channel)
    {
        auto& bandPass = bandPassFilters[(size_t) (channel & 1)];
        auto& peak = peakFilters[(size_t) (channel & 1)];
        auto* data = buffer.getWritePointer (channel);

        for (int i = 0; i < numSamples; ++i)
        {
            const float white = whiteConditioner.process (random.nextFloat());
            const float pink = pinkConditioner.process (pinkNoise.nextSample());
            const float brown = brownConditioner.process (brownNoise.nextSample());

            // The colour is truncated toward zero; anything but 0, 1, 2 is silence.
            const float colour = noiseColour.load (std::memory_order_relaxed);
            float v = 0.0f;

            if (colour > -1.0f && colour < 3.0f)
            {
                switch ((int) colour)
                {
                    case 0: v = white; break;
                    case 1: v = pink; break;
                    case 2: v = brown; break;
                    default: break;
                }
            }

            const float g = noiseGain (noiseDb.load (std::memory_order_relaxed));
            const float w = bandPass.processSample (g * v);
            const float m = mixPercent.load (std::memory_order_relaxed) / 100.0f;
            const float y = ((1.0f - m) * data[i]) + (m * w);
            data[i] = peak.processSample (y);
        }
    }
}
