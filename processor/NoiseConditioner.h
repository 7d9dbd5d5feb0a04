#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cstddef>
#include <type_traits>

// Smooths one noise source with a four-value moving average, then removes its
// DC offset with a one-pole DC blocker.
//
// Written for a float or for a vector of floats (a compiler vector type or a
// juce::dsp::SIMDRegister<float>): the vector version conditions several
// sources at once, lane by lane, with exactly the same arithmetic as the float
// version applied to each source on its own.
template <typename Value>
class BasicNoiseConditioner
{
public:
    BasicNoiseConditioner() = default;

    Value process (Value x) noexcept
    {
        return process<false> (x);
    }

    // True once the window is full, which is all but the first values.
    bool isFilled() const noexcept { return windowFill == windowSize; }

    // With filled true, only for a filled conditioner (isFilled): the same
    // arithmetic without the check, for loops that run long after the start.
    template <bool filled>
    Value process (Value x) noexcept
    {
        Value m;

        if (! filled && windowFill < windowSize)
        {
            // The first values pass unaveraged and never enter the running sum;
            // the DC blocker removes the constant this leaves in the sum.
            ++windowFill;
            m = x;
        }
        else
        {
            const Value d = x - window[0];
            runningSum = runningSum + d;

            // Dividing by a power of two and multiplying by its inverse give
            // the same value, always.
            m = runningSum * splat (1.0f / (float) windowSize);
        }

        // The window shifts by one: window[0] is the oldest input.
        for (std::size_t i = 0; i + 1 < (std::size_t) windowSize; ++i)
            window[i] = window[i + 1];

        window[(std::size_t) windowSize - 1] = x;

        const Value y = (m - previousInput) + (splat (dcCoefficient) * previousOutput);
        previousInput = m;
        previousOutput = y;
        return y;
    }

private:
    static Value splat (float v) noexcept
    {
        if constexpr (std::is_same_v<Value, float>)
            return v;
        else if constexpr (requires { Value::expand (v); })
            return Value::expand (v);
        else
            return Value {} + v; // a compiler vector type: v in every lane
    }

    static constexpr int windowSize = 4;
    static_assert ((windowSize & (windowSize - 1)) == 0, "the average relies on a power-of-two window");

    static constexpr float dcCoefficient = 0.99f;
    Value previousInput = splat (0.0f);
    Value previousOutput = splat (0.0f);
    int windowFill = 0;
    Value runningSum = splat (0.0f);

    // The last windowSize inputs, oldest first (shifted rather than indexed,
    // so that the compiler can hold them in registers).
    std::array<Value, (std::size_t) windowSize> window { splat (0.0f), splat (0.0f), splat (0.0f), splat (0.0f) };
};

using NoiseConditioner = BasicNoiseConditioner<float>;
