#pragma once

#include "processor/QuillbeamAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

// The plug-in window: a fixed 800 by 400 skin image with six rotary knobs
// bound to their parameters and two editable level boxes for the input and
// output levels.
class QuillbeamAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    QuillbeamAudioProcessorEditor (QuillbeamAudioProcessor& processorToEdit, juce::AudioProcessorValueTreeState& parameterState);
    ~QuillbeamAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

protected:
    // Draws the image encoded in the given data over the whole editor, or
    // nothing when the data does not decode. paint passes the skin.
    void drawSkin (juce::Graphics& g, const void* imageData, int imageDataSize) const;

private:
    void initializeControls();
    void initializeKnob (juce::Slider& slider,
                         const juce::String& parameterID,
                         const juce::String& suffix,
                         std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>& attachment);
    void initializeLevelBox (juce::Label& box, const juce::String& parameterID, std::function<void()> textChangeHandler);
    void levelBoxTextChanged (juce::Label& box, const juce::String& parameterID);
    void showLevel (juce::Label& box, const juce::String& parameterID);

    // Declaration order matters: the attachments refer to the sliders and
    // are reset explicitly, before any slider goes.
    juce::Slider noiseSlider;
    juce::Slider toneSlider;
    juce::Slider mixSlider;
    juce::Slider freqSlider;
    juce::Slider widthSlider;
    juce::Slider peakSlider;
    juce::Label inputLabel;
    juce::Label outputLabel;

    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> noiseAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> toneAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> mixAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> freqAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> widthAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> peakAttachment;

    juce::AudioProcessorValueTreeState& valueTreeState;
    QuillbeamAudioProcessor& audioProcessor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillbeamAudioProcessorEditor)
};
