/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Redraws what lay under a menu or dialogue of the editor as soon as it
    closes, on X11 without a compositor.

    JUCE's Linux run loop reads its X connection only when the connection's
    socket becomes readable. Closing a window waits for the X server (XSync),
    which reads the Expose events for the windows that were under it into
    Xlib's queue: the socket is then empty, and those events wait there until
    some later event arrives, so the closed window stays on the screen until
    the pointer moves.

    Every window that JUCE closes (the unit menus, the file dialogues and
    the windows inside them, the Standalone's own) makes its Desktop call the
    focus listeners soon after, from the message loop, as does every change
    of the keyboard focus. This one then hands whatever Xlib has queued to
    JUCE's own handler of the connection, as the run loop would had the
    socket been readable; with nothing queued it returns at once. It reads
    nothing from the socket that JUCE would not, sends nothing, and never
    touches another program's (a host's) X connection. Without an X display
    it does nothing.

    One per editor; message thread only.
*/
class QueuedXEventDispatcher : private juce::FocusChangeListener
{
public:
    QueuedXEventDispatcher();
    ~QueuedXEventDispatcher() override;

private:
    void globalFocusChanged (juce::Component*) override;

    /** Dispatches the events that Xlib holds for JUCE's X connection, if any. */
    static void dispatchQueuedEvents();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QueuedXEventDispatcher)
};
