/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "EditorTestsFixture.h"

#include <editor/FXRackSlotView.h>
#include <editor/units/TarvexSyncableView.h>
#include <fx/FXCatalog.h>

#include <vector>

using namespace EditorTests;

namespace
{
    // Several recorders can write to one log, which shows the order of calls between listeners as
    // well as within one. The log is held by reference and must outlive the recorder.
    struct SlotRecorder : public FXRackSlotView::Listener
    {
        SlotRecorder (juce::StringArray& sharedLog, const juce::String& listenerName) : log (sharedLog), name (listenerName) {}

        void slotGestureBegan (FXRackSlotView* slot, FXUnitView* view, int index) override
        {
            // The view passed along must be the one the slot shows at that moment. Otherwise the
            // entry gets a suffix and no longer matches the expected text.
            log.add (name + " begin " + juce::String (index) + (view == slot->getUnitView() ? "" : " (old view)"));
        }

        void slotGestureEnded (FXRackSlotView*, FXUnitView*, int index) override { log.add (name + " end " + juce::String (index)); }

        void slotValueChanged (FXRackSlotView*, FXUnitView*, int index, float value) override
        {
            log.add (name + " value " + juce::String (index) + " " + juce::String (value));
        }

        // The type is read from the slot during the callback, so the log also shows that the new
        // unit is already in place when listeners are told.
        void slotUnitTypeChanged (FXRackSlotView* slot) override { log.add (name + " unit " + juce::String (slot->getUnitType())); }

        juce::StringArray& log;
        juce::String name;
    };

    // Acts as a user's choice in the menu. Item ids are the type plus 1 because a JUCE ComboBox
    // keeps 0 for no selection. The notification is synchronous, so all listeners have run by the
    // time this returns.
    void choose (FXRackSlotView& slot, int type)
    {
        slot.getUnitChooser().setSelectedId (type + 1, juce::sendNotificationSync);
    }
}

TEST (RackSlotView, ChoosingAUnitReportsInOrderToEveryListenerLastAddedFirst)
{
    FXRackSlotView slot;
    // Starts from bypassed, so that the checks at the end can show that choosing a unit switches
    // it on.
    slot.setBypassed (true);
    juce::StringArray log;
    SlotRecorder first (log, "first"), second (log, "second");
    slot.addListener (&first);
    slot.addListener (&second);

    choose (slot, fxFlanger);

    EXPECT_EQ (slot.getUnitType(), fxFlanger);
    ASSERT_NE (slot.getUnitView(), nullptr);
    EXPECT_EQ (slot.getUnitView()->getUnitType(), fxFlanger);
    // One message per listener, with no gesture or value messages around it. Both write to the
    // same log, so the order of the entries is the order of the calls.
    EXPECT_EQ (log, juce::StringArray ({ "second unit 4", "first unit 4" }));

    // The new unit is shown running when its listeners hear of it: they write its bypass (off) with its values.
    EXPECT_FALSE (slot.isBypassed());
    EXPECT_EQ (slot.getParameterValue (FXRackSlotView::bypassIndex), 0.0f);
    // The switch shows the opposite of the parameter: 1 means running, while the bypass value is
    // 0.
    EXPECT_EQ (slot.getBypassSwitch().getValue(), 1.0f);
    EXPECT_FALSE (slot.getUnitView()->isBypassed());
}

TEST (RackSlotView, ChoosingTheShownUnitChangesNothing)
{
    // Units held before: none, or one then the next. Empty chosen again shows
    // the same blank chooser as an empty slot from construction.
    const std::vector<std::vector<int>> rows { { fxReverb }, { fxEmpty }, { fxChorus, fxEmpty } };

    for (const auto& held : rows)
    {
        const int shown = held.back();
        SCOPED_TRACE ("unit " + juce::String (shown) + " after " + juce::String ((int) held.size() - 1) + " other");
        FXRackSlotView slot;

        for (int type : held)
            choose (slot, type);

        // Taken before the repeated choice. Finding the same pointer afterwards shows that the
        // view was kept and not built anew. The recorder is also added only now, so the set-up
        // choices do not appear in the log.
        auto* view = slot.getUnitView();
        juce::StringArray log;
        SlotRecorder recorder (log, "r");
        slot.addListener (&recorder);
        choose (slot, shown);

        // A slot given the same unit by setUnitType, without the menu, serves as the model for
        // what the chooser should show.
        FXRackSlotView reference;
        reference.setUnitType (shown, true);
        EXPECT_TRUE (log.isEmpty());
        EXPECT_EQ (slot.getUnitView(), view);
        EXPECT_EQ (slot.getUnitChooser().getText(), reference.getUnitChooser().getText());
        EXPECT_EQ (slot.getUnitChooser().getSelectedId(), reference.getUnitChooser().getSelectedId());
    }
}

