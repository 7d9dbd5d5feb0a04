#pragma once

#include "processor/ParameterIDs.h"
#include "processor/QuillbeamAudioProcessor.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

// libFuzzer's entry points, which each harness defines.
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

// Ends the run on a broken property, so that libFuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                                 \
    do                                                                                        \
    {                                                                                         \
        if (! (condition))                                                                    \
        {                                                                                     \
            std::fprintf (stderr, "FUZZ_CHECK failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
            std::abort();                                                                     \
        }                                                                                     \
    } while (false)

namespace fuzz
{
// The parameter state runs a timer, which needs JUCE's message manager. Kept
// for the whole run and never shut down: at exit, JUCE's own statics may go
// first.
inline void initialiseJuce()
{
    static auto* juce = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (juce);
}

// The input as UTF-8 text, or nothing for inputs longer than any typed text
// (the harness then returns -1, so that libFuzzer drops them).
inline std::optional<juce::String> typedText (const std::uint8_t* data, std::size_t size)
{
    if (size > 4096)
        return std::nullopt;

    return juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size);
}

// One prepared instance for harnesses that reuse it across inputs (never
// destroyed, like the JUCE set-up).
inline QuillbeamAudioProcessor& sharedProcessor()
{
    static auto* instance = []
    {
        initialiseJuce();
        auto* p = new QuillbeamAudioProcessor();
        p->prepareToPlay (44100.0, 64);
        return p;
    }();
    return *instance;
}

// Every parameter finite and inside its range, and the engine running on
// exactly the parameters' values.
inline void checkValues (const QuillbeamAudioProcessor& processor)
{
    const auto& engine = processor.getEngine();
    const std::atomic<float>* engineValues[] = { &engine.noiseDb, &engine.noiseColour, &engine.mixPercent,
                                                 &engine.frequency, &engine.filterQ, &engine.peakDb,
                                                 &engine.inputDb, &engine.outputDb };
    const auto& parameters = processor.getParameters();
    FUZZ_CHECK (parameters.size() == 8);

    for (int i = 0; i < parameters.size(); ++i)
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        FUZZ_CHECK (parameter != nullptr);

        const float normalised = parameter->getValue();
        FUZZ_CHECK (std::isfinite (normalised) && normalised >= 0.0f && normalised <= 1.0f);

        const auto& range = parameter->getNormalisableRange();
        const float raw = processor.apvts.getRawParameterValue (parameter->getParameterID())->load();
        FUZZ_CHECK (std::isfinite (raw) && raw >= range.start && raw <= range.end);

        // The layout's order is the engine binding's order.
        const float engineValue = engineValues[i]->load();
        FUZZ_CHECK (std::isfinite (engineValue));
        FUZZ_CHECK (juce::exactlyEqual (engineValue, raw));
    }
}

// One short stereo block through the processor: the output must be finite.
inline void checkAudio (QuillbeamAudioProcessor& processor)
{
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 64; ++i)
            buffer.setSample (c, i, (float) std::sin (0.1 * (i + 7 * c)));

    processor.processBlock (buffer, midi);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 64; ++i)
            FUZZ_CHECK (std::isfinite (buffer.getSample (c, i)));
}
} // namespace fuzz
