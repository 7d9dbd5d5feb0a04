#include "EditorTestSupport.h"

using namespace editor_test;

namespace
{
const juce::Colour skinBackground (0xff040111);
const juce::Colour largeCircle (0xff21bb3e);
const juce::Colour smallCircle (0xff006d1f);

const juce::Rectangle<int> layout[] = {
    { 65, 82, 170, 170 },  // noise
    { 17, 271, 80, 80 },   // tone
    { 205, 271, 80, 80 },  // mix
    { 565, 82, 170, 170 }, // freq
    { 516, 271, 80, 80 },  // width
    { 703, 271, 80, 80 },  // peak
    { 256, 175, 65, 20 },  // input
    { 480, 175, 65, 20 },  // output
};

bool near (juce::Colour actual, juce::Colour expected, int tolerance = 3)
{
    return std::abs (actual.getRed() - expected.getRed()) <= tolerance
        && std::abs (actual.getGreen() - expected.getGreen()) <= tolerance
        && std::abs (actual.getBlue() - expected.getBlue()) <= tolerance
        && std::abs (actual.getAlpha() - expected.getAlpha()) <= tolerance;
}

std::string describe (juce::Colour colour)
{
    return colour.toDisplayString (true).toStdString();
}

// Where the default look-and-feel draws a rotary knob's thumb and where its
// arc starts, in editor coordinates.
struct RotaryGeometry
{
    juce::Point<float> centre, thumb, arcStart;
};

RotaryGeometry rotaryGeometry (juce::Slider& slider)
{
    const auto area = slider.getLookAndFeel().getSliderLayout (slider).sliderBounds.toFloat().reduced (10.0f)
                          + slider.getPosition().toFloat();
    const auto radius = juce::jmin (area.getWidth(), area.getHeight()) / 2.0f;
    const auto arcRadius = radius - juce::jmin (8.0f, radius * 0.5f) * 0.5f;
    const auto rotary = slider.getRotaryParameters();
    const auto angle = rotary.startAngleRadians
                     + (float) slider.valueToProportionOfLength (slider.getValue()) * (rotary.endAngleRadians - rotary.startAngleRadians);

    return { area.getCentre(),
             area.getCentre().getPointOnCircumference (arcRadius, angle),
             area.getCentre().getPointOnCircumference (arcRadius, rotary.startAngleRadians) };
}

juce::Colour pixel (const juce::Image& image, juce::Point<float> p)
{
    return image.getPixelAt (juce::roundToInt (p.x), juce::roundToInt (p.y));
}

// An editor that draws from data that is not an image, in place of the skin.
class UndecodableSkinEditor : public QuillbeamAudioProcessorEditor
{
public:
    using QuillbeamAudioProcessorEditor::QuillbeamAudioProcessorEditor;

    void paint (juce::Graphics& g) override { drawSkin (g, notAnImage, (int) sizeof (notAnImage)); }

    // No image format claims it. (Data that starts like a PNG must not be
    // used: with the system libpng that this JUCE tree links, a PNG that
    // fails to decode brings the process down instead of giving no image.)
    static constexpr char notAnImage[] = "neither PNG, JPEG nor GIF";
};
} // namespace

TEST_F (EditorTest, IsFixedAt800By400)
{
    EXPECT_EQ (editor->getWidth(), 800);
    EXPECT_EQ (editor->getHeight(), 400);
    EXPECT_FALSE (editor->isResizable());
    EXPECT_EQ (editor->getNumChildComponents(), 8);
}

TEST_F (EditorTest, ChildrenStayAtTheirRectanglesAtAnySize)
{
    for (const auto size : { juce::Point<int> (800, 400), juce::Point<int> (1000, 600), juce::Point<int> (400, 200) })
    {
        editor->setSize (size.x, size.y);

        for (int i = 0; i < 8; ++i)
            EXPECT_EQ (editor->getChildComponent (i)->getBounds(), layout[i]) << "child " << i << " at " << size.x << "x" << size.y;
    }
}

