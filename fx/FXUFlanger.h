/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "../dsp/DesignInputs.h"
#include "../dsp/SimdBiquad.h"
#include "FXDelayLine.h"
#include "FXUnit.h"
#include "UnitLFOs.h"
#include "UnitParameters.h"

#include <cmath>

/**
    A short delay of 15 to 215 frames (at 44100 Hz; the same times at other
    rates) swept by a sine LFO and fed back into itself, with a Butterworth
    low-pass on the wet output and a dry/wet mix. Left and right sweep together.
*/
class FXUFlanger final : public FXUnit
{
public:
    enum Parameter
    {
        speedParameter = 0,
        amountParameter,
        feedbackParameter,
        toneParameter,
        mixParameter,
        numParameters
    };

    FXUFlanger() noexcept : FXUnit (description) {}

    void initialise() override;
    void reset() override;
    void setSampleRate (float rate) override;

    float getParameter (int index) override;
    void setParameter (int index, float value) override;
    float toDisplayValue (int index, float value) override;

    void snapParameters() override;
    void process (SimdFloat4* frames, int count) override;

    /** The wet low-pass cutoff in Hz for a normalised Tone: 200 + 14800 x^2. */
    static float toneHzFor (float value) noexcept { return std::pow (value, 2.0f) * 14800.0f + 200.0f; }

protected:
    void makeBuffers() override;
    void freeBuffers() override;

private:
    DelayTimeScale timeScale; // the delays are times: 15 to 215 frames at 44100 Hz
    SimdBiquad toneFilter;
    DesignInputs<1> toneDesign; // Tone
    UnitParameterRamps<numParameters> ramps;
    FXDelayLine line;
    WavetableLFO lfo;

    static constexpr FXUnitDescription description { "Flanger", 5, {
        { "Speed", "Hz", 0.2f },
        { "Amount", "%", 0.25f },
        { "Feedback", "%", 0.6f },
        { "Tone", "Hz", 0.7f },
        { "Mix", "%", 0.5f },
    } };
    static constexpr auto defaults = description.defaults<5>();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FXUFlanger)
};
