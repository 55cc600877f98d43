/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    Value boxes, the read-out, the stepper, the background layer, the image
    toggle button and the image helpers.
*/

#include "EditorTestSupport.h"
#include "WidgetTestSupport.h"

#include "resources/SharedFonts.h"
#include "widgets/BackgroundDrawings.h"
#include "widgets/ImageHelpers.h"
#include "widgets/ImageToggleButton.h"
#include "widgets/Stepper.h"
#include "widgets/ToggleValueBox.h"
#include "widgets/VMChangeView.h"
#include "widgets/VMImage.h"
#include "widgets/VerticalValueBox.h"
#include "widgets/WidgetFonts.h"

using namespace WidgetTestSupport;
using Calls = std::vector<Call>;

namespace
{
    /** The bounds of the pixels that are not fully transparent. */
    juce::Rectangle<int> paintedBounds (const juce::Image& image)
    {
        // Stays empty when no pixel is painted, which the tests use to show that nothing was
        // drawn. Pixels at (3, 4) and (5, 4) would give a rectangle at (3, 4) of size 3 x 1.
        juce::Rectangle<int> bounds;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 0)
                    bounds = bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : bounds.getUnion ({ x, y, 1, 1 });

        return bounds;
    }

    template <typename Draw>
    juce::Image drawInto (int width, int height, Draw&& draw)
    {
        // The last argument clears the image to transparent, so what paintedBounds finds
        // afterwards comes from the draw function alone.
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        draw (g);
        return image;
    }

    // Compares the four edges and not the sizes, so with a tolerance of 1 the widths may differ by
    // 2: 10 to 40 and 11 to 39 still count as equal.
    bool nearlyEqual (juce::Rectangle<int> a, juce::Rectangle<int> b, int tolerance)
    {
        return std::abs (a.getX() - b.getX()) <= tolerance && std::abs (a.getY() - b.getY()) <= tolerance
            && std::abs (a.getRight() - b.getRight()) <= tolerance && std::abs (a.getBottom() - b.getBottom()) <= tolerance;
    }
}

//==============================================================================
TEST (WidgetImages, TheScaleChoosesTheImageSize)
{
    struct Case { float scale; int width; bool doubleSize; };
    // The 1.0001 case shows that anything above 1 takes the double size, without rounding to the
    // nearest scale. The 3.0 case shows that there is no larger image than 60.
    const Case cases[] = { { 1.0f, 30, false }, { 1.0001f, 60, true }, { 1.25f, 60, true }, { 2.0f, 60, true }, { 3.0f, 60, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        // Declared inside the loop, so each forced scale ends before the next one begins.
        ScopedForcedDisplayScale forced (c.scale);
        EXPECT_EQ (getDisplayScale(), c.scale);
        const auto image = loadScaledImage ("zoom_in");
        EXPECT_EQ (image.getWidth(), c.width);
        EXPECT_EQ (isDoubleSizeImage (image), c.doubleSize);
        // Comparing two juce::Image objects asks whether they share the same pixel data, not
        // whether their pixels look alike, so a second decoded copy would fail.
        EXPECT_TRUE (loadScaledImage ("zoom_in") == image);   // shared through the image cache
    }

    // An unknown name, an empty one and a null pointer all have to end in an invalid image that
    // callers can test for.
    EXPECT_FALSE (loadScaledImage ("no_such_image").isValid());
    EXPECT_FALSE (loadScaledImage ("").isValid());
    EXPECT_FALSE (loadScaledImage (nullptr).isValid());
}

TEST (WidgetImages, WithoutDisplayTheScaleIsOneAndAHostTransformRaisesIt)
{
    // Applies on a machine without a screen, such as a build server. Elsewhere the branch is
    // skipped, and the checks below are relative to the scale of the real display.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        EXPECT_EQ (getDisplayScale(), 1.0f);
    }

    const float display = getDisplayScale();
    juce::Component editor, child;
    editor.addAndMakeVisible (child);
    EXPECT_FLOAT_EQ (getDisplayScale (&child), display);

    // A host's content scale reaches the editor as a transform.
    editor.setTransform (juce::AffineTransform::scale (2.0f));
    // The transform sits on the parent while the child is asked, so the scale has to take in the
    // parents: a display at 1.5 gives 3.
    EXPECT_FLOAT_EQ (getDisplayScale (&child), display * 2.0f);

    {
        // A forced scale replaces the whole result, the transform included, so the answer is 1
        // although the editor is still scaled by 2.
        ScopedForcedDisplayScale forced (1.0f);
        EXPECT_FLOAT_EQ (getDisplayScale (&child), 1.0f);
    }

    // Only detaches the child; removeAllChildren does not delete, and the child is a local.
    editor.removeAllChildren();
}

