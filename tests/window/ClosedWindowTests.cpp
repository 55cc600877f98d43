/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    Windows the editor opens leave nothing drawn behind when they close: a
    slot's unit menu after a unit is chosen (with a click, or with a tap
    as a pen or touch screen gives it), and the preset panel's Export and
    Import dialogues. On an X server without a compositor the editor
    must draw what lay under such a window again as soon as the window
    closes, with the pointer kept still: no later event may be needed to
    bring the picture back. Measured in the screen's pixels, in the built
    Standalone, whose run loop is JUCE's own: in the hosts these tests run
    the VST3 and LV2 in (JUCE's, and jalv through suil) the picture came back
    even without the editor's help, some event of the host's reaching the
    plug-in's X connection, so they could not show a picture left behind.
*/

#include "EditorLayout.h"
#include "EditorWindows.h"
#include "WindowTest.h"
#include "fx/FXCatalog.h"

namespace
{
    namespace L = EditorLayout;

    /** How long after a window closes the picture under it must be the editor's again. */
    constexpr int settleMilliseconds = 300;

    /** The Standalone started for each test, from the default state, with
        its editor's area on the screen known. */
    class ClosedWindows : public WindowTest
    {
    protected:
        void SetUp() override
        {
            WindowTest::SetUp();

            if (IsSkipped())
                return;

            ASSERT_NO_FATAL_FAILURE (EditorWindows::startStandalone (process, window, editorArea));
        }

        void TearDown() override
        {
            process.stop();
            WindowTest::TearDown();
        }

        juce::Point<int> toScreen (juce::Point<int> editorPoint) const { return editorArea.getPosition() + editorPoint; }

        /** A slot's area in editor pixels, with its shadow: a unit chosen changes it. */
        static juce::Rectangle<int> slotArea (int rack, int slot)
        {
            return juce::Rectangle<int> (L::slotPitch, 222).withPosition (L::rackOrigin (rack, false) + juce::Point<int> (slot * L::slotPitch - 4, 0));
        }

        using UnitMenu = EditorWindows::UnitMenu;

        void openUnitMenu (int rack, int slot, int unit, UnitMenu& menu) const
        {
            EditorWindows::openUnitMenu (process.getPid(), editorArea, rack, slot, unit, menu);
        }

        /** Checks the editor's pixels where a window lay ('closedWindow', on
            the screen) once it has closed: 'whileOpen' is the editor as it was
            while the window was open; 'changed' (editor pixels) may change
            for good reasons. With the pointer still, the pixels are compared
            with the same area after every window there has drawn it afresh.
            Given the window ('closing'), it must also be closed by then.
            Returns the editor's pixels as they were before the fresh drawing. */
        juce::Image expectNothingLeftOf (const juce::String& what, juce::Rectangle<int> closedWindow, const juce::Image& whileOpen, juce::Rectangle<int> changed, unsigned long closing = 0)
        {
            XSession::pump (settleMilliseconds);
            const auto afterClosing = XSession::capture (editorArea);

            // Before anything else reaches the program: drawing afresh sends it events.
            EXPECT_FALSE (closing != 0 && XSession::isViewable (closing))
                << "the " << what << " is still open " << settleMilliseconds << " ms later";

            XSession::redraw (editorArea);
            XSession::pump (300);
            const auto fresh = XSession::capture (editorArea);

            const auto area = closedWindow - editorArea.getPosition();
            const int covered = XSession::countDifferentPixels (whileOpen, fresh, area, changed);
            const int leftOver = XSession::countDifferentPixels (afterClosing, fresh, area, changed);

            const auto name = "closed-" + what.replaceCharacter (' ', '-');
            XSession::saveShot (whileOpen, name + "-open");
            XSession::saveShot (afterClosing, name + "-after");
            XSession::saveShot (fresh, name + "-redrawn");

            std::cout << "[ note ] " << what << ": " << covered << " editor pixels covered, "
                      << leftOver << " still the window's " << settleMilliseconds << " ms after it closed" << std::endl;

            // The window did lie over the editor, where the test looks.
            EXPECT_GT (covered, 2000) << "the " << what << " did not cover the editor at " << closedWindow.toString();
            EXPECT_EQ (leftOver, 0) << "the " << what << " stays drawn where it lay (" << closedWindow.toString() << ")";
            return afterClosing;
        }

        ChildProcess process;
        unsigned long window = 0;
        juce::Rectangle<int> editorArea;
    };
}

// The menu of the Pre rack's second slot hangs down over the rack below.
// A unit chosen changes the slot itself (its new unit view), nothing else.
// Twice: Compressor, then Reverb.
TEST_F (ClosedWindows, UnitMenuLeavesNothingDrawnBehind)
{
    constexpr int rack = 0, slot = 1;

    const std::pair<int, const char*> choices[] = { { fxCompressor, "Compressor" }, { fxReverb, "Reverb" } };

    for (const auto& [unit, unitName] : choices)
    {
        const auto what = juce::String ("unit menu ") + unitName;
        SCOPED_TRACE (what);

        UnitMenu menu;
        ASSERT_NO_FATAL_FAILURE (openUnitMenu (rack, slot, unit, menu));

        const auto whileOpen = XSession::capture (editorArea);
        const auto closed = [&] { return XSession::pumpUntil ([&] { return ! XSession::isViewable (menu.window); }, 1500); };
        Pointer::click (menu.row);

        if (! closed())
        {
            std::cout << "[ note ] the menu did not take the click on its row; clicking it again" << std::endl;
            Pointer::click (menu.row);
            ASSERT_TRUE (closed()) << "the menu did not close";
        }

        expectNothingLeftOf (what, menu.area, whileOpen, slotArea (rack, slot));
    }
}

// A tap on a row: the pointer arrives and clicks in the same moment, as a
// pen or a touch screen gives it, in the window as the Standalone opens it
// by default, with the bar that says the audio input is muted. While a menu
// is open the Standalone keeps asking the X server where the pointer is; a
// tap that arrives while it waits for an answer is read with the answer, and
// nothing comes after it. That happens now and then by itself (about one tap
// in a hundred here); every second tap is made while the X server serves the
// tests alone, so that the Standalone is waiting for the server when the tap
// reaches it. Each tap must choose its unit, close the menu and leave the
// slot showing its new unit, with the pointer still.
TEST_F (ClosedWindows, UnitMenuTappedLeavesNothingDrawnBehind)
{
    constexpr int rack = 0, slot = 1;
    constexpr int taps = 8;
    // Each tap changes the slot's unit.
    const std::pair<int, const char*> units[] = { { fxCompressor, "Compressor" }, { fxReverb, "Reverb" }, { fxChorus, "Chorus" } };

    // The bar (30 pixels, light yellow) lies right above the editor.
    const auto bar = XSession::capture ({ editorArea.getX(), editorArea.getY() - 25, 200, 20 });
    juce::Image yellow (juce::Image::RGB, bar.getWidth(), bar.getHeight(), false);
    yellow.clear (yellow.getBounds(), juce::Colours::lightgoldenrodyellow);
    ASSERT_LT (XSession::countDifferentPixels (bar, yellow, bar.getBounds(), {}), bar.getWidth() * bar.getHeight() / 2)
        << "the bar that says the audio input is muted is not above the editor; the window is "
        << XSession::getScreenBounds (window).toString();

    // The unit view may be drawn a little differently in parts; the chooser
    // above it shows the unit's name.
    const auto unitView = slotArea (rack, slot).withTrimmedTop (30);
    const auto chooser = juce::Rectangle<int> (172, 22).withCentre (L::slotChooser (rack, slot, false));

    for (int i = 0; i < taps; ++i)
    {
        const bool held = i % 2 == 1;
        const auto& [unit, unitName] = units[i % 3];
        const auto what = "unit menu tap " + juce::String (i + 1) + (held ? " during a wait" : "") + " to " + unitName;
        SCOPED_TRACE (what);

        UnitMenu menu;
        ASSERT_NO_FATAL_FAILURE (openUnitMenu (rack, slot, unit, menu));

        const auto whileOpen = XSession::capture (editorArea);

        if (held)
            XSession::tapWhileServerHeld (menu.row, 100);
        else
            Pointer::tap (menu.row);

        const auto afterClosing = expectNothingLeftOf (what, menu.area, whileOpen, unitView, menu.window);

        EXPECT_GT (XSession::countDifferentPixels (whileOpen, afterClosing, chooser, {}), 50)
            << "the slot does not show its new unit, " << unitName;
    }
}

// The preset panel's Export and Import buttons open a file dialogue over the
// editor; Escape cancels it, and nothing in the editor changes. Whether the
// picture stays without a dispatch depends on when the X server's events
// arrive, so each dialogue is opened and closed three times.
TEST_F (ClosedWindows, FileDialoguesLeaveNothingDrawnBehind)
{
    // The panel opens over a plate that darkens the editor beside it.
    const EditorWindows::PanelPlate plate (editorArea);
    Pointer::click (toScreen (L::captionCentre (false)));
    ASSERT_TRUE (XSession::pumpUntil ([&] { return plate.isDimmed(); }, 5000)) << "the preset panel did not open";

    XSession::pump (200);

    for (int round = 0; round < 6; ++round)
    {
        const bool forExport = round % 2 == 0;
        const auto what = juce::String (forExport ? "Export dialogue " : "Import dialogue ") + juce::String (round / 2 + 1);
        SCOPED_TRACE (what);

        const auto dialogue = EditorWindows::openFileDialogue (process.getPid(), toScreen (forExport ? L::Panel::exportButton() : L::Panel::importButton()), what);
        ASSERT_NE (dialogue, 0UL) << "no file dialogue appeared";

        // With the frame a window manager may put around it.
        const auto area = XSession::getScreenBounds (dialogue).withTrimmedTop (-40).expanded (8, 0).withTrimmedBottom (-8);
        const auto whileOpen = XSession::capture (editorArea);

        ASSERT_TRUE (EditorWindows::cancelFileDialogue (dialogue, what)) << "the dialogue did not close";

        expectNothingLeftOf (what, area, whileOpen, {});
    }
}
