// Draws the plug-in's skin image, resources/Quillbeam Skin.png.
//
// Everything is drawn in editor units (the window is 800 by 400) on an image
// twice that size. The circles sit under the knobs' rotary areas and every
// caption sits outside the controls, so the numbers below follow the editor's
// layout in editor/QuillbeamAudioProcessorEditor.cpp.
//
// Usage: QuillbeamSkinGenerator <output.png> [font folder]
// The fonts are the URW base 35 set (Debian package fonts-urw-base35).

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <iostream>

namespace
{
// Applied once, as a scale transform in drawSkin, so changing it alters the image's resolution but
// none of the coordinates below.
constexpr int imageScale = 2;
constexpr float width = 800.0f;
constexpr float height = 400.0f;

const juce::Colour backgroundColour (0xff040111);
const juce::Colour largeCircleColour (0xff21bb3e);
const juce::Colour smallCircleColour (0xff006d1f);
const juce::Colour glowGrey (0xff9ea3b4);
const juce::Colour cyan (0xff46dbe9);
const juce::Colour lightCyan (0xff9ef5ff);
const juce::Colour green (0xff44d566);
const juce::Colour grey (0xffb8bdc9);

// drawTexts gives each face one role: serif, condensedBold and geometric each draw one spanned
// heading, and geometricBold draws every knob and level caption.
struct Faces
{
    juce::Typeface::Ptr serif, condensedBold, geometric, geometricBold;
};

// Returns a null pointer when the file cannot be read, which main reports as a font it cannot
// load.
juce::Typeface::Ptr loadTypeface (const juce::File& file)
{
    juce::MemoryBlock data;

    if (! file.loadFileAsData (data))
        return {};

    return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
}

// Lays the text out with x = 0 at its start and y = 0 on its baseline, then turns all the glyphs
// into one outline.
juce::Path textOutline (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    juce::Path path;
    glyphs.createPath (path);
    return path;
}

// The outline of a line of capitals whose cap height is capHeight, with its
// baseline at y = 0 and its ink starting at x = 0. Tracking is extra space
// between letters as a fraction of the font height.
juce::Path capitals (const juce::Typeface::Ptr& face, const juce::String& text, float capHeight, float tracking)
{
    // A 100-unit font is measured first because a font's height is not its cap height; scaling by
    // capHeight / referenceCap makes the H exactly capHeight tall. If H measures 72 at height 100,
    // a 14-unit cap height asks for a font height of about 19.4.
    constexpr float referenceHeight = 100.0f;
    const auto referenceCap = textOutline (juce::Font (juce::FontOptions (face).withHeight (referenceHeight)), "H")
                                  .getBounds()
                                  .getHeight();
    const auto font = juce::Font (juce::FontOptions (face).withHeight (referenceHeight * capHeight / referenceCap))
                          .withExtraKerningFactor (tracking);

    auto path = textOutline (font, text);
    // Shifts by the ink's left edge only, which removes the side bearing while the baseline stays
    // at y = 0.
    path.applyTransform (juce::AffineTransform::translation (-path.getBounds().getX(), 0.0f));
    return path;
}

// Capitals that fill the span from left to right, with the cap height from
// top to baseline; the tracking is chosen to make the line exactly that wide.
void drawSpanned (juce::Graphics& g, const juce::Typeface::Ptr& face, const juce::String& text,
                  float left, float right, float top, float baseline)
{
    const auto capHeight = baseline - top;
    const auto widthAt = [&] (float tracking) { return capitals (face, text, capHeight, tracking).getBounds().getWidth(); };
    const auto w0 = widthAt (0.0f);
    const auto w1 = widthAt (0.1f);
    // Width is treated as linear in tracking, so two samples fix the slope: with w0 = 120, w1 =
    // 135 and a 144-unit span, tracking = 0.1 × 24 / 15 = 0.16.
    const auto tracking = 0.1f * (right - left - w0) / (w1 - w0);

    auto path = capitals (face, text, capHeight, tracking);
    // Moves the ink's left edge to left and the baseline to baseline; the capitals then reach up
    // to top.
    path.applyTransform (juce::AffineTransform::translation (left, baseline));
    g.fillPath (path);
}

// Capitals centred on centreX, with the cap height from top to baseline.
void drawCentred (juce::Graphics& g, const juce::Typeface::Ptr& face, const juce::String& text,
                  float centreX, float top, float baseline, float tracking)
{
    auto path = capitals (face, text, baseline - top, tracking);
    // Centres by half the ink width, so the tracking after the last letter, which has no ink, does
    // not shift the caption.
    path.applyTransform (juce::AffineTransform::translation (centreX - path.getBounds().getWidth() * 0.5f, baseline));
    g.fillPath (path);
}

void drawGlow (juce::Graphics& g, juce::Point<float> centre, float radius, float alpha)
{
    // Radial gradient from full alpha at the centre to zero at radius, with stops at 35% and 70%
    // of the radius that make the fall-off steeper near the middle than at the rim.
    juce::ColourGradient gradient (glowGrey.withAlpha (alpha), centre, glowGrey.withAlpha (0.0f), centre.translated (radius, 0.0f), true);
    gradient.addColour (0.35, glowGrey.withAlpha (alpha * 0.55f));
    gradient.addColour (0.7, glowGrey.withAlpha (alpha * 0.15f));
    g.setGradientFill (gradient);
    // The ellipse has the gradient's radius, so the glow ends exactly where its alpha reaches
    // zero.
    g.fillEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre));
}

