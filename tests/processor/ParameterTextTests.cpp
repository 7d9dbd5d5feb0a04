/*
 * Tests the parameter texts from ParameterTexts.h, first as plain functions and then as a host
 * reaches them through the framework. The numeric texts show two decimals, or a bare "0" for
 * magnitudes below 0.01. Reading takes the leading number, and NaN counts as no number. Tone shows
 * and reads one of three capital letters. The framework tests turn each grid value into text and
 * back, type arbitrary texts, and check that NaN texts never reach the parameters or the engine's
 * values.
 */
#include "processor/ParameterIDs.h"
#include "processor/ParameterTexts.h"
#include "processor/QuillbeamAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// The lengths hosts and knobs ask for: the knobs 0, the VST3 client 128, the
// framework's current-value text 1024; 4 is shorter than most texts.
const int maximumLengths[] { 0, 4, 128, 1024 };

// Throws instead of returning, so a missing or non-float parameter ends the test with a reported
// exception and no reference is ever formed from null.
juce::AudioParameterFloat& floatParameter (QuillbeamAudioProcessor& processor, const juce::String& id)
{
    auto* parameter = dynamic_cast<juce::AudioParameterFloat*> (processor.apvts.getParameter (id));

    if (parameter == nullptr)
        throw std::runtime_error ("no float parameter " + id.toStdString());

    return *parameter;
}

// The parameter as the format clients reach it.
juce::AudioProcessorParameter& hostView (juce::AudioParameterFloat& parameter)
{
    return parameter;
}

// The real value the framework keeps after a host typed this text.
float valueAfterTyping (juce::AudioParameterFloat& parameter, const juce::String& text)
{
    // `getValueForText` gives a normalised value, already snapped and clamped by the range.
    // `convertFrom0to1` maps it back to the real value that the parameter would hold.
    return parameter.convertFrom0to1 (hostView (parameter).getValueForText (text));
}

// Every parameter except tone, whose text is a letter rather than a number.
const juce::String* const numericIDs[] { &noiseParamID, &mixParamID, &freqParamID, &widthParamID,
                                          &peakParamID, &inputParamID, &outputParamID };
} // namespace

//==============================================================================
TEST (NumberToText, TwoDecimalsOrABareZero)
{
    struct Case
    {
        float value;
        const char* text;
    };

    // Any value whose magnitude rounds below 0.01 shows as "0", never "0.00" or "-0.00". That
    // includes -0.005 and -0.009.
    const std::vector<Case> cases {
        { -6.0f, "-6.00" },
        { 800.0f, "800.00" },
        { 20000.0f, "20000.00" },
        { -36.0f, "-36.00" },
        { 1.0f, "1.00" },
        { 0.1f, "0.10" },
        { 12.34f, "12.34" },
        { 100.0f, "100.00" },
        { 4.0f, "4.00" },
        { -23.99f, "-23.99" },
        { 0.0f, "0" },
        { -0.0f, "0" },
        { 0.005f, "0" },
        { -0.009f, "0" },
        { -0.005f, "0" },
        // 0.01f lies a hair below 0.01, but times 100 it rounds to exactly 1.
        { 0.01f, "0.01" },
        { -0.01f, "-0.01" },
        // The float below 0.01f times 100 stays below 1.
        { std::nextafter (0.01f, 0.0f), "0" },
        { 0.019f, "0.02" },
    };

    // Each case is checked at every maximum length, so the length never shortens the text. Even at
    // length 4, 20000 still shows as "20000.00".
    for (const auto& c : cases)
        for (const int length : maximumLengths)
            EXPECT_EQ (numberToText (c.value, length), juce::String (c.text))
                << "value " << c.value << ", maximum length " << length;
}

