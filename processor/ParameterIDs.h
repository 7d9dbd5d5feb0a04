#pragma once

#include <juce_core/juce_core.h>

// Identifiers and display names of the eight parameters. The identifiers are
// what the processor, the editor and the saved state use to find a parameter;
// the display names are read only by the parameter layout.
extern const juce::String noiseParamID;
extern const juce::String noiseParamName;
extern const juce::String toneParamID;
extern const juce::String toneParamName;
extern const juce::String mixParamID;
extern const juce::String mixParamName;
extern const juce::String freqParamID;
extern const juce::String freqParamName;
extern const juce::String widthParamID;
extern const juce::String widthParamName;
extern const juce::String peakParamID;
extern const juce::String peakParamName;
extern const juce::String inputParamID;
extern const juce::String inputParamName;
extern const juce::String outputParamID;
extern const juce::String outputParamName;
