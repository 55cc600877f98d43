/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "FXUTremolo.h"
#include "UnitParameters.h"

#include <cmath>

namespace
{
    constexpr int rampFrames = 256;

    /** Duty 0..1 as the sine's shape exponent, 0.3 .. 2. */
    float shapeExponent (float duty) noexcept { return 1.7f * duty + 0.3f; }
}

void FXUTremolo::setFrequencyHz (float hz) noexcept
{
    frequencyHz = hz;
    increment = frequencyHz / rate;
}

void FXUTremolo::initialise()
{
    rate = 44100.0f;
    lfo.resetPhase();
    depth = defaults[0];
    frequency = defaults[1];
    duty = defaults[2];
    phaseOffset = defaults[3];
    sync = defaults[4] >= 0.5f;
    setFrequencyHz (9.5f * frequency + 0.5f);
    snapParameters();
}

void FXUTremolo::reset()
{
    lfo.resetPhase();
}

void FXUTremolo::setSampleRate (float newRate)
{
    if (! (std::isfinite (newRate) && newRate >= 1.0f))
        return;

    FXUnit::setSampleRate (newRate);
    rate = newRate;
    setFrequencyHz (frequencyHz);
}

float FXUTremolo::getParameter (int index)
{
    switch (index)
    {
        case 0: return depth;
        case 1: return frequency;
        case 2: return duty;
        case 3: return phaseOffset;
        case 4: return sync ? 1.0f : 0.0f;
        default: return 0.0f;
    }
}

void FXUTremolo::setParameter (int index, float value)
{
    const float x = normalisedParameter (value);

    switch (index)
    {
        case 0: depth = x; break;
        case 1: frequency = x; setFrequencyHz (9.5f * x + 0.5f); break;
        case 2: duty = x; break;
        case 3: phaseOffset = x; break;
        case 4: sync = x >= 0.5f; break;
        default: break;
    }
}

void FXUTremolo::applyTempoSync (int, float, double periodSeconds, double)
{
    // One cycle per period, held to the knob's 0.5 .. 10 Hz (a tempo of 0 gives 0.5 Hz).
    float hz = (float) (1.0 / periodSeconds);
    hz = hz > 10.0f ? 10.0f : hz;
    hz = hz >= 0.5f ? hz : 0.5f;
    setFrequencyHz (hz);
    frequency = (frequencyHz - 0.5f) / 9.5f;
}

float FXUTremolo::getDefaultValue (int index)
{
    return parameterValue (defaults, index);
}

float FXUTremolo::toDisplayValue (int index, float value)
{
    switch (index)
    {
        case 1: return 9.5f * value + 0.5f;
        case 2: return (2.0f * value - 1.0f) * 100.0f;
        case 3: return 180.0f * value; // the right lane runs up to half a cycle ahead
        default: return 100.0f * value;
    }
}

const char* FXUTremolo::getParameterName (int index)
{
    static const char* const names[] { "Depth", "Frequency", "Duty", "Phase", "Sync" };
    return parameterText (names, index);
}

const char* FXUTremolo::getParameterLabel (int index)
{
    switch (index)
    {
        case 1: return "Hz";
        case 3: return "deg";
        case 4: return "";
        default: return "%";
    }
}

void FXUTremolo::snapParameters()
{
    depthRamp.setRampLength (rampFrames);
    depthRamp.setImmediate (depth);
    lfo.snap (shapeExponent (duty), phaseOffset, increment);
}

void FXUTremolo::process (SimdFloat4* frames, int count)
{
    depthRamp.setRampLength (count);
    depthRamp.setTarget (depth);
    lfo.setTargets (shapeExponent (duty), phaseOffset, increment, count);

    for (int i = 0; i < count; ++i)
    {
        const SimdFloat4 s = lfo.next();
        const float d = depthRamp.getNextValue();
        frames[i] *= 1.0f - d * (0.5f * s + 0.5f);
    }
}
