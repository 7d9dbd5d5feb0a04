#pragma once

#include <juce_dsp/juce_dsp.h>

// The arithmetic of a second-order juce::dsp::IIR::Filter<float>, defined
// inline: the same operations in the same order as Filter::processSample, so
// it gives the very same values, without that function's per-sample check of
// the filter order (an out-of-line call) and its general loop.
class InlineBiquad
{
public:
    // Takes the values of a second-order coefficient set (b0, b1, b2, a1, a2,
    // already divided by a0); the state is kept.
    void setCoefficients (const juce::dsp::IIR::Coefficients<float>& c) noexcept
    {
        jassert (c.getFilterOrder() == 2);
        const auto* raw = c.getRawCoefficients();
        b0 = raw[0];
        b1 = raw[1];
        b2 = raw[2];
        a1 = raw[3];
        a2 = raw[4];
    }

    void reset() noexcept { s0 = s1 = 0.0f; }

    float processSample (float x) noexcept
    {
        const float out = (b0 * x) + s0;
        s0 = (b1 * x) - (a1 * out) + s1;
        s1 = (b2 * x) - (a2 * out);
        return out;
    }

    // The filter's memory (index 0 or 1).
    float getState (int index) const noexcept { return index == 0 ? s0 : s1; }
    void setState (float state0, float state1) noexcept { s0 = state0; s1 = state1; }

    // b0, b1, b2, a1, a2 for index 0 to 4.
    float getCoefficient (int index) const noexcept
    {
        const float c[] { b0, b1, b2, a1, a2 };
        return c[index];
    }

private:
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float s0 = 0.0f, s1 = 0.0f;
};
