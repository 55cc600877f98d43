/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "EditorTestsFixture.h"

#include <processor/ParameterSpec.h>
#include <widgets/ImageHelpers.h>

using namespace EditorTests;

namespace
{
    using R = juce::Rectangle<int>;
    // Marks a view in which a part is hidden. The negative width and height keep it distinct from
    // every real rectangle in the table, and checkLayout compares against it to skip the bounds
    // check.
    const R notShown { -1, -1, -1, -1 };

    // Logical image sizes (single-size pixels).
    constexpr int logoW = 158, logoH = 52, makerW = 60, makerH = 12, socketsW = 932, socketsH = 186, labelW = 11,
                  labelH = 186, overlayW = 212, overlayH = 384;

    // Holds one part's expected place in both views. The part text is the key given to findPart,
    // so it has to match a name the editor knows, or checkLayout stops at that row.
    struct LayoutRow
    {
        const char* part;
        R compact, full;
    };

    // Both rectangles are written out because the sections do not move by one common offset: the
    // delay time caption goes from (70, 262) to (1005, 172), a shift of +935, -90, while the
    // freeze caption goes from (289, 262) to (1005, 365), a shift of +716, +103. Racks and their
    // labels are left out, since their visibility also depends on the selected rack.
    const LayoutRow layoutTable[] = {
        { "backgroundDrawings", { 0, 0, 1024, 460 }, { 0, 0, 1224, 720 } },
        { "productLogo", { 848, 334, logoW, logoH }, { 1019, 17, logoW, logoH } },
        { "makerLogo", notShown, { 1067, 691, makerW, makerH } },
        { "sectionOverlay", { 40, 250, 480, 200 }, { 989, 167, overlayW, overlayH } },
        { "versionLabel", { 848, 378, 158, 14 }, { 1019, 63, 158, 14 } },
        { "socketImages0", { 35, 19, socketsW, socketsH }, { 35, 19, socketsW, socketsH } },
        { "socketImages1", notShown, { 35, 264, socketsW, socketsH } },
        { "socketImages2", notShown, { 35, 509, socketsW, socketsH } },
        { "stepper", { 987, 49, 25, 142 }, notShown },
        { "PMRevealButton", { 581, 284, 238, 25 }, { 977, 114, 239, 25 } },
        { "PresetManagerView", { 210, 105, 370, 335 }, { 610, 45, 370, 335 } },
        { "presetCaption", { 604, 261, 192, 24 }, { 1000, 91, 192, 24 } },
        { "presetFrame", { 604, 284, 192, 25 }, { 1000, 114, 192, 25 } },
        { "delayTimeCaption", { 70, 262, 104, 24 }, { 1005, 172, 104, 24 } },
        { "delayTimeSlider", { 70, 285, 182, 62 }, { 1005, 195, 182, 62 } },
        { "syncCaption", { 179, 262, 70, 24 }, { 1113, 172, 70, 24 } },
        { "syncBox", { 179, 285, 70, 25 }, { 1113, 195, 70, 25 } },
        { "feedbackCaption", { 70, 349, 104, 24 }, { 1005, 269, 104, 24 } },
        { "feedbackSlider", { 70, 372, 182, 62 }, { 1005, 292, 182, 62 } },
        { "feedbackModeCaption", { 179, 349, 70, 24 }, { 1113, 269, 70, 24 } },
        { "feedbackModeBox", { 179, 372, 70, 25 }, { 1113, 292, 70, 25 } },
        { "freezeCaption", { 289, 262, 72, 24 }, { 1005, 365, 72, 24 } },
        { "freezeBox", { 289, 285, 72, 25 }, { 1005, 388, 72, 25 } },
        { "freezeModeCaption", { 396, 262, 72, 24 }, { 1112, 365, 72, 24 } },
        { "freezeModeBox", { 396, 285, 72, 25 }, { 1112, 388, 72, 25 } },
        { "modulationCaption", { 272, 324, 216, 24 }, { 1005, 440, 182, 24 } },
        { "modMixKnob", { 287, 364, 42, 42 }, { 1004, 480, 42, 42 } },
        { "modMixCaption", { 268, 404, 80, 24 }, { 985, 520, 80, 24 } },
        { "modDepthKnob", { 359, 364, 42, 42 }, { 1076, 480, 42, 42 } },
        { "modDepthCaption", { 340, 404, 80, 24 }, { 1057, 520, 80, 24 } },
        { "modFreqKnob", { 431, 364, 42, 42 }, { 1148, 480, 42, 42 } },
        { "modFreqCaption", { 412, 404, 80, 24 }, { 1129, 520, 80, 24 } },
        { "limiterCaption", { 604, 334, 96, 24 }, { 1002, 569, 96, 24 } },
        { "masterCaption", { 699, 334, 96, 24 }, { 1097, 569, 96, 24 } },
        { "thresholdKnob", { 631, 364, 42, 42 }, { 1029, 600, 42, 42 } },
        { "thresholdCaption", { 612, 404, 80, 24 }, { 1010, 640, 80, 24 } },
        { "masterMixKnob", { 726, 364, 42, 42 }, { 1124, 600, 42, 42 } },
        { "masterMixCaption", { 707, 404, 80, 24 }, { 1105, 640, 80, 24 } },
        { "zoomButton", { 982, 418, 30, 30 }, { 1182, 678, 30, 30 } },
        { "mixLockButton", { 744, 261, 60, 20 }, { 1140, 91, 60, 20 } },
        { "background", { 0, 0, 1024, 460 }, { 0, 0, 1224, 720 } },
        { "content", { 0, 0, 1024, 460 }, { 0, 0, 1224, 720 } },
    };

