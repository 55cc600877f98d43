/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "FXCatalog.h"
#include "FXTypeNames.h"

#include "FXUBitCrush.h"
#include "FXUBooster.h"
#include "FXUBypass.h"
#include "FXUChorus.h"
#include "FXUCompressor.h"
#include "FXUDelay.h"
#include "FXUDistortion.h"
#include "FXUEqualizer.h"
#include "FXUFilter.h"
#include "FXUFlanger.h"
#include "FXUMBGate.h"
#include "FXUPanner.h"
#include "FXUPhaser.h"
#include "FXUPitchShift.h"
#include "FXUReverb.h"
#include "FXUStereoWidth.h"
#include "FXUTapeSaturation.h"
#include "FXUTremolo.h"
#include "FXUVibrato.h"

// Turns a unit type id into its list name or into a new unit object. Both functions test the id
// first, so one outside the range gives "Unknown" or the empty unit and does not index past the
// name table. That table is indexed by the id itself, so its order has to follow FXTypeId.
const char* getFXTypeName (FXType type) noexcept
{
    // This compares only the number of names with the number of types; a wrong order would still
    // compile.
    static_assert (FXTypeNames::count == numFXTypes, "one list name per unit type");
    return isValidFXType (type) ? FXTypeNames::listNames[type] : "Unknown";
}

FXUnit* createFXUnit (FXType type)
{
    // A negative id fails the unsigned comparison too: -1 becomes 4294967295, is not below 19 and
    // is replaced by fxEmpty.
    switch (isValidFXType (type) ? type : fxEmpty)
    {
        case fxPanner:         return new FXUPanner();
        case fxDelay:          return new FXUDelay();
        case fxChorus:         return new FXUChorus();
        case fxFlanger:        return new FXUFlanger();
        case fxPhaser:         return new FXUPhaser();
        case fxReverb:         return new FXUReverb();
        case fxVibrato:        return new FXUVibrato();
        case fxTremolo:        return new FXUTremolo();
        case fxEqualizer:      return new FXUEqualizer();
        case fxCompressor:     return new FXUCompressor();
        case fxBooster:        return new FXUBooster();
        case fxDistortion:     return new FXUDistortion();
        case fxMultibandGate:  return new FXUMBGate();
        case fxPitcher:        return new FXUPitchShift();
        case fxTapeSaturation: return new FXUTapeSaturation();
        case fxFilter:         return new FXUFilter();
        case fxStereoid:       return new FXUStereoWidth();
        case fxBitcrush:       return new FXUBitCrush();
        // fxEmpty has no case of its own and lands here, as would a new type added to the enum
        // without a case above.
        default:               return new FXUBypass();
    }
}
