#include "processor/BrownNoiseTable.h"

#include <algorithm>

namespace
{
float normalise (float v, float minValue, float maxValue) noexcept
{
    const float t = ((v - minValue) + (v - minValue)) / (maxValue - minValue) - 1.0f;
    return (float) ((double) t * 0.8);
}
} // namespace

BrownNoiseTable::BrownNoiseTable()
{
    for (auto* a : { &walk, &table, &nextWalk, &nextTable })
        a->ensureStorageAllocated (length + 1);

    regenerate (random.nextFloat());
}

void BrownNoiseTable::reseed (juce::int64 seed)
{
    random.setSeed (seed);
    regenerate (random.nextFloat());
}

void BrownNoiseTable::regenerate (float startValue)
{
    walk.clearQuick();
    table.clearQuick();
    walk.add (startValue);

    float last = startValue;

    for (int i = 0; i < length; ++i)
    {
        const float r = random.nextFloat();
        last = ((last * leak) + (r + r)) - 1.0f;
        walk.add (last);
    }

    maxValue = *std::max_element (walk.begin(), walk.end());
    minValue = *std::min_element (walk.begin(), walk.end());

    for (const auto v : walk)
        table.add (normalise (v, minValue, maxValue));

    readPosition = 0;
    stage = Stage::start;
    buildIndex = 0;
}

void BrownNoiseTable::buildAhead (int units) noexcept
{
    while (units > 0 && stage != Stage::done)
    {
        switch (stage)
        {
            case Stage::start:
                startNextTable();
                --units;
                break;

            case Stage::walk:
            {
                const int steps = std::min (units, length + 1 - buildIndex);
                float last = nextWalk.getUnchecked (buildIndex - 1);

                for (int i = 0; i < steps; ++i)
                {
                    const float r = random.nextFloat();
                    last = ((last * leak) + (r + r)) - 1.0f;
                    nextWalk.add (last);
                    nextMax = std::max (nextMax, last);
                    nextMin = std::min (nextMin, last);
                }

                buildIndex += steps;
                units -= steps;

                if (buildIndex > length)
                {
                    stage = Stage::normalise;
                    buildIndex = 0;
                }
                break;
            }

            case Stage::normalise:
            {
                const int steps = std::min (units, length + 1 - buildIndex);

                for (int i = 0; i < steps; ++i)
                    nextTable.add (normalise (nextWalk.getUnchecked (buildIndex + i), nextMin, nextMax));

                buildIndex += steps;
                units -= steps;

                if (buildIndex > length)
                    stage = Stage::done;
                break;
            }

            case Stage::done:
                break;
        }
    }
}

void BrownNoiseTable::startNextTable() noexcept
{
    // The draw that the played-out table would have taken when it ran out.
    const float start = random.nextFloat() + walk.getLast();

    nextWalk.clearQuick();
    nextTable.clearQuick();
    nextWalk.add (start);
    nextMax = nextMin = start;
    buildIndex = 1;
    stage = Stage::walk;
}

void BrownNoiseTable::finishNextTable() noexcept
{
    buildAhead (std::numeric_limits<int>::max());
}

void BrownNoiseTable::swapInNextTable() noexcept
{
    walk.swapWith (nextWalk);
    table.swapWith (nextTable);
    maxValue = nextMax;
    minValue = nextMin;
    readPosition = 0;
    stage = Stage::start;
    buildIndex = 0;
}
