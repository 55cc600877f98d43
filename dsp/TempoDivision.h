/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include <juce_core/juce_core.h>

/**
    One of 21 note values (dotted whole note down to sixty-fourth triplet)
    with its factor in cycles per beat, one beat being a quarter note.
    A synced period is (60 / bpm) / factor seconds.
*/
struct TempoDivision
{
    static constexpr int numDivisions = 21;

    int baseIndex = 0;
    int modifierIndex = 0;
    double factor = 1.0;

    TempoDivision() noexcept = default;
    TempoDivision (int baseIndex, int modifierIndex) noexcept;

    /** Base name + " " + modifier name: "4th ", "4th t", "4th .". */
    juce::String getName() const;

    /** The index of the division named text, ignoring letter case and blanks around
        it ("4th", "4TH ", "8th t", "1 bar ."); -1 when no division has that name. */
    static int indexFromName (const juce::String& text);

    /** Row i of the division table (0 = "1 bar .", 20 = "64th t"); clamped to 0..20. */
    static TempoDivision fromIndex (int index) noexcept;
    static int reverseIndex (int index) noexcept { return 20 - index; }
    static TempoDivision fromReversedIndex (int index) noexcept { return fromIndex (20 - index); }

    /** The main delay's Time knob with Sync on: 1 gives index 0, 0 gives index 20. */
    static TempoDivision fromNormalisedTime (float v) noexcept;
    static int indexFromNormalisedTime (float v) noexcept;

    /** A unit parameter between the unit's factor bounds: the last index whose
        factor <= maxFactor at v = 0, falling to the last index whose factor
        <= minFactor at v = 1. */
    static TempoDivision fromValueInRange (float v, double minFactor, double maxFactor) noexcept;
    static int indexFromValueInRange (float v, double minFactor, double maxFactor) noexcept;

    static double getPeriodSeconds (double factor, double bpm) noexcept { return (1.0 / factor) * (60.0 / bpm); }

    /** The index whose rate (factor * bpm / 60 Hz) is closest to frequencyHz; ties keep the lower index. */
    static int findNearestIndex (double frequencyHz, double bpm) noexcept;

    static double factorOfIndex (int index) noexcept { return fromIndex (index).factor; }
};
