/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "Diagnostics.h"

#include <atomic>
#include <cstdio>

namespace
{
    // Holds one bit for each Line value. A bit stays set until printPending takes it, so a line
    // raised many times prints once.
    std::atomic<unsigned int> dueLines { 0 };
}

void Diagnostics::raise (Line line) noexcept
{
    dueLines.fetch_or (line, std::memory_order_relaxed);
}

unsigned int Diagnostics::pending() noexcept
{
    return dueLines.load (std::memory_order_relaxed);
}

void Diagnostics::printPending()
{
    // Reading and clearing in one exchange means a line raised during the printing stays marked
    // for the next call.
    const unsigned int due = dueLines.exchange (0, std::memory_order_relaxed);

    if ((due & oscillatorInvalidIndex) != 0)
        std::fputs ("VMWaveTableOscillator -> invalid read index\n", stdout);

    if ((due & delayLineInvalidIndex) != 0)
        std::fputs ("VMInsertsDelayLine -> Warning! Invalid read index\n", stdout);

    if ((due & unitDelayLineOverflow) != 0)
        std::fputs ("Warning! Delay line overflow\n", stdout);
}
