/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "UnitLFOs.h"
#include "UnitParameters.h"

/**
    The duty-shaped sine of the Tremolo and the Vibrato with the four controls
    both units have, each normalised 0..1: the amount of modulation (Depth or
    Amount), Frequency (0.5 to 10 Hz), Duty (the shape exponent
    scale * duty + offset) and Phase (the right lane up to half a cycle ahead).
    Values are stored as set; each process call glides the amount and the
    oscillator towards them over its frames.
*/
class DutySineControls
{
public:
    enum Control
    {
        amountControl = 0,
        frequencyControl,
        dutyControl,
        phaseControl,
        numControls
    };

    DutySineControls (float shapeScale, float shapeOffset) noexcept : scale (shapeScale), offset (shapeOffset) {}

    /** Controls at the defaults (numControls values), phase 0, 44100 Hz, nothing left to glide. */
    void initialise (const float* defaults) noexcept;

    /** A rate the owner has checked. */
    void setSampleRate (float newRate) noexcept;
    float getSampleRate() const noexcept { return rate; }

    void resetPhase() noexcept { lfo.resetPhase(); }

    /** A control's value; 0 for an index outside. */
    float get (int index) const noexcept { return parameterValue (values, index); }

    /** Stores a normalised value; an index outside is ignored. */
    void set (int index, float value) noexcept;

    /** Frequency from a rate in Hz (e.g. a tempo division's); the control follows. */
    void setFrequencyHz (float hz) noexcept;
    float getFrequencyHz() const noexcept { return frequencyHz; }

    /** The amount and the oscillator at their targets at once. */
    void snap() noexcept;

    /** Once per process call: the amount and the oscillator glide over `frames`. */
    void startBlock (int frames) noexcept;

    /** The next frame's amount (0..1) and sine (-1..1 per lane); call both once a frame. */
    float nextAmount() noexcept { return amountRamp.getNextValue(); }
    SimdFloat4 nextSine() noexcept { return lfo.next(); }

    /** The sines of the next two frames, as two calls of nextSine() give them. */
    void nextSinePair (SimdFloat4& first, SimdFloat4& second) noexcept { lfo.nextPair (first, second); }

    /** Calls apply (frameIndex, sine) for frames 0..count-1 in order, taking the
        sines two frames per pass of the oscillator's kernels. */
    template <typename Apply>
    void forEachFrame (int count, Apply&& apply)
    {
        int i = 0;

        for (; i + 1 < count; i += 2)
        {
            SimdFloat4 first, second;
            nextSinePair (first, second);
            apply (i, first);
            apply (i + 1, second);
        }

        if (i < count)
            apply (i, nextSine());
    }

    static float frequencyHzFor (float value) noexcept { return 9.5f * value + 0.5f; }

    /** Duty as the percent the shape leans either way: -100 .. 100. */
    static float dutyPercentFor (float value) noexcept { return (2.0f * value - 1.0f) * 100.0f; }

    /** Percent, Hz, duty percent and degrees. */
    static float toDisplayValue (int index, float value) noexcept;

private:
    void setFrequencyAndIncrement (float hz) noexcept;
    float shapeExponent() const noexcept { return scale * values[dutyControl] + offset; }

    const float scale, offset;
    DutySineLFO lfo;
    float values[numControls] { 0.25f, 0.4f, 0.5f, 0.0f };
    float frequencyHz = 4.3f;
    float increment = 4.3f / 44100.0f;
    ParameterSmoother amountRamp;
    float rate = 44100.0f;
};
