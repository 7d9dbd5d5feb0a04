#pragma once

#include <juce_core/juce_core.h>

// The text a level box shows for a level in dB: two decimals and " dB", with
// levels closer to 0 than 0.005 shown as "0.00 dB" (never as "-0.00 dB").
juce::String levelBoxText (float level);

// What a committed level-box text writes into the parameter state: the text
// itself, which the parameter state reads by its leading number. A text that
// reads as not-a-number counts as one without a number and becomes "0".
juce::var levelBoxValue (const juce::String& typed);
