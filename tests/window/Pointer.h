/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    Real input through the X server (xdotool's XTEST events): the pointer
    moves, buttons and keys arrive exactly as a user's would, at screen
    coordinates. Every call runs the message loop while xdotool works and a
    little after, so the windows have handled the events when it returns.
*/

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Pointer
{
    /** Runs xdotool with the arguments; false (with its output in 'output') when it fails. */
    bool xdotool (const juce::StringArray& arguments, juce::String* output = nullptr);

    void moveTo (juce::Point<int> screenPoint);
    void press (int button = 1);
    void release (int button = 1);
    void click (juce::Point<int> screenPoint, int button = 1);

    /** The pointer arrives and clicks at the same moment, as a pen or a
        touch tap does: one xdotool call, with no pause between the move,
        the press and the release. */
    void tap (juce::Point<int> screenPoint, int button = 1);

    /** Press at 'from', move in steps to 'to', release there. */
    void drag (juce::Point<int> from, juce::Point<int> to, int steps = 12);

    /** A key or combination in xdotool's names ("Return", "Escape", "ctrl+a"). */
    void key (const juce::String& keys);

    /** Types text character by character. */
    void type (const juce::String& text);

    /** How long the message loop runs after each event (milliseconds). */
    constexpr int settleTime = 80;
}
