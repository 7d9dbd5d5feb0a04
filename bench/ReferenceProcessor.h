#pragma once

#include "bench/ReferenceNoiseEngine.h"

#include "processor/QuillbeamAudioProcessor.h"

// The processor's audio path written out plainly: clearing, input gain with a
// power function per sample, the reference engine, output gain likewise.
//
// It follows the parameters of another processor (the plug-in under test) by
// listening to that processor's parameter state, and takes its channel counts
// from it, so that both are driven by the very same parameter changes.
class ReferenceProcessor : private juce::AudioProcessorValueTreeState::Listener
{
public:
    explicit ReferenceProcessor (QuillbeamAudioProcessor& parametersOf);
    ~ReferenceProcessor() override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock);
    void processBlock (juce::AudioBuffer<float>& buffer);

    void seedNoise (juce::int64 seed) { engine.seed (seed); }

    // Direct access for values no parameter can reach.
    ReferenceNoiseEngine engine;

private:
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void updateEngineParameters();
    void processAudio (juce::AudioBuffer<float>& buffer);

    QuillbeamAudioProcessor& source;
    juce::AudioProcessorValueTreeState& state;
};
