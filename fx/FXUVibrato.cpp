/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "FXUVibrato.h"
#include "UnitParameters.h"

#include <cmath>

namespace
{
    constexpr int lineFrames = 65000;
}

FXUVibrato::FXUVibrato() noexcept
    : controls (1.5f, 0.5f) // Duty 0..1 as the sine's shape exponent, 0.5 .. 2
{
}

void FXUVibrato::initialise()
{
    line.setSize (lineFrames);
    controls.initialise (defaults);
    line.clear();
}

void FXUVibrato::reset()
{
    controls.resetPhase();
    line.clear();
}

void FXUVibrato::setSampleRate (float newRate)
{
    if (! (std::isfinite (newRate) && newRate >= 1.0f))
        return;

    FXUnit::setSampleRate (newRate);
    controls.setSampleRate (newRate);
}

float FXUVibrato::getParameter (int index)
{
    return controls.get (index);
}

void FXUVibrato::setParameter (int index, float value)
{
    controls.set (index, normalisedParameter (value));
}

float FXUVibrato::getDefaultValue (int index)
{
    return parameterValue (defaults, index);
}

float FXUVibrato::toDisplayValue (int index, float value)
{
    return DutySineControls::toDisplayValue (index, value);
}

const char* FXUVibrato::getParameterName (int index)
{
    static const char* const names[] { "Amount", "Frequency", "Duty", "Phase" };
    return parameterText (names, index);
}

const char* FXUVibrato::getParameterLabel (int index)
{
    return DutySineControls::getLabel (index);
}

void FXUVibrato::snapParameters()
{
    controls.snap();
    line.clear();
}

void FXUVibrato::process (SimdFloat4* frames, int count)
{
    controls.startBlock (blockRampFrames (count));

    // Up to 2 ms of sweep above a one-frame floor.
    const float sweepFrames = controls.getSampleRate() * 0.002f;

    for (int i = 0; i < count; ++i)
    {
        const SimdFloat4 s = controls.nextSine();
        const float a = controls.nextAmount();
        line.setDelay (a * (0.5f * s + 0.5f) * sweepFrames + 1.0f);
        frames[i] = line.process (frames[i], 0.0f);
    }
}