void drawBackground (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
    drawGlow (g, { 400.0f, 38.0f }, 260.0f, 0.20f);
    drawGlow (g, { 400.0f, 285.0f }, 185.0f, 0.16f);
}

void drawCircle (juce::Graphics& g, juce::Point<float> centre, float diameter, juce::Colour fill)
{
    const auto bounds = juce::Rectangle<float> (diameter, diameter).withCentre (centre);
    g.setColour (fill);
    g.fillEllipse (bounds);
    g.setColour (juce::Colours::white);
    g.drawEllipse (bounds, 1.0f);
}

void drawCircles (juce::Graphics& g)
{
    // The x positions are shared with the captions in drawTexts; moving a circle means moving its
    // caption's centreX as well.
    drawCircle (g, { 150.5f, 178.0f }, 150.0f, largeCircleColour);
    drawCircle (g, { 649.5f, 178.0f }, 150.0f, largeCircleColour);

    for (const auto x : { 56.5f, 244.5f, 555.5f, 743.5f })
        drawCircle (g, { x, 321.0f }, 56.0f, smallCircleColour);
}

void drawTexts (juce::Graphics& g, const Faces& faces)
{
    g.setColour (juce::Colours::white);

    // Each heading gets its left and right edges, the top of its capitals and its baseline;
    // drawSpanned chooses the tracking.
    drawSpanned (g, faces.serif, "MARROWFEN", 16.0f, 160.0f, 18.0f, 32.0f);
    drawSpanned (g, faces.condensedBold, "QUILLBEAM", 254.0f, 545.0f, 24.0f, 60.0f);
    drawSpanned (g, faces.geometric, "NOISE LAYER", 316.0f, 483.0f, 73.0f, 87.0f);

    constexpr float captionTracking = 0.22f;
    drawCentred (g, faces.geometricBold, "NOISE", 150.5f, 264.0f, 284.0f, captionTracking);
    drawCentred (g, faces.geometricBold, "FREQ", 649.5f, 264.0f, 284.0f, captionTracking);

    const std::pair<const char*, float> smallCaptions[] = { { "TONE", 56.5f }, { "MIX", 244.5f }, { "WIDTH", 555.5f }, { "PEAK", 743.5f } };

    for (const auto& [text, x] : smallCaptions)
        drawCentred (g, faces.geometricBold, text, x, 361.0f, 373.0f, captionTracking);

    // IN and OUT are centred under the level boxes kept clear in clipToPictureArea, at x = 288 and
    // 512.
    drawCentred (g, faces.geometricBold, "IN", 288.0f, 203.5f, 212.5f, captionTracking);
    drawCentred (g, faces.geometricBold, "OUT", 512.0f, 203.5f, 212.5f, captionTracking);
}