TEST (WidgetImages, DoubleSizeImagesDrawAtSingleSize)
{
    // The scale is passed in, so both sizes load whatever the display is.
    const auto single = loadScaledImage ("slider_thumb", 1.0f);
    const auto doubled = loadScaledImage ("slider_thumb", 2.0f);
    ASSERT_EQ (doubled.getWidth(), 2 * single.getWidth());

    const auto centred1 = paintedBounds (drawInto (100, 100, [&] (juce::Graphics& g) { drawImageCentred (g, single, 50.0f, 50.0f, 1.0f, 1.0f, 0.0f); }));
    const auto centred2 = paintedBounds (drawInto (100, 100, [&] (juce::Graphics& g) { drawImageCentred (g, doubled, 50.0f, 50.0f, 1.0f, 1.0f, 0.0f); }));
    // The doubled image shows at half its pixel size, so half of the shown width is a quarter of
    // its own: 40 pixels would span 40 to 60 around the centre at 50.
    const juce::Rectangle<int> expected (50 - doubled.getWidth() / 4, 50 - doubled.getHeight() / 4, doubled.getWidth() / 2, doubled.getHeight() / 2);

    // Asks for containment and not equality, since transparent pixels at the edge of the image do
    // not count as painted.
    EXPECT_TRUE (expected.contains (centred2)) << centred2.toString();
    // One pixel of tolerance leaves room for the blending at the edges when the doubled image is
    // scaled down.
    EXPECT_TRUE (nearlyEqual (centred1, centred2, 1)) << centred1.toString() << " / " << centred2.toString();

    const auto at1 = paintedBounds (drawInto (100, 100, [&] (juce::Graphics& g) { drawScaledImageAt (g, single, 10, 20, 1.0f); }));
    const auto at2 = paintedBounds (drawInto (100, 100, [&] (juce::Graphics& g) { drawScaledImageAt (g, doubled, 10, 20, 1.0f); }));
    EXPECT_TRUE (juce::Rectangle<int> (10, 20, single.getWidth(), single.getHeight()).contains (at2)) << at2.toString();
    EXPECT_TRUE (nearlyEqual (at1, at2, 1)) << at1.toString() << " / " << at2.toString();

    // Null images draw nothing.
    EXPECT_TRUE (paintedBounds (drawInto (20, 20, [] (juce::Graphics& g) { drawImageCentred (g, {}, 10.0f, 10.0f, 1.0f, 1.0f, 1.0f); drawScaledImageAt (g, {}, 0, 0, 1.0f); })).isEmpty());
}

