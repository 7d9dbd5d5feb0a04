#pragma once

#include "processor/NoiseEngine.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The plug-in's audio processor: owns the eight parameters and the noise
// engine, keeps the engine's values in step with the parameters, and runs
// input gain, noise engine and output gain over every block in place.
class QuillbeamAudioProcessor : public juce::AudioProcessor,
                                private juce::AudioProcessorValueTreeState::Listener
{
public:
    QuillbeamAudioProcessor();
    ~QuillbeamAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // Seeds the noise generators, so that tests and benchmarks can reproduce
    // a run; by default every instance is seeded from the clock.
    void seedNoise (juce::int64 seed) { engine.seed (seed); }

    // Read-only view of the engine, for tests.
    const NoiseEngine& getEngine() const noexcept { return engine; }

    juce::AudioProcessorValueTreeState apvts;

private:
    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void updateEngineParameters();
    void processAudio (juce::AudioBuffer<float>& buffer);

    NoiseEngine engine;

    // Gains of the input and output stages, kept across blocks.
    DecibelGain inputGain, outputGain;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillbeamAudioProcessor)
};
