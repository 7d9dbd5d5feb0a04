#pragma once

#include "editor/QuillbeamAudioProcessorEditor.h"
#include "processor/ParameterIDs.h"
#include "processor/QuillbeamAudioProcessor.h"

#include <gtest/gtest.h>

#include <functional>

// JUCE's own message pump for one message; modal loops are off in this
// build, so runDispatchLoopUntil is not available.
namespace juce::detail
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce::detail

namespace editor_test
{
// Runs the message loop until done() holds or the time runs out; returns
// whether done() held.
inline bool pumpMessagesUntil (const std::function<bool()>& done, int timeoutMs = 5000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! done())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        if (! juce::detail::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }

    return true;
}

inline void pumpMessagesFor (int milliseconds)
{
    pumpMessagesUntil ([] { return false; }, milliseconds);
}

// The editor's children in z-order: the six knobs, then the two level boxes.
enum Child
{
    noiseKnob,
    toneKnob,
    mixKnob,
    freqKnob,
    widthKnob,
    peakKnob,
    inputBox,
    outputBox
};

// Types a text into a label's editor and commits it, as Return does.
inline void commitText (juce::Label& label, const juce::String& text)
{
    label.showEditor();
    auto* textEditor = label.getCurrentTextEditor();
    ASSERT_NE (textEditor, nullptr);
    textEditor->setText (text, false);
    label.hideEditor (false);
}

// The value box of a knob: the only label among the slider's children.
inline juce::Label& valueBox (juce::Slider& slider)
{
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return *label;

    throw std::runtime_error ("the slider has no value box");
}

inline juce::MouseEvent mouseEvent (juce::Component& component,
                                    juce::Point<float> position,
                                    juce::Point<float> downPosition,
                                    juce::ModifierKeys modifiers,
                                    int clicks = 1,
                                    bool dragged = false)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(),
                             position,
                             modifiers,
                             juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY,
                             &component,
                             &component,
                             now,
                             downPosition,
                             now,
                             clicks,
                             dragged);
}

// A processor with its editor, made through createEditor as a host would.
class EditorTest : public ::testing::Test
{
protected:
    EditorTest() { openEditor(); }

    void openEditor()
    {
        editor.reset (processor.createEditor());
        ASSERT_NE (dynamic_cast<QuillbeamAudioProcessorEditor*> (editor.get()), nullptr);
    }

    juce::Slider& knob (Child child) { return dynamic_cast<juce::Slider&> (*editor->getChildComponent (child)); }
    juce::Label& levelBox (Child child) { return dynamic_cast<juce::Label&> (*editor->getChildComponent (child)); }

    juce::RangedAudioParameter& parameter (const juce::String& id) { return *processor.apvts.getParameter (id); }
    float raw (const juce::String& id) { return processor.apvts.getRawParameterValue (id)->load(); }

    void setRaw (const juce::String& id, float value)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    QuillbeamAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

// Counts what the processor tells a host about one parameter, in order:
// 'b' begin-gesture, 'c' value change, 'e' end-gesture.
class ParameterEvents : public juce::AudioProcessorListener
{
public:
    ParameterEvents (juce::AudioProcessor& p, int index) : processor (p), parameterIndex (index) { processor.addListener (this); }
    ~ParameterEvents() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { record (index, 'c'); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { record (index, 'b'); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { record (index, 'e'); }

    std::string events;
    int otherParameters = 0;

private:
    void record (int index, char event)
    {
        if (index == parameterIndex)
            events += event;
        else
            ++otherParameters;
    }

    juce::AudioProcessor& processor;
    const int parameterIndex;
};
} // namespace editor_test