TEST (EditorLookAndFeel, SetsThumbAndArcColoursOnTheDefaultLookAndFeel)
{
    auto& shared = juce::LookAndFeel::getDefaultLookAndFeel();

    for (const auto id : { juce::Slider::thumbColourId, juce::Slider::rotarySliderOutlineColourId, juce::Slider::rotarySliderFillColourId })
        shared.setColour (id, juce::Colours::red);

    QuillbeamAudioProcessor processor;
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        auto& slider = dynamic_cast<juce::Slider&> (*editor->getChildComponent (noiseKnob));

        // The knob has none of its own: it shows the shared ones.
        EXPECT_FALSE (slider.isColourSpecified (juce::Slider::thumbColourId));
        EXPECT_EQ (slider.findColour (juce::Slider::thumbColourId), juce::Colour (0xffffffff));
    }

    // They stay after the editor has gone.
    EXPECT_EQ (shared.findColour (juce::Slider::thumbColourId), juce::Colour (0xffffffff));
    EXPECT_EQ (shared.findColour (juce::Slider::rotarySliderOutlineColourId), juce::Colour (0x00ffffff));
    EXPECT_EQ (shared.findColour (juce::Slider::rotarySliderFillColourId), juce::Colour (0x00ffffff));
}

TEST_F (EditorTest, KnobsAreRotaryWithAnEditableBoxAboveInKnobOrder)
{
    struct Expected
    {
        Child child;
        float minimum, maximum;
        const char* suffix;
    };

    // The ranges tell which parameter each child is bound to.
    const Expected knobs[] = {
        { noiseKnob, -36.0f, 0.0f, " dB" },
        { toneKnob, 0.0f, 2.0f, "" },
        { mixKnob, 0.0f, 100.0f, " %" },
        { freqKnob, 20.0f, 20000.0f, "" },
        { widthKnob, 0.1f, 4.0f, "" },
        { peakKnob, 0.0f, 24.0f, "" },
    };

    for (const auto& expected : knobs)
    {
        SCOPED_TRACE (expected.child);
        auto& slider = knob (expected.child);
        EXPECT_EQ (slider.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
        EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::TextBoxAbove);
        EXPECT_TRUE (slider.isTextBoxEditable());
        EXPECT_EQ (slider.getTextBoxWidth(), 80);
        EXPECT_EQ (slider.getTextBoxHeight(), 20);
        EXPECT_EQ (slider.getTextValueSuffix(), expected.suffix);
        EXPECT_EQ (slider.findColour (juce::Slider::textBoxOutlineColourId), juce::Colours::transparentWhite);
        EXPECT_FLOAT_EQ ((float) slider.getMinimum(), expected.minimum);
        EXPECT_FLOAT_EQ ((float) slider.getMaximum(), expected.maximum);
        EXPECT_TRUE (slider.isVisible());
    }
}

TEST_F (EditorTest, LevelBoxesAreWhiteSingleClickEditableAndLastInZOrder)
{
    for (const auto child : { inputBox, outputBox })
    {
        SCOPED_TRACE (child);
        auto& box = levelBox (child);
        EXPECT_TRUE (box.isEnabled());
        EXPECT_TRUE (box.isVisible());
        EXPECT_TRUE (box.isEditableOnSingleClick());
        EXPECT_FALSE (box.isEditableOnDoubleClick());
        EXPECT_FALSE (box.doesLossOfFocusDiscardChanges());
        EXPECT_EQ (box.getJustificationType().getFlags(), juce::Justification::horizontallyCentred);
        EXPECT_EQ (box.findColour (juce::Label::textColourId), juce::Colours::white);
        EXPECT_EQ (box.findColour (juce::Label::outlineColourId), juce::Colours::white);
    }

    EXPECT_EQ (levelBox (inputBox).getText(), "0.00 dB");
    EXPECT_EQ (levelBox (outputBox).getText(), "0.00 dB");
}

