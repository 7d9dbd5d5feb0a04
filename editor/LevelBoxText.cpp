#include "editor/LevelBoxText.h"

#include <cmath>

juce::String levelBoxText (float level)
{
    auto value = static_cast<double> (level);

    // Also turns -0.0 into 0.0, so no box ever reads "-0.00 dB".
    if (value > -0.005 && value < 0.005)
        value = 0.0;

    juce::String text (value, 2, false);
    text += " dB";
    return text;
}

juce::var levelBoxValue (const juce::String& typed)
{
    // The parameter state would read "nan" (in any case, signed or not) as a
    // NaN level; the range cannot clamp that.
    if (std::isnan (typed.getDoubleValue()))
        return juce::String ("0");

    return typed;
}
