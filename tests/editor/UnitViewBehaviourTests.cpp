/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    What the unit views do: reports of their controls to the listeners,
    bypass, double-click to default, value texts (synced, the Pitcher's
    Range-dependent Pitch) and the Filter's stepped Orders knob.
*/

#include "PeerMouse.h"
#include "UnitViewTestSupport.h"

#include "fx/FXRack.h"
#include "fx/FXUCompressor.h"
#include "fx/FXUPanner.h"
#include "fx/UnitValueTexts.h"
#include "dsp/TempoDivision.h"
#include "widgets/HorizontalSwitch.h"
#include "widgets/OnOffKnob.h"

#include <cmath>

using namespace UnitViewTestSupport;

namespace
{
    // Expected write entries are built here, so the tests spell the float through one juce::String
    // conversion instead of typing its digits. changed (4, 1.0f) is compared with a recorded event
    // for control 4.
    juce::String changed (int index, float value)
    {
        return "changed " + juce::String (index) + " " + juce::String (value);
    }

    // The entry is dereferenced without a null check, so index must lie in 0 .. getNumControls() -
    // 1. Switches give false, which is how the double-click test skips them.
    bool isKnob (const TarvexInsertView& view, int index)
    {
        const int kind = view.getControlEntry (index)->kind;
        return kind == TarvexInsertView::smallKnob || kind == TarvexInsertView::bigKnob;
    }

    /** What the host must see of a double-click on control i: every gesture
        closed before the next opens, no write outside one, no value written
        twice in a row, and the default written once, alone in the last gesture. */
    void expectADoubleClickToTheDefault (const juce::StringArray& events, int i, float d)
    {
        // Only these two texts open and close a gesture. Whatever else is recorded falls into the
        // write branch below, even a gesture event that carries another control's index.
        const juce::String began ("began " + juce::String (i)), ended ("ended " + juce::String (i));
        bool open = false;
        // Kept across gesture boundaries on purpose of the check: a value that ends one gesture
        // and is repeated as the first write of the next also counts as written twice.
        juce::String lastWrite;

        for (const auto& e : events)
        {
            if (e == began)
            {
                EXPECT_FALSE (open) << "nested gesture";
                open = true;
            }
            else if (e == ended)
            {
                EXPECT_TRUE (open) << "end without begin";
                open = false;
            }
            else
            {
                EXPECT_TRUE (open) << "write outside a gesture: " << e;
                EXPECT_NE (e, lastWrite) << "written twice";
                lastWrite = e;
            }
        }

        EXPECT_FALSE (open);
        // The three lookups below need at least three events. A failed ASSERT leaves only this
        // helper, so the calling test goes on with its next statement.
        ASSERT_GE (events.size(), 3);
        EXPECT_EQ (juce::StringArray (events.getReference (events.size() - 3), events.getReference (events.size() - 2),
                                      events.getReference (events.size() - 1)),
                   juce::StringArray (began, changed (i, d), ended));
        // indexOf finds the first match, so this fails if the default was already written earlier.
        // With two empty click gestures before the last one there are 7 events, and the default
        // must first appear at index 5.
        EXPECT_EQ (events.indexOf (changed (i, d)), events.size() - 2);
    }
}

//==============================================================================
TEST (UnitViewBehaviour, BypassDisablesEveryControlAndUnbypassEnablesThem)
{
    // Type 0 takes part here, while the double-click test starts at type 1.
    for (int type = 0; type < numFXTypes; ++type)
    {
        SCOPED_TRACE (getFXTypeName (type));
        auto view = makeView (type);
        EXPECT_FALSE (view->isBypassed());

        view->setBypassed (true);
        EXPECT_TRUE (view->isBypassed());

        for (int i = 0; i < view->getNumControls(); ++i)
            EXPECT_FALSE (view->getControl (i)->isEnabled()) << "control " << i;

        // Bypassing twice must not count up: the single setBypassed (false) below has to enable
        // every control again.
        view->setBypassed (true);
        EXPECT_TRUE (view->isBypassed());

        view->setBypassed (false);
        EXPECT_FALSE (view->isBypassed());

        for (int i = 0; i < view->getNumControls(); ++i)
            EXPECT_TRUE (view->getControl (i)->isEnabled()) << "control " << i;
    }
}

