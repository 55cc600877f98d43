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

    int getNumParameters() override { return 4; }
    float getParameter (int index) override;
    void setParameter (int index, float value) override;
    float getDefaultValue (int index) override;
    float toDisplayValue (int index, float value) override;

    const char* getName() override { return "Vibrato"; }
    const char* getParameterName (int index) override;
    const char* getParameterLabel (int index) override;

    void snapParameters() override;
    void process (SimdFloat4* frames, int count) override;

protected:
    void makeBuffers() override;
    void freeBuffers() override;

private:
    DutySineControls controls; // Amount, Frequency, Duty, Phase
    FXDelayLine line;

    static constexpr float defaults[4] { 0.25f, 0.4f, 0.5f, 0.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FXUVibrato)
};
