/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "FXRackSlotView.h"

#include "units/FXUBitCrushView.h"
#include "units/FXUBoosterView.h"
#include "units/FXUChorusView.h"
#include "units/FXUCompressorView.h"
#include "units/FXUDelayView.h"
#include "units/FXUDistortionView.h"
#include "units/FXUFilterView.h"
#include "units/FXUFlangerView.h"
#include "units/FXUGenericView.h"
#include "units/FXUMBGateView.h"
#include "units/FXUPannerView.h"
#include "units/FXUPitchShiftView.h"
#include "units/FXUReverbView.h"
#include "units/FXUStereoWidthView.h"
#include "units/FXUTapeSaturationView.h"
#include "units/FXUTremoloView.h"
#include "units/FXUVibratoView.h"

#include <fx/FXCatalog.h>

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
