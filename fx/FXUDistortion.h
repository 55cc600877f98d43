/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "FXUnit.h"
#include "../dsp/DesignInputs.h"
#include "../dsp/ParameterSmoother.h"
#include "../dsp/SimdBiquad.h"

#include <juce_core/juce_core.h>

/**
    Distortion: an 80 Hz high-pass, a resonant peak at the tone frequency, a
    high-gain exponential clipper, a low-pass, a cubic soft clipper, the shared
    exponential saturator and a second low-pass at the tone frequency.

    Parameter 0 (Drive) has an option, reduced drive: it scales the Drive to one
    tenth both in the sound and in the displayed value. The Loop rack sets it on
    its units, because they sit inside the delay's feedback path.

    Drive and Tone glide over the frames of one process call (the racks call with
    one frame, so a change is in force from the next frame); Output glides over
    256 frames.
*/
class FXUDistortion final : public FXUnit
{
public:
    enum Parameter
    {
        driveParameter = 0,
        toneParameter,
        outputParameter,
        numParameters
    };

    FXUDistortion() noexcept : FXUnit (description) {}

    void initialise() override;
    void reset() override;
    void setSampleRate (float rate) override;

    float getParameter (int index) override;
    void setParameter (int index, float value) override;
    float toDisplayValue (int index, float value) override;

    void snapParameters() override;
    void process (SimdFloat4* frames, int count) override;

    bool getParameterOption (int index) override { return index == driveParameter && reducedDrive; }
    void setParameterOption (int index, bool on) override;

    /** The tone frequency in Hz for a normalised Tone: 1000 + 7000 x^2. */
    static float toneFrequency (float tone) noexcept { return 1000.0f + 7000.0f * std::pow (tone, 2.0f); }

private:
    float getEffectiveDrive() const noexcept { return reducedDrive ? drive * 0.1f : drive; }
    void designPreFilter() noexcept;

    static constexpr FXUnitDescription description { "Distortion", 3, {
        { "Drive", "%", 0.0f },
        { "Tone", "Hz", 0.5f },
        { "Output", "dB", 0.7f },
    } };
    static constexpr auto defaults = description.defaults<3>();

    SimdBiquad preFilter, toneFilter, toneLowPassA, toneLowPassB;
    DesignInputs<2> toneDesign;    // tone frequency, drive
    DesignInputs<1> lowPassDesign; // tone frequency
    bool reducedDrive = false;
    float drive = defaults[driveParameter];
    float tone = defaults[toneParameter];
    ParameterSmoother outputRamp, driveRamp, toneRamp;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FXUDistortion)
};
