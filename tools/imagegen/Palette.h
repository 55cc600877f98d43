/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include <juce_graphics/juce_graphics.h>

/** The editor's colours, shared by every image so the set reads as one. */
namespace Palette
{
    // Colours the editor's code draws with; the images are matched to them.
    const juce::Colour ink { 0xff31312f };          // dark text and outlines on the light panels
    const juce::Colour caption { 0xffeeeeee };      // captions on the dark panel
    const juce::Colour mint { 0xff9bd9c3 };         // value texts, the product's accent
    const juce::Colour green { 0xff91c658 };        // switch on
    const juce::Colour orange { 0xffcb6104 };       // switch off
    const juce::Colour teal { 0xff7dbfbe };
    const juce::Colour valueBox { 0xff323729 };     // value box fill

    // The dark editor surface and the right-hand console column.
    const juce::Colour surfaceTop { 0xff2c2d2a };
    const juce::Colour surfaceBottom { 0xff1c1d1b };
    const juce::Colour consoleTop { 0xff353632 };
    const juce::Colour consoleBottom { 0xff262724 };
    const juce::Colour recess { 0xff151614 };

    // The light slot panels.
    const juce::Colour panelTop { 0xffe7e4dd };
    const juce::Colour panelBottom { 0xffd2cfc7 };

    /** The accent of each rack: Pre, Loop, Post. */
    inline juce::Colour rackAccent (int rack)
    {
        const juce::Colour accents[] = { teal, green, orange };
        return accents[juce::jlimit (0, 2, rack)];
    }
}
