/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include <cmath>

/**
    A linear ramp of one parameter value over a fixed number of frames.

    Every smoothed value of the plug-in uses it: the global parameters (256
    frames), the delay-time glide, the freeze gain and most unit parameters.
    A target equal to the current target never restarts a ramp, because the
    block renderer pushes every parameter value every block. The last step
    lands exactly on the target, so a ramp towards 0 really reaches 0.
*/
struct ParameterSmoother
{
    float current = 0.0f;
    float target = 0.0f;
    float step = 0.0f;
    int remaining = 0;
    int rampLength = 0;

    /** Starts a new ramp from the value reached, unless t is the current target. */
    void setTarget (float t) noexcept
    {
        if (t == target && ! std::isnan (t))
            return;

        target = t;

        if (rampLength > 0)
        {
            remaining = rampLength;
            step = (t - current) / (float) rampLength;
        }
        else
        {
            remaining = 0;
            step = 0.0f;
            current = t;
        }
    }

    float getNextValue() noexcept
    {
        if (remaining > 0)
        {
            --remaining;
            current = remaining == 0 ? target : current + step;
            return current;
        }

        return target;
    }

    /** Ends the ramp at once. */
    void snap() noexcept
    {
        current = target;
        remaining = 0;
    }

    /** A ramp under way keeps its step and its remaining count. */
    void setRampLength (int frames) noexcept { rampLength = frames > 0 ? frames : 0; }

    bool isRamping() const noexcept { return remaining > 0; }

    /** Sets current and target together, with nothing left to ramp. */
    void setImmediate (float value) noexcept
    {
        current = target = value;
        remaining = 0;
        step = 0.0f;
    }
};