// The opposite order to the test above: the bypass state is set before the unit arrives, so it has
// to be carried over to the controls instead of being pushed to controls that already exist.
TEST (UnitViewBehaviour, ControlsBuiltWhileBypassedStartDisabled)
{
    FXUDelayView view;
    view.setUnitType (fxDelay);
    view.setBypassed (true);
    // Must stay after setBypassed (true); the other way round this would only repeat the previous
    // test. The test keeps no pointer to the new unit.
    view.setUnit (createFXUnit (fxDelay));

    for (int i = 0; i < view.getNumControls(); ++i)
        EXPECT_FALSE (view.getControl (i)->isEnabled());
}

// Runs over every knob of the types from 1 up. The rules for the event sequence are in
// expectADoubleClickToTheDefault; this test supplies the start value and checks where the view
// ends up.
TEST (UnitViewBehaviour, DoubleClickReturnsEveryKnobToTheUnitsDefaultInsideOneGesture)
{
    for (int type = 1; type < numFXTypes; ++type)
    {
        SCOPED_TRACE (getFXTypeName (type));
        auto view = makeView (type);
        // A second unit, separate from the one in the view, gives the expected defaults, so
        // changes made through the view cannot alter them.
        std::unique_ptr<FXUnit> reference (createFXUnit (type));
        RecordingListener listener;
        listener.expectedView = view.get();
        view->addListener (&listener);

        for (int i = 0; i < view->getNumControls(); ++i)
        {
            if (! isKnob (*view, i))
                continue;

            const float d = reference->getDefaultValue (i);
            EXPECT_EQ (view->getDefaultValue (i), d);

            // Starts at least 0.4 away from the default, so that going back is a real change: a
            // default of 0.5 starts from 0.1, one of 0.49 from 0.9. Starting on the default could
            // leave no write to observe.
            view->setValue (i, d < 0.5f ? 0.9f : 0.1f);
            // Drops the events of the previous knob, so the helper sees this double-click alone.
            listener.events.clear();

            auto* knob = view->getControl (i);
            PeerMouse::doubleClick (*knob, knob->getLocalBounds().getCentre().toFloat());

            // Built after the double-click, so that a failure in the checks below prints the full
            // list of events.
            SCOPED_TRACE ("knob " + juce::String (i) + ": " + listener.events.joinIntoString (", "));
            expectADoubleClickToTheDefault (listener.events, i, d);
            EXPECT_EQ (view->getValue (i), d);
        }

        // The listener is declared after the view and so is destroyed before it. It has to be
        // taken off first, or the view would be left with a pointer to a dead object.
        view->removeListener (&listener);
    }
}

// The click is made by calling the switch's mouse handlers directly. One press and release must
// give exactly three events, with the write between the two ends of the gesture.
TEST (UnitViewBehaviour, AClickOnASwitchIsReportedAsOneGestureWithItsValue)
{
    auto view = makeView (fxDelay);
    RecordingListener listener;
    listener.expectedView = view.get();
    view->addListener (&listener);

    auto* sync = view->getControl (4);
    // The click toggles, so the expected 1 holds only if the switch starts at 0.
    ASSERT_EQ (view->getValue (4), 0.0f);

    sync->mouseDown (mouseEventAtCentre (*sync));
    sync->mouseUp (mouseEventAtCentre (*sync));

    EXPECT_EQ (listener.events, juce::StringArray ("began 4", changed (4, 1.0f), "ended 4"));
    EXPECT_EQ (view->getValue (4), 1.0f);
    view->removeListener (&listener);
}