    /** Opens the editor on a processor in the given view; checks every row. */
    void checkLayout (TarvexAudioProcessorEditor& editor, bool compact, int selectedRack)
    {
        SCOPED_TRACE (juce::String (compact ? "compact" : "full") + " view, rack " + juce::String (selectedRack));

        EXPECT_EQ (editor.getWidth(), compact ? 1024 : 1224);
        EXPECT_EQ (editor.getHeight(), compact ? 460 : 720);

        for (const auto& row : layoutTable)
        {
            SCOPED_TRACE (row.part);
            auto* part = editor.findPart (row.part);
            // The rest of the row dereferences the pointer, so an unknown name ends the whole
            // check here. ASSERT leaves only this function; the calling test carries on.
            ASSERT_NE (part, nullptr);
            const auto expected = compact ? row.compact : row.full;

            if (expected == notShown)
            {
                // Only the visibility counts for a hidden part. Its bounds are left free, so the
                // editor may keep old ones.
                EXPECT_FALSE (part->isVisible());
                continue;
            }

            // The preset panel shows only while open; its place is set all the same.
            if (juce::String (row.part) != "PresetManagerView")
            {
                EXPECT_TRUE (part->isVisible());
            }

            EXPECT_EQ (part->getBounds(), expected);
        }

        // The racks and their labels: all three in the full view, the selected one in the compact view.
        for (int r = 0; r < 3; ++r)
        {
            SCOPED_TRACE ("rack " + juce::String (r));
            auto& rack = *editor.findPart ("rackViews" + juce::String (r));
            auto& label = *editor.findPart ("insertLabelImages" + juce::String (r));
            // In the compact view this is true for one rack only, which matters because all three
            // then have the same bounds and would cover each other.
            const bool shown = ! compact || r == selectedRack;

            EXPECT_EQ (rack.isVisible(), shown);
            // Enablement must follow visibility, so a hidden rack does not stay enabled behind the
            // shown one.
            EXPECT_EQ (rack.isEnabled(), shown);
            EXPECT_EQ (label.isVisible(), shown);
            EXPECT_EQ (label.isEnabled(), shown);
            // Racks repeat every 240 pixels but labels every 245, so the two need separate
            // formulas: for rack 2 in the full view the rack starts at 12 + 480 = 492 and its
            // label at 19 + 490 = 509, level with socketImages2.
            EXPECT_EQ (rack.getBounds(), compact ? R (42, 12, 1070, 259) : R (42, 12 + 240 * r, 1070, 259));
            EXPECT_EQ (label.getBounds(), compact ? R (12, 19, labelW, labelH) : R (12, 19 + 245 * r, labelW, labelH));
        }

        if (compact)
        {
            // Checked only here because the stepper is hidden in the full view.
            EXPECT_EQ (editor.getStepper().getIndex(), selectedRack);
        }

        // Derived places: the warning above SYNC and the connector line between the freeze boxes.
        EXPECT_EQ (editor.getDelayWarningLabel().getBounds(), compact ? R (169, 232, 90, 30) : R (1103, 142, 90, 30));
        // The line runs from the right edge of freezeBox to the left edge of freezeModeBox, 12
        // pixels below their top. Compact: 289 + 72 = 361 to 396 at 285 + 12 = 297. Full: 1005 +
        // 72 = 1077 to 1112 at 388 + 12 = 400. Moving either box in the table means changing these
        // numbers too.
        auto& drawings = *static_cast<BackgroundDrawings*> (editor.findPart ("backgroundDrawings"));
        EXPECT_EQ (drawings.line, compact ? juce::Line<float> (361.0f, 297.0f, 396.0f, 297.0f)
                                          : juce::Line<float> (1077.0f, 400.0f, 1112.0f, 400.0f));
    }
}

