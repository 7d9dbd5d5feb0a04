/*
 * Sets up the two walk buffers and builds the first walk in one pass. A reseed restarts the
 * generator and rebuilds the current walk; buildAhead advances the next walk.
 */
#include "processor/BrownNoiseTable.h"

BrownNoiseTable::BrownNoiseTable()
    : storage (2 * (size_t) tableSize)
{
    player.random = InlineRandom();
    player.walk = storage.data();
    // The second half of storage holds the next walk.
    player.nextWalk = storage.data() + tableSize;
    regenerate (player.random.nextFloat());
}

void BrownNoiseTable::reseed (juce::int64 seed)
{
    player.random.setSeed (seed);
    regenerate (player.random.nextFloat());
}

void BrownNoiseTable::regenerate (float startValue)
{
    auto& p = player;
    float* walk = p.walk;
    float last = startValue, maxValue = startValue, minValue = startValue;
    walk[0] = startValue;

    for (int i = 1; i <= length; ++i)
    {
        const float r = p.random.nextFloat();
        // A leaky step: for example, last 1.0 and r 0.5 give 0.95 + 1.0 - 1.0 = 0.95.
        last = ((last * Player::leak) + (r + r)) - 1.0f;
        walk[i] = last;
        maxValue = last > maxValue ? last : maxValue;
        minValue = last < minValue ? last : minValue;
    }

    p.minValue = minValue;
    // The minimum and span later normalise the values as they are played.
    p.span = maxValue - minValue;
    p.readPosition = 0;
    // A count of zero restarts the build of the next walk.
    p.nextCount = 0;
}

void BrownNoiseTable::buildAhead (int units) noexcept
{
    for (; units > 0 && player.nextCount < tableSize; --units)
        player.buildNextStep();
}