TEST (UnitViewBehaviour, ListenersAreCalledLastAddedFirstAndMayLeaveDuringACall)
{
    auto view = makeView (fxBooster);
    juce::StringArray log;
    RecordingListener first, second;
    first.onEvent = [&] { log.add ("first"); };
    second.onEvent = [&] { log.add ("second"); };
    view->addListener (&first);
    view->addListener (&second);

    // The view's own callback is called directly, as if control 0 had reported a write. Both
    // listeners must log it, the later one first.
    view->valueChanged (view->getControl (0), 0, 0.25f);
    EXPECT_EQ (log, juce::StringArray ("second", "first"));

    // The second listener removes the first during its call: the first is skipped.
    log.clear();
    // Walking from the last added to the first means that the first listener is still waiting when
    // it is removed. A walk over a copy of the list would call it anyway and log "first" too.
    second.onEvent = [&] { log.add ("second"); view->removeListener (&first); };
    view->gestureBegan (view->getControl (1), 1);
    EXPECT_EQ (log, juce::StringArray ("second"));
    // Only the log was cleared, not the recorded events: entry 0 is still the write from above,
    // and entry 1 is this gesture.
    EXPECT_EQ (second.events[1], "began 1");

    // The first listener has already been removed inside the callback, so only this one is left to
    // take off.
    view->removeListener (&second);
}

TEST (UnitViewBehaviour, HostValuesAreShownWithoutReportsAndOutsideIndicesDoNothing)
{
    auto view = makeView (fxChorus);
    RecordingListener listener;
    view->addListener (&listener);

    // 0.75 has an exact float form, so the view and the control can both be compared for equality.
    view->setValue (1, 0.75f);
    EXPECT_EQ (view->getValue (1), 0.75f);
    EXPECT_EQ (view->getControl (1)->getValue(), 0.75f);

    // Indices -1 and 4 lie just outside the Chorus's controls. Writing to them has no effect and
    // reading them gives 0.
    view->setValue (-1, 0.5f);
    view->setValue (4, 0.5f);
    EXPECT_EQ (view->getValue (-1), 0.0f);
    EXPECT_EQ (view->getValue (4), 0.0f);
    // Covers all the setValue calls above, the valid one included: values set from the host side
    // must not be sent back as user changes.
    EXPECT_TRUE (listener.events.isEmpty());
    view->removeListener (&listener);
}

//==============================================================================
TEST (UnitViewBehaviour, ValueTextsAreTheUnitValueTexts)
{
    const float values[] { 0.0f, 0.1f, 0.333f, 0.5f, 0.9f, 1.0f };

    for (int type = 0; type < numFXTypes; ++type)
    {
        SCOPED_TRACE (getFXTypeName (type));
        auto view = makeView (type);
        std::unique_ptr<FXUnit> reference (createFXUnit (type));

        for (int i = 0; i < view->getNumControls(); ++i)
        {
            // Parameter 0 of the Pitcher is left out because its text depends on the Range knob as
            // well as on the value; ThePitchTextFollowsTheRangeKnobWithoutChangingThePitch covers
            // it.
            const bool ownText = (type == fxPitcher && i == 0);

            if (ownText)
                continue;

            for (float v : values)
                EXPECT_EQ (view->getValueText (i, v), formatUnitValueText (type, reference.get(), i, v)) << i << " at " << v;
        }

        // An index past the controls gives an empty text for each type.
        EXPECT_EQ (view->getValueText (6, 0.5f), juce::String());
    }
}

TEST (UnitViewBehaviour, HostTextsFollowTheReducedDriveOfTheLoopRack)
{
    auto view = makeView (fxDistortion);
    // With the flag true the shown drive is a tenth of the plain one: 0.5 reads 5 % instead of 50
    // %.
    EXPECT_EQ (view->getHostValueText (0, 0.5f, true), "5 %");
    EXPECT_EQ (view->getHostValueText (0, 0.5f, false), "50 %");

    // getHostValueText is given its value, whereas getCurrentValueText takes the one stored in the
    // view, so 0.8 has to be set first.
    view->setValue (0, 0.8f);
    EXPECT_EQ (view->getCurrentValueText (0, true), "8 %");
    EXPECT_EQ (view->getCurrentValueText (0, false), "80 %");
}

