/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "DutySineControls.h"
#include "FXDelayLine.h"
#include "FXUnit.h"

/**
    A short delay of 1 frame plus up to 2 ms, swept by a duty-shaped sine of
    0.5 to 10 Hz, the right channel's oscillator up to half a cycle ahead of
    the left. Only the delayed signal comes out, so the pitch wavers.
*/
class FXUVibrato final : public FXUnit
{
public:
    FXUVibrato() noexcept;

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
    DutySineControls controls; // Amount, Frequency, Duty, Phase
    FXDelayLine line;

    static constexpr FXUnitDescription description { "Vibrato", 4, {
        { "Amount", "%", 0.25f },
        { "Frequency", "Hz", 0.4f },
        { "Duty", "%", 0.5f },
        { "Phase", "deg", 0.0f },
    } };
    static constexpr auto defaults = description.defaults<4>();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FXUVibrato)
};