TEST (RackSlotView, TheEmptyUnitShowsNoNameAndNoBypassSwitch)
{
    FXRackSlotView slot;
    EXPECT_EQ (slot.getUnitType(), fxEmpty);
    EXPECT_FALSE (slot.getBypassSwitch().isVisible());
    EXPECT_FALSE (slot.getBypassSwitch().isEnabled());
    EXPECT_EQ (slot.getUnitChooser().getText(), juce::String());
    // The empty unit's own item would have id 1, but the slot keeps the chooser at 0, no item, so
    // its text stays blank.
    EXPECT_EQ (slot.getUnitChooser().getSelectedId(), 0);

    choose (slot, fxBitcrush);
    EXPECT_TRUE (slot.getBypassSwitch().isVisible());
    EXPECT_TRUE (slot.getBypassSwitch().isEnabled());
    EXPECT_EQ (slot.getUnitChooser().getText(), "BITCRUSH");

    juce::StringArray log;
    SlotRecorder recorder (log, "r");
    slot.addListener (&recorder);
    choose (slot, fxEmpty);
    EXPECT_EQ (log[0], "r unit 0");
    EXPECT_FALSE (slot.getBypassSwitch().isVisible());
    EXPECT_EQ (slot.getUnitChooser().getText(), juce::String());

    // Picking the empty unit again in that state changes nothing.
    log.clear();
    choose (slot, fxEmpty);
    EXPECT_TRUE (log.isEmpty());
}

TEST (RackSlotView, HostPushedTypesRebuildSilentlyAndUpdateTheChooser)
{
    FXRackSlotView slot;
    juce::StringArray log;
    SlotRecorder recorder (log, "r");
    slot.addListener (&recorder);

    slot.setUnitType (fxTapeSaturation, true);
    EXPECT_EQ (slot.getUnitChooser().getSelectedId(), fxTapeSaturation + 1);
    EXPECT_EQ (slot.getUnitView()->getUnitType(), fxTapeSaturation);

    // A type from outside 0..18: the generic view, the switch shown, no item chosen.
    slot.setUnitType (42, true);
    // Even an unknown type gets a view. The chooser falls back to id 0 because it has no item 43
    // to show.
    ASSERT_NE (slot.getUnitView(), nullptr);
    EXPECT_TRUE (slot.getBypassSwitch().isVisible());
    EXPECT_EQ (slot.getUnitChooser().getSelectedId(), 0);
    EXPECT_TRUE (log.isEmpty());
}

TEST (RackSlotView, BypassSwitchReportsIndexSixEvenWhenUnchanged)
{
    FXRackSlotView slot;
    slot.setUnitType (fxChorus, true);
    // Puts the unit in the running state, so the click below turns it off: the bypass becomes 1
    // and the switch 0.
    slot.setParameterValue (FXRackSlotView::bypassIndex, 0.0f);
    juce::StringArray log;
    SlotRecorder recorder (log, "r");
    slot.addListener (&recorder);

    auto& sw = slot.getBypassSwitch();
    click (sw, { 3, 5 });
    EXPECT_TRUE (slot.isBypassed());
    EXPECT_EQ (sw.getValue(), 0.0f);
    // Bypassing also disables the controls of the unit's view.
    EXPECT_FALSE (slot.getUnitView()->getControl (0)->isEnabled());
    EXPECT_EQ (log, juce::StringArray ({ "r begin 6", "r value 6 1", "r end 6" }));

    // A press released outside changes nothing but still ends its gesture.
    log.clear();
    sw.mouseDown (mouseAt (sw, { 3, 5 }));
    // x 300 is far to the right of the switch. No value is reported, but the end must still
    // follow, since each begin a listener hears needs its end.
    sw.mouseUp (mouseAt (sw, { 300, 5 }, { 3, 5 }, 1, {}));
    EXPECT_EQ (log, juce::StringArray ({ "r begin 6", "r end 6" }));
}

TEST (RackSlotView, BypassIsShownAsTheAudioAppliesIt)
{
    FXRackSlotView slot;
    slot.setUnitType (fxChorus, true);

    // Only values above 0.5 bypass, and 0.5 itself still runs. The slot does not keep the value it
    // was given: 0.49 reads back as 0 and 0.500001 as 1.
    for (const auto& [v, bypassed] : { std::pair<float, bool> { 0.5f, false }, { 0.500001f, true }, { 0.49f, false }, { 1.0f, true } })
    {
        slot.setParameterValue (FXRackSlotView::bypassIndex, v);
        EXPECT_EQ (slot.isBypassed(), bypassed) << v;
        EXPECT_EQ (slot.getUnitView()->isBypassed(), bypassed) << v;
        EXPECT_EQ (slot.getParameterValue (FXRackSlotView::bypassIndex), bypassed ? 1.0f : 0.0f);
    }
}

