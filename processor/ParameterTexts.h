#pragma once

#include <juce_core/juce_core.h>

// Value texts of the parameters. The number pair shows two decimals ("0" for
// magnitudes below 0.01); the tone pair shows the noise colour as one letter.
// The maximum length is ignored: hosts and knobs always get the whole text.
juce::String numberToText (float value, int maximumStringLength);
float textToNumber (const juce::String& text);

juce::String toneToText (float value, int maximumStringLength);
float textToTone (const juce::String& text);
