#include "processor/ParameterTexts.h"

#include <cmath>

juce::String numberToText (float value, int /*maximumStringLength*/)
{
    // Truncating value * 100 gives 0 exactly when its magnitude is below 1;
    // comparing avoids the float-to-int conversion of out-of-range values.
    const float hundredths = value * 100.0f;

    if (std::abs (hundredths) < 1.0f)
        return "0";

    return juce::String ((double) value, 2, false);
}

float textToNumber (const juce::String& text)
{
    if (text == "0")
        return 0.0f;

    const auto number = text.getFloatValue();

    // "nan" reads as a number; a NaN must never reach a parameter, so such a
    // text counts as one without a number. Infinities are clamped by the range.
    if (std::isnan (number))
        return 0.0f;

    return number;
}

juce::String toneToText (float value, int /*maximumStringLength*/)
{
    // Truncation toward zero: 1.x is pink, 2.x brown, anything else white.
    if (value >= 1.0f && value < 2.0f)
        return "P";

    if (value >= 2.0f && value < 3.0f)
        return "B";

    return "W";
}

float textToTone (const juce::String& text)
{
    if (text == "P")
        return 1.0f;

    if (text == "B")
        return 2.0f;

    return 0.0f;
}