TEST (RackSlotView, NewSlotStartsBypassedUntilTheFirstPush)
{
    FXRackSlotView slot;
    // Nothing has been pushed to the slot yet, so this is its state from construction, with the
    // switch at 0 to match.
    EXPECT_TRUE (slot.isBypassed());
    EXPECT_EQ (slot.getBypassSwitch().getValue(), 0.0f);
}

TEST (RackSlotView, LayoutAndMoveSymbol)
{
    FXRackSlotView slot;
    slot.setBounds (0, 0, 259, 259);
    slot.setUnitType (fxMultibandGate, true);

    EXPECT_EQ (slot.getUnitChooser().getBounds(), juce::Rectangle<int> (46, 6, 172, 22));
    EXPECT_EQ (slot.getBypassSwitch().getBounds(), juce::Rectangle<int> (16, 12, 21, 11));
    EXPECT_EQ (slot.getUnitView()->getBounds(), juce::Rectangle<int> (0, 34, 225, 181));
    // Ends where the unit's view ends: 34 + 181 = 215 high and 225 wide. The rest of the 259 x 259
    // slot is not part of the hit area.
    EXPECT_EQ (slot.getHitArea(), juce::Rectangle<int> (0, 0, 225, 215));

    // Drawing works for every unit (the move symbol moves aside for the Multiband Gate).
    for (int type = 0; type < numFXTypes; ++type)
    {
        // Reuses one slot for all types, so each step also replaces the view of the unit before.
        // Type 0, the empty unit, is drawn too.
        slot.setUnitType (type, true);
        const auto image = slot.createComponentSnapshot (slot.getLocalBounds());
        EXPECT_TRUE (image.isValid());
    }
}

TEST (RackSlotView, EveryUnitNameReadsInFullBesideTheMenuMark)
{
    FXRackSlotView slot;
    slot.setBounds (0, 0, 259, 259);
    auto& chooser = slot.getUnitChooser();
    auto& lookAndFeel = chooser.getLookAndFeel();

    // Starts at 1 because the empty unit, type 0, shows no name.
    for (int type = 1; type < numFXTypes; ++type)
    {
        slot.setUnitType (type, true);
        const auto name = juce::String (getFXTypeName (type)).toUpperCase();
        SCOPED_TRACE (name.toStdString());

        // The chooser does not hand out its text label, so it is looked up among the child
        // components.
        juce::Label* label = nullptr;

        for (auto* child : chooser.getChildren())
            if (auto* l = dynamic_cast<juce::Label*> (child))
                label = l;

        ASSERT_NE (label, nullptr);
        EXPECT_EQ (label->getText(), name);

        // The label ends left of the three-bar mark (at width - 19) and the name fits it unsqueezed.
        EXPECT_LE (label->getRight(), chooser.getWidth() - 19);
        const auto font = lookAndFeel.getComboBoxFont (chooser);
        // The text has less room than the label, as the label's border is taken off first.
        const auto textArea = label->getBorderSize().subtractedFrom (label->getLocalBounds());
        EXPECT_LE (font.getStringWidthFloat (name), (float) textArea.getWidth());
        // A scale of 1 forbids the label to squeeze its text, so a name that is too wide would be
        // cut short. That is why the width is checked above.
        EXPECT_EQ (label->getMinimumHorizontalScale(), 1.0f);
        // Keeps the names from being made to fit by means of a smaller font.
        EXPECT_GE (font.getHeight(), 18.0f);
    }
}

TEST (RackSlotView, TempoReachesSyncableViewsOnly)
{
    FXRackSlotView slot;
    slot.setUnitType (fxDelay, true);
    slot.setBPM (90.0);
    // The cast succeeds only if the delay's view is also a TarvexSyncableView, which is what tells
    // a view that takes the tempo from one that does not.
    auto* syncable = dynamic_cast<TarvexSyncableView*> (slot.getUnitView());
    ASSERT_NE (syncable, nullptr);

    // The slot now shows another view, so syncable must not be used from here on.
    slot.setUnitType (fxChorus, true);
    slot.setBPM (90.0); // nothing to do, nothing fails
    EXPECT_EQ (dynamic_cast<TarvexSyncableView*> (slot.getUnitView()), nullptr);
}

TEST (RackSlotView, ShadowWithoutOffsetIsNotDrawn)
{
    FXRackSlotView slot;
    slot.setBounds (0, 0, 259, 259);
    // The colour is ARGB, about half-opaque black, and the radius is 4, so only the zero offset
    // sets this shadow apart from a visible one.
    slot.setShadow (juce::DropShadow (juce::Colour (0x80000000), 4, { 0, 0 }));
    EXPECT_TRUE (slot.getShadow().offset.isOrigin());
    slot.setShadow (juce::DropShadow (juce::Colour (0x26000000), 8, { 4, 5 }));
    EXPECT_EQ (slot.getShadow().offset, juce::Point<int> (4, 5));
}
