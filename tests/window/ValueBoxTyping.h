/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    Typing into the delay time and feedback value boxes, as a user does it
    in a real window of the Standalone or of a host: the box clicked, a value
    typed, Return. First in a fresh editor, then after each other thing the
    editor does with the pointer and the keyboard: a click on an empty slot,
    a unit picked from a slot's menu, a menu dismissed with Escape, the preset
    panel opened and closed, a file dialogue cancelled, and a name typed into
    Save As. Each typed value must be taken, and each step types a value
    other than the last, so that a box that ignores the keys shows: the
    slider's thumb moves to the typed value (its place on the screen; the
    text is drawn by FreeType and not compared). The name typed into Save
    As must name the preset file saved.
*/

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ValueBoxTyping
{
    /** The editor as a test finds it, in the full view. */
    struct Editor
    {
        juce::String host;           // "jalv.gtk3, LV2": in messages and shot names
        int pid = 0;                 // the process whose windows the editor's menus and dialogues are
        juce::Rectangle<int> area;   // the editor's own area on the screen
        juce::File userPresetFolder; // where Save As writes, in that process's home
    };

    /** Runs every step; what fails is reported through GoogleTest. */
    void typeBeforeAndAfterEverything (const Editor& editor);
}