// The parameter is the display scale to force. Only the TEST_P cases use this class; the plain
// TEST cases below merely share its name, and the parameterised ones register under the Scales
// prefix, so the two groups do not clash.
class EditorLayout : public ::testing::TestWithParam<float>
{
};

TEST_P (EditorLayout, EveryPartInBothViewsAndForEachRack)
{
    // Forced before the editor exists, so its constructor already sees the scale, and declared
    // first so that it outlives the editor.
    ScopedForcedDisplayScale scale (GetParam());
    TarvexAudioProcessor processor;

    for (int compact = 0; compact < 2; ++compact)
    {
        for (int rack = 0; rack < 3; ++rack)
        {
            // Both settings are written before the editor is built, and a new editor is made for
            // each of the six combinations. This tests what the constructor reads, not a later
            // switch.
            processor.compactView = compact;
            processor.selectedRack = rack;
            TarvexAudioProcessorEditor editor (processor);
            checkLayout (editor, compact == 1, rack);
        }
    }
}

TEST_P (EditorLayout, ImagesLoadAtTheScaleAndKeepTheirLogicalSize)
{
    ScopedForcedDisplayScale scale (GetParam());
    TarvexAudioProcessor processor;
    TarvexAudioProcessorEditor editor (processor);
    const bool doubleSize = GetParam() > 1.0f;

    for (const char* name : { "productLogo", "makerLogo", "sectionOverlay", "socketImages1", "insertLabelImages2", "background" })
    {
        SCOPED_TRACE (name);
        // The cast is unchecked, so the list above may name only parts that really are VMImage
        // objects.
        auto& image = static_cast<VMImage&> (*editor.findPart (name));
        ASSERT_TRUE (image.getImage().isValid());
        EXPECT_EQ (isDoubleSizeImage (image.getImage()), doubleSize);
    }

    EXPECT_EQ (isDoubleSizeImage (editor.getZoomButton().images[0]), doubleSize);
    EXPECT_EQ (isDoubleSizeImage (*editor.getGlobalKnob (ParameterLayout::mix).getImage()), doubleSize);
}

// Each TEST_P case runs twice, once per scale. 1.0 expects single-size images and 2.0 double-size
// ones, as the test above derives with its comparison against 1.0.
INSTANTIATE_TEST_SUITE_P (Scales, EditorLayout, ::testing::Values (1.0f, 2.0f));

