/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

// JUCE's X11 window system (its display connection) is declared only with the X headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "XErrorGuard.h"

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX || JUCE_BSD
 #include <atomic>
 #include <dlfcn.h>

namespace
{
    // Shared by every editor of this library, and read by the handler on any thread.
    std::atomic<::Display*> guardedDisplay { nullptr };
    std::atomic<XErrorHandler> handlerBefore { nullptr };

    // Message thread only.
    int openGuards = 0;
    bool leftInPlace = false; // another handler came in front: this one stays, handing errors on

    int ignoreErrorsOnJucesConnection (::Display* display, XErrorEvent* event)
    {
        if (display != nullptr && display == guardedDisplay.load())
            return 0;

        // Xlib's own default (which ends the process) when nobody had installed one.
        if (auto before = handlerBefore.load())
            return before (display, event);

        return 0;
    }

    /** JUCE's connection, opened here if the editor is the first to need it. */
    ::Display* getJucesDisplay()
    {
        return juce::XWindowSystem::getInstance()->getDisplay();
    }

    /** Keeps this library loaded for the rest of the process: a handler in
        front of this one may hand errors to it. */
    void keepLibraryLoaded()
    {
        Dl_info info {};

        if (dladdr (reinterpret_cast<void*> (&ignoreErrorsOnJucesConnection), &info) != 0 && info.dli_fname != nullptr)
            dlopen (info.dli_fname, RTLD_NOW | RTLD_NODELETE | RTLD_NOLOAD);
    }
}

XErrorGuard::XErrorGuard()
{
    auto* display = getJucesDisplay();

    if (display == nullptr)
        return;

    active = true;

    if (openGuards++ > 0)
        return;

    guardedDisplay = display;

    if (! leftInPlace)
        handlerBefore = juce::X11Symbols::getInstance()->xSetErrorHandler (ignoreErrorsOnJucesConnection);
}

XErrorGuard::~XErrorGuard()
{
    if (! active || --openGuards > 0)
        return;

    guardedDisplay = nullptr;

    if (leftInPlace)
        return;

    auto* x11 = juce::X11Symbols::getInstance();
    const auto inFront = x11->xSetErrorHandler (handlerBefore.load());

    if (inFront != ignoreErrorsOnJucesConnection)
    {
        // Another handler came in front and may hand errors on to this one.
        x11->xSetErrorHandler (inFront);
        leftInPlace = true;
        keepLibraryLoaded();
    }
}

#else

XErrorGuard::XErrorGuard() = default;
XErrorGuard::~XErrorGuard() = default;

#endif
