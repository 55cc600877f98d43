/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "EditorTestsFixture.h"

#include <editor/FXRackView.h>
#include <fx/FXCatalog.h>

using namespace EditorTests;

namespace
{
    /** Records the rack events; a swap as the two slots' indices at the time it is reported. */
    struct RackRecorder : public FXRackView::Listener
    {
        void rackSlotUnitChanged (FXRackView*, FXRackSlotView* slot, bool changed) override
        {
            log.add ("unit " + juce::String (slot->getSlotIndex()) + (changed ? " changed" : ""));
        }

        void rackSlotsSwapped (FXRackView*, FXRackSlotView* a, FXRackSlotView* b) override
        {
            swaps.push_back ({ a->getSlotIndex(), b->getSlotIndex() });
            swappedTypes.push_back ({ a->getUnitType(), b->getUnitType() });
        }

        void rackParameterChanged (int rack, int f, float v, FXUnitView*) override
        {
            log.add ("value " + juce::String (rack) + " " + juce::String (f) + " " + juce::String (v));
        }

        void rackGestureBegan (int rack, int f, FXUnitView*) override { log.add ("begin " + juce::String (rack) + " " + juce::String (f)); }
        void rackGestureEnded (int rack, int f) override { log.add ("end " + juce::String (rack) + " " + juce::String (f)); }

        std::vector<std::pair<int, int>> swaps;
        std::vector<std::pair<int, int>> swappedTypes;
        juce::StringArray log;
    };

    /** A rack view at the size the editor gives it, with a different unit in each slot. */
    struct RackFixture
    {
        RackFixture() : rack (juce::Image())
        {
            rack.setBounds (42, 12, 1070, 259);
            rack.setRackIndex (1);

            for (int i = 0; i < 4; ++i)
                rack.setSlotUnitType (types[(size_t) i], i);

            rack.addListener (&recorder);
        }

        std::vector<int> order() const
        {
            std::vector<int> result;

            for (int i = 0; i < 4; ++i)
                result.push_back (rack.getUnitType (i));

            return result;
        }

        std::array<int, 4> types { fxChorus, fxDelay, fxReverb, fxBooster };
        FXRackView rack;
        RackRecorder recorder;
    };
}

TEST (RackView, DropsAsATable)
{
    struct Row
    {
        int from;
        int dropX; // the dragged slot's left edge at the release
        std::vector<std::pair<int, int>> swaps;
        std::vector<int> finalPositions; // by the original positions of the slots
    };

    const Row rows[] = {
        { 0, 400, { { 0, 1 }, { 1, 2 } }, { 1, 2, 0, 3 } },      // covers position 2 only
        { 3, 50, { { 3, 2 }, { 2, 1 }, { 1, 0 } }, { 3, 0, 1, 2 } }, // covers position 0
        { 0, 340, { { 0, 1 } }, { 1, 0, 2, 3 } },                // covers 1 and 2: the first wins
        { 1, 231 + 60, {}, { 0, 1, 2, 3 } },                     // covers nothing but itself
        { 2, 563, {}, { 0, 1, 2, 3 } },                          // overlap with position 3 of 129 px: under half
        { 2, 564, { { 2, 3 } }, { 0, 1, 3, 2 } },                // 130 px: over half of 259
        { 1, 811, { { 1, 2 }, { 2, 3 } }, { 0, 2, 3, 1 } },      // pushed against the right end
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE ("from " + juce::String (row.from) + " to x " + juce::String (row.dropX));
        RackFixture f;
        const float startX = (float) (231 * row.from + 100);
        drag (f.rack, { startX, 100 }, { startX + (float) (row.dropX - 231 * row.from), 100 });

        // With a display the slots glide to their places (headless they jump): check where they come to rest.
        f.rack.finishSlotAnimations();

        EXPECT_EQ (f.recorder.swaps, row.swaps);

        std::vector<int> expectedTypes;

        for (int original : row.finalPositions)
            expectedTypes.push_back (f.types[(size_t) original]);

        EXPECT_EQ (f.order(), expectedTypes);

        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ (f.rack.getSlot (i)->getSlotIndex(), i);
            EXPECT_EQ (f.rack.getSlot (i)->getBounds(), juce::Rectangle<int> (231 * i, 0, 259, 259));
            EXPECT_EQ (f.rack.getSlot (i)->getAlpha(), 1.0f);
            EXPECT_TRUE (f.rack.getSlot (i)->isVisible());
        }

        EXPECT_EQ (f.rack.getDraggedSlot(), nullptr);
        EXPECT_EQ (f.rack.getDropHighlight().getParentComponent(), nullptr);
    }
}

