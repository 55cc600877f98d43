/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    The test program's side of the X display: whether there is one the tests
    may use, an error handler that counts instead of exiting, the message
    loop, and what the tests ask the X server directly (where a window is on
    the screen, its pixels, finding and closing another program's window).
*/

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <utility>

namespace XSession
{
    /** Called first thing in main: Xlib's thread support, the counting
        error handler, and DISPLAY set to TARVEX_WINDOW_DISPLAY (or removed
        when that is not set, so that nothing opens the user's display). */
    void initialise();

    /** True when the tests have a display of their own. */
    bool hasDisplay();

    /** The X protocol errors seen so far, and the last one as text. */
    int getErrorCount();
    juce::String getLastError();

    /** Runs the message loop (the host's and, through the host's run loop,
        the plug-in's) for the given time. */
    void pump (int milliseconds);

    /** Runs the message loop until the condition holds or the time is up; returns the condition. */
    bool pumpUntil (const std::function<bool()>& condition, int timeoutMilliseconds);

    /** A window's area on the screen (X's view, root coordinates); empty when unknown. */
    juce::Rectangle<int> getScreenBounds (unsigned long window);

    /** The part of a window's screen area that its ancestors do not clip. */
    juce::Rectangle<int> getUnclippedBounds (unsigned long window);

    /** A window's title (WM_NAME), or an empty string. */
    juce::String getName (unsigned long window);

    /** A window's least and largest size as its size hints give them (each
        empty when not given), as a window manager reads them. */
    std::pair<juce::Rectangle<int>, juce::Rectangle<int>> getSizeLimits (unsigned long window);

    /** True when the window and all its ancestors are mapped. */
    bool isViewable (unsigned long window);

    /** The descendants of a window, deepest last, with their screen areas. */
    juce::Array<unsigned long> getDescendants (unsigned long window);

    /** The deepest window under the pointer (what receives a click there), or 0. */
    unsigned long getWindowUnderPointer();

    /** Every viewable window whose _NET_WM_PID is the given process. */
    juce::Array<unsigned long> findWindowsOfProcess (int pid);

    /** The visible top-level window whose _NET_WM_PID is the given process, or 0. */
    unsigned long findWindowOfProcess (int pid);

    /** Asks a window to close, as a window manager's close button does (WM_DELETE_WINDOW). */
    bool requestClose (unsigned long window);

    /** Makes every window under a screen area draw it afresh, as xrefresh
        does: a window of the tests' own is shown over it and taken away
        again, and the windows below get their Expose events as the X server
        sends them, through their programs' sockets. */
    void redraw (juce::Rectangle<int> screenArea);

    /** A tap (the pointer arrives at the point, and button 1 goes down and
        up at once) made while the X server serves the tests' connection
        alone: every other program that asks the server anything in the
        'heldMilliseconds' before is still waiting for its answer when the
        tap's events reach it. */
    void tapWhileServerHeld (juce::Point<int> screenPoint, int heldMilliseconds);

    /** The pixels of a screen area, read from the X server. */
    juce::Image capture (juce::Rectangle<int> screenArea);

    /** The number of different colours in an image, on every second pixel
        of every second row (a drawn editor has many, a blank window one). */
    int countColours (const juce::Image& image);

    /** The number of pixels of 'area' (in both images' coordinates), outside
        'except', where the two images differ by more than a small tolerance. */
    int countDifferentPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area,
                              juce::Rectangle<int> except);

    /** Writes an image as PNG into the build's window-shots folder; returns the file. */
    juce::File saveShot (const juce::Image& image, const juce::String& name);
}