TEST (EditorLayout, ZoomButtonSwitchesTheViewAndWritesTheSetting)
{
    TarvexAudioProcessor processor;
    processor.compactView = 1;
    processor.selectedRack = 2;
    TarvexAudioProcessorEditor editor (processor);
    // Attached after the editor is built, so only what the clicks cause can be recorded. The empty
    // list at the end shows that switching the view reaches the host as no event.
    RecordingHost host (processor);

    checkLayout (editor, true, 2);
    EXPECT_TRUE (editor.getZoomButton().toggleState);

    clickCentre (editor.getZoomButton());
    // The selected rack must survive the switch: rack 2 is passed again here, and after the way
    // back the stepper index is compared with it.
    checkLayout (editor, false, 2);
    EXPECT_EQ (processor.compactView.load(), 0);

    clickCentre (editor.getZoomButton());
    checkLayout (editor, true, 2);
    EXPECT_EQ (processor.compactView.load(), 1);
    EXPECT_TRUE (host.events.empty());
}

namespace
{
    /** Counts the editor's size changes, as a host's window sees them. */
    struct SizeWatcher : private juce::ComponentListener
    {
        explicit SizeWatcher (juce::Component& c) : component (c) { component.addComponentListener (this); }
        // The listener is removed through the stored reference, so the watched component has to
        // outlive the watcher. The tests declare the watcher after the editor for that reason.
        ~SizeWatcher() override { component.removeComponentListener (this); }

        // A pure move leaves the count alone; only a change of width or height adds one.
        void componentMovedOrResized (juce::Component&, bool, bool wasResized) override { resizes += wasResized ? 1 : 0; }

        juce::Component& component;
        int resizes = 0;
    };
}

// In these cases the full view shows exactly when the width is at least 1224 and the height at
// least 720, whatever was chosen. So 1300 x 800 shows the full view even with compact chosen,
// while 1224 x 719 and 1223 x 720, one pixel short on one side, show the compact one.
TEST (EditorLayout, TheViewShownIsTheOneTheSizeFromTheHostHolds)
{
    struct Case
    {
        int chosenCompact, width, height;
        bool compactShown;
    };

    // The chosen view's own size, a host that keeps the other view's size,
    // and sizes of neither view.
    const Case cases[] = {
        { 0, 1224, 720, false }, { 1, 1024, 460, true },
        { 0, 1024, 460, true }, { 1, 1224, 720, false },
        { 0, 1300, 800, false }, { 1, 1300, 800, false },
        { 0, 1224, 719, true }, { 0, 1223, 720, true }, { 0, 900, 400, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("chosen " + juce::String (c.chosenCompact ? "compact" : "full") + ", host's size "
                      + juce::String (c.width) + " x " + juce::String (c.height));
        TarvexAudioProcessor processor;
        processor.compactView = c.chosenCompact;
        processor.selectedRack = 2;
        TarvexAudioProcessorEditor editor (processor);
        RecordingHost host (processor);

        // Plays the host's part by imposing a size. The watcher is created afterwards, so this
        // resize is not counted and the expected total of zero covers the editor's own doing
        // alone.
        editor.setSize (c.width, c.height);
        SizeWatcher watcher (editor);

        // Several ticks, so that an editor trying to get back to the chosen view's size, even
        // after a delay of a few ticks, would be caught by the watcher.
        for (int tick = 0; tick < 5; ++tick)
            editor.timerCallback();

        EXPECT_EQ (editor.isCompactViewShown(), c.compactShown);
        EXPECT_EQ (editor.getZoomButton().toggleState, c.compactShown);
        EXPECT_EQ (editor.getStepper().isVisible(), c.compactShown);
        EXPECT_EQ (editor.getRackView (0).isVisible(), ! c.compactShown);
        // The button keeps its distance from the bottom right corner at any size. 1024 - 42 = 982
        // and 460 - 42 = 418 give the table's compact place; at 1300 x 800 it sits at (1258, 758).
        EXPECT_EQ (editor.getZoomButton().getBounds(), juce::Rectangle<int> (c.width - 42, c.height - 42, 30, 30));

        // The table holds places for the two exact view sizes only, so just the first four cases
        // can be compared with it.
        if (c.width == (c.compactShown ? 1024 : 1224) && c.height == (c.compactShown ? 460 : 720))
            checkLayout (editor, c.compactShown, 2);

        // The editor keeps the host's size and the choice stays what it was.
        EXPECT_EQ (watcher.resizes, 0);
        EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (c.width, c.height));
        // isCompactView reports the choice, while isCompactViewShown above reports what fits. They
        // differ when the host's size belongs to the other view, as with full chosen at 1024 x
        // 460.
        EXPECT_EQ (editor.isCompactView(), c.chosenCompact == 1);
        EXPECT_EQ (processor.compactView.load(), c.chosenCompact);
        EXPECT_TRUE (host.events.empty());
    }
}