TEST (WidgetImages, KnobTicksMarkMinimumMiddleAndMaximum)
{
    const auto image = drawInto (100, 100, [] (juce::Graphics& g)
    {
        g.setColour (juce::Colours::white);
        drawKnobTicks (g, { 50.0f, 50.0f }, 20.0f, 6.0f);
    });

    // The strokes run from radius 20 to 26, so 23 is halfway along them, clear of the soft ends.
    const float r = 23.0f;   // the middle of each stroke
    // The lower ticks lie on the diagonals: 23 x 0.7071 = 16.26, which gives the pixels (34, 66)
    // and (66, 66). The top tick is probed at (50, 27).
    const float d = r * std::sqrt (0.5f);
    EXPECT_GT (image.getPixelAt (50, juce::roundToInt (50.0f - r)).getAlpha(), 0);                              // top
    EXPECT_GT (image.getPixelAt (juce::roundToInt (50.0f - d), juce::roundToInt (50.0f + d)).getAlpha(), 0);    // lower left
    EXPECT_GT (image.getPixelAt (juce::roundToInt (50.0f + d), juce::roundToInt (50.0f + d)).getAlpha(), 0);    // lower right
    EXPECT_EQ (image.getPixelAt (50, 50 + juce::roundToInt (r)).getAlpha(), 0);                                 // nothing below
    EXPECT_EQ (image.getPixelAt (50, 50).getAlpha(), 0);
    // The outer radius of 26 reaches from 24 to 76, so the box from 20 to 80 leaves a small margin
    // for stroke width and smoothing.
    EXPECT_TRUE (juce::Rectangle<int> (20, 20, 60, 60).contains (paintedBounds (image)));
}

TEST (WidgetVMImage, FillsItsBoundsAtBothScales)
{
    for (const float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        // Has to be in force before the image is constructed, because the size is checked right
        // after that.
        ScopedForcedDisplayScale forced (scale);
        VMImage image ("zoom_in");
        EXPECT_EQ (image.getImage().getWidth(), scale > 1.0f ? 60 : 30);
        image.setBounds (0, 0, 30, 30);
        const auto snapshot = image.createComponentSnapshot (image.getLocalBounds(), true, scale);
        EXPECT_FALSE (paintedBounds (snapshot).isEmpty());
    }

    VMImage missing;
    // A name without an image must leave the component paintable, with nothing drawn.
    missing.setImage ("no_such_image");
    missing.setBounds (0, 0, 10, 10);
    EXPECT_TRUE (paintedBounds (missing.createComponentSnapshot (missing.getLocalBounds())).isEmpty());
}

TEST (WidgetVMImage, PaintingAtScaleTwoLoadsTheDoubleSizeImage)
{
    VMImage image;
    {
        // The forced scale covers just the loading, so that the later paints decide for themselves
        // which size they need.
        ScopedForcedDisplayScale forced (1.0f);
        image.setImage ("zoom_in");
    }
    ASSERT_EQ (image.getImage().getWidth(), 30);
    image.setBounds (0, 0, 30, 30);

    // The snapshot itself is thrown away; it is taken to make the component paint at scale 2 and
    // so swap its image.
    image.createComponentSnapshot (image.getLocalBounds(), true, 2.0f);
    EXPECT_EQ (image.getImage().getWidth(), 60);

    // The swap works downwards too, so going back to scale 1 does not keep the larger image.
    image.createComponentSnapshot (image.getLocalBounds(), true, 1.0f);
    EXPECT_EQ (image.getImage().getWidth(), 30);
}

//==============================================================================
TEST (WidgetValueBox, ColoursTextAndPainting)
{
    ValueBox box;
    EXPECT_EQ (box.getColour (0), juce::Colour (0xff73694f));
    EXPECT_EQ (box.getColour (1), juce::Colour (0xff31312f));
    EXPECT_EQ (box.getColour (2), juce::Colour (0xff7dbfbe));
    box.setText ("12.5 dB");
    EXPECT_EQ (box.getText(), "12.5 dB");

    box.setBounds (0, 0, 60, 20);
    box.font = WidgetFonts::makeMonoFont (16.0f, 0.05f);
    const auto snapshot = box.createComponentSnapshot (box.getLocalBounds(), true, 2.0f);
    // The snapshot is taken at scale 2, so pixel (60, 30) is the point (30, 15) of the box. Colour
    // 0 is therefore the fill.
    EXPECT_EQ (snapshot.getPixelAt (60, 30).getARGB(), 0xff73694fu);   // filled (away from the text)

    RecordingOwner owner;
    box.setCallback (&owner);
    Mouse mouse { box };
    mouse.click (5.0f, 5.0f);
    // The plain box shows a value and does not edit it, so a click reports nothing to its owner.
    EXPECT_TRUE (owner.calls.empty());
}