TEST (RackView, EachSwapIsReportedBeforeItIsMade)
{
    RackFixture f;
    drag (f.rack, { 331, 100 }, { 331 + 400, 100 });

    // Slot 1 (Delay) travels right: it meets Reverb, then Booster.
    const std::vector<std::pair<int, int>> types { { fxDelay, fxReverb }, { fxDelay, fxBooster } };
    EXPECT_EQ (f.recorder.swappedTypes, types);
}

TEST (RackView, LiftedSlotShowsCoverAndDropHighlightBehindIt)
{
    RackFixture f;
    auto& rack = f.rack;
    auto* lifted = rack.getSlot (0);

    rack.mouseDown (mouseAt (rack, { 100, 100 }));
    EXPECT_EQ (rack.getDraggedSlot(), lifted);
    EXPECT_EQ (lifted->getShadow().offset, juce::Point<int> (4, 5));
    EXPECT_EQ (rack.getChildren().getLast(), lifted);

    // Not yet over another place: no highlight.
    rack.mouseDrag (mouseAt (rack, { 150, 100 }, { 100, 100 }));
    EXPECT_EQ (rack.getDropHighlight().getParentComponent(), nullptr);

    // Over position 1: it dims, and the highlight marks that place right behind the lifted slot.
    rack.mouseDrag (mouseAt (rack, { 330, 100 }, { 100, 100 }));
    EXPECT_EQ (lifted->getX(), 230);
    EXPECT_EQ (rack.getSlot (1)->getAlpha(), 0.8f);
    EXPECT_EQ (rack.getSlot (2)->getAlpha(), 1.0f);
    EXPECT_EQ (lifted->getAlpha(), 1.0f);
    ASSERT_EQ (rack.getDropHighlight().getParentComponent(), &rack);
    EXPECT_TRUE (rack.getDropHighlight().isVisible());
    EXPECT_EQ (rack.getDropHighlight().getBounds(), juce::Rectangle<int> (231, 0, 225, 215));
    const int highlightAt = rack.getIndexOfChildComponent (&rack.getDropHighlight());
    EXPECT_EQ (highlightAt + 1, rack.getIndexOfChildComponent (lifted));

    // Kept inside the rack view.
    rack.mouseDrag (mouseAt (rack, { 5000, 400 }, { 100, 100 }));
    EXPECT_EQ (lifted->getBounds(), juce::Rectangle<int> (1070 - 259, 0, 259, 259));

    rack.mouseUp (mouseAt (rack, { 5000, 400 }, { 100, 100 }, 1, {}));
    EXPECT_EQ (lifted->getShadow().offset, juce::Point<int> (0, 0));
    EXPECT_EQ (rack.getSlot (3), lifted);
}

TEST (RackView, HitTestOfTheOverlappingStrip)
{
    RackFixture f;
    auto& rack = f.rack;

    EXPECT_TRUE (rack.hitTest (693 + 225, 100));
    EXPECT_FALSE (rack.hitTest (693 + 226, 100)); // right of the last slot: not the rack's
    EXPECT_FALSE (rack.hitTest (1000, 10));
    EXPECT_TRUE (rack.hitTest (100, 215));
    EXPECT_FALSE (rack.hitTest (100, 216)); // below the slots' area

    // The 6 px strip between a slot's area and the next slot starts no drag.
    for (int x : { 225, 228, 230 })
    {
        rack.mouseDown (mouseAt (rack, { (float) x, 100 }));
        EXPECT_EQ (rack.getDraggedSlot(), nullptr) << x;
        rack.mouseUp (mouseAt (rack, { (float) x, 100 }, { (float) x, 100 }, 1, {}));
    }

    rack.mouseDown (mouseAt (rack, { 231, 100 }));
    EXPECT_EQ (rack.getDraggedSlot(), rack.getSlot (1));
    rack.mouseUp (mouseAt (rack, { 231, 100 }, { 231, 100 }, 1, {}));
    EXPECT_TRUE (f.recorder.swaps.empty());
}

