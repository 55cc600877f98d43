/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

/**
    The few diagnostic lines of the audio code. The audio thread only marks a
    line as due (one atomic bit, no I/O, no lock); printPending writes the due
    lines to standard output on a thread that may block (the processor calls
    it from prepareToPlay, releaseResources and its destructor).
*/
namespace Diagnostics
{
    enum Line : unsigned int
    {
        oscillatorInvalidIndex = 1u << 0,   // "VMWaveTableOscillator -> invalid read index"
        delayLineInvalidIndex = 1u << 1,    // "VMInsertsDelayLine -> Warning! Invalid read index"
        unitDelayLineOverflow = 1u << 2     // "Warning! Delay line overflow"
    };

    /** Marks a line as due; safe on the audio thread. */
    void raise (Line line) noexcept;

    /** The lines marked and not yet printed (for tests). */
    unsigned int pending() noexcept;

    /** Prints each due line once and clears it. Not for the audio thread. */
    void printPending();
}
