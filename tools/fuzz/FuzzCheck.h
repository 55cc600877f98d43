/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "processor/StateChunk.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

/** Stops the fuzzer with a message: libFuzzer then saves the input that did it. */
#define FUZZ_REQUIRE(condition)                                                          \
    do                                                                                   \
    {                                                                                    \
        if (! (condition))                                                               \
        {                                                                                \
            std::fprintf (stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                \
        }                                                                                \
    } while (false)

/** What every decoded state promises, whatever the bytes were. */
inline void requireSaneState (const StateChunk& c)
{
    for (float v : c.values)
        FUZZ_REQUIRE (std::isfinite (v) && v >= 0.0f && v <= 1.0f);

    for (int t : c.slotTypes)
        FUZZ_REQUIRE (t >= 0 && t <= 18);

    FUZZ_REQUIRE (c.compactView == 0 || c.compactView == 1);
    FUZZ_REQUIRE (c.selectedRack >= 0 && c.selectedRack <= 2);
    FUZZ_REQUIRE (std::isfinite (c.feedbackMode) && c.feedbackMode >= 0.0f && c.feedbackMode <= 1.0f);
}