TEST (RackView, PressesBetweenTheControlsPickTheSlotUp)
{
    RackFixture f;
    auto& rack = f.rack;
    rack.setVisible (true);
    auto& slot = *rack.getSlot (1);
    const int x = slot.getX();

    // The move symbol, the header strip and the empty area between the controls belong to the rack view.
    for (auto point : { juce::Point<int> (x + 200, 203), juce::Point<int> (x + 20, 30), juce::Point<int> (x + 10, 150) })
        EXPECT_EQ (rack.getComponentAt (point), &rack) << point.toString();

    // The controls, the chooser and the bypass switch take their own presses.
    auto* control = slot.getUnitView()->getControl (0);
    const auto onControl = rack.getLocalPoint (control, control->getLocalBounds().getCentre());
    EXPECT_EQ (rack.getComponentAt (onControl), control);
    auto* onChooser = rack.getComponentAt (x + 100, 16);
    EXPECT_TRUE (onChooser == &slot.getUnitChooser() || slot.getUnitChooser().isParentOf (onChooser));
    EXPECT_EQ (rack.getComponentAt (x + 26, 17), &slot.getBypassSwitch());
}

TEST (RackView, SlotEventsAreNumberedRackWide)
{
    RackFixture f;
    auto& slot = *f.rack.getSlot (2);
    auto* view = slot.getUnitView();

    slot.unitGestureBegan (view, 3);
    slot.unitValueChanged (view, 3, 0.25f);
    slot.unitGestureEnded (view, 3);
    slot.gestureBegan (&slot.getBypassSwitch(), 0);
    slot.valueChanged (&slot.getBypassSwitch(), 0, 0.0f);
    slot.gestureEnded (&slot.getBypassSwitch(), 0);

    EXPECT_EQ (f.recorder.log, juce::StringArray ({ "begin 1 15", "value 1 15 0.25", "end 1 15",
                                                    "begin 1 26", "value 1 26 1", "end 1 26" }));
}

TEST (RackView, HostValuesReachTheSlots)
{
    RackFixture f;
    f.rack.setParameterValue (6 * 1 + 0, 0.3f); // Delay's first parameter
    EXPECT_FLOAT_EQ (f.rack.getSlot (1)->getParameterValue (0), 0.3f);

    // A bypass counts as on above 0.5, as the rack applies it.
    for (const auto& [v, bypassed] : { std::pair<float, bool> { 0.49f, false }, { 0.5f, false }, { 0.51f, true }, { 1.0f, true }, { 0.0f, false } })
    {
        f.rack.setParameterValue (24 + 3, v);
        EXPECT_EQ (f.rack.getSlot (3)->isBypassed(), bypassed) << v;
        EXPECT_EQ (f.rack.getSlot (3)->getBypassSwitch().getValue(), bypassed ? 0.0f : 1.0f) << v;
    }

    EXPECT_TRUE (f.recorder.log.isEmpty());
}

TEST (RackView, TextsAndControlPositions)
{
    RackFixture f;
    auto* view = f.rack.getSlot (1)->getUnitView();
    auto* control = view->getControl (1);
    ASSERT_NE (control, nullptr);

    const auto position = f.rack.getControlPosition (6 + 1);
    EXPECT_EQ (position, juce::Point<float> ((float) (42 + 231 + view->getX() + control->getX()) + (float) control->getWidth() * 0.5f,
                                             (float) (12 + view->getY() + control->getY())));

    // The bypass has no control: the unit view's corner, and no text.
    EXPECT_EQ (f.rack.getControlPosition (24 + 1), juce::Point<float> ((float) (42 + 231 + view->getX()), (float) (12 + view->getY())));
    EXPECT_EQ (f.rack.getValueText (24 + 1, 1.0f, false), juce::String());
    EXPECT_EQ (f.rack.getValueText (6 + 1, 0.5f, false), view->getHostValueText (1, 0.5f, false));
    EXPECT_EQ (f.rack.getParameterText (6 + 1, false), view->getCurrentValueText (1, false));
}
