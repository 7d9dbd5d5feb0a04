#pragma once

#include <juce_core/juce_core.h>

// Voss-McCartney pink noise written out plainly (twelve rows, one fresh value
// per step), drawing from its own juce::Random call by call.
class ReferencePinkNoise
{
public:
    ReferencePinkNoise() { drawRows(); }

    // Restarts from a seed and redraws what the constructor draws.
    void reseed (juce::int64 seed)
    {
        random.setSeed (seed);
        counter = 0;
        drawRows();
    }

    float nextSample()
    {
        counter = (counter + 1) & counterMask;

        if (counter != 0)
        {
            int j = 0;

            while (((counter >> j) & 1) == 0)
                ++j;

            const float r = random.nextFloat();
            runningSum = (runningSum - rows[j]) + r;
            rows.set (j, r);
        }

        return (random.nextFloat() + runningSum) * scale;
    }

private:
    void drawRows()
    {
        rows.clear();

        for (int i = 0; i < 12; ++i)
            rows.add (random.nextFloat());

        runningSum = random.nextFloat();
    }

    juce::Random random;
    juce::Array<float> rows;
    float runningSum = 0.0f;
    int counter = 0;
    int counterMask = 4095;
    float scale = 1.0f / 13.0f;
};
