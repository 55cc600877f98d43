/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "FXRackSlotView.h"

#include "units/UnitViews.h"

#include <fx/FXCatalog.h>

// Maps an effect type to a newly allocated view through one switch, so the caller receives a raw
// pointer it must take ownership of. The result is never null, because a type without a case of
// its own falls through to the generic view. A new type therefore shows that generic view, with no
// error, until a case is added here.
FXUnitView* createUnitView (int type)
{
    switch (type)
    {
        case fxPanner: return new FXUPannerView();
        case fxDelay: return new FXUDelayView();
        case fxChorus: return new FXUChorusView();
        case fxFlanger: return new FXUFlangerView();
        case fxReverb: return new FXUReverbView();
        case fxVibrato: return new FXUVibratoView();
        case fxTremolo: return new FXUTremoloView();
        case fxCompressor: return new FXUCompressorView();
        case fxBooster: return new FXUBoosterView();
        case fxDistortion: return new FXUDistortionView();
        case fxMultibandGate: return new FXUMBGateView();
        case fxPitcher: return new FXUPitchShiftView();
        case fxTapeSaturation: return new FXUTapeSaturationView();
        case fxFilter: return new FXUFilterView();
        case fxStereoid: return new FXUStereoWidthView();
        case fxBitcrush: return new FXUBitCrushView();
        default: return new FXUGenericView(); // the empty unit, Phaser, Equalizer, unknown types
    }
}
