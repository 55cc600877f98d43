/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "FXUPanner.h"

#include <cmath>

namespace
{
    constexpr int rampFrames = 256;
}

void FXUPanner::initialise()
{
    ramps.initialise (defaults.data(), rampFrames);
    // Rate's ramp runs in Hz while the defaults are normalised, so it is overwritten here: 0.25
    // becomes 1 Hz.
    ramps[rateParameter].setImmediate (4.0f * defaults[rateParameter]);
}

// Ends all glides and restarts the LFO cycle from phase 0.
void FXUPanner::reset()
{
    ramps.snap();

    lfo.phase = 0.0f;
}

void FXUPanner::snapParameters()
{
    reset();
}

void FXUPanner::setSampleRate (float newRate)
{
    // Rates that are not finite or lie below 1 are ignored. An accepted rate goes to three places
    // that must agree: the base class, the edge slew and the LFO.
    if (! (std::isfinite (newRate) && newRate >= 1.0f))
        return;

    FXUnit::setSampleRate (newRate);
    unitRate = newRate;
    lfo.sampleRate = newRate;
}

float FXUPanner::getParameter (int index)
{
    // Undoes the scaling to Hz, so a 1 Hz target reads 0.25. With tempo sync this follows the
    // synced rate.
    if (index == rateParameter)
        return ramps[rateParameter].target / 4.0f;

    return ramps.getTarget (index);
}

void FXUPanner::setParameter (int index, float value)
{
    if (index == rateParameter)
        ramps.glideTo (rateParameter, 4.0f * normalisedParameter (value));
    else
        ramps.setTarget (index, value);
}

void FXUPanner::applyTempoSync (int index, float, double periodSeconds, double)
{
    if (index != rateParameter)
        return;

    // One cycle per period; a tempo of 0 gives an infinite period and stops the LFO.
    const float hz = (float) (1.0 / periodSeconds);

    // A period of 0.5 s gives 2 Hz. A zero, negative or NaN period fails this test and leaves the
    // previous rate running.
    if (std::isfinite (hz) && hz >= 0.0f)
        ramps.glideTo (rateParameter, hz);
}

float FXUPanner::toDisplayValue (int index, float value)
{
    switch (index)
    {
        case widthParameter: return 100.0f * value;
        case rateParameter: return 4.0f * value;
        case waveformParameter: case syncParameter: return value < 0.5f ? 0.0f : 1.0f;
        default: return value;
    }
}

void FXUPanner::process (SimdFloat4* frames, int count)
{
    // The waveform is read from the target once per call, so it switches between calls and never
    // lies between the two shapes.
    const bool squareWave = ramps[waveformParameter].target >= 0.5f;
    lfo.waveform = squareWave ? ShapedLFO::square : ShapedLFO::raisedCosine;

    for (int i = 0; i < count; ++i)
    {
        // The static balance: the image moves right as Pan rises.
        const float p = ramps[panParameter].getNextValue();
        float g0 = 1.0f, g1 = 1.0f;

        // Only the side the image moves away from is turned down and neither is boosted: Pan 0.75
        // gives left 0.5 and right 1, and 0.5 leaves both at 1.
        if (p > 0.5f)
            g0 = 2.0f * (1.0f - p);
        else if (p < 0.5f)
            g1 = 2.0f * p;

        const float r = ramps[rateParameter].getNextValue();
        lfo.advance (r * lfo.period / lfo.sampleRate);
        float v = lfo.next (0.0f, 0.5f);

        if (squareWave)
        {
            // One-pole slew of the square's edges, at least 400 Hz worth.
            const float coefficient = std::min (1.0f, std::max (400.0f, 30.0f * r) / unitRate);
            v = squareState + coefficient * (v - squareState);
            squareState = v;
        }

        // The swing: m = 0.5 + w (v - 0.5).
        const float w = ramps[widthParameter].getNextValue();
        // Width 0.25 with v = 1 gives m = 0.625, which scales the left by 0.75; width 0 holds m at
        // 0.5, so nothing swings.
        const float m = std::fma (v, w, 0.5f - (float) (0.5 * (double) w));

        if (m > 0.5f)
            g0 *= 2.0f * (1.0f - m);
        else if (m < 0.5f)
            g1 *= 2.0f * m;

        // Balance and swing have been multiplied into one gain per side; the last two lanes pass
        // unchanged.
        frames[i] *= SimdFloat4 (g0, g1, 1.0f, 1.0f);
    }
}
