/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    X protocol errors on JUCE's own X connection while an editor is open:
    a window another program destroys between two of JUCE's questions gives
    one, and a host's handler (Ardour's ends the program) must never see it.
    Needs an X display: runs in the editor tests under Xvfb.
*/

// GoogleTest first: the X headers that come with JUCE's X11 window system
// (declared only with them) define names GoogleTest uses.
#include <gtest/gtest.h>

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <juce_gui_basics/juce_gui_basics.h>

#include "EditorTestsFixture.h"

#include <atomic>

using namespace EditorTests;

namespace
{
    std::atomic<int> hostErrors { 0 }, frontErrors { 0 };

    /** The host's handler: counts (Xlib's default would end the test program). */
    int countHostError (::Display*, XErrorEvent*)
    {
        ++hostErrors;
        return 0;
    }

    XErrorHandler behindFront = nullptr;

    /** A handler a host installs later, in front, handing every error on. */
    int countFrontError (::Display* display, XErrorEvent* event)
    {
        ++frontErrors;
        return behindFront != nullptr ? behindFront (display, event) : 0;
    }

    /** Asks about a window that does not exist and waits for the answer: one BadWindow. */
    void provokeError (::Display* display)
    {
        auto* x11 = juce::X11Symbols::getInstance();
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;

        if (x11->xQueryTree (display, (::Window) 0x1fffff, &root, &parent, &children, &count) != 0 && children != nullptr)
            x11->xFree (children);

        x11->xSync (display, False);
    }
}

TEST (XErrorGuard, ErrorsOnJucesConnectionNeverReachTheHostsHandlerWhileAnEditorIsOpen)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();

    if (display == nullptr)
        GTEST_SKIP() << "needs an X display (the editor tests run under Xvfb too)";

    auto* x11 = juce::X11Symbols::getInstance();
    auto* hostDisplay = x11->xOpenDisplay (nullptr);
    ASSERT_NE (hostDisplay, nullptr);

    const auto original = x11->xSetErrorHandler (countHostError);
    hostErrors = 0;

    {
        EditorFixture first;
        provokeError (display);
        EXPECT_EQ (hostErrors, 0) << "an error on JUCE's connection reached the host's handler";

        provokeError (hostDisplay);
        EXPECT_EQ (hostErrors, 1) << "an error on the host's connection did not reach its handler";

        // A second editor open and closed again: the first still guards.
        {
            EditorFixture second;
            provokeError (display);
        }

        provokeError (display);
        EXPECT_EQ (hostErrors, 1);
    }

    // Every editor closed: the host's handler is back in front, as it was.
    provokeError (display);
    EXPECT_EQ (hostErrors, 2);
    EXPECT_EQ (x11->xSetErrorHandler (countHostError), countHostError);

    // A handler the host installs in front while an editor is open stays in
    // front when the editor closes; errors still reach the host's handler.
    {
        EditorFixture f;
        behindFront = x11->xSetErrorHandler (countFrontError);
        frontErrors = 0;

        provokeError (display);
        EXPECT_EQ (frontErrors, 1);
        EXPECT_EQ (hostErrors, 2);
    }

    EXPECT_EQ (x11->xSetErrorHandler (countFrontError), countFrontError);
    provokeError (hostDisplay);
    EXPECT_EQ (frontErrors, 2);
    EXPECT_EQ (hostErrors, 3);

    // An editor opened again guards JUCE's connection without a handler of its own in front.
    {
        EditorFixture f;
        provokeError (display);
        EXPECT_EQ (frontErrors, 3);
        EXPECT_EQ (hostErrors, 3);
        EXPECT_EQ (x11->xSetErrorHandler (countFrontError), countFrontError);
    }

    x11->xSetErrorHandler (original);
    x11->xCloseDisplay (hostDisplay);
}
