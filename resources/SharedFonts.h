/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    The editor's fonts, shared by every editor open in the process and counted
    by use: the first editor's getOrCreate builds the holder from its fonts,
    later editors get that same holder (their fonts are dropped), and the
    release that brings the count back to 0 deletes it.

    Users may change the holder's fonts (the value read-out sets the first
    font's height before drawing); that changes the holder's copies only.

    Message thread only: the count and the holder carry no lock.
*/
class SharedFonts
{
public:
    SharedFonts (juce::Font firstFont, juce::Font secondFont, juce::Font thirdFont);

    juce::Font first, second, third;

    /** Counts one more user; creates the holder from copies of the fonts when there is none. */
    static SharedFonts* getOrCreate (juce::Font firstFont, juce::Font secondFont, juce::Font thirdFont);

    /** Counts one user less; the last release deletes the holder. A release
        without a user is a caller's mistake and is ignored. */
    static void release();

    /** The holder, or null while nobody uses it. */
    static SharedFonts* get();

    /** The number of users, for diagnostics and tests. */
    static int getUseCount();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SharedFonts)
};
