/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "../dsp/DesignInputs.h"
#include "../dsp/ParameterSmoother.h"
#include "FXUnit.h"
#include "UnitLFOs.h"
#include "../dsp/SimdBiquad.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>

/**
    A chain of 1 to 7 second-order all-pass sections (Q 1/sqrt 2) at a common
    frequency swept by a sine LFO up to 4000 Hz above a centre frequency, with
    feedback from the filtered wet output to the chain's input, a low-pass at
    three times the centre frequency and a dry/wet mix.
*/
class FXUPhaser final : public FXUnit
{
public:
    FXUPhaser() noexcept : FXUnit (description) {}

    static constexpr int maxSections = 7;

    void initialise() override;
    void reset() override;
    void setSampleRate (float rate) override;

    float getParameter (int index) override;
    void setParameter (int index, float value) override;
    float toDisplayValue (int index, float value) override;

    void snapParameters() override;
    void process (SimdFloat4* frames, int count) override;

    /** Sections run for a normalised Stages value: 1 to 7. */
    static int sectionsForStages (float stages) noexcept;

    /** The centre frequency in Hz for a normalised Center: 200 + 3000 x^2. */
    static float centerHzFor (float value) noexcept { return std::pow (value, 2.0f) * 3000.0f + 200.0f; }

private:
    void setRampTargets (int frames) noexcept;

    /** One transposed-direct-form-II all-pass section's state. */
    struct Section
    {
        SimdFloat4 s1, s2;
    };

    SimdFloat4 rateVector { 44100.0f };
    WavetableLFO lfo;
    std::array<Section, maxSections> sections {};
    SimdBiquad lowPass;
    DesignInputs<1> lowPassDesign; // centre frequency
    float values[6] { 0.25f, 0.5f, 0.5f, 0.3f, 0.5f, 0.5f };
    ParameterSmoother lfoRate, depthRamp, centerFrequency, feedbackGain, mixRamp;
    SimdFloat4 feedbackSample;

    static constexpr FXUnitDescription description { "Phaser", 6, {
        { "Freq", "Hz", 0.25f },
        { "Depth", "%", 0.5f },
        { "Center", "Hz", 0.5f },
        { "Feedback", "%", 0.3f },
        { "Mix", "%", 0.5f },
        { "Stages", "", 0.5f },
    } };
    static constexpr auto defaults = description.defaults<6>();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FXUPhaser)
};
