/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

// JUCE's X11 window system (its display connection) is declared only with the X headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "QueuedXEventDispatcher.h"

#if JUCE_LINUX || JUCE_BSD
 // How JUCE's run loop is driven from outside (its VST3 wrapper uses the same).
 #include <juce_events/native/juce_linux_EventLoopInternal.h>
#endif

QueuedXEventDispatcher::QueuedXEventDispatcher()
{
    juce::Desktop::getInstance().addFocusChangeListener (this);
    startTimer (checkIntervalMilliseconds);
}

QueuedXEventDispatcher::~QueuedXEventDispatcher()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

void QueuedXEventDispatcher::globalFocusChanged (juce::Component*)
{
    dispatchQueuedEvents();
}

void QueuedXEventDispatcher::timerCallback()
{
    dispatchQueuedEvents();
}

void QueuedXEventDispatcher::dispatchQueuedEvents()
{
   #if JUCE_LINUX || JUCE_BSD
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;

    if (display == nullptr)
        return;

    auto* x11 = juce::X11Symbols::getInstance();

    {
        // Only what Xlib already holds: nothing is read from the socket here.
        const juce::XWindowSystemUtilities::ScopedXLock lock;

        if (x11->xEventsQueued (display, QueuedAlready) == 0)
            return;
    }

    // JUCE's own callback for its connection, as the run loop (or a VST3
    // host's) calls it when the socket is readable: it handles every event
    // queued and returns when none is left.
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (x11->xConnectionNumber (display));
   #endif
}
