#pragma once

#include "processor/InlineRandom.h"

#include <array>
#include <bit>

// Pink noise by the Voss-McCartney scheme: twelve rows, row j refreshed every
// 2^(j+1) steps, plus one fresh value per step. Values are not centred on 0.
class PinkNoiseGenerator
{
public:
    static constexpr int numRows = 12;

    // Everything but the rows. Loops take a copy (play), draw from it and
    // hand it back (resume), so that the compiler can keep it in registers;
    // the rows stay in the generator.
    class Player
    {
    public:
        float nextSample() noexcept
        {
            counter = (counter + 1) & counterMask;

            if (counter != 0)
            {
                const auto j = (size_t) std::countr_zero ((unsigned int) counter);
                const float r = random.nextFloat();
                runningSum = (runningSum - rows[j]) + r;
                rows[j] = r;
            }

            return (random.nextFloat() + runningSum) * scale;
        }

    private:
        friend class PinkNoiseGenerator;

        static constexpr int counterMask = 4095;
        static constexpr float scale = 1.0f / 13.0f;

        InlineRandom random { 0 };
        float* rows = nullptr;
        float runningSum = 0.0f;
        int counter = 0;
    };

    PinkNoiseGenerator();
    PinkNoiseGenerator (const PinkNoiseGenerator&) = delete;
    PinkNoiseGenerator& operator= (const PinkNoiseGenerator&) = delete;

    // Restarts the generator from a fixed seed, as a new generator would.
    void reseed (juce::int64 seed);

    float nextSample() noexcept { return player.nextSample(); }

    Player play() const noexcept { return player; }
    void resume (const Player& p) noexcept { player = p; }

private:
    void drawRows();

    std::array<float, numRows> rows {};
    Player player;
};