TEST (TextToNumber, ReadsTheLeadingNumber)
{
    struct Case
    {
        const char* text;
        float value;
    };

    // Leading blanks and a sign are accepted, and trailing text such as " dB" is ignored. A text
    // that does not start with a number reads as 0, while the infinities are kept.
    const std::vector<Case> cases {
        { "0", 0.0f },
        { "0.00", 0.0f },
        { "-6.00", -6.0f },
        { "  12.5 dB", 12.5f },
        { "1e3", 1000.0f },
        { "+7", 7.0f },
        { "800.00", 800.0f },
        { "0.01", 0.01f },
        { "abc", 0.0f },
        { "dB 3", 0.0f },
        { "", 0.0f },
        // Not-a-number reads as a text without a number.
        { "nan", 0.0f },
        { "NaN", 0.0f },
        { "-nan", 0.0f },
        { "nan dB", 0.0f },
        { " nan", 0.0f },
        { "NAN(1)", 0.0f },
        { "inf", std::numeric_limits<float>::infinity() },
        { "-inf", -std::numeric_limits<float>::infinity() },
    };

    for (const auto& c : cases)
        EXPECT_EQ (textToNumber (c.text), c.value) << "text \"" << c.text << "\"";

    // The framework's number reading does accept these words.
    EXPECT_TRUE (std::isnan (juce::String ("-nan").getFloatValue()));
    EXPECT_TRUE (std::isinf (juce::String ("inf").getFloatValue()));
}

TEST (ToneToText, TruncatesToALetter)
{
    struct Case
    {
        float value;
        const char* text;
    };

    // Values from 1 up to below 2 give P, and values from 2 up to below 3 give B. Everything else,
    // including negatives, 3, NaN and very large values, gives W.
    const std::vector<Case> cases {
        { 0.0f, "W" },
        { 1.0f, "P" },
        { 2.0f, "B" },
        { 1.9f, "P" },
        { 2.5f, "B" },
        { 0.99f, "W" },
        { -0.5f, "W" },
        { 3.0f, "W" },
        { -1.0f, "W" },
        { std::numeric_limits<float>::quiet_NaN(), "W" },
        { 1.0e10f, "W" },
    };

    for (const auto& c : cases)
        for (const int length : maximumLengths)
            EXPECT_EQ (toneToText (c.value, length), juce::String (c.text))
                << "value " << c.value << ", maximum length " << length;
}

