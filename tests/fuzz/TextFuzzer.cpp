// Any text through the value texts: the number and tone functions, and each
// parameter's text-to-value and value-to-text as hosts and knobs call them.
// Every value that comes out is finite and in range, and a parameter's own
// text reads back as the value it shows. The first four bytes, read as a
// float, also go through the value-to-text functions and back.

#include "processor/ParameterTexts.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz::sharedProcessor();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto input = fuzz::typedText (data, size);
    if (! input)
        return -1;

    const auto& text = *input;

    const float number = textToNumber (text);
    FUZZ_CHECK (! std::isnan (number)); // infinities are the range's to clamp

    const float tone = textToTone (text);
    FUZZ_CHECK (juce::exactlyEqual (tone, 0.0f) || juce::exactlyEqual (tone, 1.0f) || juce::exactlyEqual (tone, 2.0f));

    auto& instance = fuzz::sharedProcessor();

    for (auto* p : instance.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p);
        FUZZ_CHECK (parameter != nullptr);
        const auto& range = parameter->getNormalisableRange();

        const float normalised = parameter->getValueForText (text);
        FUZZ_CHECK (std::isfinite (normalised) && normalised >= 0.0f && normalised <= 1.0f);

        parameter->setValueNotifyingHost (normalised);
        const float value = range.convertFrom0to1 (parameter->getValue());
        FUZZ_CHECK (std::isfinite (value) && value >= range.start && value <= range.end);

        // The text a host or knob shows reads back as the same grid value.
        const auto shown = parameter->getText (parameter->getValue(), 1024);
        const float readBack = range.convertFrom0to1 (parameter->getValueForText (shown));
        FUZZ_CHECK (std::abs (readBack - value) < range.interval * 0.5f);
    }

    fuzz::checkValues (instance);

    if (size >= 4)
    {
        float f;
        std::memcpy (&f, data, sizeof (f));

        const auto numberText = numberToText (f, 0);
        FUZZ_CHECK (numberText.isNotEmpty());

        if (std::isfinite (f) && std::abs (f) < 1.0e7f)
            FUZZ_CHECK (std::abs (textToNumber (numberText) - f) <= 0.01f);

        const auto toneText = toneToText (f, 0);
        const float colour = (f >= 1.0f && f < 2.0f) ? 1.0f : ((f >= 2.0f && f < 3.0f) ? 2.0f : 0.0f);
        FUZZ_CHECK (toneText == "W" || toneText == "P" || toneText == "B");
        FUZZ_CHECK (juce::exactlyEqual (textToTone (toneText), colour));
    }

    return 0;
}