TEST (UnitViewBehaviour, TheBaseViewShowsTheDisplayValueAndLabel)
{
    // Without a unit there is nothing to ask, so the text is empty and the default is 0.
    FXUnitView view;
    EXPECT_EQ (view.getValueText (0, 0.5f), juce::String());
    EXPECT_EQ (view.getDefaultValue (0), 0.0f);

    view.setUnitType (fxChorus);
    view.setUnit (createFXUnit (fxChorus));
    std::unique_ptr<FXUnit> reference (createFXUnit (fxChorus));

    // The base view joins the unit's display value and its label with one space, without the
    // per-type formatting of formatUnitValueText.
    EXPECT_EQ (view.getValueText (0, 0.5f), juce::String (reference->toDisplayValue (0, 0.5f)) + " " + reference->getParameterLabel (0));
    EXPECT_EQ (view.getDefaultValue (1), reference->getDefaultValue (1));
    // The base view builds no controls even when it has a unit, so the value reads 0 and the
    // control is null.
    EXPECT_EQ (view.getValue (0), 0.0f);
    EXPECT_EQ (view.getControl (0), nullptr);
}

//==============================================================================
namespace
{
    // One row for each view with a Sync switch: syncedIndex is the parameter whose text changes,
    // syncIndex the switch, and unsyncedIndex a parameter that must keep its unit text.
    struct SyncCase
    {
        int type, syncedIndex, syncIndex;
        // Compared character by character, so the trailing space in "16th " counts. In "4th t" and
        // "1 bar ." a mark follows that space.
        const char* textAt0;
        const char* textAtHalf;
        const char* textAt1;
        int unsyncedIndex;
    };

    const SyncCase syncCases[] {
        { fxPanner, 1, 3, "16th ", "4th ", "1 bar ", 0 },
        { fxDelay, 0, 4, "16th ", "4th ", "1 bar ", 1 },
        { fxTremolo, 1, 4, "64th ", "4th t", "1 bar .", 0 },
    };
}

TEST (UnitViewBehaviour, ASyncedParameterNamesItsDivisionWhileTheSyncSwitchIsOn)
{
    for (const auto& c : syncCases)
    {
        SCOPED_TRACE (getFXTypeName (c.type));
        auto view = makeView (c.type);
        // Points into the object that view owns, so it must not be deleted or used after view is
        // gone.
        auto* syncable = dynamic_cast<TarvexSyncableView*> (view.get());
        ASSERT_NE (syncable, nullptr);
        std::unique_ptr<FXUnit> reference (createFXUnit (c.type));

        EXPECT_FALSE (syncable->isParameterSynced (c.syncedIndex));
        // While the switch is off, even the synced parameter reads as its plain unit text.
        EXPECT_EQ (view->getValueText (c.syncedIndex, 0.5f), formatUnitValueText (c.type, reference.get(), c.syncedIndex, 0.5f));

        // The user flips the Sync switch: the text follows at once.
        auto* sync = view->getControl (c.syncIndex);
        // Goes through the mouse handlers, not setValue, so that the path of a user's change is
        // tested; setValue is tried at the end of the loop.
        sync->mouseDown (mouseEventAtCentre (*sync));
        sync->mouseUp (mouseEventAtCentre (*sync));
        ASSERT_EQ (view->getValue (c.syncIndex), 1.0f);

        EXPECT_TRUE (syncable->isParameterSynced (c.syncedIndex));
        EXPECT_FALSE (syncable->isParameterSynced (c.unsyncedIndex));
        EXPECT_EQ (view->getValueText (c.syncedIndex, 0.0f), c.textAt0);
        EXPECT_EQ (view->getValueText (c.syncedIndex, 0.5f), c.textAtHalf);
        EXPECT_EQ (view->getValueText (c.syncedIndex, 1.0f), c.textAt1);
        EXPECT_EQ (view->getValueText (c.unsyncedIndex, 0.5f), formatUnitValueText (c.type, reference.get(), c.unsyncedIndex, 0.5f));

        // The tempo plays no part in the text.
        syncable->setBPM (87.0);
        EXPECT_EQ (syncable->getBPM(), 87.0);
        EXPECT_EQ (view->getValueText (c.syncedIndex, 0.5f), c.textAtHalf);

        // The host side switches it off again.
        view->setValue (c.syncIndex, 0.49f);
        // The switch counts as on from 0.5 upwards: 0.49 is off, and 0.5 exactly is on.
        EXPECT_FALSE (syncable->isParameterSynced (c.syncedIndex));
        view->setValue (c.syncIndex, 0.5f);
        EXPECT_TRUE (syncable->isParameterSynced (c.syncedIndex));
    }
}

