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

    /** The editor beside the preset panel (a 60 x 60 patch, full view), which
        the panel's plate darkens while the panel is open: seen first with the
        panel closed. */
    class PanelPlate
    {
    public:
        explicit PanelPlate (juce::Rectangle<int> editorArea);

        /** More than half of the patch differs from how it was at first. */
        bool isDimmed() const;

    private:
        juce::Rectangle<int> area; // on the screen
        juce::Image undimmed;
    };

    /** Clicks a button of the preset panel that opens a file dialogue ('button'
        on the screen) and waits for the dialogue, a window of the process
        'pid', and for its file list to fill in. A click the button misses now
        and then is made once more; 0 when no dialogue appeared. 'what' names
        the dialogue in notes. */
    unsigned long openFileDialogue (int pid, juce::Point<int> button, const juce::String& what);

    /** Cancels a file dialogue as a user does: Escape is its Cancel button's
        key, and a click into its file list (which leaves Escape to the
        button) gives it the keyboard first. Should the key go elsewhere all
        the same, the user tries once more. True once the dialogue closed. */
    bool cancelFileDialogue (unsigned long dialogue, const juce::String& what);
}
