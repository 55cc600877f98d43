/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "FXUnit.h"
#include "UnitLFOs.h"
#include "UnitParameters.h"

#include <juce_core/juce_core.h>

/**
    Auto-panner: an LFO (raised cosine, or a square with slewed edges) swings
    the stereo balance around a static pan position, free-running or locked to
    the host tempo. While the host plays with Sync on, the LFO restarts every
    block at the angle of the song position, so it stays in time with the song.
*/
class FXUPanner final : public FXUnit
{
public:
    enum Parameter
    {
        widthParameter = 0,
        rateParameter,
        waveformParameter,
        syncParameter,
        panParameter,
        numParameters
    };

    FXUPanner() noexcept : FXUnit (description) {}

    void initialise() override;
    void reset() override;
    void setSampleRate (float rate) override;

    float getParameter (int index) override;
    void setParameter (int index, float value) override;
    float toDisplayValue (int index, float value) override;

    void snapParameters() override;
    void process (SimdFloat4* frames, int count) override;

    bool isParameterTempoSynced (int index) override { return index == rateParameter && ramps[syncParameter].target >= 0.5f; }
    void setTempoPhase (double phase) override { lfo.setPhase (phase); }
    void applyTempoSync (int index, float value, double periodSeconds, double sampleRate) override;
    double getMinSyncDivision() override { return 0.25; }
    double getMaxSyncDivision() override { return 4.0; }

    /** LFO rate target in Hz. */
    float getRateHz() const noexcept { return ramps[rateParameter].target; }
    float getLfoPhase() const noexcept { return lfo.phase; }

private:
    ShapedLFO lfo;
    float squareState = 0.0f;
    float unitRate = 44100.0f;
    UnitParameterRamps<numParameters> ramps; // Rate's ramp runs in Hz: 4 * value

    static constexpr FXUnitDescription description { "Roder Panne(e)r", 5, {
        { "Width", "%", 0.25f },
        { "Rate", "Hz", 0.25f },
        { "Waveform", "", 0.0f },
        { "Sync", "", 0.0f },
        { "Pan", "", 0.5f },
    } };
    static constexpr auto defaults = description.defaults<5>();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FXUPanner)
};