TEST (WidgetToggleValueBox, ClicksToggleAndReport)
{
    ToggleValueBox box;
    RecordingOwner owner;
    box.setCallback (&owner);
    box.setParameterIndex (7);
    box.setBounds (0, 0, 40, 20);
    // A value between the ends counts as on: 0.5 shows "ON", and the next click goes to 0. Setting
    // the value from code is not reported, as the list of calls below starts with the first click.
    box.setValue (0.5f);
    EXPECT_EQ (box.getText(), "ON");

    Mouse mouse { box };
    mouse.click (5.0f, 5.0f);
    EXPECT_EQ (box.getValue(), 0.0f);
    EXPECT_EQ (box.getText(), "OFF");

    mouse.down (5.0f, 5.0f);
    mouse.up (100.0f, 100.0f);   // released outside: still a click
    EXPECT_EQ (box.getValue(), 1.0f);

    // Each click gives a complete gesture: began, then the change, then ended. The change lies
    // inside the gesture and carries the new value.
    EXPECT_EQ (owner.calls, (Calls { began (7), changed (7, 0.0f), ended (7), began (7), changed (7, 1.0f), ended (7) }));

    // The first text belongs to the on state. The value is 1 here, so the shown text changes at
    // once, without another click.
    box.setTexts ("SYNC", "MS");
    EXPECT_EQ (box.getText(), "SYNC");
}

TEST (WidgetToggleValueBox, PressedTextIsDimmed)
{
    ToggleValueBox box;
    box.setBounds (0, 0, 40, 20);
    Mouse mouse { box };
    mouse.down (5.0f, 5.0f);
    EXPECT_TRUE (box.isPressed());
    // The press dims colour 2 to 0xb2, which is 178 of 255 or about 70 percent, and leaves the
    // fill opaque. The release restores it.
    EXPECT_EQ (box.getColour (2).getAlpha(), 0xb2);
    EXPECT_EQ (box.getColour (0).getAlpha(), 0xff);
    mouse.up (5.0f, 5.0f);
    EXPECT_EQ (box.getColour (2).getAlpha(), 0xff);
}

TEST (WidgetToggleValueBox, DisabledBoxIgnoresTheMouseAndAPressCutShortEndsOnce)
{
    juce::Component parent;
    ToggleValueBox box;
    RecordingOwner owner;
    box.setCallback (&owner);
    box.setParameterIndex (3);
    box.setBounds (0, 0, 40, 20);
    parent.addAndMakeVisible (box);
    Mouse mouse { box };

    // Disables the parent and not the box itself; a JUCE component counts as disabled when a
    // parent is.
    parent.setEnabled (false);
    mouse.click (5.0f, 5.0f);
    EXPECT_TRUE (owner.calls.empty());
    EXPECT_FALSE (box.isPressed());
    EXPECT_EQ (box.getValue(), 0.0f);

    parent.setEnabled (true);
    mouse.down (5.0f, 5.0f);
    // Comes in the middle of a press, so the box has to end the gesture here instead of waiting
    // for the release.
    parent.setEnabled (false);
    EXPECT_FALSE (box.isPressed());
    mouse.up (5.0f, 5.0f);
    parent.setEnabled (true);
    mouse.up (5.0f, 5.0f);   // a stray release after re-enabling changes nothing either

    // The press that was cut short gives one began and one ended with no change between them, and
    // neither of the two later releases adds a second ended.
    EXPECT_EQ (owner.calls, (Calls { began (3), ended (3) }));
    EXPECT_EQ (box.getValue(), 0.0f);
    parent.removeAllChildren();
}

