/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    The editor driven like a user would, in a real window: a global knob
    dragged, SYNC clicked, a unit picked from a slot's pop-up menu, a slot
    dragged onto another place, the compact view with its rack stepper and
    back. After each step the test looks at what the host sees: parameter
    values and gestures, the state chunk's slot types and view settings, the
    editor's size. Once through the VST3 and once through the LV2.
*/

#include "EditorLayout.h"
#include "WindowTest.h"
#include "fx/FXCatalog.h"

namespace
{
    namespace L = EditorLayout;
    namespace PL = ParameterLayout;
    using Event = HostedEditorWindow::HostEvent;

    class EditorSteps : public WindowTest, public ::testing::WithParamInterface<FormatCase>
    {
    protected:
        StateChunk readState()
        {
            StateChunk state;
            EXPECT_TRUE (host.readState (state)) << "the host could not read the plug-in's state";
            return state;
        }

        /** The editor has the size in the host, and the plug-in's window on the screen has it too. */
        void expectEditorSize (int width, int height)
        {
            EXPECT_TRUE (host.waitForEditorSize (width, height))
                << "the host's editor is " << host.getEditorSize().toString() << ", not " << width << " x " << height;

            const bool onScreen = XSession::pumpUntil ([&]
            {
                const auto area = host.getEditorScreenBounds();
                return area.getWidth() == width && area.getHeight() == height;
            }, 3000);

            EXPECT_TRUE (onScreen) << "on the screen: " << host.getEditorScreenBounds().toString();
        }

        /** Every value the host saw was written inside a gesture of its
            parameter, every gesture ended, and nothing is left open. */
        void expectWritesInsideGestures()
        {
            // The last gesture's end may reach the host a moment after the
            // release on a busy machine: it must come, but need not have come yet.
            XSession::pumpUntil ([this] { return host.getOpenGestures() == 0; }, 3000);
            std::map<int, int> open;

            for (const auto& e : host.getEvents())
            {
                if (e.kind == Event::begin)
                    ++open[e.index];
                else if (e.kind == Event::end)
                    EXPECT_GE (--open[e.index], 0) << "an end without a begin for parameter " << e.index;
                else
                    EXPECT_GT (open[e.index], 0) << "parameter " << e.index << " written outside a gesture";
            }

            EXPECT_EQ (host.getOpenGestures(), 0);
        }

        /** No gesture begins while another parameter's gesture is open. */
        void expectGesturesNotNested()
        {
            int open = 0;

            for (const auto& e : host.getEvents())
            {
                if (e.kind == Event::begin)
                    EXPECT_EQ (open++, 0) << "the gesture of parameter " << e.index << " begins inside another";
                else if (e.kind == Event::end)
                    --open;
            }
        }

        /** Waits until the host's value of a parameter is the given one. */
        bool waitForHostValue (int index, float expected)
        {
            const bool arrived = XSession::pumpUntil ([&] { return std::abs (host.getParameter (index) - expected) < 1.0e-4f; }, 2000);
            EXPECT_TRUE (arrived) << "the host has " << host.getParameter (index) << " for parameter " << index
                                  << ", the plug-in " << expected;
            return arrived;
        }

        /** The number of gestures (begin ... end) the host saw for a parameter. */
        int countGestures (int index) const
        {
            int n = 0;

            for (const auto& e : host.getEvents())
                if (e.kind == Event::begin && e.index == index)
                    ++n;

            return n;
        }

        /** The position of the first value event for a parameter, or -1. */
        int firstWrite (int index) const
        {
            const auto& events = host.getEvents();

            for (size_t i = 0; i < events.size(); ++i)
                if (events[i].kind == Event::value && events[i].index == index)
                    return (int) i;

            return -1;
        }

        int lastWrite (int index) const
        {
            const auto& events = host.getEvents();

            for (size_t i = events.size(); i-- > 0;)
                if (events[i].kind == Event::value && events[i].index == index)
                    return (int) i;

            return -1;
        }

        juce::Point<int> screen (juce::Point<int> editorPoint) const { return host.toScreen (editorPoint); }

        void shot (const juce::String& step) { host.saveSnapshot (juce::String ("editor-") + GetParam().name + "-" + step); }

