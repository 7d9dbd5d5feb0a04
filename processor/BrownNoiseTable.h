#pragma once

#include <juce_core/juce_core.h>

// Brown noise played from a table: a leaky random walk of `length` steps,
// normalised to -0.8..+0.8 and played once through, then replaced by the next
// walk, which starts where the last one ended plus a random value in [0, 1).
//
// The next table only depends on this object's own generator and the current
// walk, so it is built ahead of time in small pieces (`buildAhead`) instead of
// in the one sample that exhausts the current table. The values played are
// the same either way.
class BrownNoiseTable
{
public:
    BrownNoiseTable();

    // Restarts from a fixed seed, as a new table would.
    void reseed (juce::int64 seed);

    // Builds the whole table from a start value at once (construction, reseed).
    void regenerate (float startValue);

    float nextSample() noexcept
    {
        if (readPosition >= table.size())
        {
            finishNextTable();
            swapInNextTable();
        }

        return table.getUnchecked (readPosition++);
    }

    // Advances the build of the next table by up to `units` steps; a caller
    // that gives about three units per value played never sees a table built
    // inside nextSample.
    void buildAhead (int units) noexcept;

    static constexpr int length = 20000;

private:
    void startNextTable() noexcept;
    void finishNextTable() noexcept;
    void swapInNextTable() noexcept;

    juce::Random random;
    juce::Array<float> walk, table;
    int readPosition = 0;
    float maxValue = 0.0f, minValue = 0.0f;
    float leak = 0.95f;

    // The next generation, built while the current one plays.
    juce::Array<float> nextWalk, nextTable;
    float nextMax = 0.0f, nextMin = 0.0f;
    enum class Stage { start, walk, normalise, done };
    Stage stage = Stage::start;
    int buildIndex = 0;
};
