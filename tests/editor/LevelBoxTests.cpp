/*
 * Tests the input and output level boxes, first through the text helpers and then by typing into a
 * live editor's boxes. levelBoxText formats a level in dB, and levelBoxValue passes typed text on
 * unless it reads as not-a-number. After a commit, the raw parameter, the box text as levelBoxText
 * renders it and the engine's inputDb or outputDb must agree. Other tests show that a commit
 * leaving the level unchanged notifies no one, that automation does not rewrite a box's text, and
 * that a typed level reaches a saved state.
 */
#include "EditorTestSupport.h"

#include "editor/LevelBoxText.h"

#include <thread>

using namespace editor_test;

namespace
{
// Counts the processor's parameter-listener calls for one parameter.
class ChangeCounter : public juce::AudioProcessorValueTreeState::Listener
{
public:
    // Registers in the constructor and unregisters in the destructor, so it must not outlive the
    // state; every parameterChanged call counts.
    ChangeCounter (juce::AudioProcessorValueTreeState& s, const juce::String& parameterID) : state (s), id (parameterID)
    {
        state.addParameterListener (id, this);
    }

    ~ChangeCounter() override { state.removeParameterListener (id, this); }

    void parameterChanged (const juce::String&, float) override { ++changes; }

    int changes = 0;

private:
    juce::AudioProcessorValueTreeState& state;
    juce::String id;
};
} // namespace

// Two-decimal rounding can give minus zero: -0.004 must show 0.00, while -0.006 rounds to -0.01.
TEST (LevelBoxText, ShowsTwoDecimalsAndNeverANegativeZero)
{
    const std::pair<float, const char*> cases[] = {
        { 0.0f, "0.00 dB" },   { -0.0f, "0.00 dB" },    { -24.0f, "-24.00 dB" }, { 3.5f, "3.50 dB" },
        { 12.34f, "12.34 dB" }, { -0.004f, "0.00 dB" },  { 0.0049f, "0.00 dB" },  { -0.006f, "-0.01 dB" },
        { 24.0f, "24.00 dB" },  { -6.0f, "-6.00 dB" },
    };

    for (const auto& [level, text] : cases)
        EXPECT_EQ (levelBoxText (level), text) << level;
}

// Partial spellings such as "n" and "na" pass unchanged. Nan in any case, with a sign, leading
// whitespace or trailing text, is replaced by something reading as 0.
TEST (LevelBoxText, PassesTextsOnExceptThoseThatReadAsNotANumber)
{
    for (const char* typed : { "abc", "", "100", "-30 dB", "inf", "-inf", " -6dB", "1,5", "banana", "n", "na" })
        EXPECT_EQ (levelBoxValue (typed).toString(), typed) << typed;

    for (const char* typed : { "nan", "NaN", "-nan", "+NAN", " nan dB", "nan3", "\tNan" })
    {
        const auto value = levelBoxValue (typed);
        EXPECT_TRUE (std::isfinite (value.toString().getDoubleValue())) << typed;
        EXPECT_EQ (value.toString().getDoubleValue(), 0.0) << typed;
    }
}