TEST (WidgetVerticalValueBox, StacksOneCharacterPerLine)
{
    VerticalValueBox box;
    box.font = juce::Font (16.0f);
    box.setBounds (0, 0, 20, 100);
    box.setText ("LOOP");
    EXPECT_FLOAT_EQ (box.getLineHeight(), 17.0f);
    // Four lines of 17 take 68 of the 100, and the remaining 32 is split evenly, so the first line
    // starts at 16.
    EXPECT_FLOAT_EQ (box.getFirstLineTop(), (100.0f - 68.0f) / 2.0f);

    // The literal is in two parts because B is a hex digit and would otherwise be read into the
    // escape before it. Counting bytes would give three lines and a top of 24.5 instead of 33.
    box.setText (juce::String::fromUTF8 ("\xc3\x84" "B"));   // two characters, three bytes
    EXPECT_FLOAT_EQ (box.getFirstLineTop(), (100.0f - 34.0f) / 2.0f);
    EXPECT_FALSE (paintedBounds (box.createComponentSnapshot (box.getLocalBounds())).isEmpty());
}

//==============================================================================
TEST (WidgetVMChangeView, FadesInThirteenTicksAndBackFromWhereItWas)
{
    VMChangeView view;
    EXPECT_EQ (view.getAlpha(), 0.0f);
    bool clicks = true, childClicks = true;
    view.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);
    EXPECT_FALSE (childClicks);

    view.setShown (true);
    int ticks = 0;

    // The limit of 100 ends the loop if the fade gets stuck, so the test fails instead of hanging.
    while (view.getFadeAlpha() < 1.0f && ticks < 100)
    {
        view.stepFade();
        ++ticks;
    }

    // Five steps reach 0.4, so one step is 0.08: twelve steps give 0.96, and the thirteenth has to
    // stop at 1.
    EXPECT_EQ (ticks, 13);
    EXPECT_FLOAT_EQ (view.getAlpha(), 1.0f);

    VMChangeView second;
    second.setShown (true);

    for (int i = 0; i < 5; ++i)
        second.stepFade();

    EXPECT_NEAR (second.getFadeAlpha(), 0.4f, 1.0e-5f);
    // Turning round at 0.4 has to continue from there and not jump to 1 first; the way back then
    // takes the same five steps.
    second.setShown (false);
    ticks = 0;

    while (second.getFadeAlpha() > 0.0f && ticks < 100)
    {
        second.stepFade();
        ++ticks;
    }

    EXPECT_EQ (ticks, 5);
    EXPECT_EQ (second.getAlpha(), 0.0f);
    // A step after the end must not push the value below 0.
    second.stepFade();
    EXPECT_EQ (second.getFadeAlpha(), 0.0f);
}

TEST (WidgetVMChangeView, ShowStoresWithoutFadingAndPaintsWithOrWithoutSharedFonts)
{
    VMChangeView view;
    view.setBounds (0, 0, 64, 18);
    view.show (0.25f, "250 ms", " ms");
    EXPECT_EQ (view.getText(), "250 ms");
    EXPECT_EQ (view.getUnitText(), " ms");
    EXPECT_EQ (view.getShownValue(), 0.25f);
    // Storing a value and fading in are separate: show fills in the text, while setShown starts
    // the fade.
    EXPECT_FALSE (view.isShown());
    EXPECT_EQ (view.getFadeAlpha(), 0.0f);

    // The shared fonts are global state. The first half of this test needs them absent, so a test
    // that creates them has to release them again.
    ASSERT_EQ (SharedFonts::get(), nullptr);
    EXPECT_FLOAT_EQ (view.getTextFont().getHeight(), 12.0f);
    // The fill is visible although the alpha of the view is still 0, since a snapshot ignores the
    // component's own alpha.
    EXPECT_EQ (view.createComponentSnapshot (view.getLocalBounds()).getPixelAt (2, 9).getARGB(), 0xff26262bu);

    const auto editorFont = WidgetFonts::makeMonoFont (16.0f, 0.05f);
    SharedFonts::getOrCreate (editorFont, editorFont, editorFont);
    view.createComponentSnapshot (view.getLocalBounds(), true, 2.0f);
    // Painting sets the shared font to the height the view needs. The editor's own font object is
    // a separate copy and keeps its 16.
    EXPECT_FLOAT_EQ (SharedFonts::get()->first.getHeight(), 12.0f);
    EXPECT_FLOAT_EQ (editorFont.getHeight(), 16.0f);
    SharedFonts::release();

    // Without a call to show there is no text, and then not even the fill is painted.
    VMChangeView empty;
    empty.setBounds (0, 0, 64, 18);
    EXPECT_TRUE (paintedBounds (empty.createComponentSnapshot (empty.getLocalBounds())).isEmpty());
}