// Compares two separate computations: the view's text for a value, and the rate that a real rack
// gives its Panner for the same value. It keeps the names on screen in step with what is heard.
TEST (UnitViewBehaviour, TheSyncedTextNamesTheDivisionTheRackPlaysForEveryValue)
{
    // The Panner in a rack at 60 BPM runs at (factor) Hz; the factor names the division.
    auto view = makeView (fxPanner);
    // The view needs its own Sync switch on; it has no connection to the rack, whose switch is set
    // in values[3] below.
    view->setValue (3, 1.0f);

    FXRack rack;
    rack.setSampleRate (48000.0f);
    rack.makeBuffers (0, fxPanner);
    rack.setUnitType (0, fxPanner, false);
    auto* panner = dynamic_cast<FXUPanner*> (rack.getCurrentUnit (0));
    ASSERT_NE (panner, nullptr);

    // One flat array: the unit parameters come first, with room for one value per slot behind
    // them. Zero-initialised, so only the two entries set below differ from 0.
    float values[FXRack::unitParameterCount + FXRack::slotCount] {};
    values[3] = 1.0f; // Sync of slot 0

    // Counting in whole steps keeps rounding errors from adding up and reaches both ends: step 0
    // gives 0, step 500 gives 0.5 and step 1000 gives 1.
    for (int step = 0; step <= 1000; ++step)
    {
        const float v = (float) step * 0.001f;
        values[1] = v;
        rack.applyBlockParameters (values, 60.0, 48000.0, -1.0);
        rack.applyBlockParameters (values, 60.0, 48000.0, -1.0);

        const double hz = (double) panner->getRateHz();
        int nearest = 0;

        // Takes the closest factor instead of an equal one, since the rate comes back as a float
        // and the factors are compared as doubles. Index 0 is the starting guess, and on a tie the
        // lower index stays.
        for (int d = 1; d < TempoDivision::numDivisions; ++d)
            if (std::abs (TempoDivision::factorOfIndex (d) - hz) < std::abs (TempoDivision::factorOfIndex (nearest) - hz))
                nearest = d;

        // An ASSERT, so the first wrong value ends the test instead of printing up to 1001
        // failures.
        ASSERT_EQ (view->getValueText (1, v), TempoDivision::fromIndex (nearest).getName()) << "value " << v;
    }
}

