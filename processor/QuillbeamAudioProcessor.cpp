#include "processor/QuillbeamAudioProcessor.h"

#include "editor/QuillbeamAudioProcessorEditor.h"
#include "processor/ParameterIDs.h"
#include "processor/ParameterTexts.h"
#include "processor/SavedStateReader.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Parameter identifiers paired with the engine values they feed, in the order
// the listener is registered and the values are copied.
using EngineValue = std::atomic<float> NoiseEngine::*;

struct EngineBinding
{
    const juce::String& id;
    EngineValue value;
};

const std::array<EngineBinding, 8>& engineBindings()
{
    static const std::array<EngineBinding, 8> bindings { {
        { noiseParamID, &NoiseEngine::noiseDb },
        { toneParamID, &NoiseEngine::noiseColour },
        { mixParamID, &NoiseEngine::mixPercent },
        { freqParamID, &NoiseEngine::frequency },
        { widthParamID, &NoiseEngine::filterQ },
        { peakParamID, &NoiseEngine::peakDb },
        { inputParamID, &NoiseEngine::inputDb },
        { outputParamID, &NoiseEngine::outputDb },
    } };
    return bindings;
}

const juce::StringArray& parameterIDs()
{
    static const juce::StringArray ids = []
    {
        juce::StringArray result;
        for (const auto& binding : engineBindings())
            result.add (binding.id);
        return result;
    }();
    return ids;
}
} // namespace

QuillbeamAudioProcessor::QuillbeamAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, juce::Identifier ("PARAMETERS"), createParameterLayout())
{
    for (const auto& binding : engineBindings())
        apvts.addParameterListener (binding.id, this);
}

QuillbeamAudioProcessor::~QuillbeamAudioProcessor()
{
    for (const auto& binding : engineBindings())
        apvts.removeParameterListener (binding.id, this);
}

juce::AudioProcessorValueTreeState::ParameterLayout QuillbeamAudioProcessor::createParameterLayout()
{
    struct ParameterDescription
    {
        const juce::String& id;
        const juce::String& name;
        float start, end, interval, skew, defaultValue;
        bool isTone;
    };

    const ParameterDescription descriptions[] = {
        { noiseParamID, noiseParamName, -36.0f, 0.0f, 0.01f, 1.0f, -6.0f, false },
        { toneParamID, toneParamName, 0.0f, 2.0f, 1.0f, 1.0f, 0.0f, true },
        { mixParamID, mixParamName, 0.0f, 100.0f, 0.01f, 1.0f, 50.0f, false },
        { freqParamID, freqParamName, 20.0f, 20000.0f, 1.0f, 0.5f, 800.0f, false },
        { widthParamID, widthParamName, 0.1f, 4.0f, 0.01f, 1.0f, 1.0f, false },
        { peakParamID, peakParamName, 0.0f, 24.0f, 0.01f, 1.0f, 0.0f, false },
        { inputParamID, inputParamName, -24.0f, 24.0f, 0.01f, 1.0f, 0.0f, false },
        { outputParamID, outputParamName, -24.0f, 24.0f, 0.01f, 1.0f, 0.0f, false },
    };

    std::vector<std::unique_ptr<juce::AudioParameterFloat>> parameters;

    for (const auto& description : descriptions)
    {
        auto attributes = juce::AudioParameterFloatAttributes()
                              .withLabel ({})
                              .withCategory (juce::AudioProcessorParameter::genericParameter)
                              .withStringFromValueFunction (description.isTone ? toneToText : numberToText)
                              .withValueFromStringFunction (description.isTone ? textToTone : textToNumber);

        parameters.push_back (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID { description.id, 1 },
            description.name,
            juce::NormalisableRange<float> (description.start, description.end, description.interval, description.skew, false),
            description.defaultValue,
            attributes));
    }

    return { parameters.begin(), parameters.end() };
}

void QuillbeamAudioProcessor::parameterChanged (const juce::String&, float)
{
    updateEngineParameters();
}

void QuillbeamAudioProcessor::updateEngineParameters()
{
    for (const auto& binding : engineBindings())
    {
        const float value = apvts.getRawParameterValue (binding.id)->load (std::memory_order_relaxed);

        // A non-finite value (which no range lets through, but a careless host
        // could send) would poison the filters for good: keep the last one.
        if (std::isfinite (value))
            (engine.*binding.value).store (value, std::memory_order_relaxed);
    }
}

void QuillbeamAudioProcessor::prepareToPlay (double sampleRate, int)
{
    engine.prepare (sampleRate);
    updateEngineParameters();
}

void QuillbeamAudioProcessor::releaseResources()
{
}

void QuillbeamAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Output channels without an input start silent.
    const int numOutputs = std::min (getTotalNumOutputChannels(), buffer.getNumChannels());

    for (int channel = getTotalNumInputChannels(); channel < numOutputs; ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());

    processAudio (buffer);
}

void QuillbeamAudioProcessor::processAudio (juce::AudioBuffer<float>& buffer)
{
    juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();
    const int numOutputs = std::min (getTotalNumOutputChannels(), buffer.getNumChannels());

    // Each level is read once per stage: nothing on this thread changes it
    // during the block, and a store from another thread may be seen late by
    // a relaxed load anyway (it then takes effect with the next block).
    const auto applyGain = [&] (const std::atomic<float>& decibels, DecibelGain& gain)
    {
        const float g = gain (decibels.load (std::memory_order_relaxed));

        // A gain of exactly 1 leaves every sample as it is (0 dB, the default).
        if (juce::exactlyEqual (g, 1.0f))
            return;

        for (int channel = 0; channel < numOutputs; ++channel)
        {
            auto* data = buffer.getWritePointer (channel);

            for (int i = 0; i < numSamples; ++i)
                data[i] = g * data[i];
        }
    };

    applyGain (engine.inputDb, inputGain);
    engine.process (buffer);
    applyGain (engine.outputDb, outputGain);
}

juce::AudioProcessorEditor* QuillbeamAudioProcessor::createEditor()
{
    return new QuillbeamAudioProcessorEditor (*this, apvts);
}

//==============================================================================
// What hosts learn of the plug-in: fixed answers, whatever the state.

const juce::String QuillbeamAudioProcessor::getName() const { return "Quillbeam"; }
double QuillbeamAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool QuillbeamAudioProcessor::acceptsMidi() const { return false; }
bool QuillbeamAudioProcessor::producesMidi() const { return false; }
bool QuillbeamAudioProcessor::isMidiEffect() const { return false; }
bool QuillbeamAudioProcessor::hasEditor() const { return true; }

// A single, nameless program; program calls change nothing.
int QuillbeamAudioProcessor::getNumPrograms() { return 1; }
int QuillbeamAudioProcessor::getCurrentProgram() { return 0; }
void QuillbeamAudioProcessor::setCurrentProgram (int) {}
const juce::String QuillbeamAudioProcessor::getProgramName (int) { return {}; }
void QuillbeamAudioProcessor::changeProgramName (int, const juce::String&) {}

bool QuillbeamAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // Mono in with mono out, or stereo in with stereo out; nothing else.
    const auto output = layouts.getMainOutputChannelSet();

    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}

//==============================================================================
// Saved state: the parameter tree as the framework's binary XML.

void QuillbeamAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto state = apvts.copyState();

    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void QuillbeamAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Unreadable bytes are ignored: the current state stays.
    const auto state = SavedStateReader::read (data, sizeInBytes, apvts.state.getType(), parameterIDs());

    if (state.isValid())
        apvts.replaceState (state);
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QuillbeamAudioProcessor();
}