TEST (TextToTone, OnlyTheExactCapitalLetters)
{
    struct Case
    {
        const char* text;
        float value;
    };

    // Only the exact capitals P and B are read. Lower case, extra blanks, longer words and digits
    // all fall back to 0, which is W.
    const std::vector<Case> cases {
        { "W", 0.0f },
        { "P", 1.0f },
        { "B", 2.0f },
        { "p", 0.0f },
        { "b", 0.0f },
        { "B ", 0.0f },
        { " P", 0.0f },
        { "Pink", 0.0f },
        { "1", 0.0f },
        { "2", 0.0f },
        { "", 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_EQ (textToTone (c.text), c.value) << "text \"" << c.text << "\"";
}

//==============================================================================
// Every value a numeric parameter can hold survives the way out as text and
// back in through the framework, as a host would show it and read it back.
TEST (ParameterTexts, EveryGridValueRoundTripsThroughTheFramework)
{
    struct Grid
    {
        const juce::String& id;
        int size;
    };

    // These sizes are the same grid sizes as in the layout table, so every reachable value is
    // visited.
    const std::vector<Grid> grids {
        { noiseParamID, 3601 }, { mixParamID, 10001 }, { freqParamID, 19981 }, { widthParamID, 391 },
        { peakParamID, 2401 }, { inputParamID, 4801 }, { outputParamID, 4801 },
    };

    QuillbeamAudioProcessor processor;

    for (const auto& grid : grids)
    {
        SCOPED_TRACE (grid.id.toStdString());
        auto& parameter = floatParameter (processor, grid.id);
        const auto& range = parameter.range;

        // Stops a parameter after ten failures, so one broken parameter does not flood the output.
        int failures = 0;
        float previous = -std::numeric_limits<float>::infinity();

        for (int k = 0; k < grid.size && failures < 10; ++k)
        {
            // Each grid point is rebuilt from start + k × interval and snapped. The strict
            // increase checked next proves that no two points collapse into one value.
            const float value = range.snapToLegalValue (range.start + (float) k * range.interval);
            ASSERT_GT (value, previous) << "grid point " << k;
            previous = value;

            // Length 128 is the one the VST3 client asks for.
            const auto text = hostView (parameter).getText (range.convertTo0to1 (value), 128);
            const float back = valueAfterTyping (parameter, text);

            // Four conditions: the framework must show exactly `numberToText`, the text must read
            // back to the same float bit for bit, and zero must never show as "0.00" or "-0.00".
            if (text != numberToText (value, 0) || ! juce::exactlyEqual (back, value) || text == "0.00" || text == "-0.00")
            {
                ADD_FAILURE() << "grid point " << k << ": " << value << " shows \"" << text << "\" and reads back as " << back;
                ++failures;
            }
        }

        // The top of the travel may sit a float step below the range end
        // (width: 0.1 + 390 x 0.01 in single precision); it still shows the end.
        EXPECT_EQ (previous, parameter.convertFrom0to1 (1.0f));
        // The top value, even when a float step short of the end, shows the same text as the end.
        EXPECT_EQ (numberToText (previous, 0), numberToText (range.end, 0));
    }
}

TEST (ParameterTexts, ToneLettersRoundTripThroughTheFramework)
{
    QuillbeamAudioProcessor processor;
    auto& tone = floatParameter (processor, toneParamID);
    const char* letters[] { "W", "P", "B" };

    for (int colour = 0; colour < 3; ++colour)
    {
        // Tone values 0, 1 and 2 must show as W, P and B and read back to the same value.
        const auto text = hostView (tone).getText (tone.convertTo0to1 ((float) colour), 128);
        EXPECT_EQ (text, juce::String (letters[colour]));
        EXPECT_EQ (valueAfterTyping (tone, text), (float) colour);
    }

    // "Brown" is not exactly "B", so it reads as W (0).
    EXPECT_EQ (valueAfterTyping (tone, "Brown"), 0.0f);
}

TEST (ParameterTexts, TypedTextsAreSnappedAndClampedByTheFramework)
{
    struct Case
    {
        const juce::String& id;
        const char* text;
        float value;
    };

    // A text with no number reads as 0 and is then clamped, so freq goes to 20 and width to 0.1.
    // "-6.006" snaps to the nearer step, -6.01, and "inf" clamps to the range end.
    const std::vector<Case> cases {
        { freqParamID, "loud", 20.0f },
        { widthParamID, "wide", 0.1f },
        { freqParamID, "30000", 20000.0f },
        { noiseParamID, "-6.004", -6.0f },
        { noiseParamID, "-6.006", -6.01f },
        { freqParamID, "800.4", 800.0f },
        { mixParamID, "-5", 0.0f },
        { peakParamID, "12.5 dB", 12.5f },
        { inputParamID, "inf", 24.0f },
        { inputParamID, "-inf", -24.0f },
        { freqParamID, "inf", 20000.0f },
        { freqParamID, "-inf", 20.0f },
        { widthParamID, "1e9", 4.0f },
    };

    QuillbeamAudioProcessor processor;

    for (const auto& c : cases)
    {
        auto& parameter = floatParameter (processor, c.id);
        // The expected value is also passed through `snapToLegalValue`, so it is the float the
        // range actually produces. For example, -6.01 cannot be held exactly.
        EXPECT_EQ (valueAfterTyping (parameter, c.text), parameter.range.snapToLegalValue (c.value))
            << c.id << " typed \"" << c.text << "\"";
    }
}

// A text that reads as not-a-number must never put NaN into a parameter:
// it counts as 0, which the framework then clamps into the range.
TEST (ParameterTexts, NotANumberTextsLeaveEveryValueFinite)
{
    const char* texts[] { "nan", "NaN", "-nan", "nan dB", " nan", "-NaN(0x7)" };

    QuillbeamAudioProcessor processor;

    for (const auto* id : numericIDs)
    {
        auto& parameter = floatParameter (processor, *id);
        // The normalised value for "0" after clamping. For freq this is the range start, because 0
        // lies below 20.
        const float zeroTyped = hostView (parameter).getValueForText ("0");

        for (const auto* text : texts)
        {
            const float normalised = hostView (parameter).getValueForText (text);
            EXPECT_EQ (normalised, zeroTyped) << *id << " typed \"" << text << "\"";

            // Notifying the host pushes the value on to the value-tree state and, from there, to
            // the engine's values checked below.
            parameter.setValueNotifyingHost (normalised);
            EXPECT_TRUE (std::isfinite (parameter.get())) << *id << " typed \"" << text << "\"";
        }
    }

    const auto& engine = processor.getEngine();

    // Every numeric engine value must be finite after all of these texts have been applied.
    for (const auto* value : { &engine.noiseDb, &engine.mixPercent, &engine.frequency, &engine.filterQ,
                               &engine.peakDb, &engine.inputDb, &engine.outputDb })
        EXPECT_TRUE (std::isfinite (value->load()));
}
