#include "processor/QuillbeamAudioProcessor.h"

#include "editor/QuillbeamAudioProcessorEditor.h"
#include "processor/ParameterIDs.h"
#include "processor/ParameterTexts.h"

#include <algorithm>
#include <cmath>
#include <string_view>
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

// True when the bytes are well-formed UTF-8 (RFC 3629): no stray or missing
// continuation bytes, no overlong forms, surrogates or values above U+10FFFF.
// JUCE's own check only compares the assembled bytes against ranges, so a lead
// byte followed by a quote or '<' passes it, and its decoder then swallows that
// byte, reading the document differently from the way it was checked.
bool isWellFormedUtf8 (const char* text, int length)
{
    const auto* p = reinterpret_cast<const unsigned char*> (text);
    const auto* const end = p + length;

    while (p < end)
    {
        const auto lead = *p++;

        if (lead < 0x80)
            continue;

        int extra = 0;
        unsigned char low = 0x80, high = 0xbf; // allowed range of the second byte

        if (lead >= 0xc2 && lead <= 0xdf)      { extra = 1; }
        else if (lead == 0xe0)                 { extra = 2; low = 0xa0; }
        else if (lead == 0xed)                 { extra = 2; high = 0x9f; }
        else if (lead >= 0xe1 && lead <= 0xef) { extra = 2; }
        else if (lead == 0xf0)                 { extra = 3; low = 0x90; }
        else if (lead >= 0xf1 && lead <= 0xf3) { extra = 3; }
        else if (lead == 0xf4)                 { extra = 3; high = 0x8f; }
        else                                   return false;

        if (end - p < extra || *p < low || *p > high)
            return false;

        for (int i = 1; i < extra; ++i)
            if (p[i] < 0x80 || p[i] > 0xbf)
                return false;

        p += extra;
    }

    return true;
}

