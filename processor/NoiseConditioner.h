#pragma once

#include <array>
#include <cstddef>

// Smooths one noise source with a four-value moving average, then removes its
// DC offset with a one-pole DC blocker.
class NoiseConditioner
{
public:
    NoiseConditioner() = default;

    float process (float x) noexcept
    {
        float m;

        if (windowFill < windowSize)
        {
            // The first values pass unaveraged and never enter the running sum;
            // the DC blocker removes the constant this leaves in the sum.
            window[(std::size_t) windowFill] = x;
            ++windowFill;
            m = x;
        }
        else
        {
            const float d = x - window[oldest];
            runningSum = runningSum + d;
            window[oldest] = x;
            oldest = (oldest + 1) % (std::size_t) windowSize;
            m = runningSum / (float) windowSize;
        }

        const float y = (m - previousInput) + (dcCoefficient * previousOutput);
        previousInput = m;
        previousOutput = y;
        return y;
    }

private:
    static constexpr int windowSize = 4;

    float dcCoefficient = 0.99f;
    float previousInput = 0.0f;
    float previousOutput = 0.0f;
    int windowFill = 0;
    float runningSum = 0.0f;

    // A ring over the last windowSize inputs; `oldest` is the next to leave.
    std::array<float, (std::size_t) windowSize> window {};
    std::size_t oldest = 0;
};
