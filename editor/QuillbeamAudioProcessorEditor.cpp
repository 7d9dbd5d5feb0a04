#include "editor/QuillbeamAudioProcessorEditor.h"

#include "editor/LevelBoxText.h"
#include "processor/ParameterIDs.h"

#include <BinaryData.h>

QuillbeamAudioProcessorEditor::QuillbeamAudioProcessorEditor (QuillbeamAudioProcessor& processorToEdit,
                                                              juce::AudioProcessorValueTreeState& parameterState)
    : juce::AudioProcessorEditor (processorToEdit),
      valueTreeState (parameterState),
      audioProcessor (processorToEdit)
{
    initializeControls();

    // Set on the shared default look-and-feel, not on the knobs: only the
    // white thumb of each knob shows over the circles of the skin.
    auto& defaultLookAndFeel = getLookAndFeel();
    defaultLookAndFeel.setColour (juce::Slider::thumbColourId, juce::Colour (0xffffffff));
    defaultLookAndFeel.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0x00ffffff));
    defaultLookAndFeel.setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0x00ffffff));

    setSize (800, 400);
}

QuillbeamAudioProcessorEditor::~QuillbeamAudioProcessorEditor()
{
    // Detach every knob from its parameter while all the sliders still exist.
    noiseAttachment.reset();
    toneAttachment.reset();
    mixAttachment.reset();
    freqAttachment.reset();
    widthAttachment.reset();
    peakAttachment.reset();
}

void QuillbeamAudioProcessorEditor::paint (juce::Graphics& g)
{
    drawSkin (g, BinaryData::Quillbeam_Skin_png, BinaryData::Quillbeam_Skin_pngSize);
}

void QuillbeamAudioProcessorEditor::drawSkin (juce::Graphics& g, const void* imageData, int imageDataSize) const
{
    // The cache keeps the decoded image while it is in use; nothing is kept here.
    const auto skin = juce::ImageCache::getFromMemory (imageData, imageDataSize);

    if (skin.isValid())
        g.drawImage (skin, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit, false);
}

void QuillbeamAudioProcessorEditor::resized()
{
    // Fixed places over the skin's artwork, whatever the editor's size.
    noiseSlider.setBounds (65, 82, 170, 170);
    toneSlider.setBounds (17, 271, 80, 80);
    mixSlider.setBounds (205, 271, 80, 80);
    freqSlider.setBounds (565, 82, 170, 170);
    widthSlider.setBounds (516, 271, 80, 80);
    peakSlider.setBounds (703, 271, 80, 80);
    inputLabel.setBounds (256, 175, 65, 20);
    outputLabel.setBounds (480, 175, 65, 20);
}

void QuillbeamAudioProcessorEditor::initializeControls()
{
    initializeKnob (noiseSlider, noiseParamID, " dB", noiseAttachment);
    initializeKnob (toneSlider, toneParamID, {}, toneAttachment);
    initializeKnob (mixSlider, mixParamID, " %", mixAttachment);
    initializeKnob (freqSlider, freqParamID, {}, freqAttachment);
    initializeKnob (widthSlider, widthParamID, {}, widthAttachment);
    initializeKnob (peakSlider, peakParamID, {}, peakAttachment);

    initializeLevelBox (inputLabel, inputParamID, [this] { levelBoxTextChanged (inputLabel, inputParamID); });
    initializeLevelBox (outputLabel, outputParamID, [this] { levelBoxTextChanged (outputLabel, outputParamID); });
}

void QuillbeamAudioProcessorEditor::initializeKnob (juce::Slider& slider,
                                                    const juce::String& parameterID,
                                                    const juce::String& suffix,
                                                    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>& attachment)
{
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::TextBoxAbove, false, slider.getTextBoxWidth(), slider.getTextBoxHeight());
    slider.setTextValueSuffix (suffix);
    slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentWhite);
    addAndMakeVisible (slider);
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (valueTreeState, parameterID, slider);
}

void QuillbeamAudioProcessorEditor::initializeLevelBox (juce::Label& box,
                                                        const juce::String& parameterID,
                                                        std::function<void()> textChangeHandler)
{
    box.setEnabled (true);
    box.setEditable (true, false, false);
    showLevel (box, parameterID);
    // Only after the initial text, so that setting it runs no handler.
    box.onTextChange = std::move (textChangeHandler);
    box.setJustificationType (juce::Justification::horizontallyCentred);
    box.setColour (juce::Label::textColourId, juce::Colours::white);
    box.setColour (juce::Label::outlineColourId, juce::Colours::white);
    addAndMakeVisible (box);
}

void QuillbeamAudioProcessorEditor::levelBoxTextChanged (juce::Label& box, const juce::String& parameterID)
{
    // The parameter state reads the text's leading number, snaps and clamps
    // it, and sets the parameter synchronously; the box then shows the level
    // that the parameter took.
    audioProcessor.apvts.getParameterAsValue (parameterID).setValue (levelBoxValue (box.getTextValue().toString()));
    showLevel (box, parameterID);
}

void QuillbeamAudioProcessorEditor::showLevel (juce::Label& box, const juce::String& parameterID)
{
    const float level = audioProcessor.apvts.getRawParameterValue (parameterID)->load();
    box.setText (levelBoxText (level), juce::dontSendNotification);
}
