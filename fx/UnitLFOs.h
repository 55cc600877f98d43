/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "../dsp/ParameterSmoother.h"
#include "../dsp/SimdMath.h"

/**
    Four-lane low-frequency oscillator over a 10000-point unipolar sine table
    (0..1, starting at 0.5 and rising), read with linear interpolation. The
    Chorus, Flanger and Phaser sweep their delays and filters with it.

    The owner sets the frequency (or writes the increment in table points).
    The phase is never reset by the owners: a sweep keeps its position across
    unit resets. The table is shared by every instance and never changes.
*/
class WavetableLFO
{
public:
    static constexpr int tableSize = 10000;

    WavetableLFO() noexcept;

    /** Every lane's value at its own phase, then the phase advances. */
    SimdFloat4 next() noexcept;

    /** Every lane's value at phase + offset (cycles, 0..1 per lane); the stored
        phase advances without the offset, so lanes keep their distance. */
    SimdFloat4 nextWithPhaseOffset (const SimdFloat4& offsetCycles) noexcept;

    /** Table points added per call, per lane. */
    void setIncrement (const SimdFloat4& pointsPerCall) noexcept { increment = pointsPerCall; }

    /** The increment of a sweep of hz per lane at a sample rate: hz * 10000 / rate. */
    void setFrequency (const SimdFloat4& hz, const SimdFloat4& sampleRate) noexcept
    {
        increment = hz * (float) tableSize / sampleRate;
    }
    SimdFloat4 getIncrement() const noexcept { return increment; }

    /** Read position in table points, 0 <= phase < 10000 per lane. */
    void setPhase (const SimdFloat4& points) noexcept { phase = wrapIntoTable (points); }
    SimdFloat4 getPhase() const noexcept { return phase; }

    /** Table entry i (0..10000; entry 10000 repeats entry 0). */
    static float getTableValue (int i) noexcept;

private:
    SimdFloat4 readAt (const SimdFloat4& position) const noexcept;
    void advance() noexcept;

    /** Brings every lane into 0..10000 (exclusive); NaN and infinities become 0. */
    static SimdFloat4 wrapIntoTable (const SimdFloat4& position) noexcept;

    const float* table;
    SimdFloat4 phase;
    SimdFloat4 increment;
};

//==============================================================================
/**
    Scalar oscillator with five waveforms and a duty control, returning 0..1.
    The Panner drives its gain stage with it.

    next() does not advance the phase: the owner adds its own step (radians)
    before each call, or sets the phase from the host's song position. A phase
    of many periods is wrapped back into 0..period; non-finite phases restart at 0.
*/
struct ShapedLFO
{
    enum Waveform
    {
        raisedCosine = 0,
        square = 1,
        risingRamp = 2,
        fallingRamp = 3,
        triangle = 4
    };

    /** Angle in radians, kept in 0..period. */
    float phase = 0.0f;
    float sampleRate = 44100.0f;
    int waveform = raisedCosine;
    const float period = 6.2831855f;

    /** The shaped value (0..1) at phase + phaseOffset; duty 0..1 (0.5 leaves the shape unwarped). */
    float next (float phaseOffset, float duty) noexcept;

    /** Adds radians to the phase (the per-frame step of a free-running LFO). */
    void advance (float radians) noexcept { phase += radians; }

    /** Sets the phase in radians (any size, e.g. a song position); wrapped into 0..period. */
    void setPhase (double radians) noexcept;

    /** x brought into 0..period: one subtraction in the usual case, a remainder
        for far-away values, 0 for NaN and infinities. */
    float wrap (float x) const noexcept;
};

//==============================================================================
/**
    The duty-shaped sine of the Tremolo and the Vibrato: per lane a phase in
    cycles, s = sin (2 pi phase^k), with the shape exponent k bending the sine
    in time. Lane 1 (right) runs at an adjustable distance (0.5 * offset cycles)
    ahead of lane 0; lanes 2 and 3 run like lane 0.

    Shape, offset and increment follow their targets through ramps whose
    length is the frame count of the current process call.
*/
class DutySineLFO
{
public:
    DutySineLFO() noexcept;

    /** Once per process call: targets for k, the right-lane offset (0..1) and
        the increment (cycles per frame); a changed target ramps over `frames`. */
    void setTargets (float shapeExponent, float rightLaneOffset, float cyclesPerFrame, int frames) noexcept;

    /** Every ramp at its target at once. */
    void snap (float shapeExponent, float rightLaneOffset, float cyclesPerFrame) noexcept;

    /** Phase 0 in every lane. */
    void resetPhase() noexcept { phase = SimdFloat4(); }

    /** Advances one frame and returns sin (2 pi phase^k) per lane, -1..1. */
    SimdFloat4 next() noexcept;

    /** Advances two frames: the values of two calls of next(), with the sine
        kernels run once for both (the second frame in the spare lanes). */
    void nextPair (SimdFloat4& first, SimdFloat4& second) noexcept;

    SimdFloat4 getPhase() const noexcept { return phase; }

private:
    /** sin (2 pi phase^k) lane by lane. */
    static SimdFloat4 shapedSine (const SimdFloat4& phases, const SimdFloat4& k) noexcept;

    // Lanes 2 and 3 follow lane 0 exactly (same start, same steps).
    SimdFloat4 phase;
    ParameterSmoother shapeRamp, offsetRamp, incrementRamp;
};
