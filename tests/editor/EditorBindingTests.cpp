/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "EditorTestsFixture.h"
#include "PeerMouse.h"
#include "PresetManagerTestSupport.h"

#include <dsp/TempoDivision.h>
#include <fx/FXCatalog.h>
#include <processor/ParameterSpec.h>

using namespace EditorTests;

namespace
{
    /** The editor open on a processor whose racks are empty and whose values the test sets. */
    struct BindingFixture : public EditorFixture
    {
        // Members are built before this body runs, host included, so whatever the set-up reports
        // may already be recorded. Tests that compare events therefore clear the host after their
        // own set-up.
        BindingFixture()
        {
            for (int r = 0; r < 3; ++r)
                for (int s = 0; s < 4; ++s)
                    processor.setSlotType (r, s, fxEmpty, false);

            editor->timerCallback();
        }

        // Runs the editor's poll by hand. Values set on the processor reach the editor's controls
        // at a moment the test picks, without waiting for a timer.
        void tick() { editor->timerCallback(); }

        RecordingHost host { processor };
    };

    /** The value box juce::Slider keeps as its child label. */
    juce::Label* valueBoxOf (juce::Slider& slider)
    {
        for (auto* child : slider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label;

        return nullptr;
    }

    /** Types into a slider's value box as a user does: the box opens its text field with
        the shown text selected, the typing replaces it, and Return commits it. */
    void typeInto (juce::Slider& slider, const juce::String& text)
    {
        // The ASSERT macros return from the function they stand in, which has to return void. A
        // failure here ends the typing but not the calling test, whose own checks still run.
        auto* box = valueBoxOf (slider);
        ASSERT_NE (box, nullptr);
        ASSERT_TRUE (box->isEditable());

        {
            // Headless, nothing is on screen to take the keyboard focus: JUCE asserts on
            // that, once for each of the box's two requests, and on nothing else here.
            EditorTestSupport::ExpectAssertions focusNeedsAScreen;
            box->showEditor();
            // An upper bound and not an exact count, because a build without logged assertions
            // reports none.
            EXPECT_LE (focusNeedsAScreen.count(), 2);
        }

        auto* field = box->getCurrentTextEditor();
        ASSERT_NE (field, nullptr);
        // The typed text replaces the old text just because that is selected. Without the
        // selection, "350" would be inserted into "500 ms" and the tests would parse a mixture.
        ASSERT_EQ (field->getHighlightedText(), box->getText());
        field->insertTextAtCaret (text);
        field->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        // Pending messages run before the box is asked again, in case the commit finishes through
        // one. The label owns the text field and drops it on closing, so the field pointer must
        // not be used from here on.
        PresetManagerTests::pumpMessages();
        EXPECT_EQ (box->getCurrentTextEditor(), nullptr);
    }

    /** The value boxes a user can type into, each from a value of its own:
        the time at 500 ms, the synced time at index 13 ("4th ") and the feedback at 100 %. */
    enum class TypedBox
    {
        time,
        synced,
        feedback
    };

    struct TypingFixture : public BindingFixture
    {
        // Sets the tempo first, then Sync, Time and Feedback, then polls once so the slider holds
        // all of them. The events are cleared last, so a test sees what its own typing causes and
        // nothing of the set-up.
        explicit TypingFixture (TypedBox b, double bpm = 120.0)
            : box (b)
        {
            if (bpm != processor.getBpm())
            {
                // One block played at that tempo; the editor's poll passes it to the slider.
                FakePlayHead head;
                // The processor takes the tempo from its play head while it processes a block, so
                // setting the head alone would leave getBpm at its old value. Hence one block of
                // 512 frames is rendered.
                head.bpm = bpm;
                processor.setPlayHead (&head);
                prepare (processor, 48000.0);
                render (processor, { std::vector<float> (512) });
                // The play head is a local of this block. The processor must let go of it before
                // the brace, or it would keep a pointer to a dead object.
                processor.setPlayHead (nullptr);
            }

            setParameter (processor, ParameterLayout::sync, box == TypedBox::synced ? 1.0f : 0.0f);
            // Time is stored normalised, and Sync decides how it is read: 0.65 * 20 is index 13
            // when synced, 0.125 * 4000 is 500 ms when not. Feedback at 0.5 * 200 is 100 %.
            setParameter (processor, ParameterLayout::time, box == TypedBox::synced ? 0.65f : 0.125f);
            setParameter (processor, ParameterLayout::feedback, 0.5f);
            tick();
            host.clear();
        }

        TarvexSlider& slider()
        {
            // Time and synced time share one slider and one parameter. The Sync value set in the
            // constructor is what makes them two different boxes.
            if (box == TypedBox::feedback)
                return editor->getFeedbackSlider();

            return editor->getDelayTimeSlider();
        }

        int parameterIndex() const { return box == TypedBox::feedback ? ParameterLayout::feedback : ParameterLayout::time; }

        /** The slider's value for a normalised parameter value of 1. */
        double span() const
        {
            if (box == TypedBox::time)
                return 4000.0;

            // Synced positions run from 0 to 20, so position 13 is 13 / 20 = 0.65 as a parameter
            // value.
            return box == TypedBox::synced ? 20.0 : 200.0;
        }

        TypedBox box;
    };

    /** Every write of the host events sits inside a gesture of its own parameter. */
    void expectEveryWriteInsideAGesture (const std::vector<HostEvent>& events)
    {
        // Counts open gestures for each parameter separately, since gestures of different
        // parameters may be nested. An end without a begin leaves -1, so a write after the next
        // begin still fails. Gestures left open at the end are not noticed here; gesturesBalanced
        // is asked for that.
        std::array<int, ParameterLayout::numParameters> open {};

        for (const auto& e : events)
        {
            if (e.kind == HostEvent::begin)
                ++open[(size_t) e.index];
            else if (e.kind == HostEvent::end)
                --open[(size_t) e.index];
            else
                EXPECT_GT (open[(size_t) e.index], 0) << "write outside a gesture: " << e;
        }
    }
}

TEST (EditorBindings, KnobDragIsOneGestureWithAWritePerStep)
{
    // Starts at 0.125, which the read-out shows as 0.50 Hz, and drags up by 20 px in four equal
    // steps. The value has to rise in proportion to the distance from the press.
    BindingFixture f;
    setParameter (f.processor, ParameterLayout::modulationFreq, 0.125f);
    f.tick();
    f.host.clear();

    auto& knob = f.editor->getGlobalKnob (ParameterLayout::modulationFreq);
    knob.mouseDown (mouseAt (knob, { 21, 21 }));

    // The read-out: 28 px above the knob, centred on it, with the value's text.
    auto& readout = f.editor->getReadout();
    // 21 is the knob's centre and 32 half of the read-out's width of 64, so its left edge lies at
    // 1137 and its top at 452.
    EXPECT_EQ (readout.getBounds(), juce::Rectangle<int> (1148 + 21 - 32, 480 - 28, 64, 18));
    EXPECT_EQ (readout.getText(), "0.50 Hz");
    EXPECT_TRUE (readout.isShown());

    // The steps end at y = 16, 11, 6 and 1, each measured from the press at 21. The release below
    // is at y = 1 too, so it brings no further movement and no fifth write.
    for (int i = 1; i <= 4; ++i)
        knob.mouseDrag (mouseAt (knob, { 21.0f, 21.0f - 5.0f * (float) i }, { 21, 21 }));

    knob.mouseUp (mouseAt (knob, { 21, 1 }, { 21, 21 }, 1, {}));
    EXPECT_FALSE (readout.isShown());

    // One begin, four values and one end.
    ASSERT_EQ (f.host.events.size(), 6u);
    EXPECT_EQ (f.host.events.front(), beginOf (ParameterLayout::modulationFreq));
    EXPECT_EQ (f.host.events.back(), endOf (ParameterLayout::modulationFreq));

    for (size_t i = 1; i < 5; ++i)
    {
        EXPECT_EQ (f.host.events[i].kind, HostEvent::value);
        EXPECT_EQ (f.host.events[i].index, ParameterLayout::modulationFreq);
        // Each 5 px step adds 0.0375, so the values are 0.1625, 0.2, 0.2375 and 0.275. The
        // tolerance allows for float rounding.
        EXPECT_NEAR (f.host.events[i].v, 0.125f + 0.0375f * (float) i, 1.0e-5f);
    }

    EXPECT_NEAR (getParameter (f.processor, ParameterLayout::modulationFreq), 0.275f, 1.0e-5f);
    EXPECT_TRUE (f.host.gesturesBalanced());
}

TEST (EditorBindings, DoubleClickReturnsAKnobToItsDefaultInAGesture)
{
    struct Row
    {
        int index;
        float normalisedDefault;
    };

    for (const auto row : { Row { ParameterLayout::modulationMix, 0.2f }, Row { ParameterLayout::modulationDepth, 0.5f },
                            Row { ParameterLayout::mix, 0.5f }, Row { ParameterLayout::limiterThreshold, 0.5f },
                            Row { ParameterLayout::modulationFreq, 0.125f } })
    {
        BindingFixture f;
        // 0.9 differs from all the defaults in the table, so returning to the default has to
        // produce a write.
        setParameter (f.processor, row.index, 0.9f);
        f.tick();
        f.host.clear();

        // A user's double-click as JUCE delivers it: each click a gesture without a write,
        // then the double-click after the second release, writing the default once.
        auto& knob = f.editor->getGlobalKnob (row.index);
        PeerMouse::doubleClick (knob, { 21, 21 });

        // Compared as a whole list: a value inside either of the first two gestures, or a second
        // write of the default, would fail the test.
        EXPECT_EQ (f.host.events, (std::vector<HostEvent> { beginOf (row.index), endOf (row.index),
                                                            beginOf (row.index), endOf (row.index),
                                                            beginOf (row.index), valueOf (row.index, row.normalisedDefault), endOf (row.index) }));
        EXPECT_FALSE (f.editor->getReadout().isShown());
    }
}

TEST (EditorBindings, WheelWritesWithoutGestureAndLeavesTheReadoutHidden)
{
    BindingFixture f;
    f.host.clear();

    auto& knob = f.editor->getGlobalKnob (ParameterLayout::mix);
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 0.25f;
    knob.mouseWheelMove (mouseAt (knob, { 21, 21 }), wheel);

    // A single value event means that the wheel step opened no gesture, unlike a drag, which
    // begins and ends one.
    ASSERT_EQ (f.host.events.size(), 1u);
    EXPECT_EQ (f.host.events[0].kind, HostEvent::value);
    EXPECT_FALSE (f.editor->getReadout().isShown());
    // The read-out's text is brought up to date although it stays hidden.
    EXPECT_TRUE (f.editor->getReadout().getText().endsWith ("%"));
}

TEST (EditorBindings, SyncClickWritesTheConvertedTimeInItsOwnGestureFirst)
{
    BindingFixture f;
    setParameter (f.processor, ParameterLayout::sync, 0.0f);
    // 500 ms at 120 BPM is one quarter note, which is index 13, so the click has to convert 0.125
    // into 13 / 20 = 0.65.
    setParameter (f.processor, ParameterLayout::time, 500.0f / 4000.0f);
    f.tick();
    EXPECT_FALSE (f.editor->getDelayTimeSlider().isSynced());
    f.host.clear();

    clickCentre (f.editor->getSyncBox());

    // The gesture of Time is nested in that of Sync, and the converted time is written before Sync
    // goes on. The other way round, the old 0.125 would for a moment stand for a position among
    // the divisions, 0.125 * 20 = 2.5, instead of 500 ms.
    const std::vector<HostEvent> expected { beginOf (ParameterLayout::sync),
                                            beginOf (ParameterLayout::time),
                                            valueOf (ParameterLayout::time, 0.65f),
                                            endOf (ParameterLayout::time),
                                            valueOf (ParameterLayout::sync, 1.0f),
                                            endOf (ParameterLayout::sync) };
    EXPECT_EQ (f.host.events, expected);
    EXPECT_TRUE (f.editor->getDelayTimeSlider().isSynced());
    EXPECT_FALSE (f.editor->getReadout().isShown());

    // The slider already synced and the box showing off: the click writes Sync alone.
    f.editor->getSyncBox().setValue (0.0f);
    f.host.clear();
    clickCentre (f.editor->getSyncBox());
    // The slider's own state decides whether a time is converted, not what the box shows.
    // Converting here would treat a division as milliseconds.
    EXPECT_EQ (f.host.events, (std::vector<HostEvent> { beginOf (ParameterLayout::sync), valueOf (ParameterLayout::sync, 1.0f), endOf (ParameterLayout::sync) }));
}

TEST (EditorBindings, ToggleBoxesWriteTheirParameterWithoutReadout)
{
    for (auto index : { ParameterLayout::freeze, ParameterLayout::freezeMode, ParameterLayout::feedbackMode })
    {
        BindingFixture f;
        setParameter (f.processor, index, 0.0f);
        f.tick();
        f.host.clear();

        auto& box = index == ParameterLayout::freeze       ? f.editor->getFreezeBox()
                    : index == ParameterLayout::freezeMode ? f.editor->getFreezeModeBox()
                                                           : f.editor->getFeedbackModeBox();
        box.mouseDown (mouseAt (box, { 5, 5 }));
        // Looked at between press and release, the moment at which a pressed knob does show its
        // read-out.
        EXPECT_FALSE (f.editor->getReadout().isShown());
        box.mouseUp (mouseAt (box, { 5, 5 }, { 5, 5 }, 1, {}));

        // The parameter starts at 0, so one click has to give exactly one write of 1 within one
        // gesture.
        EXPECT_EQ (f.host.events, (std::vector<HostEvent> { beginOf (index), valueOf (index, 1.0f), endOf (index) }));
    }
}

TEST (EditorBindings, SliderDragIsOneGesture)
{
    BindingFixture f;
    f.host.clear();
    auto& slider = f.editor->getFeedbackSlider();
    drag (slider, { 20, 46 }, { 120, 46 });

    // The least a drag can give is a begin, one write and an end. How many writes lie between
    // depends on the steps the drag helper makes, so the count is left open and every write is
    // checked for its gesture instead.
    ASSERT_GE (f.host.events.size(), 3u);
    EXPECT_EQ (f.host.events.front(), beginOf (ParameterLayout::feedback));
    EXPECT_EQ (f.host.events.back(), endOf (ParameterLayout::feedback));
    expectEveryWriteInsideAGesture (f.host.events);
    EXPECT_TRUE (f.host.gesturesBalanced());
}

// Nothing of the editor takes the keyboard focus but a value box's text
// field while it is open (the preset panel, closed here, has its own). A
// window gives the focus back to the component that had it whenever the
// window is focused anew, which inside a host's window happens after every
// click, after the click has opened a box's text field: the field would
// stay open without keys. And a click on any part that takes no focus hands
// it to the first part that does. In both views, with every unit in a slot,
// and after the editor was disabled and enabled again.
TEST (EditorBindings, NothingTakesTheKeyboardFocusButAnOpenTextField)
{
    BindingFixture f;
    // JUCE's traverser lists the components below a parent that can take the keyboard focus, which
    // is the same list a window searches when it hands the focus on.
    juce::KeyboardFocusTraverser traverser;

    const auto expectNothingFocusable = [&] (const juce::String& state)
    {
        juce::StringArray focusable;

        // Class name and bounds go into the failure message, since the components found may have
        // no name of their own.
        for (auto* c : traverser.getAllComponents (f.editor.get()))
            focusable.add (typeid (*c).name() + juce::String (" at ") + c->getBoundsInParent().toString());

        EXPECT_TRUE (focusable.isEmpty()) << state << ": " << focusable.joinIntoString (", ");
    };

    for (int round = 0; round < 2; ++round)
    {
        // The slots are numbered through both rounds, 0 to 23, wrapped at the number of types
        // without type 0, and moved up by 1 to skip type 0. Rack 1, slot 2 in round 1 has the
        // number 12 + 4 + 2 = 18. Two rounds reach every other type as long as there are no more
        // than 24 of them; a longer list needs another round.
        for (int r = 0; r < 3; ++r)
            for (int s = 0; s < 4; ++s)
                f.processor.setSlotType (r, s, (FXType) (1 + (round * 12 + r * 4 + s) % (numFXTypes - 1)), false);

        f.tick();
        expectNothingFocusable ("full view, units of round " + juce::String (round));
    }

    // The zoom button switches to the compact view, where the focus check has to hold as well.
    clickCentre (f.editor->getZoomButton());
    expectNothingFocusable ("compact view");

    f.editor->setEnabled (false);
    f.editor->setEnabled (true);
    expectNothingFocusable ("enabled again");
}

TEST (EditorBindings, ADivisionNameTypedIntoTheSyncedTimeBoxSelectsThatDivision)
{
    // Types the name of each division in three spellings, starting from a different division each
    // time. The slider, its text, the host events and the division read back from the parameter
    // must all agree.
    TypingFixture f (TypedBox::synced);
    auto& slider = f.editor->getDelayTimeSlider();
    ASSERT_TRUE (slider.isSynced());

    for (int division = 0; division < TempoDivision::numDivisions; ++division)
    {
        const auto name = TempoDivision::fromIndex (division).getName();
        // Divisions and slider positions are numbered differently, and reverseIndex turns one into
        // the other. The slider holds the position, and the parameter holds the position divided
        // by 20.
        const double index = (double) TempoDivision::reverseIndex (division);

        // As the box shows it, without its trailing blank, and in capitals.
        for (const auto& typed : { name, name.trimEnd(), name.trimEnd().toUpperCase() })
        {
            SCOPED_TRACE (testing::Message() << "division " << division << ", typed \"" << typed << "\"");

            // From another division, ten away.
            const int start = (division + 10) % TempoDivision::numDivisions;
            setParameter (f.processor, ParameterLayout::time, (float) (TempoDivision::reverseIndex (start) / 20.0));
            f.tick();
            // Checks the starting point itself, so a poll that did not reach the slider fails here
            // and not in the comparisons below.
            ASSERT_EQ (slider.getDivisionIndexForValue (slider.getValue()), start);
            f.host.clear();

            typeInto (slider, typed);

            EXPECT_EQ (slider.getValue(), index);
            // Whatever spelling was typed, the box goes back to the division's own name, trailing
            // blank included.
            EXPECT_EQ (valueBoxOf (slider)->getText(), name);
            EXPECT_EQ (f.host.events, (std::vector<HostEvent> { beginOf (ParameterLayout::time), valueOf (ParameterLayout::time, (float) (index / 20.0)), endOf (ParameterLayout::time) }));
            // Turns the stored float back into a division, so the rounding of position / 20 must
            // not tip it into a neighbour.
            EXPECT_EQ (TempoDivision::indexFromNormalisedTime (getParameter (f.processor, ParameterLayout::time)), division);
        }
    }
}

// A plain number takes the unit of its box, and "s" and "ms" are read as times in both time boxes.
// Results are rounded to whole steps and clamped to the slider's range. In the synced box a time
// becomes a frequency first: 350 ms is 2.86 Hz, and at 120 BPM "4th t" with 3 Hz is nearer than
// "4th " with 2 Hz, which gives index 11. At 90 BPM the 3 Hz belong to "8th ", index 10.
TEST (EditorBindings, ATimeOrAmountTypedIntoAValueBoxIsReadInItsUnit)
{
    constexpr auto timeBox = TypedBox::time, syncedBox = TypedBox::synced, feedbackBox = TypedBox::feedback;

    struct Row
    {
        TypedBox box;
        double bpm;
        const char* typed;
        double value; // milliseconds, slider index or percent
        const char* shown;
    };

    // From 500 ms, from index 13 ("4th ", synced) and from 100 %.
    const Row rows[] = {
        { timeBox, 120.0, "350", 350.0, "350 ms" },
        { timeBox, 120.0, "350 ms", 350.0, "350 ms" },
        { timeBox, 120.0, "350ms", 350.0, "350 ms" },
        { timeBox, 120.0, " 350 MS ", 350.0, "350 ms" },
        { timeBox, 120.0, "1.2 s", 1200.0, "1200 ms" },
        { timeBox, 120.0, "1.2s", 1200.0, "1200 ms" },
        { timeBox, 120.0, "0.35 s", 350.0, "350 ms" },
        { timeBox, 120.0, ".25 s", 250.0, "250 ms" },
        { timeBox, 120.0, "350.4", 350.0, "350 ms" }, // whole milliseconds, as the slider keeps them
        { timeBox, 120.0, "+20 ms", 20.0, "20 ms" },
        { timeBox, 120.0, "5 s", 4000.0, "4000 ms" }, // clamped
        { timeBox, 120.0, "-5", 0.0, "0 ms" },
        // A time selects the division nearest it at the tempo, as switching sync on does.
        { syncedBox, 120.0, "350 ms", 11.0, "4th t" }, // 2.86 Hz: "4th t" is 3 Hz at 120 BPM
        { syncedBox, 120.0, "0.35 s", 11.0, "4th t" },
        { syncedBox, 120.0, "350", 11.0, "4th t" },
        { syncedBox, 90.0, "350 ms", 10.0, "8th " }, // "8th " is 3 Hz at 90 BPM
        { syncedBox, 90.0, "0.35s", 10.0, "8th " },
        { syncedBox, 120.0, "1.2 s", 17.0, "1 bar t" },
        { syncedBox, 120.0, "20 ms", 0.0, "64th t" },
        { syncedBox, 140.0, "30", 1.0, "64th " },
        { syncedBox, 120.0, "20 s", 20.0, "1 bar ." }, // clamped to 4000 ms first
        { syncedBox, 120.0, "0", 20.0, "1 bar ." }, // as sync switched on at 0 ms
        { feedbackBox, 120.0, "50", 50.0, "50 %" },
        { feedbackBox, 120.0, "50 %", 50.0, "50 %" },
        { feedbackBox, 120.0, "50%", 50.0, "50 %" },
        { feedbackBox, 120.0, "12.6", 13.0, "13 %" },
        { feedbackBox, 120.0, "250", 200.0, "200 %" }, // clamped
        { feedbackBox, 120.0, "-5", 0.0, "0 %" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (testing::Message() << "typed \"" << row.typed << "\" at " << row.bpm << " BPM");
        TypingFixture f (row.box, row.bpm);
        // Makes sure the tempo went from the rendered block through the poll to the slider. With
        // the wrong tempo the synced rows would pick other divisions.
        ASSERT_EQ (f.editor->getDelayTimeSlider().getBpm(), row.bpm);
        auto& slider = f.slider();
        const int index = f.parameterIndex();
        // The expected host value, such as 350 / 4000 = 0.0875 for the time, 11 / 20 = 0.55 for a
        // division and 13 / 200 = 0.065 for the feedback.
        const float written = (float) (row.value / f.span());

        typeInto (slider, row.typed);

        EXPECT_EQ (slider.getValue(), row.value);
        EXPECT_EQ (valueBoxOf (slider)->getText(), row.shown);
        // One gesture with one write, even where the text was clamped or rounded: the host gets
        // the final value, not the typed one.
        EXPECT_EQ (f.host.events, (std::vector<HostEvent> { beginOf (index), valueOf (index, written), endOf (index) }));
        EXPECT_EQ (getParameter (f.processor, index), written);
    }
}

// A text counts as a whole or not at all: "12abc" is not read as 12, nor "1e3" as 1000. Units
// belong to their box, so "50 ms" is refused for the feedback and "4th" for the unsynced time.
// Decimal commas are refused, and so are "nan" and "inf", which the C library's number parsers
// would accept.
TEST (EditorBindings, TextWithoutAValueTypedIntoAValueBoxChangesNothing)
{
    constexpr auto timeBox = TypedBox::time, syncedBox = TypedBox::synced, feedbackBox = TypedBox::feedback;

    const std::pair<TypedBox, const char*> rows[] = {
        { timeBox, "abc" },
        { timeBox, "" },
        { timeBox, "  " },
        { timeBox, "4th" },
        { timeBox, "1/4" },
        { timeBox, "350 kHz" },
        { timeBox, "350 m" },
        { timeBox, "1.2 sec" },
        { timeBox, "nan" },
        { timeBox, "inf" },
        { timeBox, "-inf ms" },
        { timeBox, "0,35 s" },
        { timeBox, "1,5" },
        { timeBox, "12abc" },
        { timeBox, "1 2" },
        { timeBox, "ms" },
        { timeBox, "." },
        { timeBox, "-" },
        { timeBox, "1e3" },
        { timeBox, "350 ms ms" },
        { syncedBox, "abc" },
        { syncedBox, "" },
        { syncedBox, "1/4" },
        { syncedBox, "4th x" },
        { syncedBox, "4 th" },
        { syncedBox, "5 bar" },
        { syncedBox, "350 kHz" },
        { syncedBox, "nan" },
        { syncedBox, "inf" },
        { syncedBox, "0,35 s" },
        { feedbackBox, "abc" },
        { feedbackBox, "" },
        { feedbackBox, "50 ms" },
        { feedbackBox, "50 dB" },
        { feedbackBox, "nan" },
        { feedbackBox, "inf %" },
        { feedbackBox, "1/4" },
        { feedbackBox, "50,5" },
        { feedbackBox, "50 %%" },
        { feedbackBox, "4th" },
    };

    for (const auto& [box, typed] : rows)
    {
        SCOPED_TRACE (testing::Message() << "box " << (int) box << ", typed \"" << typed << "\"");
        TypingFixture f (box);
        auto& slider = f.slider();
        // Value, parameter and text are noted before the typing, so the checks compare with what
        // was really there and not with rounded constants.
        const double value = slider.getValue();
        const float parameterValue = getParameter (f.processor, f.parameterIndex());
        const auto shown = valueBoxOf (slider)->getText();
        // Confirms that the row starts where the fixture means to put it. Otherwise a box that
        // ignored its set-up would pass as unchanged.
        ASSERT_EQ (shown, box == timeBox ? "500 ms" : box == syncedBox ? "4th "
                                                                       : "100 %");

        typeInto (slider, typed);

        EXPECT_EQ (slider.getValue(), value);
        EXPECT_EQ (getParameter (f.processor, f.parameterIndex()), parameterValue);
        // The refused text must not stay in the box, which shows its old value again.
        EXPECT_EQ (valueBoxOf (slider)->getText(), shown);
        // Not even an empty gesture is allowed, since a begin and end without a value would be
        // recorded here as well.
        EXPECT_TRUE (f.host.events.empty());
    }
}

TEST (EditorBindings, ChoosingAUnitWritesTypeAndSevenParametersEachInItsOwnGesture)
{
    // The slot was bypassed: the new unit runs, and its bypass is written off with its values.
    BindingFixture f;
    setParameter (f.processor, ParameterLayout::slotBypass (2, 3), 1.0f);
    f.tick();
    f.host.clear();

    auto& slot = *f.editor->getRackView (2).getSlot (3);
    // The chooser's ids are the unit types plus 1, because a juce::ComboBox keeps id 0 for
    // "nothing selected". The synchronous notification runs the whole choice before the next line.
    slot.getUnitChooser().setSelectedId (fxDelay + 1, juce::sendNotificationSync);

    EXPECT_EQ (f.processor.getSlotType (2, 3), fxDelay);
    // A unit fresh from the chooser counts as unchanged, while a swap marks both of its slots as
    // changed.
    EXPECT_FALSE (f.processor.getSlotTypeTable().isChanged (2, 3));

    // The expected values come from a unit of the same type made here, so the test follows the
    // catalogue when a default changes.
    std::unique_ptr<FXUnit> unit (createFXUnit (fxDelay));
    std::vector<HostEvent> expected;

    for (int p = 0; p < 6; ++p)
    {
        // A rack takes 28 parameters: six for each of its four slots, then four bypasses. Rack 2
        // starts at 66, so slot 3 begins at 66 + 3 * 6 = 84 and its bypass is 66 + 24 + 3 = 93.
        const int index = 84 + p;
        // All six values are written even if the unit has fewer parameters. The rest become 0, so
        // nothing of the slot's former unit is left behind.
        const float v = p < unit->getNumParameters() ? unit->getDefaultValue (p) : 0.0f;
        expected.insert (expected.end(), { beginOf (index), valueOf (index, v), endOf (index) });
    }

    // The bypass comes last, after the six values, which makes 21 events in all.
    expected.insert (expected.end(), { beginOf (93), valueOf (93, 0.0f), endOf (93) });
    EXPECT_EQ (f.host.events, expected);
    EXPECT_EQ (getParameter (f.processor, ParameterLayout::slotBypass (2, 3)), 0.0f);
    EXPECT_FALSE (slot.isBypassed());
}

TEST (EditorBindings, SwappingTwoSlotsSwapsTypesAndValues)
{
    BindingFixture f;
    f.processor.setSlotType (1, 0, fxChorus, false);
    f.processor.setSlotType (1, 1, fxReverb, false);

    for (int p = 0; p < 6; ++p)
    {
        // The two slots get twelve different values, 0 to 0.5 and 0.05 to 0.55, so a value that
        // stays put or lands at the wrong parameter shows up.
        setParameter (f.processor, 38 + p, 0.1f * (float) p);
        setParameter (f.processor, 44 + p, 0.05f + 0.1f * (float) p);
    }

    // Just one of the two slots is bypassed, as an exchange of equal bypasses could not be seen.
    setParameter (f.processor, 62, 1.0f);
    setParameter (f.processor, 63, 0.0f);
    f.tick();
    f.host.clear();

    auto& rack = f.editor->getRackView (1);
    // Moves the pointer by 231 px along the rack, from slot 0 onto slot 1, and drops it there.
    drag (rack, { 100, 100 }, { 100 + 231, 100 });

    EXPECT_EQ (f.processor.getSlotType (1, 0), fxReverb);
    EXPECT_EQ (f.processor.getSlotType (1, 1), fxChorus);
    EXPECT_TRUE (f.processor.getSlotTypeTable().isChanged (1, 0));
    EXPECT_TRUE (f.processor.getSlotTypeTable().isChanged (1, 1));

    std::vector<HostEvent> expected;

    // Both slots are written parameter by parameter, slot 0 first, and i = 6 stands for the
    // bypasses at 62 and 63. For i = 2, parameter 40 gets 0.25 and parameter 46 gets 0.2. Seven
    // rounds of six events make 42.
    for (int i = 0; i < 7; ++i)
    {
        const int a = i < 6 ? 38 + i : 62;
        const int b = i < 6 ? 44 + i : 63;
        // Computed with the same float expressions as the set-up above, so the events can be
        // compared exactly.
        const float va = i < 6 ? 0.1f * (float) i : 1.0f;
        const float vb = i < 6 ? 0.05f + 0.1f * (float) i : 0.0f;
        expected.insert (expected.end(), { beginOf (a), valueOf (a, vb), endOf (a), beginOf (b), valueOf (b, va), endOf (b) });
    }

    EXPECT_EQ (f.host.events, expected);
    EXPECT_EQ (rack.getUnitType (0), fxReverb);
    EXPECT_EQ (rack.getUnitType (1), fxChorus);

    // The next poll finds nothing to change.
    f.host.clear();
    f.tick();
    EXPECT_TRUE (f.host.events.empty());
}

// Follows a knob inside a unit's view: its drag has to reach the host as the right slot parameter,
// and the editor's shared read-out has to appear above it.
TEST (EditorBindings, RackKnobDragGoesThroughTheChainWithReadout)
{
    BindingFixture f;
    f.processor.setSlotType (1, 2, fxDistortion, false);
    f.tick();
    f.host.clear();

    auto& rack = f.editor->getRackView (1);
    auto* view = rack.getSlot (2)->getUnitView();
    ASSERT_NE (view, nullptr);
    auto* drive = view->getControl (0);
    ASSERT_NE (drive, nullptr);

    const auto centre = drive->getLocalBounds().toFloat().getCentre();
    drive->mouseDown (mouseAt (*drive, centre));
    drive->mouseDrag (mouseAt (*drive, centre - juce::Point<float> (0, 10), centre));

    const int index = ParameterLayout::slotParameter (1, 2, 0);
    // The press gives the begin and the one movement gives one write. The gesture is still open
    // here, since the release comes further down.
    ASSERT_EQ (f.host.events.size(), 2u);
    EXPECT_EQ (f.host.events[0], beginOf (index));
    EXPECT_EQ (f.host.events[1].index, index);

    // The read-out sits 28 px above the control's top centre, in the editor's content.
    const auto top = f.editor->getContent().getLocalPoint (drive, juce::Point<int> (drive->getWidth() / 2, 0));
    EXPECT_EQ (f.editor->getReadout().getBounds(), juce::Rectangle<int> (top.x - 32, top.y - 28, 64, 18));
    EXPECT_TRUE (f.editor->getReadout().isShown());
    // The expected text is made from the value the host received, so the read-out and the host
    // must agree without a number fixed here.
    EXPECT_EQ (f.editor->getReadout().getText(), view->getHostValueText (0, f.host.events[1].v, true));

    drive->mouseUp (mouseAt (*drive, centre, centre, 1, {}));
    // Checks the last event alone, because the release is at the centre and not where the drag
    // ended; the total is left open.
    EXPECT_EQ (f.host.events.back(), endOf (index));
    EXPECT_FALSE (f.editor->getReadout().isShown());
}

// The host side is played by a state from a second processor. One poll must bring all of it into
// the controls, and taking it over must not look like a user's edit: no gesture, no write.
TEST (EditorBindings, HostSideChangesShowAfterOnePollAndWriteNothingBack)
{
    BindingFixture f;

    // A state saved by another instance with other values, units and view settings.
    TarvexAudioProcessor other;
    setParameter (other, ParameterLayout::mix, 0.8f);
    setParameter (other, ParameterLayout::sync, 1.0f);
    setParameter (other, ParameterLayout::time, 0.65f);
    setParameter (other, ParameterLayout::feedback, 0.3f);
    setParameter (other, ParameterLayout::freezeMode, 1.0f);
    setParameter (other, ParameterLayout::feedbackMode, 1.0f);
    other.setSlotType (0, 1, fxChorus, false);
    other.setSlotType (2, 3, fxFilter, false);
    setParameter (other, ParameterLayout::slotParameter (0, 1, 1), 0.7f);
    setParameter (other, ParameterLayout::slotBypass (0, 1), 1.0f);
    other.compactView = 1;
    other.selectedRack = 2;
    other.mixLock = 1;
    juce::MemoryBlock state;
    other.getStateInformation (state);

    f.host.clear();
    f.processor.setStateInformation (state.getData(), (int) state.getSize());
    // No block is rendered here, so the flag for a capped synced time is set by hand. It belongs
    // to the running processor, and the poll has to pick it up like the values.
    f.processor.syncTimeCapped = true;
    // Restoring a state may itself tell the host about changed values. Cleared after it, the list
    // can hold nothing but what the poll causes.
    f.host.clear();
    f.tick();

    auto& e = *f.editor;
    EXPECT_FLOAT_EQ (e.getGlobalKnob (ParameterLayout::mix).getValue(), 0.8f);
    EXPECT_TRUE (e.getDelayTimeSlider().isSynced());
    EXPECT_FLOAT_EQ (e.getDelayTimeSlider().getNormalisedValue(), 0.65f);
    // The feedback slider works in percent, 0.3 being 60 of 200, so the way there and back may
    // leave a small rounding difference.
    EXPECT_NEAR (e.getFeedbackSlider().getNormalisedValue(), 0.3f, 1.0e-6f);
    EXPECT_EQ (e.getFreezeModeBox().getText(), "POST");
    EXPECT_EQ (e.getFeedbackModeBox().getText(), "DIRECT");
    EXPECT_EQ (e.getRackView (0).getUnitType (1), fxChorus);
    EXPECT_EQ (e.getRackView (2).getUnitType (3), fxFilter);
    EXPECT_FLOAT_EQ (e.getRackView (0).getSlot (1)->getParameterValue (1), 0.7f);
    EXPECT_TRUE (e.getRackView (0).getSlot (1)->isBypassed());
    EXPECT_TRUE (e.isCompactView());
    EXPECT_EQ (e.getWidth(), 1024);
    EXPECT_TRUE (e.getZoomButton().toggleState);
    EXPECT_EQ (e.getSelectedRack(), 2);
    EXPECT_EQ (e.getStepper().getIndex(), 2);
    EXPECT_TRUE (e.getMixLockButton().getToggleState());
    EXPECT_TRUE (e.isDelayWarningShown());
    EXPECT_EQ (e.getDelayWarningLabel().getParentComponent(), &e);
    EXPECT_EQ (e.getSyncBox().colours[1], juce::Colour (0xffff0000));

    EXPECT_TRUE (f.host.events.empty());
    // Taking over the compact view must not write the setting back with another value.
    EXPECT_EQ (f.processor.compactView.load(), 1);

    // And back.
    f.processor.syncTimeCapped = false;
    f.processor.compactView = 0;
    f.processor.mixLock = 0;
    f.tick();
    EXPECT_FALSE (e.isDelayWarningShown());
    // The warning label is taken out of the editor, not merely hidden, so its parent is checked as
    // well as its visibility.
    EXPECT_EQ (e.getDelayWarningLabel().getParentComponent(), nullptr);
    EXPECT_EQ (e.getSyncBox().colours[1], juce::Colour (0xff31312f));
    EXPECT_EQ (e.getWidth(), 1224);
    EXPECT_FALSE (e.getMixLockButton().getToggleState());
    EXPECT_TRUE (f.host.events.empty());
}

// The mix lock is a setting kept in the processor and not one of its host parameters. The button
// therefore changes the atomic, and the host hears nothing.
TEST (EditorBindings, MixLockButtonWritesTheSettingOnly)
{
    BindingFixture f;
    f.host.clear();
    auto& button = f.editor->getMixLockButton();
    button.setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (f.processor.mixLock.load(), 1);
    button.setToggleState (false, juce::sendNotificationSync);
    EXPECT_EQ (f.processor.mixLock.load(), 0);
    EXPECT_TRUE (f.host.events.empty());
}

TEST (EditorBindings, SyncedSliderShowsItsDivisionFromTheStart)
{
    TarvexAudioProcessor processor;
    setParameter (processor, ParameterLayout::sync, 1.0f);
    setParameter (processor, ParameterLayout::time, 0.65f);
    // Built after the values were set, and no poll follows, so the constructor itself has to take
    // over Sync and Time. Declared after the processor, the editor is also destroyed before it.
    TarvexAudioProcessorEditor editor (processor);

    EXPECT_TRUE (editor.getDelayTimeSlider().isSynced());
    EXPECT_FLOAT_EQ (editor.getDelayTimeSlider().getNormalisedValue(), 0.65f);
    EXPECT_EQ (editor.getDelayTimeSlider().getTextFromValue (editor.getDelayTimeSlider().getValue()), "4th ");
}

TEST (EditorBindings, PresetDataGoesThroughTheProcessor)
{
    BindingFixture f;
    auto body = f.editor->getPresetState();
    ASSERT_NE (body, nullptr);
    EXPECT_EQ (body->getSize(), 424u);

    // Changed after the preset body was taken, so loading the body has to move the value away from
    // 0.9 again.
    setParameter (f.processor, ParameterLayout::feedback, 0.9f);
    f.editor->setPresetState (body->getData(), (int) body->getSize());
    EXPECT_NE (getParameter (f.processor, ParameterLayout::feedback), 0.9f);
    EXPECT_EQ (f.editor->getEditorComponent(), f.editor.get());
}

TEST (EditorBindings, APresetPickedInTheEditorTellsTheHostEveryValueItChanged)
{
    BindingFixture f;
    auto body = f.editor->getPresetState();
    ASSERT_NE (body, nullptr);

    setParameter (f.processor, ParameterLayout::feedback, 0.9f);
    // The feedback stored in the body is read through a second processor, which leaves the
    // recorded host untouched and keeps the preset's value out of the test's text.
    const float feedbackInPreset = [&]
    {
        TarvexAudioProcessor other;
        other.readStateChunk (body->getData(), (int) body->getSize(), true);
        return getParameter (other, ParameterLayout::feedback);
    }();

    f.host.clear();
    f.editor->setPresetState (body->getData(), (int) body->getSize());

    // The changed value reaches the host inside a gesture of its own; unchanged ones stay quiet.
    const std::vector<HostEvent> expected { beginOf (ParameterLayout::feedback),
                                            valueOf (ParameterLayout::feedback, feedbackInPreset),
                                            endOf (ParameterLayout::feedback) };
    // The exact list proves both halves: the one parameter that differs is reported, and the
    // others, which already had the preset's values, are not.
    EXPECT_EQ (f.host.events, expected);
    EXPECT_EQ (f.editor->getNumOpenGestures(), 0);
}

// The texts take display values, not normalised ones. Decibels have two decimals below 10 in size
// and one from there on, so -9.99 gives "-9.99 dB" and -10 gives "-10.0 dB". Percentages are whole
// and written without a blank, unlike the "50 %" of the slider's value box.
TEST (EditorReadoutTexts, GlobalValueTexts)
{
    struct Row
    {
        int index;
        float displayValue;
        const char* text;
    };

    const Row rows[] = {
        { ParameterLayout::modulationFreq, 0.5f, "0.50 Hz" },
        { ParameterLayout::limiterThreshold, -10.0f, "-10.0 dB" },
        { ParameterLayout::limiterThreshold, -9.99f, "-9.99 dB" },
        { ParameterLayout::limiterThreshold, 0.0f, "0.00 dB" },
        { ParameterLayout::limiterThreshold, 10.0f, "10.0 dB" },
        { ParameterLayout::mix, 50.0f, "50%" },
        { ParameterLayout::modulationMix, 20.4f, "20%" },
        { ParameterLayout::time, 500.0f, "500 ms" },
        { ParameterLayout::sync, 1.0f, "On" },
        { ParameterLayout::freezeMode, 0.0f, "Pre" },
    };

    for (const auto& row : rows)
        EXPECT_EQ (TarvexAudioProcessorEditor::formatGlobalValueText (*ParameterSpec::forIndex (row.index), row.displayValue), row.text);
}

// Two kinds of state lead to the same result: one without preset hashes and one whose hashes fit
// no listed preset. In both cases the caption has to drop the name it showed before, or it would
// name a preset that is not loaded.
TEST (EditorBindings, ARestoredStateThatNamesNoPresetLeavesTheCaptionWithoutAName)
{
    PresetManagerTests::PresetTree tree;
    tree.addStandardFactory();

    // A session saved after an import: the current preset is invalid, so the state carries no hashes.
    TarvexAudioProcessor saved (tree.root);
    // No preset of this name is in the tree, so the library has no valid current preset and the
    // state is written in its 453-byte form.
    saved.getPresetLibrary().setCurrentPresetName ("Imported");
    juce::MemoryBlock withoutHashes;
    saved.getStateInformation (withoutHashes);
    ASSERT_EQ (withoutHashes.getSize(), 453u);

    // A session saved on a preset that is no longer listed: hashes that match nothing.
    ASSERT_TRUE (saved.getPresetLibrary().selectPresetByName ("Lead", "Wide"));
    juce::MemoryBlock unknownHashes;
    saved.getStateInformation (unknownHashes);
    ASSERT_EQ (unknownHashes.getSize(), 461u);
    // The longer form has eight bytes more, 453 to 460, and this changes one of them. Adding 1
    // gives a different byte whatever it was, so the state keeps its valid length while its hashes
    // no longer match.
    unknownHashes[457] = (char) (unknownHashes[457] + 1);

    for (const auto* state : { &withoutHashes, &unknownHashes })
    {
        TarvexAudioProcessor processor (tree.root);
        TarvexAudioProcessorEditor editor (processor);
        const auto& caption = editor.getPresetController().getRevealButton();
        // A new processor starts on the default preset. The caption must show it first, or finding
        // no name afterwards would prove nothing.
        ASSERT_TRUE (caption.getCurrentPreset().isValid);
        ASSERT_EQ (caption.getCurrentPreset().name, "4th");

        // The change message the reader sends, delivered now.
        processor.setStateInformation (state->getData(), (int) state->getSize());
        // A change message is delivered asynchronously, so without this the caption would still
        // show the old preset when it is checked.
        processor.dispatchPendingMessages();

        EXPECT_FALSE (caption.getCurrentPreset().isValid) << state->getSize();
        EXPECT_EQ (caption.getCurrentPreset().name, juce::String()) << state->getSize();
    }
}