        /** Clicks a slot's unit chooser and picks item 'itemIndex' of its
            pop-up menu, which lists 'numItems' equal rows between equal
            borders. Under a window manager the menu sometimes closes as it
            opens (JUCE closes a plug-in's menu while none of the plug-in's
            windows has the keyboard focus, and the click has just made the
            window manager focus the host's window); then the chooser is
            clicked once more, as a user would. */
        void pickFromChooser (juce::Point<int> chooser, int itemIndex, int numItems)
        {
            Pointer::click (screen (chooser));
            auto menu = host.waitForPopupMenu();

            if (menu.isEmpty())
            {
                std::cout << "[ note ] the unit chooser's menu closed as it opened; clicking it again" << std::endl;
                Pointer::click (screen (chooser));
                menu = host.waitForPopupMenu();
            }

            ASSERT_FALSE (menu.isEmpty()) << "no pop-up menu appeared";

            const auto row = L::menuRowCentre (menu, itemIndex, numItems);
            ASSERT_FALSE (row.isOrigin()) << "the pop-up menu " << menu.toString() << " does not hold " << numItems << " rows";

            XSession::saveShot (XSession::capture (menu), juce::String ("editor-") + GetParam().name + "-popup");
            Pointer::click (row);
            XSession::pump (300);
        }
    };
}

