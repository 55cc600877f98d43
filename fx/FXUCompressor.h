/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "../dsp/ParameterSmoother.h"
#include "CompressorCore.h"
#include "FXUnit.h"
#include "../dsp/SimdBiquad.h"

/**
    Compressor: ratio 10 with a 2 dB soft knee, left and right compressed
    separately.

    Sustain sets the threshold (0 to -48 dB) with automatic make-up gain of
    half the reduction at 0 dBFS (0 to +21.6 dB); Type picks the envelope
    times; Output is a linear gain of 2 * value (unity at 0.5). The detector
    is high-passed at 80 Hz so that rumble and DC do not pump the gain.

    After two slots swap places the unit fades from the dry signal to its own
    output over 2048 frames (startFadeIn).
*/
class FXUCompressor final : public FXUnit
{
public:
    enum ParameterIndex
    {
        sustainIndex = 0,
        outputIndex = 1,
        typeIndex = 2,
        numParameters = 3
    };

    /** The two Type states: 0 (value below 0.5) has the short envelope times,
        attack 1 ms and release 50 ms, 1 the long ones, 20 ms and 200 ms. */
    enum TypeState
    {
        typeFast = 0,
        typeSlow = 1
    };

    static constexpr float fastAttackSeconds = 0.001f;
    static constexpr float fastReleaseSeconds = 0.05f;
    static constexpr float slowAttackSeconds = 0.02f;
    static constexpr float slowReleaseSeconds = 0.2f;

    /** The caption of a Type state: "FAST" for 0, "SLOW" for 1, empty otherwise. */
    static const char* getTypeStateName (int state) noexcept;

    FXUCompressor();
    ~FXUCompressor() override = default;

    void initialise() override;
    void reset() override;
    void setSampleRate (float rate) override;

    float getParameter (int index) override;
    void setParameter (int index, float value) override;
    float toDisplayValue (int index, float value) override;

    void snapParameters() override;
    void startFadeIn() override;
    void process (SimdFloat4* frames, int count) override;

private:
    void installCurve() noexcept;
    void updateEnvelopeTimes() noexcept;

    CompressorCore core;
    float sustain = 0.0f;
    float type = 0.0f;
    int appliedTypeState = -1;
    SimdBiquad detectorFilter;
    ParameterSmoother output;
    ParameterSmoother fade;
    static constexpr FXUnitDescription description { "Compressor", 3, {
        { "Sustain", "%", 0.0f },
        { "Output", "dB", 0.5f },
        { "Type", "", 0.0f, 2 },
    } };
    static constexpr auto defaults = description.defaults<3>();
};
