/*
 * Tests the editor's six knobs: what their value boxes show, and what typed text, mouse resets and
 * drags do to the bound parameter. It also checks how knobs follow parameter changes made
 * elsewhere. Most tests use the EditorTest fixture, which opens an editor on a fresh processor
 * through createEditor; tests that need a clean start per case build their own. knobDefaults pairs
 * each knob with its parameter ID, default value and box text, and both the defaults test and the
 * reset test walk it. Tests that change parameters on another thread join it, then pump the
 * message loop before looking at the knobs.
 */
#include "EditorTestSupport.h"

#include <atomic>
#include <thread>

using namespace editor_test;

namespace
{
// One row per knob. text is what the value box shows at value: a letter for tone, and no decimals
// at zero, as peak's "0" beside "6.00" elsewhere shows.
struct KnobDefault
{
    Child knob;
    const juce::String& id;
    float value;
    const char* text;
};

const KnobDefault knobDefaults[] = {
    { noiseKnob, noiseParamID, -6.0f, "-6.00 dB" }, { toneKnob, toneParamID, 0.0f, "W" },
    { mixKnob, mixParamID, 50.0f, "50.00 %" },      { freqKnob, freqParamID, 800.0f, "800.00" },
    { widthKnob, widthParamID, 1.0f, "1.00" },      { peakKnob, peakParamID, 0.0f, "0" },
};
} // namespace

// The fixture's processor is new, so every box shows its parameter's default.
TEST_F (EditorTest, KnobBoxesShowTheDefaults)
{
    for (const auto& knobDefault : knobDefaults)
        EXPECT_EQ (valueBox (knob (knobDefault.knob)).getText(), knobDefault.text) << knobDefault.id;
}

// Each case builds its own processor and editor so that it starts from the defaults. The cases
// show that a unit suffix and leading spaces are accepted, and that values past the range clamp
// (-50 to -36, 30000 to 20000). Text with no number leaves freq at its minimum of 20, and tone
// takes the letters P and B for 1 and 2.
TEST (KnobTyping, TypedTextsSetTheParameterAndTheBoxShowsItsValue)
{
    struct Case
    {
        Child knob;
        const juce::String& id;
        const char* typed;
        float value;
        const char* text;
    };

    const Case cases[] = {
        { noiseKnob, noiseParamID, "-12 dB", -12.0f, "-12.00 dB" },
        { noiseKnob, noiseParamID, "-12", -12.0f, "-12.00 dB" },
        { noiseKnob, noiseParamID, "  -12", -12.0f, "-12.00 dB" },
        { noiseKnob, noiseParamID, "-50", -36.0f, "-36.00 dB" },
        { noiseKnob, noiseParamID, "0", 0.0f, "0 dB" },
        { mixKnob, mixParamID, "75 %", 75.0f, "75.00 %" },
        { mixKnob, mixParamID, "75", 75.0f, "75.00 %" },
        { mixKnob, mixParamID, "0", 0.0f, "0 %" },
        { freqKnob, freqParamID, "30000", 20000.0f, "20000.00" },
        { freqKnob, freqParamID, "abc", 20.0f, "20.00" },
        { toneKnob, toneParamID, "P", 1.0f, "P" },
        { toneKnob, toneParamID, "B", 2.0f, "B" },
        { widthKnob, widthParamID, "2.5", 2.5f, "2.50" },
        { peakKnob, peakParamID, "6", 6.0f, "6.00" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id + " <- \"" + c.typed + "\"").toStdString());
        QuillbeamAudioProcessor processor;
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        auto& slider = dynamic_cast<juce::Slider&> (*editor->getChildComponent (c.knob));

        commitText (valueBox (slider), c.typed);

        EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue (c.id)->load(), c.value);
        EXPECT_FLOAT_EQ ((float) slider.getValue(), c.value);
        EXPECT_EQ (valueBox (slider).getText(), c.text);
    }
}

// Starting at B (2) makes the fall to W (0) a visible change for text that tone does not know.
TEST_F (EditorTest, ToneBoxSelectsWhiteForAnyOtherText)
{
    setRaw (toneParamID, 2.0f);
    commitText (valueBox (knob (toneKnob)), "pink");
    EXPECT_EQ (raw (toneParamID), 0.0f);
    EXPECT_EQ (valueBox (knob (toneKnob)).getText(), "W");

    // P puts the knob in the middle of its travel.
    commitText (valueBox (knob (toneKnob)), "P");
    // P is 1 on tone's 0 to 2 range, so the proportion is (1 - 0) / (2 - 0) = 0.5.
    EXPECT_DOUBLE_EQ (knob (toneKnob).valueToProportionOfLength (knob (toneKnob).getValue()), 0.5);
}