//==============================================================================
// The central picture: a quill whose nib sends a beam of noise down into a
// band-pass curve, with ripples spreading from the nib.
const juce::Point<float> nib { 400.0f, 258.0f };
// The quill runs up and right from the nib to this point; drawQuill and drawShaftAndNib place
// everything as a fraction s along that line, 0 at the nib and 1 here.
const juce::Point<float> quillTip { 466.0f, 116.0f };

// Everything the picture must stay clear of, with a small margin: the level
// boxes, the small knobs beside it and the captions near it.
void clipToPictureArea (juce::Graphics& g)
{
    // The picture may only draw from x = 262 to 562 and from y = 100 down to the bottom edge.
    g.reduceClipRegion (juce::Rectangle<int> (262, 100, 300, 300));

    const juce::Rectangle<int> keepClear[] = {
        { 256, 175, 65, 20 },  // input level box
        { 480, 175, 65, 20 },  // output level box
        { 205, 271, 80, 80 },  // mix knob
        { 516, 271, 80, 80 },  // width knob
        { 272, 200, 32, 16 },  // IN
        { 492, 200, 40, 16 },  // OUT
        { 215, 358, 60, 18 },  // MIX
        { 520, 358, 72, 18 },  // WIDTH
    };

    // Each area grows by 3 units on every side before it is cut out, which gives the margin; the
    // clip lasts until drawPicture's saved state is restored.
    for (const auto& area : keepClear)
        g.excludeClipRegion (area.expanded (3));
}

void drawRipples (juce::Graphics& g)
{
    // Eleven rings, from radius 12 to 92 in steps of 8, each fainter than the last: alpha falls
    // from 0.34 to 0.08.
    for (int i = 0; i < 11; ++i)
    {
        const auto radius = 12.0f + 8.0f * (float) i;
        g.setColour (grey.withAlpha (0.34f - 0.026f * (float) i));
        g.drawEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (nib), 0.7f);
    }
}

void drawBeam (juce::Graphics& g)
{
    constexpr float bottom = 400.0f;
    constexpr float halfWidth = 95.0f;

    juce::Path cone;
    // The cone opens from the nib to a 190-unit base on the image's bottom edge.
    cone.addTriangle (nib, { nib.x - halfWidth, bottom }, { nib.x + halfWidth, bottom });
    g.setGradientFill (juce::ColourGradient (cyan.withAlpha (0.34f), nib, cyan.withAlpha (0.04f), { nib.x, bottom }, false));
    g.fillPath (cone);

    constexpr int rays = 15;

    for (int i = 0; i < rays; ++i)
    {
        // Fifteen ray ends spread evenly across the base, about 13.6 units apart, from x = 305 to
        // 495.
        const auto end = juce::Point<float> (nib.x - halfWidth + 2.0f * halfWidth * (float) i / (float) (rays - 1), bottom);
        const auto colour = (i % 2 == 0) ? lightCyan : green;
        g.setGradientFill (juce::ColourGradient (colour.withAlpha (0.65f), nib, colour.withAlpha (0.05f), end, false));
        // The middle ray, i = 7, runs straight down from the nib and is drawn thicker.
        g.drawLine ({ nib, end }, i == rays / 2 ? 1.1f : 0.6f);
    }
}