//==============================================================================
namespace
{
    struct RecordingStepperListener : Stepper::Listener
    {
        // Keeps the indices in the order of the reports, so the tests can tell a step by click
        // from a silent setIndex.
        void stepChanged (Stepper*, int index) override { indices.push_back (index); }
        std::vector<int> indices;
    };
}

TEST (WidgetStepper, ButtonsStepAndHideAtTheEnds)
{
    Stepper stepper;
    RecordingStepperListener listener;
    stepper.setListener (&listener);
    stepper.setBounds (0, 0, 30, 150);

    EXPECT_EQ (stepper.getIndex(), 1);
    EXPECT_EQ (stepper.getBox().getText(), "LOOP");
    // The buttons take 19 at the top and at the bottom, which leaves 150 - 38 = 112 for the box
    // and puts the second button at 131.
    EXPECT_EQ (stepper.getBox().getBounds(), juce::Rectangle<int> (0, 19, 30, 112));
    EXPECT_EQ (stepper.getStepButton (0).getBounds(), juce::Rectangle<int> (0, 0, 30, 19));
    EXPECT_EQ (stepper.getStepButton (1).getBounds(), juce::Rectangle<int> (0, 131, 30, 19));
    EXPECT_FLOAT_EQ (stepper.getBox().font.getHeight(), 16.0f);
    EXPECT_FLOAT_EQ (stepper.getBox().outlineThickness, 1.2f);

    // At index 0 there is nothing to step back to, so that button hides. setIndex does not call
    // the listener, which is why the list further down holds just the clicked step.
    stepper.setIndex (0);
    EXPECT_FALSE (stepper.getStepButton (0).isVisible());
    EXPECT_TRUE (stepper.getStepButton (1).isVisible());
    EXPECT_EQ (stepper.getBox().getText(), "PRE");

    Mouse forward { stepper.getStepButton (1) };
    forward.down (5.0f, 5.0f);
    EXPECT_TRUE (stepper.getStepButton (1).isPressed());
    forward.up (200.0f, 200.0f);   // the release position does not matter
    EXPECT_EQ (stepper.getIndex(), 1);
    EXPECT_TRUE (stepper.getStepButton (0).isVisible());
    EXPECT_TRUE (stepper.getStepButton (1).isVisible());
    EXPECT_EQ (stepper.getBox().getText(), "LOOP");
    EXPECT_EQ (listener.indices, std::vector<int> { 1 });

    stepper.setIndex (2);
    EXPECT_EQ (stepper.getBox().getText(), "POST");
    EXPECT_FALSE (stepper.getStepButton (1).isVisible());
    EXPECT_EQ (listener.indices, std::vector<int> { 1 });

    // At the end of the range a click changes nothing and calls nothing.
    forward.click (5.0f, 5.0f);
    // The hidden button was still given the click, so the limit has to hold in the stepping itself
    // and not just through visibility.
    EXPECT_EQ (stepper.getIndex(), 2);
    EXPECT_EQ (listener.indices, std::vector<int> { 1 });

    Mouse back { stepper.getStepButton (0) };
    back.click (5.0f, 5.0f);
    back.click (5.0f, 5.0f);
    // The two clicks lead from 2 to 1 and then to 0, and each new index is reported once.
    EXPECT_EQ (listener.indices, (std::vector<int> { 1, 1, 0 }));
    EXPECT_EQ (stepper.getBox().getText(), "PRE");

    // The forward button would have room to step from index 0, so the unchanged index is due to
    // the disabled stepper.
    stepper.setEnabled (false);
    forward.click (5.0f, 5.0f);
    EXPECT_EQ (stepper.getIndex(), 0);
    EXPECT_FALSE (paintedBounds (stepper.createComponentSnapshot (stepper.getLocalBounds(), true, 2.0f)).isEmpty());
}

