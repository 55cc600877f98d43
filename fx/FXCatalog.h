/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "FXUnit.h"

enum FXTypeId : int
{
    fxEmpty = 0,
    fxPanner = 1,
    fxDelay = 2,
    fxChorus = 3,
    fxFlanger = 4,
    fxPhaser = 5,
    fxReverb = 6,
    fxVibrato = 7,
    fxTremolo = 8,
    fxEqualizer = 9,
    fxCompressor = 10,
    fxBooster = 11,
    fxDistortion = 12,
    fxMultibandGate = 13,
    fxPitcher = 14,
    fxTapeSaturation = 15,
    fxFilter = 16,
    fxStereoid = 17,
    fxBitcrush = 18,

    numFXTypes = 19
};

/** True for 0..18 (the id taken as unsigned). */
inline bool isValidFXType (int type) noexcept { return (unsigned int) type < (unsigned int) numFXTypes; }

/** The list name of the rack's unit chooser; "Unknown" outside 0..18. */
const char* getFXTypeName (FXType type) noexcept;

/** A new, not yet initialised unit of that type (the caller owns it);
    the empty unit for 0 and for every id outside 0..18. */
FXUnit* createFXUnit (FXType type);
