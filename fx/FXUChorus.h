/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "FXDelayLine.h"
#include "FXUnit.h"
#include "UnitLFOs.h"
#include "UnitParameters.h"

/**
    One delay tap of 1 to about 200 frames (at 44100 Hz; the same time at
    other rates) swept by a sine LFO, the right lane's sweep up to half a
    cycle ahead of the left, mixed with the dry signal.
*/
class FXUChorus final : public FXUnit
{
public:
    enum Parameter
    {
        speedParameter = 0,
        amountParameter,
        stereoParameter,
        mixParameter,
        numParameters
    };

    FXUChorus() noexcept : FXUnit (description) {}

    void initialise() override;
    void reset() override;
    void setSampleRate (float rate) override;

    float getParameter (int index) override;
    void setParameter (int index, float value) override;
    float toDisplayValue (int index, float value) override;

    void snapParameters() override;
    void process (SimdFloat4* frames, int count) override;

protected:
    void makeBuffers() override;
    void freeBuffers() override;

private:
    DelayTimeScale timeScale; // the depth is a time: 200 frames at 44100 Hz
    UnitParameterRamps<numParameters> ramps;
    WavetableLFO lfo;
    FXDelayLine line;

    static constexpr FXUnitDescription description { "Chorus", 4, {
        { "Speed", "Hz", 0.2f },
        { "Amount", "%", 0.2f },
        { "Stereo", "%", 0.5f },
        { "Mix", "%", 0.5f },
    } };
    static constexpr auto defaults = description.defaults<4>();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FXUChorus)
};
