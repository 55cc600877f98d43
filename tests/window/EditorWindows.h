/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    The editor in a program's real windows, as the tests that click it find
    it: the Standalone started from the default state with its editor's area
    on the screen, and the windows the editor opens (its unit menus and file
    dialogues), which belong to the process that shows the editor.
*/

#pragma once

#include "ChildProcess.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace EditorWindows
{
    /** Starts the built Standalone from the default state (its saved state in
        the test's home goes) and waits until its editor is drawn; the window
        and the editor's area on the screen. Fails the test when either does
        not appear. */
    void startStandalone (ChildProcess& process, unsigned long& window, juce::Rectangle<int>& editorArea);

    /** A viewable window of the process that is not among 'known', once it
        has been on the screen and in place for 200 ms; 0 when none appeared
        within five seconds. */
    unsigned long waitForNewWindow (int pid, const juce::Array<unsigned long>& known);

    /** A slot's unit menu, open and in place, and where a unit's row is in it. */
    struct UnitMenu
    {
        unsigned long window = 0;
        juce::Rectangle<int> area; // on the screen
        juce::Point<int> row;
    };

    /** Clicks a slot's unit chooser (full view; the editor's area on the
        screen) and waits for its pop-up menu, a window of the process 'pid'
        with a row for every unit. Under a window manager the menu now and
        then does not stay open (it happens as often without the editor's
        dispatch of queued X events): the user clicks the chooser again.
        Fails the test when no menu stays open. */
    void openUnitMenu (int pid, juce::Rectangle<int> editorArea, int rack, int slot, int unit, UnitMenu& menu);
}
