/*
 * Builds the brown noise table in one go: a leaky random walk from a start value, rescaled by its
 * own extremes. walk holds the start value plus length steps, so the table has length + 1 entries.
 * The constructor and reseed both draw the start value first.
 */
#include "bench/ReferenceBrownNoise.h"

ReferenceBrownNoise::ReferenceBrownNoise()
{
    regenerate (random.nextFloat());
    readPosition = 0;
}

void ReferenceBrownNoise::reseed (juce::int64 seed)
{
    random.setSeed (seed);
    regenerate (random.nextFloat());
    readPosition = 0;
}

void ReferenceBrownNoise::regenerate (float startValue)
{
    walk.clearQuick();
    table.clearQuick();
    walk.add (startValue);

    for (int i = 0; i < length; ++i)
    {
        const float r = random.nextFloat();
        const float last = walk.getLast();
        walk.add (((last * leak) + (r + r)) - 1.0f);
    }

    maxValue = walk[0];
    minValue = walk[0];

    for (const auto v : walk)
    {
        if (v > maxValue) maxValue = v;
        if (v < minValue) minValue = v;
    }

    for (const auto v : walk)
    {
        // Maps minValue to -1 and maxValue to +1, then scales by 0.8.
        const float t = ((v - minValue) + (v - minValue)) / (maxValue - minValue) - 1.0f;
        table.add ((float) ((double) t * 0.8));
    }
}
