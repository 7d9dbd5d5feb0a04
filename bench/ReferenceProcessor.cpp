/*
 * Runs a reference version of the audio path beside another processor, copying that processor's
 * eight parameter values into a ReferenceNoiseEngine. A static table pairs each parameter ID with
 * an atomic member of the engine. The constructor listens to those eight IDs and the destructor
 * stops listening. Any change, and prepareToPlay, copies all eight values again. processBlock
 * clears the unused output channels, then scales each sample by the input gain, runs the engine,
 * and scales by the output gain.
 */
#include "bench/ReferenceProcessor.h"

#include "processor/ParameterIDs.h"

namespace
{
struct Binding
{
    // Held by reference, so each named parameter ID object must outlive the static table.
    const juce::String& id;
    // A pointer to one atomic member of ReferenceNoiseEngine, applied to the engine with .* when
    // values are copied.
    std::atomic<float> ReferenceNoiseEngine::*value;
};

const std::array<Binding, 8>& bindings()
{
    // A function-local static, so the table is built once, on the first call.
    static const std::array<Binding, 8> list { {
        { noiseParamID, &ReferenceNoiseEngine::noiseDb },
        { toneParamID, &ReferenceNoiseEngine::noiseColour },
        { mixParamID, &ReferenceNoiseEngine::mixPercent },
        { freqParamID, &ReferenceNoiseEngine::frequency },
        { widthParamID, &ReferenceNoiseEngine::filterQ },
        { peakParamID, &ReferenceNoiseEngine::peakDb },
        { inputParamID, &ReferenceNoiseEngine::inputDb },
        { outputParamID, &ReferenceNoiseEngine::outputDb },
    } };
    return list;
}
} // namespace

ReferenceProcessor::ReferenceProcessor (QuillbeamAudioProcessor& parametersOf)
    : source (parametersOf),
      state (parametersOf.apvts)
{
    for (const auto& b : bindings())
        state.addParameterListener (b.id, this);
}

ReferenceProcessor::~ReferenceProcessor()
{
    for (const auto& b : bindings())
        state.removeParameterListener (b.id, this);
}

void ReferenceProcessor::parameterChanged (const juce::String&, float)
{
    // The ID and new value are ignored; every bound value is read again from the state.
    updateEngineParameters();
}

void ReferenceProcessor::updateEngineParameters()
{
    for (const auto& b : bindings())
        (engine.*b.value).store (state.getRawParameterValue (b.id)->load (std::memory_order_relaxed),
                                 std::memory_order_relaxed);
}

void ReferenceProcessor::prepareToPlay (double sampleRate, int)
{
    engine.sampleRate = (float) sampleRate;

    // Clearing the filter memories makes the new stream start from silence.
    for (auto& f : engine.bandPassFilters)
        f.reset();

    for (auto& f : engine.peakFilters)
        f.reset();

    engine.updateFilters();
    updateEngineParameters();
}

void ReferenceProcessor::processBlock (juce::AudioBuffer<float>& buffer)
{
    // Channels from the input count up to the output count carry no input, so they are cleared;
    // with 1 input and 2 outputs, channel 1 is cleared.
    for (int c = source.getTotalNumInputChannels(); c < source.getTotalNumOutputChannels(); ++c)
        buffer.clear (c, 0, buffer.getNumSamples());

    processAudio (buffer);
}

void ReferenceProcessor::processAudio (juce::AudioBuffer<float>& buffer)
{
    juce::ScopedNoDenormals noDenormals;

    const int numOutputs = source.getTotalNumOutputChannels();

    for (int c = source.getTotalNumInputChannels(); c < numOutputs; ++c)
        buffer.clear (c, 0, buffer.getNumSamples());

    for (int c = 0; c < numOutputs; ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, juce::Decibels::decibelsToGain (engine.inputDb.load (std::memory_order_relaxed))
                                        * buffer.getSample (c, i));

    engine.process (buffer);

    for (int c = 0; c < numOutputs; ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, juce::Decibels::decibelsToGain (engine.outputDb.load (std::memory_order_relaxed))
                                        * buffer.getSample (c, i));
}