TEST_F (EditorTest, SnapshotShowsTheSkinWithWhiteThumbsOverTheCircles)
{
    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    ASSERT_EQ (image.getWidth(), 800);

    const auto file = juce::File (QUILLBEAM_TEST_OUTPUT_DIR).getChildFile ("editor-snapshot.png");
    file.deleteFile();
    juce::FileOutputStream stream (file);
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, stream)) << file.getFullPathName();

    for (const auto corner : { juce::Point<float> (4, 4), { 795, 4 }, { 4, 395 }, { 795, 395 } })
        EXPECT_TRUE (near (pixel (image, corner), skinBackground)) << "corner " << corner.toString() << ": " << describe (pixel (image, corner));

    struct Circle
    {
        Child knob;
        juce::Point<float> centre;
        juce::Colour fill;
    };

    const Circle circles[] = {
        { noiseKnob, { 150.5f, 178.0f }, largeCircle }, { toneKnob, { 56.5f, 321.0f }, smallCircle },
        { mixKnob, { 244.5f, 321.0f }, smallCircle },   { freqKnob, { 649.5f, 178.0f }, largeCircle },
        { widthKnob, { 555.5f, 321.0f }, smallCircle }, { peakKnob, { 743.5f, 321.0f }, smallCircle },
    };

    for (const auto& circle : circles)
    {
        SCOPED_TRACE (circle.knob);
        const auto geometry = rotaryGeometry (knob (circle.knob));

        // The circle lies under the knob, and its fill shows away from the thumb.
        EXPECT_LE (std::abs (geometry.centre.x - circle.centre.x), 1.0f);
        EXPECT_LE (std::abs (geometry.centre.y - circle.centre.y), 1.0f);
        EXPECT_TRUE (near (pixel (image, circle.centre), circle.fill)) << describe (pixel (image, circle.centre));
        EXPECT_TRUE (near (pixel (image, geometry.thumb), juce::Colours::white, 8)) << describe (pixel (image, geometry.thumb));
    }

    // The noise knob stands near the end of its travel: where its arc starts,
    // the transparent arcs leave the circle's fill showing.
    const auto arcStart = rotaryGeometry (knob (noiseKnob)).arcStart;
    EXPECT_TRUE (near (pixel (image, arcStart), largeCircle)) << describe (pixel (image, arcStart));

    // The level boxes draw their white outline over the skin.
    EXPECT_TRUE (near (image.getPixelAt (256, 185), juce::Colours::white, 8));
}

TEST (EditorSkin, SkinThatDoesNotDecodeLeavesTheEditorUndrawnButTheChildrenDraw)
{
    QuillbeamAudioProcessor processor;
    UndecodableSkinEditor editor (processor, processor.apvts);

    const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);

    for (const auto undrawn : { juce::Point<float> (4, 4), { 795, 395 }, { 150.5f, 178.0f }, { 400, 300 } })
        EXPECT_EQ (pixel (image, undrawn).getAlpha(), 0) << undrawn.toString();

    auto& slider = dynamic_cast<juce::Slider&> (*editor.getChildComponent (noiseKnob));
    EXPECT_TRUE (near (pixel (image, rotaryGeometry (slider).thumb), juce::Colours::white, 8));
    EXPECT_TRUE (near (image.getPixelAt (256, 185), juce::Colours::white, 8));

    // Only images that decode go into the cache, keyed by the data's address.
    EXPECT_TRUE (juce::ImageCache::getFromHashCode ((juce::int64) (juce::pointer_sized_int) UndecodableSkinEditor::notAnImage).isNull());
}

TEST_F (EditorTest, SkinIsStretchedOverAnotherSize)
{
    editor->setSize (400, 200);
    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);

    // The noise circle now lies around (75, 89), under the unmoved noise knob's
    // box, and the corners still show the background.
    EXPECT_TRUE (near (image.getPixelAt (75, 95), largeCircle)) << describe (image.getPixelAt (75, 95));
    EXPECT_TRUE (near (image.getPixelAt (395, 195), skinBackground)) << describe (image.getPixelAt (395, 195));
}
