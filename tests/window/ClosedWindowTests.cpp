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

#include "ChildProcess.h"
#include "EditorLayout.h"
#include "WindowTest.h"
#include "fx/FXCatalog.h"

namespace
{
    namespace L = EditorLayout;

    /** How long after a window closes the picture under it must be the editor's again. */
    constexpr int settleMilliseconds = 300;

    /** The number of pixels of 'area' (in both images' coordinates), outside
        'except', where the two images differ by more than a small tolerance. */
    int countDifferentPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area,
                              juce::Rectangle<int> except)
    {
        area = area.getIntersection (a.getBounds()).getIntersection (b.getBounds());
        int n = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                if (except.contains (x, y))
                    continue;

                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);

                if (std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen())
                        + std::abs (p.getBlue() - q.getBlue()) > 12)
                    ++n;
            }

        return n;
    }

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

            // The Standalone's saved state (in the test's home) goes: every test starts from the default.
            getTestHome().getChildFile (".config/Tarvex.settings").deleteFile();

            const juce::File app (TARVEX_BUILT_STANDALONE);
            ASSERT_TRUE (app.existsAsFile()) << app.getFullPathName();
            ASSERT_TRUE (process.start ({ app.getFullPathName() }));

            XSession::pumpUntil ([this] { return (window = XSession::findWindowOfProcess (process.getPid())) != 0; }, 15000);
            ASSERT_NE (window, 0UL) << "no window of the Standalone (pid " << process.getPid() << ") appeared";

            // The editor fills the window but for JUCE's title bar above it and
            // an equal border on the other three sides.
            ASSERT_TRUE (XSession::pumpUntil ([this]
            {
                const auto area = XSession::getScreenBounds (window);
                return area.getWidth() >= L::fullWidth && area.getHeight() >= L::fullHeight;
            }, 5000)) << "the Standalone's window is " << XSession::getScreenBounds (window).toString();

            const auto area = XSession::getScreenBounds (window);
            const int border = (area.getWidth() - L::fullWidth) / 2;
            editorArea = { area.getX() + border, area.getBottom() - border - L::fullHeight, L::fullWidth, L::fullHeight };

            ASSERT_TRUE (XSession::pumpUntil ([this] { return XSession::countColours (XSession::capture (editorArea)) > 16; }, 5000))
                << "the Standalone's editor was not drawn";
            XSession::pump (1000);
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

        /** A slot's unit menu, open and in place, and where a unit's row is in it. */
        struct UnitMenu
        {
            unsigned long window = 0;
            juce::Rectangle<int> area; // on the screen
            juce::Point<int> row;
        };

        /** Clicks a slot's unit chooser and waits for its pop-up menu, with
            a row for every unit. Under a window manager the menu now and
            then does not stay open (the editor step tests meet it too; it
            happens as often without the editor's dispatch of queued X
            events): the user clicks the chooser again. */
        void openUnitMenu (int rack, int slot, int unit, UnitMenu& menu) const
        {
            const auto chooser = toScreen (L::slotChooser (rack, slot, false));
            menu.window = 0;

            for (int attempt = 0; attempt < 3 && menu.window == 0; ++attempt)
            {
                if (attempt > 0)
                    std::cout << "[ note ] the unit chooser's menu did not stay open; clicking it again" << std::endl;

                Pointer::click (chooser);
                menu.window = waitForOtherWindow();
            }

            ASSERT_NE (menu.window, 0UL) << "no pop-up menu appeared";
            menu.area = XSession::getScreenBounds (menu.window);

            menu.row = L::menuRowCentre (menu.area, unit, numFXTypes);
            ASSERT_FALSE (menu.row.isOrigin()) << "the pop-up menu " << menu.area.toString() << " does not hold " << numFXTypes << " rows";
        }

        /** A window of the Standalone other than its main window, once it has
            been on the screen and in place for 200 ms; 0 when none appeared. */
        unsigned long waitForOtherWindow() const
        {
            const auto find = [this]
            {
                for (auto w : XSession::findWindowsOfProcess (process.getPid()))
                    if (w != window && ! XSession::getScreenBounds (w).isEmpty())
                        return w;

                return 0UL;
            };

            unsigned long found = 0;

            XSession::pumpUntil ([&]
            {
                const auto before = find();
                const auto area = XSession::getScreenBounds (before);
                XSession::pump (200);
                found = find();
                return found != 0 && found == before && XSession::getScreenBounds (found) == area;
            }, 5000);

            return found;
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
            const int covered = countDifferentPixels (whileOpen, fresh, area, changed);
            const int leftOver = countDifferentPixels (afterClosing, fresh, area, changed);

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
    ASSERT_LT (countDifferentPixels (bar, yellow, bar.getBounds(), {}), bar.getWidth() * bar.getHeight() / 2)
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

        EXPECT_GT (countDifferentPixels (whileOpen, afterClosing, chooser, {}), 50)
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
    const auto plate = juce::Rectangle<int> (60, 60).withCentre (toScreen (L::Panel::outside()));
    const auto undimmed = XSession::capture (plate);
    const auto dimmed = [&] { return countDifferentPixels (XSession::capture (plate), undimmed, undimmed.getBounds(), {}) > 60 * 60 / 2; };
    Pointer::click (toScreen (L::captionCentre (false)));
    ASSERT_TRUE (XSession::pumpUntil (dimmed, 5000)) << "the preset panel did not open";

    XSession::pump (200);

    for (int round = 0; round < 6; ++round)
    {
        const bool forExport = round % 2 == 0;
        const auto what = juce::String (forExport ? "Export dialogue " : "Import dialogue ") + juce::String (round / 2 + 1);
        SCOPED_TRACE (what);

        // A click the button misses now and then is made once more.
        unsigned long dialogue = 0;

        for (int attempt = 0; attempt < 2 && dialogue == 0; ++attempt)
        {
            if (attempt > 0)
                std::cout << "[ note ] no " << what << " appeared; clicking its button again" << std::endl;

            Pointer::click (toScreen (forExport ? L::Panel::exportButton() : L::Panel::importButton()));
            dialogue = waitForOtherWindow();
        }

        ASSERT_NE (dialogue, 0UL) << "no file dialogue appeared";

        XSession::pump (300); // its file list fills in

        // With the frame a window manager may put around it.
        const auto client = XSession::getScreenBounds (dialogue);
        const auto area = client.withTrimmedTop (-40).expanded (8, 0).withTrimmedBottom (-8);
        const auto whileOpen = XSession::capture (editorArea);

        // Escape is its Cancel button's key: a click into its file list (which
        // leaves Escape to the button) gives it the keyboard first. Should the
        // key go elsewhere all the same, the user tries once more.
        const auto cancel = [&]
        {
            Pointer::click (client.getCentre());
            Pointer::key ("Escape");
            return XSession::pumpUntil ([&] { return ! XSession::isViewable (dialogue); }, 1500);
        };

        if (! cancel())
        {
            std::cout << "[ note ] the " << what << " did not take Escape; clicking into it again" << std::endl;
            ASSERT_TRUE (cancel()) << "the dialogue did not close";
        }

        expectNothingLeftOf (what, area, whileOpen, {});
    }
}
