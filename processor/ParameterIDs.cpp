/*
 * Defines the identifier and display-name strings of the eight parameters as constants with
 * external linkage, so every file reading them shares the same objects.
 */
#include "processor/ParameterIDs.h"

const juce::String noiseParamID { "noise" };
const juce::String noiseParamName { "Noise" };
// The tone identifier feeds the engine's noise colour.
const juce::String toneParamID { "tone" };
const juce::String toneParamName { "Tone" };
const juce::String mixParamID { "mix" };
const juce::String mixParamName { "Mix" };
const juce::String freqParamID { "freq" };
const juce::String freqParamName { "Freq" };
// The width identifier feeds the engine's filter Q.
const juce::String widthParamID { "width" };
const juce::String widthParamName { "Width" };
const juce::String peakParamID { "peak" };
const juce::String peakParamName { "Peak" };
const juce::String inputParamID { "input" };
const juce::String inputParamName { "Input" };
const juce::String outputParamID { "output" };
const juce::String outputParamName { "Output" };
