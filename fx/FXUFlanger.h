/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "../dsp/ParameterSmoother.h"
#include "FXDelayLine.h"
#include "FXUnit.h"
#include "UnitLFOs.h"

/**
    A short delay of 15 to 215 frames (at 44100 Hz; the same times at other
    rates) swept by a sine LFO and fed back into itself, with a Butterworth
    low-pass on the wet output and a dry/wet mix. Left and right sweep together.
*/
class FXUFlanger final : public FXUnit
{
public:
    FXUFlanger() = default;

    void initialise() override;
    void reset() override;
    void setSampleRate (float rate) override;

    int getNumParameters() override { return 5; }
    float getParameter (int index) override;
    void setParameter (int index, float value) override;
    float getDefaultValue (int index) override;
    float toDisplayValue (int index, float value) override;

    const char* getName() override { return "Flanger"; }
    const char* getParameterName (int index) override;
    const char* getParameterLabel (int index) override;

    void snapParameters() override;
    void process (SimdFloat4* frames, int count) override;

private:
    ParameterSmoother* ramp (int index) noexcept;

    SimdFloat4 rateVector { 44100.0f };
    SimdFloat4 rateRatio { 1.0f };
    SimdBiquad toneFilter;
    ParameterSmoother speed, amount, feedback, tone, mix;
    FXDelayLine line;
    WavetableLFO lfo;

    static constexpr float defaults[5] { 0.2f, 0.25f, 0.6f, 0.7f, 0.5f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FXUFlanger)
};