TEST (EditorLayout, InAHostThatKeepsItsSizeTheZoomButtonAsksOnceAndShowsWhatFits)
{
    for (const int startCompact : { 0, 1 })
    {
        SCOPED_TRACE (startCompact ? "from the compact view" : "from the full view");
        TarvexAudioProcessor processor;
        processor.compactView = startCompact;
        TarvexAudioProcessorEditor editor (processor);
        // Copied before the click, because the click itself changes the editor's bounds.
        const auto kept = editor.getBounds();
        SizeWatcher watcher (editor);

        // The button asks for the other view; the host puts its size back.
        clickCentre (editor.getZoomButton());
        // The resize has to happen within the click, without waiting for a timer tick.
        EXPECT_EQ (watcher.resizes, 1);
        EXPECT_EQ (processor.compactView.load(), 1 - startCompact);
        editor.setSize (kept.getWidth(), kept.getHeight());

        for (int tick = 0; tick < 5; ++tick)
            editor.timerCallback();

        // One resize came from the button and one from the host's answer. A third would mean that
        // a tick asked again, and editor and host could then keep resizing against each other.
        EXPECT_EQ (watcher.resizes, 2);
        checkLayout (editor, startCompact == 1, 1);
        EXPECT_EQ (editor.getZoomButton().toggleState, startCompact == 1);

        // The choice stays as the user made it, for the next time the window opens.
        EXPECT_EQ (processor.compactView.load(), 1 - startCompact);
        // Saving the state and loading it into a second processor stands for closing and reopening
        // the session. It must carry the user's choice, not the view that happened to fit.
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        TarvexAudioProcessor reopened;
        reopened.setStateInformation (state.getData(), (int) state.getSize());
        EXPECT_EQ (reopened.compactView.load(), 1 - startCompact);

        // Pressed again, it asks once more for the view other than the one shown.
        clickCentre (editor.getZoomButton());
        // Starting from full, the choice is already 1 while the full view is shown. The button
        // must work from the shown view and ask for compact again; flipping the stored choice
        // would give 0 and request the size already in place.
        EXPECT_EQ (processor.compactView.load(), 1 - startCompact);
        EXPECT_EQ (watcher.resizes, 3);
        EXPECT_EQ (editor.isCompactViewShown(), startCompact == 0);
    }
}

TEST (EditorLayout, ViewSwitchKeepsTheStackingOrder)
{
    TarvexAudioProcessor processor;
    TarvexAudioProcessorEditor editor (processor);
    auto& content = editor.getContent();

    // JUCE keeps children in stacking order, back to front, so comparing the pointer lists reveals
    // any part that was raised or lowered.
    auto order = [&content]
    {
        juce::Array<juce::Component*> children;

        for (auto* c : content.getChildren())
            children.add (c);

        return children;
    };

    const auto before = order();
    clickCentre (editor.getZoomButton());
    // The first zoom click leads to the compact view, where the stepper is shown. Changing the
    // rack there covers that path as well before the return to the full view.
    click (editor.getStepper().getStepButton (0), { 5, 5 });
    clickCentre (editor.getZoomButton());
    EXPECT_EQ (order(), before);
}

