/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "../dsp/ParameterSmoother.h"
#include "UnitLFOs.h"

/**
    The duty-shaped sine of the Tremolo and the Vibrato with the four controls
    both units have, each normalised 0..1:
      0  the amount of modulation (the Tremolo's Depth, the Vibrato's Amount),
      1  Frequency, 0.5 to 10 Hz,
      2  Duty, the sine's shape exponent scale * duty + offset,
      3  Phase, the right lane up to half a cycle ahead of the left.
    Values are stored as set; each process call glides the amount and the
    oscillator towards them over its frames.
*/
class DutySineControls
{
public:
    static constexpr int numControls = 4;

    /** The shape exponent is shapeScale * duty + shapeOffset. */
    DutySineControls (float shapeScale, float shapeOffset) noexcept;

    /** Controls at the defaults (4 values), the oscillator at phase 0 and
        44100 Hz, nothing left to glide. */
    void initialise (const float* defaults) noexcept;

    /** A rate the owner has checked (finite, positive). */
    void setSampleRate (float newRate) noexcept;
    float getSampleRate() const noexcept { return rate; }

    void resetPhase() noexcept { lfo.resetPhase(); }

    /** A control's value; 0 outside 0..3. */
    float get (int index) const noexcept;

    /** Stores a normalised value; indices outside 0..3 are ignored. */
    void set (int index, float value) noexcept;

    /** Frequency from a rate in Hz (e.g. a tempo division's); the control follows. */
    void setFrequencyHz (float hz) noexcept;
    float getFrequencyHz() const noexcept { return frequencyHz; }

    /** The amount and the oscillator at their targets at once. */
    void snap() noexcept;

    /** Once per process call: the amount and the oscillator glide over `frames`. */
    void startBlock (int frames) noexcept;

    /** The next frame's amount, 0..1. */
    float nextAmount() noexcept { return amountRamp.getNextValue(); }

    /** Advances the oscillator one frame: sin (2 pi phase^k) per lane, -1..1. */
    SimdFloat4 nextSine() noexcept { return lfo.next(); }

    /** Percent, Hz, percent of duty offset (-100..100) and degrees. */
    static float toDisplayValue (int index, float value) noexcept;

    /** Frequency in Hz for a normalised Frequency: 0.5 .. 10. */
    static float frequencyHzFor (float value) noexcept { return 9.5f * value + 0.5f; }

    /** Duty as the percent the shape leans either way: -100 .. 100. */
    static float dutyPercentFor (float value) noexcept { return (2.0f * value - 1.0f) * 100.0f; }
    static const char* getLabel (int index) noexcept;

private:
    void updateFrequencyHz (float hz) noexcept;
    float shapeExponent() const noexcept { return shapeScale * duty + shapeOffset; }

    const float shapeScale, shapeOffset;
    DutySineLFO lfo;
    float amount = 0.25f, frequency = 0.4f, duty = 0.5f, phaseOffset = 0.0f;
    float frequencyHz = 4.3f;
    float increment = 4.3f / 44100.0f;
    ParameterSmoother amountRamp;
    float rate = 44100.0f;
};
