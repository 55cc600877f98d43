/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include <juce_core/juce_core.h>

#include <cmath>

/**
    The sine that modulates the main delay's read position: a 65536-entry
    unipolar sine table (0..1, starting at 0.5 and rising), read with linear
    interpolation. The owner sets the increment to 65536 * frequency / rate.
*/
class VMWaveTableOscillator
{
public:
    static constexpr int tableSize = 65536;

    VMWaveTableOscillator();

    /** The next value in 0..1; advances the phase by the increment. */
    float getNextSample() noexcept
    {
        if (! (phase >= 0.0f && phase < (float) tableSize))
            recoverPhase();

        const int i = (int) phase;
        const float f = phase - (float) i;
        int i1 = i + 1;
        if (i1 >= tableSize)
            i1 -= tableSize;

        const float result = std::fma (f, table[(size_t) i1], (1.0f - f) * table[(size_t) i]);

        phase += increment;
        if (phase >= (float) tableSize)
            phase -= (float) tableSize;

        return result;
    }

    /** Entries per frame. Non-finite or negative increments are treated as 0. */
    void setIncrement (float entriesPerFrame) noexcept;
    float getIncrement() const noexcept { return increment; }

    float getPhase() const noexcept { return phase; }
    float getTableValue (int index) const noexcept { return table[(size_t) (index & (tableSize - 1))]; }

private:
    /** Wraps a corrupted phase back into the table and says so once. */
    void recoverPhase() noexcept;

    juce::HeapBlock<float> table;
    float phase = 0.0f;
    float increment = 0.0f;
    bool reportedInvalidIndex = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VMWaveTableOscillator)
};
