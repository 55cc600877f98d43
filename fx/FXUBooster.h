/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "FXUnit.h"
#include "../dsp/DesignInputs.h"
#include "UnitParameters.h"

#include <juce_core/juce_core.h>

/**
    Booster: a bass shelf at 200 Hz and a treble shelf at 4000 Hz (each up to
    6 times, linear 1 + 5 x), followed by the exponential saturator, whose drive
    (0.5 x) and make-up gain (1 + 5 x) grow with Boost.

    Parameters are normalised 0..1 and glide linearly over 256 frames; the
    shelves are redesigned for every frame from the ramps.
*/
class FXUBooster final : public FXUnit
{
public:
    enum Parameter
    {
        boostParameter = 0,
        bassParameter,
        trebleParameter,
        numParameters
    };

    FXUBooster() noexcept : FXUnit (description) {}

    void initialise() override;
    void reset() override;
    void setSampleRate (float rate) override;

    float getParameter (int index) override;
    void setParameter (int index, float value) override;

    void snapParameters() override;
    void process (SimdFloat4* frames, int count) override;

private:
    SimdFloat4 rateInLanes { 44100.0f };
    SimdBiquad lowShelf, highShelf;
    DesignInputs<1> lowShelfDesign, highShelfDesign; // Bass, Treble
    UnitParameterRamps<numParameters> ramps;
    static constexpr FXUnitDescription description { "Booster", 3, {
        { "Boost", "", 0.0f },
        { "Bass", "", 0.0f },
        { "Treble", "", 0.0f },
    } };
    static constexpr auto defaults = description.defaults<3>();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FXUBooster)
};
