/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "../dsp/ParameterSmoother.h"

#include <cstddef>

/**
    The parameter plumbing the effect units share: host values held to the
    normalised range, bounds-checked look-ups in a unit's tables of values,
    and the ramps of units whose parameters glide.
    Everything here is audio-thread safe.
*/

/** A host value held to 0..1; NaN and -0 count as 0. */
inline float normalisedParameter (float x) noexcept
{
    return x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f;
}

/** True for 0 <= index < count. */
constexpr bool isParameterIndex (int index, int count) noexcept
{
    return index >= 0 && index < count;
}

/** A unit's value (e.g. default) of a parameter; 0 for an index outside the table. */
template <std::size_t N>
float parameterValue (const float (&values)[N], int index) noexcept
{
    return isParameterIndex (index, (int) N) ? values[index] : 0.0f;
}

/**
    One linear ramp per parameter, for units whose parameters glide: a ramp's
    target is the normalised value the host set last, and every change glides
    over the same number of frames. Index the ramps with operator[] to read
    their values frame by frame.
*/
template <int N>
class UnitParameterRamps
{
public:
    /** Every ramp at its default at once; later changes glide over `frames`. */
    void initialise (const float* defaults, int frames) noexcept
    {
        rampFrames = frames;

        for (int i = 0; i < N; ++i)
        {
            ramps[i].setRampLength (rampFrames);
            ramps[i].setImmediate (defaults[i]);
        }
    }

    /** The value set last (the ramp's target); 0 for an index outside. */
    float getTarget (int index) const noexcept
    {
        return isParameterIndex (index, N) ? ramps[index].target : 0.0f;
    }

    /** A host value, held to 0..1, becomes the ramp's target; an index outside is ignored. */
    void setTarget (int index, float hostValue) noexcept
    {
        if (isParameterIndex (index, N))
            glideTo (index, normalisedParameter (hostValue));
    }

    /** Starts ramp index (0 <= index < N) towards a target the unit derived itself. */
    void glideTo (int index, float target) noexcept
    {
        ramps[index].setRampLength (rampFrames);
        ramps[index].setTarget (target);
    }

    /** Every ramp ends at its target. */
    void snap() noexcept
    {
        for (auto& ramp : ramps)
        {
            ramp.setRampLength (rampFrames);
            ramp.snap();
        }
    }

    ParameterSmoother& operator[] (int index) noexcept { return ramps[index]; }
    const ParameterSmoother& operator[] (int index) const noexcept { return ramps[index]; }

private:
    ParameterSmoother ramps[(std::size_t) N];
    int rampFrames = 256;
};
