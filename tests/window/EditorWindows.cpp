/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "EditorWindows.h"

#include "EditorLayout.h"
#include "WindowTest.h"
#include "fx/FXCatalog.h"

namespace L = EditorLayout;

// Starts the Standalone and drives the windows its editor opens, working on the real screen
// through XSession and Pointer. startStandalone yields the editor's screen area, from which
// openUnitMenu and PanelPlate work out their positions. openUnitMenu and openFileDialogue list the
// process's windows before a click, then pass that list to waitForNewWindow to tell the new window
// from the old. The void helpers report failure through ASSERT, which leaves only the helper
// itself, so a caller must check for a fatal failure before using the output arguments.
void EditorWindows::startStandalone (ChildProcess& process, unsigned long& window, juce::Rectangle<int>& editorArea)
{
    WindowTest::getTestHome().getChildFile (".config/Tarvex.settings").deleteFile();

    const juce::File app (TARVEX_BUILT_STANDALONE);
    ASSERT_TRUE (app.existsAsFile()) << app.getFullPathName();
    ASSERT_TRUE (process.start ({ app.getFullPathName() }));

    // The condition stores the window it finds, so the result of the wait is not needed: a timeout
    // leaves 0 for the next check.
    XSession::pumpUntil ([&] { return (window = XSession::findWindowOfProcess (process.getPid())) != 0; }, 15000);
    ASSERT_NE (window, 0UL) << "no window of the Standalone (pid " << process.getPid() << ") appeared";

    // The editor fills the window but for JUCE's title bar above it and
    // an equal border on the other three sides.
    ASSERT_TRUE (XSession::pumpUntil ([&]
    {
        const auto area = XSession::getScreenBounds (window);
        return area.getWidth() >= L::fullWidth && area.getHeight() >= L::fullHeight;
    }, 5000)) << "the Standalone's window is " << XSession::getScreenBounds (window).toString();

    const auto area = XSession::getScreenBounds (window);
    // The spare width is shared by the left and right borders: a window 8 pixels wider than the
    // editor gives 4. The top is then measured up from the bottom edge, so the title bar's height
    // need not be known.
    const int border = (area.getWidth() - L::fullWidth) / 2;
    editorArea = { area.getX() + border, area.getBottom() - border - L::fullHeight, L::fullWidth, L::fullHeight };

    ASSERT_TRUE (XSession::pumpUntil ([&] { return XSession::countColours (XSession::capture (editorArea)) > 16; }, 5000))
        << "the Standalone's editor was not drawn";
    XSession::pump (1000);
}

unsigned long EditorWindows::waitForNewWindow (int pid, const juce::Array<unsigned long>& known)
{
    const auto find = [&]
    {
        for (auto w : XSession::findWindowsOfProcess (pid))
            if (! known.contains (w) && ! XSession::getScreenBounds (w).isEmpty())
                return w;

        return 0UL;
    };

    unsigned long found = 0;

    // Two looks 200 ms apart must give the same window with the same bounds. The test for 0
    // matters because two looks that find nothing would also agree.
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

void EditorWindows::openUnitMenu (int pid, juce::Rectangle<int> editorArea, int rack, int slot, int unit, UnitMenu& menu)
{
    const auto chooser = editorArea.getPosition() + L::slotChooser (rack, slot, false);
    // Taken once, before the first click, so a menu that opens late still counts as new on a later
    // attempt.
    const auto known = XSession::findWindowsOfProcess (pid);
    // The loop runs only while this is 0; a value left from an earlier call would skip the click.
    menu.window = 0;

    for (int attempt = 0; attempt < 3 && menu.window == 0; ++attempt)
    {
        if (attempt > 0)
            std::cout << "[ note ] the unit chooser's menu did not stay open; clicking it again" << std::endl;

        Pointer::click (chooser);
        menu.window = waitForNewWindow (pid, known);
    }

    ASSERT_NE (menu.window, 0UL) << "no pop-up menu appeared";
    menu.area = XSession::getScreenBounds (menu.window);

    // A row centre at the origin means that the menu's area does not fit the expected rows.
    menu.row = L::menuRowCentre (menu.area, unit, numFXTypes);
    ASSERT_FALSE (menu.row.isOrigin()) << "the pop-up menu " << menu.area.toString() << " does not hold " << numFXTypes << " rows";
}

// The area is declared before the image in the class, so it is set by the time the capture uses
// it.
EditorWindows::PanelPlate::PanelPlate (juce::Rectangle<int> editorArea)
    : area (juce::Rectangle<int> (60, 60).withCentre (editorArea.getPosition() + L::Panel::outside())),
      undimmed (XSession::capture (area))
{
}

bool EditorWindows::PanelPlate::isDimmed() const
{
    // Of the patch's 3600 pixels, at least 1801 must differ.
    return XSession::countDifferentPixels (XSession::capture (area), undimmed, undimmed.getBounds(), {}) > area.getWidth() * area.getHeight() / 2;
}

unsigned long EditorWindows::openFileDialogue (int pid, juce::Point<int> button, const juce::String& what)
{
    unsigned long dialogue = 0;

    for (int attempt = 0; attempt < 2 && dialogue == 0; ++attempt)
    {
        if (attempt > 0)
            std::cout << "[ note ] no " << what << " appeared; clicking its button again" << std::endl;

        const auto known = XSession::findWindowsOfProcess (pid);
        Pointer::click (button);
        dialogue = waitForNewWindow (pid, known);
    }

    if (dialogue != 0)
        XSession::pump (300); // its file list fills in

    return dialogue;
}

bool EditorWindows::cancelFileDialogue (unsigned long dialogue, const juce::String& what)
{
    const auto cancel = [dialogue]
    {
        Pointer::click (XSession::getScreenBounds (dialogue).getCentre());
        Pointer::key ("Escape");
        return XSession::pumpUntil ([dialogue] { return ! XSession::isViewable (dialogue); }, 1500);
    };

    if (cancel())
        return true;

    std::cout << "[ note ] the " << what << " did not take Escape; clicking into it again" << std::endl;
    // The second try decides the result, after up to 1.5 seconds more.
    return cancel();
}
