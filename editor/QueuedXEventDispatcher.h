/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Hands the X events that Xlib already holds for JUCE's connection to JUCE
    at once, on X11: what lay under a closed menu or dialogue is drawn again,
    and a tap on a menu row is taken, without waiting for the pointer to move.

    JUCE's Linux run loop reads its X connection only when the connection's
    socket becomes readable. But JUCE also waits for the X server's answers
    elsewhere in its message loop, and every such wait reads the events that
    have arrived by then into Xlib's queue: the socket is then empty, and
    those events wait there until some later event arrives. Two cases:
    - Closing a window waits for the server (XSync), which reads the Expose
      events for the windows that were under it: without a compositor the
      closed window stays on the screen.
    - While a pop-up menu is open, its mouse timer and the Desktop's ask the
      server for the pointer many times a second (XQueryPointer). A tap (the
      pointer arriving and clicking at once, as a pen or touch screen gives
      it) comes as one burst of events; when it arrives during such a wait,
      the whole tap is read with the answer: the menu stays open, drawn in
      full over the slot's old unit.

    Every window that JUCE closes (the unit menus, the file dialogues and
    the windows inside them, the Standalone's own) makes its Desktop call the
    focus listeners soon after, from the message loop, as does every change
    of the keyboard focus: this one then hands over at once whatever Xlib
    has queued. A timer does the same every few milliseconds, for events
    read by any other wait. Each time it hands the queued events to JUCE's
    own handler of the connection, as the run loop would had the socket been
    readable; with nothing queued it returns at once. It reads nothing from
    the socket that JUCE would not, sends nothing, and never touches another
    program's (a host's) X connection. Without an X display it does nothing.

    One per editor; message thread only.
*/
class QueuedXEventDispatcher : private juce::FocusChangeListener,
                               private juce::Timer
{
public:
    QueuedXEventDispatcher();
    ~QueuedXEventDispatcher() override;

private:
    void globalFocusChanged (juce::Component*) override;
    void timerCallback() override;

    /** How often the timer looks for queued events: within a frame. */
    static constexpr int checkIntervalMilliseconds = 10;

    /** Dispatches the events that Xlib holds for JUCE's X connection, if any. */
    static void dispatchQueuedEvents();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QueuedXEventDispatcher)
};
