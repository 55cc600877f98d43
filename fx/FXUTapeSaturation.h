/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "../dsp/SoftKneeCurve.h"
#include "BandSplitter.h"
#include "FXUnit.h"
#include "UnitParameters.h"
#include "../dsp/SimdBiquad.h"

/**
    Tape saturation: each channel is split into four bands (crossovers at
    419.6, 1818.2 and 5015 Hz); every band is driven into its own static
    soft-knee compression curve (a memoryless saturator), the saturated bands
    are summed, scaled by the Gloss level and shaped by a tone chain whose
    curve follows Quality, and the result is mixed with the unsaturated band
    sum.

    The tone chain is four filters - low-pass (12.8 to 21.8 kHz), high-pass
    (71 Hz), high shelf (4.6 kHz) and low shelf (196 Hz) - run as one 4-lane
    biquad in a three-frame pipeline: each frame moves every value one lane
    down, so a sample passes the four filters on four successive frames. The
    dry band sum is delayed by the same three frames, so wet and dry stay
    aligned.

    All parameters ramp linearly over 256 frames.
*/
class FXUTapeSaturation final : public FXUnit
{
public:
    enum ParameterIndex
    {
        inputIndex = 0,
        outputIndex = 1,
        glossIndex = 2,
        qualityIndex = 3,
        mixIndex = 4,
        numParameters = 5
    };

    FXUTapeSaturation();
    ~FXUTapeSaturation() override = default;

    void initialise() override;
    void reset() override;
    void setSampleRate (float rate) override;

    float getParameter (int index) override;
    void setParameter (int index, float value) override;
    float toDisplayValue (int index, float value) override;

    /** Clears the signal state like reset; parameter ramps under way continue. */
    void snapParameters() override;
    void process (SimdFloat4* frames, int count) override;

    /** Input and Output gain in dB for a normalised value: -48 to +24 dB. */
    static float gainDecibelsFor (float value) noexcept { return 72.0f * value - 48.0f; }

private:
    void designFilters (float quality) noexcept;
    void updateDerivedValues (float input, float output, float gloss, float quality) noexcept;

    static constexpr FXUnitDescription description { "Tape Saturation", 5, {
        { "Input", "dB", 0.66666698f },
        { "Output", "dB", 0.66666698f },
        { "Gloss", "%", 0.7f },
        { "Quality", "%", 0.7f },
        { "Mix", "%", 1.0f },
    } };
    static constexpr auto defaults = description.defaults<5>();

    SimdBiquad wetFilters[2];          // tone chain per channel
    SimdFloat4 wetRegisters[2];        // its three-frame pipeline
    SimdFloat4 dryRegisters[2];        // the dry band sum, delayed alike
    MultibandSplitter splitter;        // left and right in lanes 0 and 1
    SoftKneeCurve4 saturationCurve;    // lane k acts on band k

    UnitParameterRamps<numParameters> smoothers;

    float designedQuality = 0.7f;
    float drive = 1.0f;
    SimdFloat4 glossGain { 0.15f };

    // derived gains, recomputed only when their ramp moves
    float derivedInput = -1.0f, inputGain = 1.0f;
    float derivedOutput = -1.0f, outputGain = 1.0f;
    float derivedGloss = -1.0f;
};