// True when the text is plain XML of the shape a saved state has: an optional
// declaration, then elements with quoted attributes, nothing but white space
// between tags, every element closed by its own name. JUCE's parser reads past
// the end of some malformed documents, so nothing else is handed to it.
bool isPlainStateXml (const char* text, int length)
{
    const char* p = text;
    const char* const end = text + length;
    std::vector<std::string_view> open;

    const auto isNameChar = [] (char c)
    {
        return juce::CharacterFunctions::isLetterOrDigit ((juce::juce_wchar) (unsigned char) c)
               || c == '_' || c == '-' || c == '.' || c == ':' || (unsigned char) c >= 0x80;
    };
    const auto skipSpace = [&] { while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')) ++p; };
    const auto readName = [&]
    {
        const auto* start = p;
        while (p < end && isNameChar (*p)) ++p;
        return std::string_view (start, (size_t) (p - start));
    };

    if (end - p >= 5 && std::string_view (p, 5) == "<?xml")
    {
        constexpr std::string_view declarationEnd ("?>");
        const auto* close = std::search (p, end, declarationEnd.begin(), declarationEnd.end());
        if (close == end)
            return false;
        p = close + 2;
    }

    bool sawRoot = false;

    for (;;)
    {
        skipSpace();

        if (p == end || *p == 0)
            return sawRoot && open.empty();

        if (*p != '<' || ++p == end)
            return false;

        if (*p == '/')
        {
            ++p;
            const auto name = readName();
            skipSpace();
            if (open.empty() || name != open.back() || p == end || *p != '>')
                return false;
            open.pop_back();
            ++p;
            continue;
        }

        if (open.empty() && sawRoot)
            return false;

        const auto name = readName();
        if (name.empty())
            return false;
        sawRoot = true;

        for (;;)
        {
            skipSpace();
            if (p == end)
                return false;

            if (*p == '/')
            {
                if (++p == end || *p != '>')
                    return false;
                ++p;
                break;
            }

            if (*p == '>')
            {
                ++p;
                open.push_back (name);
                break;
            }

            if (readName().empty())
                return false;
            skipSpace();
            if (p == end || *p != '=')
                return false;
            ++p;
            skipSpace();
            if (p == end || (*p != '"' && *p != '\''))
                return false;
            const char quote = *p++;
            while (p < end && *p != quote && *p != '<' && *p != 0) ++p;
            if (p == end || *p != quote)
                return false;
            ++p;
        }
    }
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
    struct Spec
    {
        const juce::String& id;
        const juce::String& name;
        float start, end, interval, skew, defaultValue;
        bool isTone;
    };

    const Spec specs[] = {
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

    for (const auto& spec : specs)
    {
        auto attributes = juce::AudioParameterFloatAttributes()
                              .withLabel ({})
                              .withCategory (juce::AudioProcessorParameter::genericParameter)
                              .withStringFromValueFunction (spec.isTone ? toneToText : numberToText)
                              .withValueFromStringFunction (spec.isTone ? textToTone : textToNumber);

        parameters.push_back (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID { spec.id, 1 },
            spec.name,
            juce::NormalisableRange<float> (spec.start, spec.end, spec.interval, spec.skew, false),
            spec.defaultValue,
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
    const int numSamples = buffer.getNumSamples();

    for (int channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        if (channel < buffer.getNumChannels())
            buffer.clear (channel, 0, numSamples);

    processAudio (buffer);
}

void QuillbeamAudioProcessor::processAudio (juce::AudioBuffer<float>& buffer)
{
    juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();
    const int numOutputs = std::min (getTotalNumOutputChannels(), buffer.getNumChannels());

    for (int channel = getTotalNumInputChannels(); channel < numOutputs; ++channel)
        buffer.clear (channel, 0, numSamples);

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
    if (data == nullptr)
        return;

    // The XML parser takes a document cut off inside a closing tag as whole,
    // so bytes that stop short of the length their header counts are refused
    // here, before parsing.
    if (sizeInBytes > 8)
    {
        const auto textLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

        if (textLength > sizeInBytes - 8)
            return;

        // The parser trusts its text to be UTF-8: a broken multi-byte sequence
        // makes it read past the end of the text. A saved state is always
        // valid UTF-8, so anything else is unreadable.
        if (textLength > 0 && ! isWellFormedUtf8 (static_cast<const char*> (data) + 8, textLength))
            return;

        if (textLength > 0 && ! isPlainStateXml (static_cast<const char*> (data) + 8, textLength))
            return;
    }

    const std::unique_ptr<juce::XmlElement> xml (getXmlFromBinary (data, sizeInBytes));

    if (xml == nullptr || ! xml->hasTagName (apvts.state.getType()))
        return;

    // XML allows each attribute once per element; the parser keeps repeats,
    // and the tree built from them would hold other values than the document
    // seems to say. Such a document is not well-formed: it is unreadable.
    const std::function<bool (const juce::XmlElement&)> hasRepeatedAttributes = [&] (const juce::XmlElement& element)
    {
        for (int i = 0; i < element.getNumAttributes(); ++i)
            for (int j = i + 1; j < element.getNumAttributes(); ++j)
                if (element.getAttributeName (i) == element.getAttributeName (j))
                    return true;

        for (const auto* child : element.getChildIterator())
            if (hasRepeatedAttributes (*child))
                return true;

        return false;
    };

    if (hasRepeatedAttributes (*xml))
        return;

    // A value that reads as not-a-number would pass the range's snapping and
    // clamping untouched. Such a value is dropped: the parameter then takes
    // its default, as for an element without a value.
    static const juce::Identifier idAttribute ("id"), valueAttribute ("value");

    for (auto* child : xml->getChildIterator())
    {
        if (! child->hasAttribute (valueAttribute.toString()))
            continue;

        const auto id = child->getStringAttribute (idAttribute.toString());
        const auto names = [&id]
        {
            for (const auto& binding : engineBindings())
                if (binding.id == id)
                    return true;
            return false;
        }();

        if (names && std::isnan (child->getStringAttribute (valueAttribute.toString()).getDoubleValue()))
            child->removeAttribute (valueAttribute);
    }

    apvts.replaceState (juce::ValueTree::fromXml (*xml));
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QuillbeamAudioProcessor();
}