//==============================================================================
TEST (UnitViewBehaviour, ThePitchTextFollowsTheRangeKnobWithoutChangingThePitch)
{
    // The formula below reduces to c * (2 * pitch - 1). Range 0.5 gives c = 0.525, so pitch 1
    // reads 52.50 %; range 0 still leaves c = 0.05, hence 5.00 %; pitch 0.5 reads 0.00 % at any
    // range.
    struct Case
    {
        float range, pitch;
        const char* text;
    };

    // offset = ((1 - c) / 2 + c * pitch) * 2 - 1 with c = 0.95 range + 0.05
    const Case cases[] {
        { 1.0f, 1.0f, "100.00 %" },
        { 1.0f, 0.75f, "50.00 %" },
        { 1.0f, 0.0f, "-100.00 %" },
        { 0.0f, 1.0f, "5.00 %" },
        { 0.0f, 0.0f, "-5.00 %" },
        { 0.5f, 0.5f, "0.00 %" },
        { 0.5f, 1.0f, "52.50 %" },
    };

    auto view = makeView (fxPitcher);
    // A stored pitch that differs from every pitch in the table, so the check at the end of the
    // loop shows that neither the Range changes nor the text queries overwrite it.
    view->setValue (0, 0.8f);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.range) + " " + juce::String (c.pitch));
        view->setValue (2, c.range);
        EXPECT_EQ (view->getValueText (0, c.pitch), c.text);
        EXPECT_EQ (view->getHostValueText (0, c.pitch, false), c.text);
        EXPECT_EQ (view->getValue (0), 0.8f);
    }

    // The Range knob's own text and the Gain's are the unit texts.
    std::unique_ptr<FXUnit> reference (createFXUnit (fxPitcher));
    EXPECT_EQ (view->getValueText (2, 0.5f), formatUnitValueText (fxPitcher, reference.get(), 2, 0.5f));
    EXPECT_EQ (view->getValueText (1, 0.5f), formatUnitValueText (fxPitcher, reference.get(), 1, 0.5f));

    // At full range c is 1, so the stored pitch of 0.8 reads 2 * 0.8 - 1 = 0.6, that is 60.00 %.
    view->setValue (2, 1.0f);
    EXPECT_EQ (view->getCurrentValueText (0, false), "60.00 %");
}

TEST (UnitViewBehaviour, TheFiltersOrdersKnobSnapsDownToItsFourSlopesOnRelease)
{
    auto view = makeView (fxFilter);
    auto* orders = dynamic_cast<VMImageKnob*> (view->getControl (3));
    ASSERT_NE (orders, nullptr);
    EXPECT_EQ (orders->steps, 4);

    // The other three controls must not be stepped. A control that is not a VMImageKnob makes the
    // cast null and counts as 0 steps.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (dynamic_cast<VMImageKnob*> (view->getControl (i)) != nullptr
                       ? dynamic_cast<VMImageKnob*> (view->getControl (i))->steps : 0, 0) << i;

    RecordingListener listener;
    view->addListener (&listener);
    // 0.5 lies between the steps 1/3 and 2/3: a value set from the host side is not snapped, so
    // the drag starts from exactly here.
    view->setValue (3, 0.5f);

    // Up by 10 px: +0.075 (a 42 px knob counts as 60 px), then cut down to 1/3 on release.
    orders->mouseDown (mouseEventAt (*orders, { 21.0f, 21.0f }));
    orders->mouseDrag (mouseEventAt (*orders, { 21.0f, 11.0f }));
    orders->mouseUp (mouseEventAt (*orders, { 21.0f, 11.0f }));

    ASSERT_EQ (listener.events.size(), 4);
    EXPECT_EQ (listener.events[0], "began 3");
    // Only the leading digits are compared, because the dragged value is a float sum that may not
    // print as exactly 0.575.
    EXPECT_TRUE (listener.events[1].startsWith ("changed 3 0.57"));
    // The snapped value is a second write within the same gesture, before its end, so the host
    // receives the final value as part of the drag.
    EXPECT_EQ (listener.events[2], changed (3, 1.0f / 3.0f));
    EXPECT_EQ (listener.events[3], "ended 3");
    EXPECT_FLOAT_EQ (view->getValue (3), 1.0f / 3.0f);
    EXPECT_EQ (view->getValueText (3, view->getValue (3)), "24 dB/oct");
    view->removeListener (&listener);
}