TEST (EditorLayout, TheStepperTakesClicksOverTheRacksEmptyRightPart)
{
    TarvexAudioProcessor processor;
    processor.compactView = 1;
    TarvexAudioProcessorEditor editor (processor);
    // getComponentAt finds nothing in an invisible component, so the editor has to be made visible
    // for the hit tests.
    editor.setVisible (true);
    auto& stepper = editor.getStepper();

    // The compact rack spans x 42 to 1112 and y 12 to 271, so it overlaps the stepper at (987, 49,
    // 25, 142). The two points lie 9 pixels inside the stepper's top and bottom ends and must
    // reach its buttons all the same.
    EXPECT_EQ (editor.getComponentAt (999, 58), &stepper.getStepButton (0));
    EXPECT_EQ (editor.getComponentAt (999, 182), &stepper.getStepButton (1));

    // Right of the last slot and below the slots the rack view lets clicks through.
    auto* belowRack = editor.getComponentAt (300, 12 + 230);
    // The point (300, 242) is still within the rack's bounds, so neither the rack view nor one of
    // its children may claim it. Rack 1 is the one shown because a new processor selects it.
    EXPECT_FALSE (editor.getRackView (1).isParentOf (belowRack));
    EXPECT_NE (belowRack, &editor.getRackView (1));
}

TEST (EditorLayout, TheStepperSelectsTheShownRack)
{
    TarvexAudioProcessor processor;
    processor.compactView = 1;
    processor.selectedRack = 1;
    TarvexAudioProcessorEditor editor (processor);
    auto& stepper = editor.getStepper();

    // Button 1 steps up by one, from 1 to 2, and button 0 steps down by one, so two clicks are
    // needed to get back to 0.
    click (stepper.getStepButton (1), { 5, 5 });
    EXPECT_EQ (processor.selectedRack.load(), 2);
    checkLayout (editor, true, 2);

    click (stepper.getStepButton (0), { 5, 5 });
    click (stepper.getStepButton (0), { 5, 5 });
    EXPECT_EQ (processor.selectedRack.load(), 0);
    checkLayout (editor, true, 0);
}

TEST (EditorLayout, AScaleChangeReloadsEveryImageAndKeepsTheLayout)
{
    TarvexAudioProcessor processor;
    TarvexAudioProcessorEditor editor (processor);
    // The reference is fetched once and used throughout: a reload has to replace the image inside
    // the component, not the component itself.
    auto& logo = static_cast<VMImage&> (*editor.findPart ("productLogo"));
    EXPECT_FALSE (isDoubleSizeImage (logo.getImage()));

    {
        ScopedForcedDisplayScale scale (2.0f);
        // The new scale is picked up on a timer tick, with no resize or other call needed.
        editor.timerCallback();

        EXPECT_TRUE (isDoubleSizeImage (logo.getImage()));
        EXPECT_TRUE (isDoubleSizeImage (editor.getZoomButton().images[1]));
        EXPECT_TRUE (isDoubleSizeImage (*editor.getGlobalKnob (ParameterLayout::modulationMix).getImage()));
        checkLayout (editor, false, 1);
    }

    // The forced scale ended with the block above, so this tick has to go back to the single-size
    // images.
    editor.timerCallback();
    EXPECT_FALSE (isDoubleSizeImage (logo.getImage()));
    EXPECT_FALSE (isDoubleSizeImage (editor.getZoomButton().images[1]));
    checkLayout (editor, false, 1);
}

