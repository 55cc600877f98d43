/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    What the screenshot tool and the editor benchmark share: a home folder of
    their own, JUCE started, and a processor dressed with units and values.
*/

#pragma once

#include <editor/TarvexAudioProcessorEditor.h>
#include <processor/TarvexAudioProcessor.h>

#include <array>

namespace EditorShots
{
    /** Points HOME at a new temporary folder (removed on exit) so that no
        user preset folder is read or written. Call before JUCE starts. */
    bool isolateHome();

    /** Unit types per rack and slot. */
    using RackSet = std::array<std::array<int, 4>, 3>;

    /** The units of the image generator's mock-up, and the remaining units. */
    RackSet mockupUnits();
    RackSet otherUnits();

    /** Sets the units, varied parameter values (one slot per rack bypassed) and the view. */
    void dressProcessor (TarvexAudioProcessor& processor, const RackSet& units, bool compact, int selectedRack);

    /** Runs the editor's poll a number of times (the read-out fades in 13 ticks). */
    void tick (TarvexAudioProcessorEditor& editor, int times = 1);

    /** A mouse event on c at position (c's coordinates), pressed at down. */
    juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> position, juce::Point<float> down);
}