TEST (UnitViewBehaviour, TheCompressorsTypeSwitchAgreesWithTheUnit)
{
    // Value 0 (handle at the right end) runs the short times: "FAST" stands on the right.
    auto view = makeView (fxCompressor);
    // A reference into the view's control entry, valid only as long as the view keeps that entry.
    const auto& labels = view->getControlEntry (2)->labels;

    EXPECT_EQ (labels[1]->getText(), FXUCompressor::getTypeStateName (FXUCompressor::typeFast));
    EXPECT_EQ (labels[0]->getText(), FXUCompressor::getTypeStateName (FXUCompressor::typeSlow));
    // Checks the geometry as well as the words: label 1 starts beyond the switch's right edge, and
    // label 0 ends before its left edge.
    EXPECT_GT (labels[1]->getX(), view->getControl (2)->getRight());
    EXPECT_LT (labels[0]->getRight(), view->getControl (2)->getX());
    // The control index varies along with the position here. Positions 0 and 1 give the same texts
    // as in the table of the next test, which asks with index 2.
    EXPECT_EQ (view->getSwitchText (0, 0), "FAST");
    EXPECT_EQ (view->getSwitchText (1, 1), "SLOW");
    EXPECT_EQ (view->getSwitchText (2, 2), "");
}

TEST (UnitViewBehaviour, SwitchTextsByPositionAndTheirDefaults)
{
    // positions holds the expected text for switch positions 0, 1 and 2. An empty string stands
    // for a position the switch lacks, and a row of three empty ones for a knob.
    struct Case
    {
        int type, index;
        const char* positions[3];
    };

    const Case cases[] {
        { fxChorus, 0, { "OFF", "ON", "" } },
        { fxPanner, 2, { "SINE", "SQUARE", "" } },
        { fxPanner, 3, { "OFF", "ON", "" } },
        { fxPanner, 0, { "", "", "" } },
        { fxDelay, 4, { "OFF", "ON", "" } },
        { fxFilter, 2, { "HPF", "BPF", "LPF" } },
        { fxFilter, 0, { "", "", "" } },
        { fxStereoid, 2, { "RIGHT", "LEFT", "" } },
        { fxStereoid, 3, { "OFF", "ON", "" } },
        { fxCompressor, 2, { "FAST", "SLOW", "" } },
    };

    for (const auto& c : cases)
    {
        auto view = makeView (c.type);

        for (int p = 0; p < 3; ++p)
            EXPECT_EQ (view->getSwitchText (c.index, p), c.positions[p]) << getFXTypeName (c.type) << " " << c.index << " " << p;

        // Positions just outside 0 .. 2 must give an empty text for knobs and switches alike.
        EXPECT_EQ (view->getSwitchText (c.index, -1), "");
        EXPECT_EQ (view->getSwitchText (c.index, 3), "");
    }
}

//==============================================================================
TEST (UnitViewBehaviour, JUCEsMouseSourceDeliversADoubleClickAfterTheSecondRelease)
{
    // The order every control sees: down, up, down, up, then the double-click.
    struct Recorder : public juce::Component
    {
        // Each handler notes the click count next to its name, so the recorded list shows both the
        // order of the calls and which click each belongs to.
        void mouseDown (const juce::MouseEvent& e) override { add ("down", e); }
        void mouseUp (const juce::MouseEvent& e) override { add ("up", e); }
        void mouseDoubleClick (const juce::MouseEvent& e) override { add ("double", e); }
        void add (const char* what, const juce::MouseEvent& e) { calls.add (what + juce::String (" ") + juce::String (e.getNumberOfClicks())); }
        juce::StringArray calls;
    };

    Recorder recorder;
    recorder.setBounds (0, 0, 42, 42);
    // Sent through the same helper as the double-clicks on the knobs, so this test pins down the
    // sequence that those tests rely on.
    PeerMouse::doubleClick (recorder, { 21.0f, 21.0f });
    EXPECT_EQ (recorder.calls, juce::StringArray ("down 1", "up 1", "down 2", "up 2", "double 2"));
}