TEST (WidgetStepButton, TrianglesPointAtTheirEdges)
{
    struct Listener : StepButton::Listener { void stepButtonClicked (StepButton*) override {} } listener;
    StepButton up (&listener, StepButton::back), down (&listener, StepButton::forward);
    up.setBounds (0, 0, 30, 19);
    down.setBounds (0, 0, 30, 19);
    // The triangle is centred across the button, (30 - 14) / 2 = 8. Going back it touches the top
    // edge, going forward the bottom one, at 19 - 14 = 5.
    EXPECT_EQ (up.getTriangle().getBounds(), juce::Rectangle<float> (8.0f, 0.0f, 14.0f, 14.0f));
    EXPECT_EQ (down.getTriangle().getBounds(), juce::Rectangle<float> (8.0f, 5.0f, 14.0f, 14.0f));
}

//==============================================================================
TEST (WidgetBackgroundDrawings, LineTicksAndShadowsAroundTheKnobs)
{
    juce::Component editor;
    editor.setBounds (0, 0, 200, 100);
    BackgroundDrawings background;
    background.setBounds (editor.getLocalBounds());
    editor.addAndMakeVisible (background);

    EXPECT_TRUE (paintedBounds (editor.createComponentSnapshot (editor.getLocalBounds())).isEmpty());   // no line, no knobs

    background.lineColour = juce::Colour (0xff31312f);
    background.tickColour = juce::Colour (0xffededed);
    // A height of 5.5 is the middle of pixel row 5, so the line falls on that row and the pixel
    // can be compared with the exact colour.
    background.line = { 0.0f, 5.5f, 200.0f, 5.5f };
    background.repaint();
    auto image = editor.createComponentSnapshot (editor.getLocalBounds());
    EXPECT_EQ (image.getPixelAt (100, 5).getARGB(), 0xff31312fu);

    VMImageKnob knob;
    knob.knobSize = 42;
    knob.setBounds (100, 40, 42, 42);
    editor.addAndMakeVisible (knob);
    background.addKnob (&knob);
    // An empty line switches the drawing of the line off again, so the pixel checked before has to
    // be transparent now.
    background.line = {};
    background.repaint();
    image = editor.createComponentSnapshot (editor.getLocalBounds());

    // The top tick sits above the knob's centre (121, 61), from radius 24 to 28.
    EXPECT_GT (image.getPixelAt (121, 61 - 26).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (100, 5).getAlpha(), 0);
    // The shadow image is read after the snapshot, when the background has been painted with a
    // knob in its list.
    EXPECT_TRUE (background.getShadowImage().isValid());

    editor.removeAllChildren();
}

//==============================================================================
TEST (WidgetImageToggleButton, AClickFlipsTheImageAndCallsOnClickOnce)
{
    ImageToggleButton button;
    const auto on = loadScaledImage ("zoom_in");
    const auto off = loadScaledImage ("zoom_out");
    button.setImages (on, off);
    button.toggleState = true;
    // True only if the button holds the very image it was given, because the comparison looks at
    // the shared pixel data.
    EXPECT_TRUE (button.getCurrentImage() == on);

    int clicks = 0;
    button.onClick = [&] { ++clicks; };
    button.setBounds (0, 0, 30, 30);
    button.setEnabled (false);   // the button works regardless

    Mouse mouse { button };
    mouse.down (5.0f, 5.0f);
    EXPECT_TRUE (button.isPressed());
    // The release is far outside the 30 x 30 button and still completes the click, as with the
    // toggle box.
    mouse.up (90.0f, 90.0f);
    EXPECT_FALSE (button.toggleState);
    EXPECT_TRUE (button.getCurrentImage() == off);
    EXPECT_EQ (clicks, 1);
    EXPECT_FALSE (paintedBounds (button.createComponentSnapshot (button.getLocalBounds())).isEmpty());
}
