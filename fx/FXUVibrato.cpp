/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "FXUVibrato.h"
#include "UnitParameters.h"

#include <cmath>

namespace
{
    constexpr int rampFrames = 256;
    constexpr int lineFrames = 65000;

    /** Duty 0..1 as the sine's shape exponent, 0.5 .. 2. */
    float shapeExponent (float duty) noexcept { return 1.5f * duty + 0.5f; }
}

void FXUVibrato::initialise()
{
    rate = 44100.0f;
    lfo.resetPhase();
    amount = defaults[0];
    frequency = defaults[1];
    duty = defaults[2];
    phaseOffset = defaults[3];
    frequencyHz = 9.5f * frequency + 0.5f;
    increment = frequencyHz / rate;
    line.setSize (lineFrames);
    snapParameters();
}

void FXUVibrato::reset()
{
    lfo.resetPhase();
    line.clear();
}

void FXUVibrato::setSampleRate (float newRate)
{
    if (! (std::isfinite (newRate) && newRate >= 1.0f))
        return;

    FXUnit::setSampleRate (newRate);
    rate = newRate;
    increment = frequencyHz / rate;
}

float FXUVibrato::getParameter (int index)
{
    switch (index)
    {
        case 0: return amount;
        case 1: return frequency;
        case 2: return duty;
        case 3: return phaseOffset;
        default: return 0.0f;
    }
}

void FXUVibrato::setParameter (int index, float value)
{
    const float x = normalisedParameter (value);

    switch (index)
    {
        case 0: amount = x; break;
        case 1:
            frequency = x;
            frequencyHz = 9.5f * x + 0.5f;
            increment = frequencyHz / rate;
            break;
        case 2: duty = x; break;
        case 3: phaseOffset = x; break;
        default: break;
    }
}

float FXUVibrato::getDefaultValue (int index)
{
    return parameterValue (defaults, index);
}

float FXUVibrato::toDisplayValue (int index, float value)
{
    switch (index)
    {
        case 1: return 9.5f * value + 0.5f;
        case 2: return (2.0f * value - 1.0f) * 100.0f;
        case 3: return 180.0f * value; // the right lane runs up to half a cycle ahead
        default: return 100.0f * value;
    }
}

const char* FXUVibrato::getParameterName (int index)
{
    static const char* const names[] { "Amount", "Frequency", "Duty", "Phase" };
    return parameterText (names, index);
}

const char* FXUVibrato::getParameterLabel (int index)
{
    switch (index)
    {
        case 1: return "Hz";
        case 3: return "deg";
        default: return "%";
    }
}

void FXUVibrato::snapParameters()
{
    amountRamp.setRampLength (rampFrames);
    amountRamp.setImmediate (amount);
    lfo.snap (shapeExponent (duty), phaseOffset, increment);
    line.clear();
}

void FXUVibrato::process (SimdFloat4* frames, int count)
{
    amountRamp.setRampLength (count);
    amountRamp.setTarget (amount);
    lfo.setTargets (shapeExponent (duty), phaseOffset, increment, count);

    // Up to 2 ms of sweep above a one-frame floor.
    const float sweepFrames = rate * 0.002f;

    for (int i = 0; i < count; ++i)
    {
        const SimdFloat4 s = lfo.next();
        const float a = amountRamp.getNextValue();
        line.setDelay (a * (0.5f * s + 0.5f) * sweepFrames + 1.0f);
        frames[i] = line.process (frames[i], 0.0f);
    }
}