void drawBandPassCurve (juce::Graphics& g)
{
    constexpr float baseline = 398.0f;
    // A Gaussian bump 62 units high and 36 wide, centred at x = 400: at x = 436 it stands 62 / e ≈
    // 22.8 above the baseline, and at the ends, 112 away, well under 0.01.
    const auto curveY = [] (float x) { return baseline - 62.0f * std::exp (-std::pow ((x - 400.0f) / 36.0f, 2.0f)); };

    juce::Path curve;
    curve.startNewSubPath (288.0f, curveY (288.0f));

    // One straight segment per unit from 288 to 512.
    for (float x = 289.0f; x <= 512.0f; x += 1.0f)
        curve.lineTo (x, curveY (x));

    // The fill closes a copy of the curve along the baseline, while the stroke below uses the open
    // curve so no stroke runs along the bottom.
    auto area = curve;
    area.lineTo (512.0f, baseline);
    area.lineTo (288.0f, baseline);
    area.closeSubPath();

    g.setGradientFill (juce::ColourGradient (green.withAlpha (0.30f), { 400.0f, 336.0f }, green.withAlpha (0.02f), { 400.0f, baseline }, false));
    g.fillPath (area);

    g.setColour (green.brighter (0.3f).withAlpha (0.9f));
    g.strokePath (curve, juce::PathStrokeType (1.3f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    g.setColour (grey.withAlpha (0.45f));
    g.drawLine (288.0f, baseline, 512.0f, baseline, 0.6f);

    // Tick marks every 16 units, from 296 to 504.
    for (float x = 296.0f; x < 512.0f; x += 16.0f)
        g.drawLine (x, baseline - 2.0f, x, baseline, 0.5f);
}

void drawNoiseSpecks (juce::Graphics& g)
{
    // A fixed seed gives the same sequence of random numbers on every run, so regenerating the
    // skin gives the same specks.
    juce::Random random (0x5eed);
    const juce::Colour colours[] = { lightCyan, cyan, green, grey };
    int drawn = 0;

    while (drawn < 900)
    {
        // y is spread evenly from 8 units below the nib to the bottom edge; depth runs from about
        // 0.06 there to 1 at the bottom.
        const auto y = nib.y + 8.0f + random.nextFloat() * (400.0f - nib.y - 8.0f);
        const auto depth = (y - nib.y) / (400.0f - nib.y);
        // x stays inside the cone, whose half-width grows with depth up to 95 at the bottom.
        const auto x = nib.x + (random.nextFloat() * 2.0f - 1.0f) * 95.0f * depth;

        // Keeping a candidate with probability depth thins the specks near the nib, so one halfway
        // down is kept half the time; the loop runs until 900 are kept, so rejections cost random
        // draws rather than specks.
        if (random.nextFloat() > depth)
            continue;

        const auto radius = 0.3f + random.nextFloat() * 0.8f;
        g.setColour (colours[random.nextInt (4)].withAlpha (0.3f + 0.6f * random.nextFloat()));
        g.fillEllipse (x - radius, y - radius, radius * 2.0f, radius * 2.0f);
        ++drawn;
    }
}

void drawQuill (juce::Graphics& g)
{
    const auto shaft = quillTip - nib;
    const auto length = shaft.getDistanceFromOrigin();
    const auto along = shaft / length;
    const juce::Point<float> across { -along.y, along.x };
    // at (s, offset) gives the point a fraction s along the shaft, pushed offset units sideways
    // along across, one side for negative offsets and the other for positive.
    const auto at = [&] (float s, float offset) { return nib + along * (s * length) + across * offset; };

    // Vane half-widths along the shaft, from s = vaneStart to the tip; the
    // left vane is a little wider, as on a real flight feather.
    constexpr float vaneStart = 0.26f;
    const auto profile = [&] (float s)
    {
        // t maps vaneStart to 0 and the tip to 1; the profile starts at 0 and peaks where t^0.7 =
        // 0.5, at t ≈ 0.37, so the vane is widest nearer its base than its tip.
        const auto t = (s - vaneStart) / (1.0f - vaneStart);
        return std::pow (std::sin (juce::MathConstants<float>::pi * std::pow (t, 0.7f)), 0.9f);
    };

    juce::Path vane;
    constexpr int steps = 80;
    // The outline walks up one side with offsets scaled to -19 and back down the other scaled to
    // 13, so both sides start and end at vaneStart on the shaft.
    vane.startNewSubPath (at (vaneStart, 0.0f));

    for (int i = 1; i <= steps; ++i)
    {
        const auto s = vaneStart + (1.0f - vaneStart) * (float) i / (float) steps;
        vane.lineTo (at (s, -19.0f * profile (s)));
    }

    for (int i = steps - 1; i >= 0; --i)
    {
        const auto s = vaneStart + (1.0f - vaneStart) * (float) i / (float) steps;
        vane.lineTo (at (s, 13.0f * profile (s)));
    }

    vane.closeSubPath();

    g.setGradientFill (juce::ColourGradient (grey.withAlpha (0.85f), at (vaneStart, 0.0f), green.withAlpha (0.9f), quillTip, false));
    g.fillPath (vane);

    // Barbs: thin strokes from the shaft out towards the tip.
    juce::Graphics::ScopedSaveState state (g);
    // Clipping to the vane trims the barbs, which reach out to offsets of -20 and 13; the
    // ScopedSaveState lifts the clip when drawQuill returns, before drawShaftAndNib.
    g.reduceClipRegion (vane);

    // About 42 barb pairs, one every 0.018 of the shaft, each slanting 0.07 further towards the
    // tip at its outer end.
    for (float s = vaneStart; s < 1.0f; s += 0.018f)
    {
        g.setColour (juce::Colour (0xff1d2b33).withAlpha (0.55f));
        g.drawLine ({ at (s, 0.0f), at (s + 0.07f, -20.0f) }, 0.45f);
        g.drawLine ({ at (s, 0.0f), at (s + 0.07f, 13.0f) }, 0.45f);
        g.setColour (lightCyan.withAlpha (0.25f));
        g.drawLine ({ at (s + 0.009f, 0.0f), at (s + 0.079f, -20.0f) }, 0.35f);
    }

    // Two splits in the vane, where the barbs have parted.
    g.setColour (backgroundColour.withAlpha (0.8f));
    g.drawLine ({ at (0.55f, -1.0f), at (0.63f, -20.0f) }, 1.0f);
    g.drawLine ({ at (0.72f, 1.0f), at (0.79f, 13.0f) }, 0.9f);
}

void drawShaftAndNib (juce::Graphics& g)
{
    const auto shaft = quillTip - nib;
    const auto length = shaft.getDistanceFromOrigin();
    const auto along = shaft / length;
    const juce::Point<float> across { -along.y, along.x };
    const auto at = [&] (float s, float offset) { return nib + along * (s * length) + across * offset; };

    // The shaft is a thin triangle, 2.4 units wide at s = 0.1 and coming to a point at the tip.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe4e8ef), at (0.1f, 0.0f), grey.withAlpha (0.6f), quillTip, false));
    juce::Path shaftPath;
    shaftPath.startNewSubPath (at (0.1f, -1.2f));
    shaftPath.lineTo (at (1.0f, 0.0f));
    shaftPath.lineTo (at (0.1f, 1.2f));
    shaftPath.closeSubPath();
    g.fillPath (shaftPath);

    // The nib: a pointed metal tip with a slit, lit where the beam leaves it.
    juce::Path nibPath;
    nibPath.startNewSubPath (nib);
    // The nib runs from the nib point out to s = 0.13, where it is 6.4 units wide, with both sides
    // bowing outward on the way.
    nibPath.quadraticTo (at (0.05f, -5.0f), at (0.13f, -3.2f));
    nibPath.lineTo (at (0.13f, 3.2f));
    nibPath.quadraticTo (at (0.05f, 5.0f), nib);
    nibPath.closeSubPath();
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff5c6573), nib, juce::Colour (0xffc9ced8), at (0.13f, 0.0f), false));
    g.fillPath (nibPath);
    g.setColour (backgroundColour);
    // The slit runs from the nib point to s = 0.08 and ends in a small round hole.
    g.drawLine ({ nib, at (0.08f, 0.0f) }, 0.6f);
    g.fillEllipse (juce::Rectangle<float> (1.6f, 1.6f).withCentre (at (0.08f, 0.0f)));

    juce::ColourGradient light (lightCyan.withAlpha (0.9f), nib, lightCyan.withAlpha (0.0f), nib.translated (12.0f, 0.0f), true);
    g.setGradientFill (light);
    g.fillEllipse (juce::Rectangle<float> (24.0f, 24.0f).withCentre (nib));
}

