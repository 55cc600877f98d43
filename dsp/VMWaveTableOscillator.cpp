/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "VMWaveTableOscillator.h"

#include "Diagnostics.h"

#include <cmath>

VMWaveTableOscillator::VMWaveTableOscillator()
    : table ((size_t) tableSize)
{
    // Computed in single precision on purpose: entry 16384 is exactly 1.0 and
    // entry 49152 exactly 0.0.
    const float twoPi = 6.2831855f;

    for (int j = 0; j < tableSize; ++j)
        table[(size_t) j] = 0.5f + 0.5f * std::sin ((float) j * 1.5258789e-05f * twoPi);
}

void VMWaveTableOscillator::setIncrement (float entriesPerFrame) noexcept
{
    increment = (std::isfinite (entriesPerFrame) && entriesPerFrame > 0.0f)
                    ? std::fmod (entriesPerFrame, (float) tableSize)
                    : 0.0f;
}

float VMWaveTableOscillator::getNextSample() noexcept
{
    if (! (phase >= 0.0f && phase < (float) tableSize))
    {
        // Only reachable through a corrupted phase; wrap it back and say so once.
        if (! reportedInvalidIndex)
        {
            reportedInvalidIndex = true;
            Diagnostics::raise (Diagnostics::oscillatorInvalidIndex);
        }

        phase = std::isfinite (phase) ? std::fmod (std::fmod (phase, (float) tableSize) + (float) tableSize, (float) tableSize)
                                      : 0.0f;
        if (! (phase < (float) tableSize))
            phase = 0.0f;
    }

    int i = (int) phase;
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
