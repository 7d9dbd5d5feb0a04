#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <bit>

// Pink noise by the Voss-McCartney scheme: twelve rows, row j refreshed every
// 2^(j+1) steps, plus one fresh value per step. Values are not centred on 0.
class PinkNoiseGenerator
{
public:
    PinkNoiseGenerator();

    // Restarts the generator from a fixed seed, as a new generator would.
    void reseed (juce::int64 seed);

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
    void drawRows();

    static constexpr int numRows = 12;

    juce::Random random;
    std::array<float, numRows> rows {};
    float runningSum = 0.0f;
    int counter = 0;
    int counterMask = 4095;
    float scale = 1.0f / 13.0f;
};