// Stricter than the test over all knobs, which allows writes in the earlier gestures: here the
// whole list of seven events is fixed for one knob.
TEST (UnitViewBehaviour, ADoubleClickAsTheMouseDeliversItEndsEveryGestureItBegins)
{
    auto view = makeView (fxBooster);
    RecordingListener listener;
    view->addListener (&listener);

    std::unique_ptr<FXUnit> reference (createFXUnit (fxBooster));
    const float d = reference->getDefaultValue (0);
    view->setValue (0, 0.9f);

    // Each click is a gesture without a write; the double-click after the second release is one of its own.
    auto* knob = view->getControl (0);
    PeerMouse::doubleClick (*knob, knob->getLocalBounds().getCentre().toFloat());

    EXPECT_EQ (listener.events, juce::StringArray ("began 0", "ended 0", "began 0", "ended 0", "began 0", changed (0, d), "ended 0"));
    EXPECT_EQ (view->getValue (0), d);
    view->removeListener (&listener);
}

// Bypassing must close the open gesture itself. The later drag must write nothing, and the release
// must not send a second end, which would leave the host with an end that has no begin.
TEST (UnitViewBehaviour, BypassingDuringAPressEndsItsGestureOnce)
{
    auto view = makeView (fxChorus);
    RecordingListener listener;
    view->addListener (&listener);

    auto* knob = view->getControl (1);
    knob->mouseDown (mouseEventAt (*knob, { 30.0f, 30.0f }));
    view->setBypassed (true);
    knob->mouseDrag (mouseEventAt (*knob, { 30.0f, 10.0f }));
    knob->mouseUp (mouseEventAt (*knob, { 30.0f, 10.0f }));

    EXPECT_EQ (listener.events, juce::StringArray ("began 1", "ended 1"));
    view->removeListener (&listener);
}

TEST (UnitViewBehaviour, ImagesFollowTheScaleTheyAreLoadedAt)
{
    auto view = makeView (fxFilter);

    // Gives false for a control that is not an OnOffKnob, so a true result confirms the type as
    // well as the image size.
    auto knobImageIsDouble = [&] (int index)
    {
        const auto* knob = dynamic_cast<OnOffKnob*> (view->getControl (index));
        return knob != nullptr && isDoubleSizeImage (*knob->getImage());
    };

    {
        // The forced scale lasts until the end of this block and must be in place before
        // reloadImages, which picks the image size by it.
        ScopedForcedDisplayScale scale (2.0f);
        view->reloadImages();
        EXPECT_TRUE (isDoubleSizeImage (view->getShadowImage (TarvexInsertView::smallKnob)));
        EXPECT_TRUE (isDoubleSizeImage (view->getShadowImage (TarvexInsertView::bigKnob)));
        EXPECT_TRUE (knobImageIsDouble (0));
        EXPECT_TRUE (knobImageIsDouble (3));
    }

    {
        ScopedForcedDisplayScale scale (1.0f);
        // Reloading has to work downwards too: the double-size images from the block above must be
        // replaced by single-size ones.
        view->reloadImages();
        EXPECT_FALSE (isDoubleSizeImage (view->getShadowImage (TarvexInsertView::smallKnob)));
        EXPECT_FALSE (isDoubleSizeImage (view->getShadowImage (TarvexInsertView::bigKnob)));
        EXPECT_FALSE (knobImageIsDouble (0));
        EXPECT_EQ (view->getShadowImage (TarvexInsertView::smallKnob).getWidth(), 77);
        EXPECT_EQ (view->getShadowImage (TarvexInsertView::bigKnob).getWidth(), 137);
    }

    // A paint at scale 2 takes the double-size shadows on its own.
    {
        // Relies on the block before it, which left single-size shadows loaded. There is no
        // reloadImages here, so the switch to double size must come from the painting.
        ScopedForcedDisplayScale scale (2.0f);
        // The snapshot is made only to force a paint at scale 2; its image is not looked at.
        juce::ignoreUnused (view->createComponentSnapshot (view->getLocalBounds(), true, 2.0f));
        EXPECT_TRUE (isDoubleSizeImage (view->getShadowImage (TarvexInsertView::smallKnob)));
    }
}