void drawPicture (juce::Graphics& g)
{
    // The saved state undoes clipToPictureArea when drawPicture returns, so the circles and texts
    // drawn afterwards are not clipped.
    juce::Graphics::ScopedSaveState state (g);
    clipToPictureArea (g);

    // Later layers paint over earlier ones: ripples, beam, curve and specks lie under the quill,
    // and the nib comes last so its light sits on top.
    drawRipples (g);
    drawBeam (g);
    drawBandPassCurve (g);
    drawNoiseSpecks (g);
    drawQuill (g);
    drawShaftAndNib (g);
}

juce::Image drawSkin (const Faces& faces)
{
    // The final true clears the image before drawing.
    juce::Image image (juce::Image::ARGB, (int) width * imageScale, (int) height * imageScale, true, juce::SoftwareImageType());

    {
        juce::Graphics g (image);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        // Scaling the context rather than the coordinates lets every drawing function work in
        // editor units.
        g.addTransform (juce::AffineTransform::scale ((float) imageScale));

        // Background first, then the clipped picture, then the circles and texts over both.
        drawBackground (g);
        drawPicture (g);
        drawCircles (g);
        drawTexts (g, faces);
    }

    // An opaque picture: store it as RGB without an alpha channel.
    return image.convertedToFormat (juce::Image::RGB);
}
} // namespace

