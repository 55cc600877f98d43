/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "../dsp/ParameterSmoother.h"
#include "FXUnit.h"
#include "../dsp/SimdBiquad.h"

#include <juce_core/juce_core.h>

/**
    Pitch shifter ("Pitcher"): the high-passed input is written at normal
    speed into a 20 ms ring (the grain) while two read taps, half a grain
    apart, sweep through it at the pitch ratio. Each tap is faded by a
    half-sine window of its distance from the write position, so a tap is
    silent where it crosses the write position and loudest half a grain away.

    The ratio runs from 0.5 (an octave down) to 2 (an octave up); Range
    narrows the span of Pitch to 0.5 +- r / 2 around its centre, with
    r = 0.95 * Range + 0.05. The output is fully wet, +7 dB to make up for the
    averaged taps, with a Gain of -10 to +10 dB.
*/
class FXUPitchShift final : public FXUnit
{
public:
    enum ParameterIndex
    {
        pitchIndex = 0,
        gainIndex = 1,
        rangeIndex = 2,
        numParameters = 3
    };

    FXUPitchShift();
    ~FXUPitchShift() override;

    void initialise() override;
    void reset() override;

    /** Sizes the grain (20 ms) for the rate; reallocates only when the rate changes. */
    void setSampleRate (float rate) override;

    float getParameter (int index) override;
    void setParameter (int index, float value) override;
    float toDisplayValue (int index, float value) override;

    /** The ramps end in reset; nothing else to snap. */
    void snapParameters() override {}
    void process (SimdFloat4* frames, int count) override;

    /** After a reset the taps read an empty ring until the input written
        reaches the tap half a grain behind. */
    int getStartupFrames() override { return grainLength / numTaps; }

    /** Frames in one grain: int (0.02 * rate). */
    int getGrainLength() const noexcept { return grainLength; }

    /** Pitch ratio for normalised Pitch and Range: 1.5 p^log2(3) + 0.5. */
    static float ratioFor (float pitch, float range) noexcept;

    /** Gain in dB for a normalised Gain: -10 to +10 dB. */
    static float gainDecibelsFor (float value) noexcept { return 20.0f * value - 10.0f; }

    /** The span of Pitch (0.05 .. 1) for a normalised Range. */
    static float spanFor (float range) noexcept { return 0.95f * range + 0.05f; }

protected:
    void makeBuffers() override;
    void freeBuffers() override;

private:
    void releaseBuffers() noexcept;
    void fillHalfSineWindow (int length) noexcept;
    void updateRatio() noexcept;

    static constexpr int numTaps = 2;

    int writeIndex = 0;
    float readPosition = 0.0f;  // position of tap 0, 0 <= readPosition < grainLength
    int grainLength = 0;
    float bufferRate = 0.0f;    // the rate the buffers are sized for

    ParameterSmoother ratio, gain, range;   // pitch ratio, gain in dB, normalised Range
    float pitch = 0.5f;
    float gainValue = 0.5f;

    SimdFloat4* buffer = nullptr;   // ring of high-passed input
    SimdFloat4* window = nullptr;   // half-sine over the grain, same value in all lanes
    SimdBiquad inputFilter;         // Butterworth high-pass at 45 Hz

    float derivedGainDb = 0.0f, outputScale = 0.0f;

    static constexpr FXUnitDescription description { "Pitcher", 3, {
        { "Pitch", "%", 0.5f },
        { "Gain", "dB", 0.5f },
        { "Range", "%", 1.0f },
    } };
    static constexpr auto defaults = description.defaults<3>();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FXUPitchShift)
};
