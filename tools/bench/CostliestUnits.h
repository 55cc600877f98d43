/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include <fx/FXCatalog.h>

/** The heavy case of the benchmarks: the twelve costliest unit types,
    costliest first, one per slot (Pre 1-4, Loop 1-4, Post 1-4), as
    tools/peerbench --per-unit measures them (all twelve slots of one type).
    Update this from such a run as the units change. */
constexpr FXTypeId costliestUnitTypes[12] = {
    fxMultibandGate, fxTapeSaturation, fxVibrato, fxTremolo,
    fxDistortion, fxReverb, fxCompressor, fxPhaser,
    fxFlanger, fxChorus, fxDelay, fxFilter
};