// The stored levels show the parsing. "1,5" stops at the comma to give 1, and "1e1" takes the
// exponent to give 10. Infinities and out-of-range numbers clamp to ±24. "3.456" is stored as
// 3.46, so the rounding reaches the parameter, not only the text.
TEST (LevelBoxTyping, CommittedTextsSetTheLevelAndTheBoxShowsIt)
{
    struct Case
    {
        const char* typed;
        float level;
    };

    // Every case starts at 5 dB, so that each one changes the level.
    const Case cases[] = {
        { "abc", 0.0f }, { "", 0.0f },      { "100", 24.0f }, { "-30 dB", -24.0f }, { "inf", 24.0f },   { "-inf", -24.0f },
        { "3.456", 3.46f }, { " -6dB", -6.0f }, { "1,5", 1.0f }, { "3 dB", 3.0f }, { "1e1", 10.0f },
        { "nan", 0.0f }, { "NaN", 0.0f },   { "-nan", 0.0f }, { " nan dB", 0.0f },
    };

    for (const auto box : { inputBox, outputBox })
    {
        const auto& id = box == inputBox ? inputParamID : outputParamID;

        for (const auto& c : cases)
        {
            SCOPED_TRACE (id.toStdString() + " <- \"" + c.typed + "\"");
            QuillbeamAudioProcessor processor;
            auto& parameter = *processor.apvts.getParameter (id);
            parameter.setValueNotifyingHost (parameter.convertTo0to1 (5.0f));

            std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
            auto& label = dynamic_cast<juce::Label&> (*editor->getChildComponent (box));
            // The box reads the level when the editor is built.
            ASSERT_EQ (label.getText(), "5.00 dB");

            commitText (label, c.typed);

            const float level = processor.apvts.getRawParameterValue (id)->load();
            EXPECT_FLOAT_EQ (level, c.level);
            EXPECT_EQ (label.getText(), levelBoxText (c.level));

            // The engine follows through the processor's listener.
            const auto& engineLevel = box == inputBox ? processor.getEngine().inputDb : processor.getEngine().outputDb;
            EXPECT_FLOAT_EQ (engineLevel.load(), c.level);
        }
    }
}

// The level is already 0, so no listener call or host event follows, yet the text is still
// rewritten from "0" to "0.00 dB".
TEST_F (EditorTest, CommittingTheCurrentNumberNotifiesNobodyAndTidiesTheText)
{
    ChangeCounter counter (processor.apvts, inputParamID);
    ParameterEvents events (processor, parameter (inputParamID).getParameterIndex());

    commitText (levelBox (inputBox), "0");

    EXPECT_EQ (raw (inputParamID), 0.0f);
    EXPECT_EQ (counter.changes, 0);
    EXPECT_EQ (events.events, "");
    EXPECT_EQ (levelBox (inputBox).getText(), "0.00 dB");
}

// setRaw after the editor opened leaves the box stale at 0.00 dB; committing that same text must
// not set the level back to 0.
TEST_F (EditorTest, UnchangedOrAbandonedEditsRunNoHandler)
{
    setRaw (inputParamID, 2.0f);
    auto& box = levelBox (inputBox);
    ASSERT_EQ (box.getText(), "0.00 dB"); // opened at 0 dB, not updated since

    commitText (box, "0.00 dB");
    EXPECT_FLOAT_EQ (raw (inputParamID), 2.0f);

    box.showEditor();
    box.getCurrentTextEditor()->setText ("-12", false);
    box.hideEditor (true); // Escape
    EXPECT_FLOAT_EQ (raw (inputParamID), 2.0f);
    EXPECT_EQ (box.getText(), "0.00 dB");
}

// Automation does not refresh the box, and committing 6 when the level is already 6 still updates
// its text.
TEST_F (EditorTest, LevelBoxesKeepTheirTextUnderAutomation)
{
    std::thread host ([this] { setRaw (outputParamID, 6.0f); });
    host.join();

    // Let the parameter state's timer and the knobs' updates run.
    pumpMessagesFor (100);

    auto& box = levelBox (outputBox);
    EXPECT_FLOAT_EQ (raw (outputParamID), 6.0f);
    EXPECT_EQ (box.getText(), "0.00 dB");

    // The same text again is no edit; 6 keeps the level and shows it.
    commitText (box, "0.00 dB");
    EXPECT_FLOAT_EQ (raw (outputParamID), 6.0f);

    commitText (box, "6");
    EXPECT_FLOAT_EQ (raw (outputParamID), 6.0f);
    EXPECT_EQ (box.getText(), "6.00 dB");
}

// The level goes through getStateInformation into a fresh processor's setStateInformation.
TEST_F (EditorTest, TypedLevelSurvivesASavedState)
{
    commitText (levelBox (inputBox), "3 dB");
    ASSERT_FLOAT_EQ (raw (inputParamID), 3.0f);

    juce::MemoryBlock state;
    processor.getStateInformation (state);

    QuillbeamAudioProcessor restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_FLOAT_EQ (restored.apvts.getRawParameterValue (inputParamID)->load(), 3.0f);
}
