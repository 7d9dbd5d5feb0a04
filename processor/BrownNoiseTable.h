#pragma once

#include "processor/InlineRandom.h"

#include <algorithm>
#include <utility>
#include <vector>

// Brown noise played from a table: a leaky random walk of `length` steps,
// normalised to -0.8..+0.8 and played once through, then replaced by the next
// walk, which starts where the last one ended plus a random value in [0, 1).
//
// The next walk depends only on this object's own generator and the current
// walk, so it is built while the current one plays, one step per value played
// (a walk of `length` steps plus its start value takes exactly as many steps
// as the table has values). Values are normalised as they are played. The
// values are the same as if each walk were built and normalised in one go
// when the last one ran out, but no single value carries that work.
class BrownNoiseTable
{
public:
    static constexpr int length = 20000;
    static constexpr int tableSize = length + 1;

    // Everything that changes while values are played. Loops take a copy
    // (play), draw from it and hand it back (resume), so that the compiler can
    // keep it in registers.
    class Player
    {
    public:
        float nextSample() noexcept
        {
            if (readPosition == tableSize)
                swapInNextWalk();

            if (nextCount < tableSize)
                buildNextStep();

            const float v = walk[readPosition++];
            const float t = ((v - minValue) + (v - minValue)) / span - 1.0f;
            return (float) ((double) t * 0.8);
        }

        // Plays up to `count` values into `out`, stopping at the end of the
        // current walk; returns how many. Builds nothing ahead: the caller
        // gives the steps (buildStep) separately, and any still missing
        // when the walk runs out are taken then.
        int read (float* out, int count) noexcept
        {
            if (readPosition == tableSize)
                swapInNextWalk();

            const int n = std::min (count, tableSize - readPosition);
            const float* values = walk + readPosition;
            const float low = minValue, range = span;

            for (int i = 0; i < n; ++i)
            {
                const float v = values[i];
                const float t = ((v - low) + (v - low)) / range - 1.0f;
                out[i] = (float) ((double) t * 0.8);
            }

            readPosition += n;
            return n;
        }

        // One step of the next walk, unless it is complete.
        void buildStep() noexcept
        {
            // The common case first: a walk step (neither the start value nor
            // past the end), found with one unsigned comparison.
            if ((unsigned int) (nextCount - 1) < (unsigned int) length)
                buildWalkStep();
            else if (nextCount == 0)
                buildNextStep();
        }

    private:
        friend class BrownNoiseTable;

        void buildNextStep() noexcept
        {
            float x;

            if (nextCount == 0)
            {
                // The draw that the played-out walk takes when it runs out.
                x = random.nextFloat() + walk[length];
                nextMin = nextMax = x;
            }
            else
            {
                buildWalkStep();
                return;
            }

            nextWalk[nextCount++] = x;
            nextLast = x;
        }

        void buildWalkStep() noexcept
        {
            const float r = random.nextFloat();
            const float x = ((nextLast * leak) + (r + r)) - 1.0f;
            nextMax = x > nextMax ? x : nextMax;
            nextMin = x < nextMin ? x : nextMin;
            nextWalk[nextCount++] = x;
            nextLast = x;
        }

        void swapInNextWalk() noexcept
        {
            while (nextCount < tableSize) // complete already, unless steps were skipped
                buildNextStep();

            std::swap (walk, nextWalk);
            minValue = nextMin;
            span = nextMax - nextMin;
            readPosition = 0;
            nextCount = 0;
        }

        static constexpr float leak = 0.95f;

        InlineRandom random { 0 };
        float* walk = nullptr;     // the walk being played
        float* nextWalk = nullptr; // the next one, nextCount values built
        int readPosition = 0, nextCount = 0;
        float minValue = 0.0f, span = 1.0f;
        float nextLast = 0.0f, nextMin = 0.0f, nextMax = 0.0f;
    };

    BrownNoiseTable();
    BrownNoiseTable (const BrownNoiseTable&) = delete;
    BrownNoiseTable& operator= (const BrownNoiseTable&) = delete;

    // Restarts from a fixed seed, as a new table would.
    void reseed (juce::int64 seed);

    // Builds the current walk from a start value at once (construction,
    // reseed) and plays it from its first value.
    void regenerate (float startValue);

    float nextSample() noexcept { return player.nextSample(); }

    Player play() const noexcept { return player; }
    void resume (const Player& p) noexcept { player = p; }

    // Advances the build of the next walk by up to `units` steps ahead of
    // need. Optional: the values played are the same with or without it.
    void buildAhead (int units) noexcept;

private:
    std::vector<float> storage; // both walks, side by side
    Player player;
};
