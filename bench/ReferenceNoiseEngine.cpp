/*
 * Produces the reference output. It first fills three scratch buffers with conditioned white, pink
 * and brown noise. It then rebuilds the filters from the current frequency, Q and peak level.
 * Finally it mixes the chosen noise, level-scaled and band-passed, with the dry input, and passes
 * the result through the peak filter.
 */
#include "bench/ReferenceNoiseEngine.h"

void ReferenceNoiseEngine::seed (juce::int64 seedValue)
{
    // One value seeds all three generators: seed 1 gives 1, 2 and 3.
    random.setSeed (seedValue);
    pinkNoise.reseed (seedValue + 1);
    brownNoise.reseed (seedValue + 2);
}

void ReferenceNoiseEngine::process (juce::AudioBuffer<float>& buffer)
{
    const int n = buffer.getNumChannels();
    const int s = buffer.getNumSamples();

    juce::AudioBuffer<float> white (n, s), pink (n, s), brown (n, s);
    white.clear();
    pink.clear();
    brown.clear();

    // Generation runs channel by channel through shared generators and conditioners, so channel 1
    // continues their sequences where channel 0 ended.
    for (int c = 0; c < n; ++c)
    {
        for (int i = 0; i < s; ++i)
        {
            white.setSample (c, i, whiteConditioner.process (random.nextFloat()));
            pink.setSample (c, i, pinkConditioner.process (pinkNoise.nextSample()));
            brown.setSample (c, i, brownConditioner.process (brownNoise.nextSample()));
        }
    }

    updateFilters();

    for (int c = 0; c < n; ++c)
    {
        // Channel c uses filter pair c % 2.
        auto& bp = bandPassFilters[(size_t) (c % 2)];
        auto& pk = peakFilters[(size_t) (c % 2)];

        for (int i = 0; i < s; ++i)
        {
            // Truncated to int on every sample. Values other than 0, 1 and 2 leave v at zero.
            const int k = (int) noiseColour.load (std::memory_order_relaxed);
            float v = 0.0f;

            if (k == 0)
                v = white.getSample (c, i);
            else if (k == 1)
                v = pink.getSample (c, i);
            else if (k == 2)
                v = brown.getSample (c, i);

            const float g = juce::Decibels::decibelsToGain (noiseDb.load (std::memory_order_relaxed));
            const float w = bp.processSample (g * v);
            // The default of 50 gives m = 0.5: equal parts dry input and filtered noise.
            const float m = mixPercent.load (std::memory_order_relaxed) / 100.0f;
            const float y = ((1.0f - m) * buffer.getSample (c, i)) + (m * w);
            buffer.setSample (c, i, pk.processSample (y));
        }
    }
}

void ReferenceNoiseEngine::updateFilters()
{
    using Coefficients = juce::dsp::IIR::Coefficients<float>;

    const double fs = (double) sampleRate;
    const float f = frequency.load (std::memory_order_relaxed);
    const float q = filterQ.load (std::memory_order_relaxed);

    for (auto& filter : bandPassFilters)
    {
        // Copies new coefficients into each filter's existing set, so the filter keeps its state.
        const Coefficients::Ptr set = Coefficients::makeBandPass (fs, f, q);
        *filter.coefficients = *set;
    }

    const float gain = juce::Decibels::decibelsToGain (peakDb.load (std::memory_order_relaxed));

    for (auto& filter : peakFilters)
    {
        const Coefficients::Ptr set = Coefficients::makePeakFilter (fs, f, q, gain);
        *filter.coefficients = *set;
    }
}
