/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "DutySineControls.h"
#include "FXUnit.h"

#include <juce_core/juce_core.h>

/**
    Gain modulation by a duty-shaped sine of 0.5 to 10 Hz (or a tempo
    division), the right channel's oscillator up to half a cycle ahead of the
    left. Depth 1 swings the gain between 0 and 1.
*/
class FXUTremolo final : public FXUnit
{
public:
    FXUTremolo() noexcept;

    void initialise() override;
    void reset() override;
    void setSampleRate (float rate) override;

    float getParameter (int index) override;
    void setParameter (int index, float value) override;
    float toDisplayValue (int index, float value) override;

    void snapParameters() override;
    void process (SimdFloat4* frames, int count) override;

    bool isParameterTempoSynced (int index) override { return index == 1 && sync; }
    void applyTempoSync (int index, float value, double periodSeconds, double sampleRate) override;

    float getFrequencyHz() const noexcept { return controls.getFrequencyHz(); }

private:
    DutySineControls controls; // Depth, Frequency, Duty, Phase
    bool sync = false;

    static constexpr FXUnitDescription description { "Tremolo", 5, {
        { "Depth", "%", 0.25f },
        { "Frequency", "Hz", 0.4f },
        { "Duty", "%", 0.5f },
        { "Phase", "deg", 0.0f },
        { "Sync", "", 0.0f },
    } };
    static constexpr auto defaults = description.defaults<5>();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FXUTremolo)
};
