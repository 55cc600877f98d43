/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "FXUnit.h"
#include "../dsp/DesignInputs.h"
#include "../dsp/ParameterSmoother.h"

#include <juce_core/juce_core.h>

/**
    Filter: a resonant multimode filter, low-pass, band-pass or high-pass, with
    a slope of one to four cascaded second-order stages (12 to 48 dB per octave).

    Three cascades of four biquads (low, band, high) run side by side on every
    frame, whatever the settings (designed again only while cutoff or Q move); the output crossfades between adjacent stage
    counts and between adjacent types, so the slope and the type change smoothly
    while their ramps move and switching needs no warm-up. The resonance above
    the Butterworth Q shrinks as the slope grows, to 15 % at four stages.
*/
class FXUFilter final : public FXUnit
{
public:
    enum Parameter
    {
        frequencyParameter = 0,
        resonanceParameter,
        typeParameter,
        ordersParameter,
        numParameters
    };

    static constexpr int maxStages = 4;

    FXUFilter() noexcept : FXUnit (description) {}

    void initialise() override;
    void reset() override;
    void setSampleRate (float rate) override;

    float getParameter (int index) override;
    void setParameter (int index, float value) override;
    float toDisplayValue (int index, float value) override;

    void snapParameters() override { reset(); }
    void process (SimdFloat4* frames, int count) override;

    /** Q from the normalised Resonance: 0.70710677 (none) to 6. */
    static float resonanceToQ (float value) noexcept;

    /** Cutoff in Hz from the normalised Frequency: 20 + 19980 v^3. */
    static float valueToFrequency (float value) noexcept;

    /** 0 low-pass below 0.33, 2 high-pass above 0.66, 1 band-pass between. */
    static float valueToTypeState (float value) noexcept;

private:
    static constexpr FXUnitDescription description { "Filter", 4, {
        { "Frequency", "Hz", 1.0f },
        { "Resonance", "%", 0.0f },
        { "Type", "", 0.0f, 2 },
        { "Orders", "dB/oct", 0.0f },
    } };
    static constexpr auto defaults = description.defaults<4>();

    void designCascades (float frequency, float q) noexcept;

    ParameterSmoother frequencyRamp, qRamp, typeRamp, ordersRamp, orderBlendRamp;
    float values[numParameters] { 1.0f, 0.0f, 0.0f, 0.0f };
    SimdBiquad highPassStages[maxStages], lowPassStages[maxStages], bandPassStages[maxStages];
    SimdFloat4 rateInLanes { 44100.0f };
    DesignInputs<2> cascadeDesign; // cutoff, Q

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FXUFilter)
};
