#pragma once

#include <juce_core/juce_core.h>

// The brown noise table written out plainly: a 20000-step leaky walk,
// normalised to -0.8..+0.8, played once through and rebuilt in one go inside
// the call that finds it exhausted.
class ReferenceBrownNoise
{
public:
    ReferenceBrownNoise();

    // Restarts from a seed and redraws what the constructor draws.
    void reseed (juce::int64 seed);

    void regenerate (float startValue);

    float nextSample()
    {
        if (readPosition >= table.size())
        {
            const float r = random.nextFloat();
            regenerate (r + walk.getLast());
            readPosition = 0;
        }

        return table[readPosition++];
    }

private:
    juce::Random random;
    juce::Array<float> walk, table;
    int readPosition = 0;
    float maxValue = 0.0f, minValue = 0.0f;
    int length = 20000;
    float leak = 0.95f;
};