TEST_F (EditorTest, DoubleClickAndAltClickReturnEachKnobToItsDefault)
{
    const auto press = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const auto altPress = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);

    for (const bool useAltClick : { false, true })
    {
        for (const auto& knobDefault : knobDefaults)
        {
            SCOPED_TRACE (knobDefault.id.toStdString() + (useAltClick ? " alt-click" : " double-click"));
            // A normalised 1 puts each parameter at its maximum, which differs from every default,
            // so the reset below can be seen.
            parameter (knobDefault.id).setValueNotifyingHost (1.0f);
            auto& slider = knob (knobDefault.knob);
            ASSERT_NE (slider.getValue(), knobDefault.value);

            const auto centre = slider.getLocalBounds().toFloat().getCentre();

            // Alt-click needs both the press and the release; the double-click is sent directly
            // with a click count of 2.
            if (useAltClick)
            {
                slider.mouseDown (mouseEvent (slider, centre, centre, altPress));
                slider.mouseUp (mouseEvent (slider, centre, centre, altPress));
            }
            else
            {
                slider.mouseDoubleClick (mouseEvent (slider, centre, centre, press, 2));
            }

            EXPECT_FLOAT_EQ (raw (knobDefault.id), knobDefault.value);
            EXPECT_EQ (valueBox (slider).getText(), knobDefault.text);
        }
    }
}

TEST_F (EditorTest, OneDragIsOneGesture)
{
    auto& slider = knob (freqKnob);
    // Records only the freq parameter's notifications to the host; calls for any other parameter
    // go to otherParameters.
    ParameterEvents events (processor, parameter (freqParamID).getParameterIndex());

    const auto press = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const auto start = slider.getLocalBounds().toFloat().getCentre();

    slider.mouseDown (mouseEvent (slider, start, start, press));

    // Three drag steps move 10, 30 and 60 pixels above the press point, and the release carries no
    // buttons.
    for (const float up : { 10.0f, 30.0f, 60.0f })
        slider.mouseDrag (mouseEvent (slider, start.translated (0.0f, -up), start, press, 1, true));

    slider.mouseUp (mouseEvent (slider, start.translated (0.0f, -60.0f), start, {}, 1, true));

    // One begin, the value changes, one end; nothing for other parameters.
    EXPECT_EQ (events.events.front(), 'b');
    EXPECT_EQ (events.events.back(), 'e');
    EXPECT_EQ (std::count (events.events.begin(), events.events.end(), 'b'), 1) << events.events;
    EXPECT_EQ (std::count (events.events.begin(), events.events.end(), 'e'), 1) << events.events;
    EXPECT_GE (std::count (events.events.begin(), events.events.end(), 'c'), 1) << events.events;
    EXPECT_EQ (events.otherParameters, 0);

    // Dragging up raises the value.
    EXPECT_GT (raw (freqParamID), 800.0f);
    EXPECT_FLOAT_EQ ((float) slider.getValue(), raw (freqParamID));
}

// The host thread is joined before any message runs, so the knob can only catch up through the
// message loop. A normalised 0.5 lands at 5015: a quarter of the 19980 span above 20, not the
// midpoint 10010, so freq is not linear in the normalised value.
TEST_F (EditorTest, AutomationFromAnotherThreadTurnsTheKnob)
{
    std::thread host ([this] { parameter (freqParamID).setValueNotifyingHost (0.5f); });
    host.join();

    auto& slider = knob (freqKnob);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return juce::approximatelyEqual (slider.getValue(), 5015.0); }))
        << "the knob stayed at " << slider.getValue();
    EXPECT_EQ (valueBox (slider).getText(), "5015.00");
}

TEST_F (EditorTest, ReopenedEditorShowsTheCurrentValues)
{
    // The editor is gone while the values change, so the new one must read them when it is built.
    editor.reset();

    setRaw (noiseParamID, -12.0f);
    setRaw (toneParamID, 2.0f);
    setRaw (mixParamID, 25.0f);
    setRaw (freqParamID, 1000.0f);
    setRaw (widthParamID, 2.0f);
    setRaw (peakParamID, 6.0f);
    setRaw (inputParamID, 3.0f);
    setRaw (outputParamID, -3.5f);

    openEditor();

    const std::pair<Child, const char*> expected[] = {
        { noiseKnob, "-12.00 dB" }, { toneKnob, "B" }, { mixKnob, "25.00 %" },
        { freqKnob, "1000.00" },    { widthKnob, "2.00" }, { peakKnob, "6.00" },
    };

    for (const auto& [child, text] : expected)
        EXPECT_EQ (valueBox (knob (child)).getText(), text) << child;

    EXPECT_EQ (levelBox (inputBox).getText(), "3.00 dB");
    EXPECT_EQ (levelBox (outputBox).getText(), "-3.50 dB");
}

// The host thread sweeps every parameter through steps of 1/16 (round 3, parameter 2 gives (5 %
// 17) / 16 = 0.3125). Meanwhile 30 editors are made, given 5 ms of messages and destroyed.
TEST (EditorLifetime, DeletingEditorsWhileAnotherThreadAutomatesIsClean)
{
    QuillbeamAudioProcessor processor;
    std::atomic<bool> running { true };

    std::thread host ([&]
    {
        auto& parameters = processor.getParameters();

        for (int round = 0; running.load(); ++round)
            for (int i = 0; i < parameters.size(); ++i)
                parameters[i]->setValueNotifyingHost ((float) ((round + i) % 17) / 16.0f);
    });

    for (int round = 0; round < 30; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        pumpMessagesFor (5);
    }

    running = false;
    host.join();
    // After the thread stops, pending messages are drained before the last editor is made.
    pumpMessagesFor (20);

    // The last automated values reach a new editor's knobs.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    auto& freq = dynamic_cast<juce::Slider&> (*editor->getChildComponent (freqKnob));
    EXPECT_FLOAT_EQ ((float) freq.getValue(), processor.apvts.getRawParameterValue (freqParamID)->load());
}
