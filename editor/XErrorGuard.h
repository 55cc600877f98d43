/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include <juce_core/juce_core.h>

/**
    Keeps an X protocol error on JUCE's own X connection from ending the
    host, on X11.

    JUCE asks the X server about windows that are not its own: when its
    window gains or loses the keyboard focus it walks up from the window
    that has the focus now. A window manager may destroy that window between
    two of JUCE's questions, and the second is answered with an error
    (BadWindow). JUCE's own applications ignore such errors; in a plug-in
    JUCE installs no handler, and Xlib hands them to the process's handler,
    the host's. Ardour's (GTK 2) ends the program on any error it did not
    ask for: a cancelled file dialogue now and then ended Ardour.

    While an editor is open this puts a handler in front of the host's that
    ignores errors on JUCE's connection and hands every other error to the
    handler that was there before, so the host's own connections are
    treated as they always were. The last editor to close puts that handler
    back. Should another handler have come in front of this one meanwhile,
    this one stays where it is, only handing errors on, and the plug-in's
    library is kept loaded, so that no handler ever points into a library
    that has gone. Without an X display it does nothing.

    One per editor; message thread only. The handler runs on whichever
    thread Xlib reports an error on.
*/
class XErrorGuard
{
public:
    XErrorGuard();
    ~XErrorGuard();

private:
    bool active = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XErrorGuard)
};