TEST_P (EditorSteps, KnobSyncUnitSlotCompactViewAndBack)
{
    openEditor (GetParam().format);

    // Through the VST3 the host sees every gesture and write as it happens.
    // JUCE's LV2 wrapper tells the host no gestures and sends parameter
    // values with the audio it renders, so there the test checks the values
    // the host ends up with, and the state.
    const bool hostSeesGestures = GetParam().format == HostedEditorWindow::Format::vst3;

    // The full view at first.
    {
        SCOPED_TRACE ("open");
        ASSERT_EQ (readState().compactView, 0);
        expectEditorSize (L::fullWidth, L::fullHeight);
        shot ("0-open");
    }

    // A global knob dragged up by 40 pixels: 0.45 per pixel over 60 pixels of travel.
    {
        SCOPED_TRACE ("knob");
        const float before = readState().values[PL::modulationMix];
        const float expected = juce::jmin (1.0f, before + 0.3f);
        host.clearEvents();
        const auto knob = L::modMixKnob (false);
        Pointer::drag (screen (knob), screen (knob + juce::Point<int> (0, -40)), 8);

        EXPECT_NEAR (readState().values[PL::modulationMix], expected, 0.01f);
        EXPECT_TRUE (waitForHostValue (PL::modulationMix, readState().values[PL::modulationMix]));

        if (hostSeesGestures)
        {
            EXPECT_EQ (host.getWrittenParameters(), juce::Array<int> (PL::modulationMix));
            EXPECT_EQ (countGestures (PL::modulationMix), 1);
            expectWritesInsideGestures();
        }

        shot ("1-knob");
    }

    // SYNC clicked: the time, converted to the other mode, is written before Sync itself.
    {
        SCOPED_TRACE ("sync");
        const bool wasSynced = readState().values[PL::sync] >= 0.5f;
        host.clearEvents();
        Pointer::click (screen (L::syncBox (false)));

        EXPECT_EQ (readState().values[PL::sync] >= 0.5f, ! wasSynced);
        EXPECT_TRUE (waitForHostValue (PL::sync, wasSynced ? 0.0f : 1.0f));

        if (hostSeesGestures)
        {
            ASSERT_GE (firstWrite (PL::sync), 0) << "Sync was not written";

            if (firstWrite (PL::time) >= 0)
            {
                EXPECT_LT (lastWrite (PL::time), firstWrite (PL::sync)) << "the time must be written before Sync";
            }

            for (int index : host.getWrittenParameters())
                EXPECT_TRUE (index == PL::sync || index == PL::time) << "parameter " << index << " written";

            expectWritesInsideGestures();
        }

        shot ("2-sync");
    }

    // A unit picked from the pop-up menu of the Pre rack's second slot.
    constexpr int rack = 0, slot = 1;
    {
        SCOPED_TRACE ("unit chooser");
        const int before = readState().slotTypes[rack * PL::slotsPerRack + slot];
        const int chosen = before == fxCompressor ? fxReverb : fxCompressor;

        host.clearEvents();
        ASSERT_NO_FATAL_FAILURE (pickFromChooser (L::slotChooser (rack, slot, false), chosen, numFXTypes));

        const auto state = readState();
        EXPECT_EQ (state.slotTypes[rack * PL::slotsPerRack + slot], chosen);
        EXPECT_LT (state.values[PL::slotBypass (rack, slot)], 0.5f) << "a new unit runs";
        EXPECT_TRUE (waitForHostValue (PL::slotBypass (rack, slot), state.values[PL::slotBypass (rack, slot)]));

        if (hostSeesGestures)
        {
            // The slot's six parameters and its bypass are written, each
            // write in a gesture of its own: one per unit parameter and one
            // for the bypass, written as "running" with the new unit's values.
            juce::Array<int> expected;

            for (int p = 0; p < 6; ++p)
                expected.add (PL::slotParameter (rack, slot, p));

            expected.add (PL::slotBypass (rack, slot));

            auto written = host.getWrittenParameters();
            written.sort();
            expected.sort();
            EXPECT_EQ (written, expected);

            for (int p = 0; p < 6; ++p)
                EXPECT_EQ (countGestures (PL::slotParameter (rack, slot, p)), 1) << "parameter " << p;

            EXPECT_GE (countGestures (PL::slotBypass (rack, slot)), 1);
            expectGesturesNotNested();
            expectWritesInsideGestures();
        }

        shot ("3-unit");

        // A second unit next to it, so that the slots about to move differ.
        const int second = readState().slotTypes[rack * PL::slotsPerRack + slot + 1] == fxReverb ? fxDelay : fxReverb;
        ASSERT_NO_FATAL_FAILURE (pickFromChooser (L::slotChooser (rack, slot + 1, false), second, numFXTypes));
        EXPECT_EQ (readState().slotTypes[rack * PL::slotsPerRack + slot + 1], second);
    }

    // The slot dragged 462 pixels to the right: it covers the last place and
    // moves there; the two slots after it move one place to the left, each
    // with its unit, its parameter values and its bypass.
    {
        SCOPED_TRACE ("slot drag");
        const auto before = readState();
        host.clearEvents();
        const auto grip = L::slotGrip (rack, slot, false);
        Pointer::drag (screen (grip), screen (grip + juce::Point<int> (2 * L::slotPitch, 0)), 16);
        XSession::pump (500); // the slots glide into place

        const int newOrder[PL::slotsPerRack] = { 0, 2, 3, 1 }; // the old slot at each place
        const auto after = readState();

        for (int s = 0; s < PL::slotsPerRack; ++s)
        {
            const int from = newOrder[s];
            EXPECT_EQ (after.slotTypes[rack * PL::slotsPerRack + s], before.slotTypes[rack * PL::slotsPerRack + from])
                << "place " << s;

            for (int p = 0; p < 6; ++p)
                EXPECT_NEAR (after.values[PL::slotParameter (rack, s, p)], before.values[PL::slotParameter (rack, from, p)], 1.0e-5f)
                    << "place " << s << ", parameter " << p;

            EXPECT_NEAR (after.values[PL::slotBypass (rack, s)], before.values[PL::slotBypass (rack, from)], 1.0e-5f)
                << "place " << s << ", bypass";

            if (hostSeesGestures)
            {
                for (int p = 0; p < 6; ++p)
                    EXPECT_NEAR (host.getParameter (PL::slotParameter (rack, s, p)), after.values[PL::slotParameter (rack, s, p)], 1.0e-5f)
                        << "the host's value, place " << s << ", parameter " << p;
            }
        }

        if (hostSeesGestures)
            expectWritesInsideGestures();

        shot ("4-slot-moved");
    }

    // The zoom button: the compact view, 1024 x 460, saved with the state.
    int selected = 0;
    {
        SCOPED_TRACE ("compact view");
        host.clearEvents();
        Pointer::click (screen (L::zoomButton (false)));
        expectEditorSize (L::compactWidth, L::compactHeight);

        const auto state = readState();
        EXPECT_EQ (state.compactView, 1);
        selected = state.selectedRack;
        EXPECT_TRUE (host.getWrittenParameters().isEmpty());
        shot ("5-compact");
    }

    // The rack stepper: one rack on and one back, saved with the state.
    {
        SCOPED_TRACE ("stepper");
        const bool forward = selected < 2;
        Pointer::click (screen (forward ? L::stepperForward() : L::stepperBack()));
        EXPECT_EQ (readState().selectedRack, selected + (forward ? 1 : -1));
        shot ("6-stepped");

        Pointer::click (screen (forward ? L::stepperBack() : L::stepperForward()));
        EXPECT_EQ (readState().selectedRack, selected);
        EXPECT_TRUE (host.getWrittenParameters().isEmpty());
        EXPECT_EQ (host.getEditorSize(), juce::Rectangle<int> (L::compactWidth, L::compactHeight));
    }

    // And back to the full view.
    {
        SCOPED_TRACE ("full view");
        Pointer::click (screen (L::zoomButton (true)));
        expectEditorSize (L::fullWidth, L::fullHeight);
        EXPECT_EQ (readState().compactView, 0);
        EXPECT_EQ (host.getOpenGestures(), 0);
        shot ("7-full");
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, EditorSteps, bothFormats(), formatName);