TEST (EditorLayout, TheHostsContentScaleLoadsTheDoubleSizeImages)
{
    TarvexAudioProcessor processor;
    // Fills slot 0 of rack 0, so the reload also runs with a unit in place.
    processor.setSlotType (0, 0, 13, false);
    TarvexAudioProcessorEditor editor (processor);
    auto& logo = static_cast<VMImage&> (*editor.findPart ("productLogo"));

    // A host on a scaled screen sets the editor's scale factor (a transform).
    editor.setScaleFactor (2.0f);
    editor.timerCallback();

    EXPECT_TRUE (isDoubleSizeImage (logo.getImage()));
    EXPECT_TRUE (isDoubleSizeImage (editor.getZoomButton().images[0]));
    // The scale factor is a transform and leaves the logical size alone: the width stays 1224, not
    // 2448, and only the images get more pixels.
    EXPECT_EQ (editor.getWidth(), 1224);
    EXPECT_EQ (logo.getBounds(), juce::Rectangle<int> (1019, 17, 158, 52));
}

TEST (EditorLayout, TheRacksShowTheProcessorsUnitsFromTheStart)
{
    TarvexAudioProcessor processor;
    processor.setSlotType (2, 1, 13, false);
    TarvexAudioProcessorEditor editor (processor);
    // No timer tick comes first, so the constructor itself must take over the units. The next
    // check makes sure that the slot also built a view of that type, beyond the rack knowing the
    // number.
    EXPECT_EQ (editor.getRackView (2).getUnitType (1), 13);
    EXPECT_EQ (editor.getRackView (2).getSlot (1)->getUnitView()->getUnitType(), 13);
}

TEST (EditorLayout, StartingTextsOfTheToggleBoxes)
{
    TarvexAudioProcessor processor;
    setParameter (processor, ParameterLayout::freezeMode, 0.0f);
    setParameter (processor, ParameterLayout::feedbackMode, 0.0f);
    TarvexAudioProcessorEditor editor (processor);
    editor.timerCallback();

    EXPECT_EQ (editor.getFreezeModeBox().getText(), "PRE");
    EXPECT_EQ (editor.getFeedbackModeBox().getText(), "NORM");

    // Changes the parameters while the editor is open; the boxes take the new texts on the next
    // tick.
    setParameter (processor, ParameterLayout::freezeMode, 1.0f);
    setParameter (processor, ParameterLayout::feedbackMode, 1.0f);
    editor.timerCallback();
    EXPECT_EQ (editor.getFreezeModeBox().getText(), "POST");
    EXPECT_EQ (editor.getFeedbackModeBox().getText(), "DIRECT");
}

TEST (EditorLayout, TheFreezeModeBoxNamesTheHostsValue)
{
    TarvexAudioProcessor processor;
    TarvexAudioProcessorEditor editor (processor);
    const auto& row = *ParameterSpec::forIndex (ParameterLayout::freezeMode);

    // The parameter's own text, as the host and the read-out name its value.
    const std::pair<float, const char*> cases[] = { { 0.0f, "PRE" }, { 0.49f, "PRE" }, { 0.5f, "POST" }, { 1.0f, "POST" } };

    // The text changes at 0.5: 0.49 still reads PRE and 0.5 already reads POST.
    for (const auto& [value, text] : cases)
    {
        setParameter (processor, ParameterLayout::freezeMode, value);
        editor.timerCallback();
        EXPECT_EQ (editor.getFreezeModeBox().getText(), TarvexAudioProcessorEditor::formatGlobalValueText (row, row.denormalise (value)).toUpperCase()) << value;
        // Compared with fixed text as well, since the check above would still pass if the box and
        // the formatter were wrong in the same way.
        EXPECT_EQ (editor.getFreezeModeBox().getText(), text) << value;
    }
}

TEST (EditorLayout, OutOfRangeViewSettingsFromAStateAreClamped)
{
    TarvexAudioProcessor processor;
    processor.compactView = 1;
    processor.selectedRack = 7;
    TarvexAudioProcessorEditor editor (processor);
    // The constructor clamps 7 to the last rack, 2. The second half checks the timer path, where
    // -3 becomes 0 in an editor that is already open.
    EXPECT_EQ (editor.getSelectedRack(), 2);

    processor.selectedRack = -3;
    editor.timerCallback();
    EXPECT_EQ (editor.getSelectedRack(), 0);
    checkLayout (editor, true, 0);
}