int main (int argc, char** argv)
{
    // Exits with 2 for a usage error and 1 for a font or write failure.
    if (argc < 2)
    {
        std::cerr << "usage: QuillbeamSkinGenerator <output.png> [font folder]\n";
        return 2;
    }

    // A relative output path is resolved against the current working directory; an absolute one is
    // used as given.
    const juce::File output (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1])));
    const juce::File fonts (argc > 2 ? juce::String::fromUTF8 (argv[2]) : juce::String ("/usr/share/fonts/opentype/urw-base35"));

    Faces faces;
    const std::pair<juce::Typeface::Ptr*, const char*> files[] = {
        { &faces.serif, "C059-Roman.otf" },
        { &faces.condensedBold, "NimbusSansNarrow-Bold.otf" },
        { &faces.geometric, "URWGothic-Book.otf" },
        { &faces.geometricBold, "URWGothic-Demi.otf" },
    };

    // Stops at the first font that fails to load and names its full path.
    for (const auto& [face, name] : files)
    {
        *face = loadTypeface (fonts.getChildFile (name));

        if (*face == nullptr)
        {
            std::cerr << "cannot load the font " << fonts.getChildFile (name).getFullPathName() << "\n";
            return 1;
        }
    }

    const auto image = drawSkin (faces);

    // FileOutputStream appends to an existing file, so the old image is deleted first or the new
    // PNG would follow its bytes.
    output.deleteFile();
    juce::FileOutputStream stream (output);
    juce::PNGImageFormat png;

    if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
    {
        std::cerr << "cannot write " << output.getFullPathName() << "\n";
        return 1;
    }

    return 0;
}
