/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "FXUPanner.h"
#include "UnitParameters.h"

#include <cmath>

namespace
{
    constexpr int rampFrames = 256;

    enum { widthIndex, rateIndex, waveformIndex, syncIndex, panIndex };
}

ParameterSmoother* FXUPanner::ramp (int index) noexcept
{
    switch (index)
    {
        case widthIndex: return &width;
        case rateIndex: return &rate;
        case waveformIndex: return &waveform;
        case syncIndex: return &sync;
        case panIndex: return &pan;
        default: return nullptr;
    }
}

void FXUPanner::initialise()
{
    for (int i = 0; i < 5; ++i)
    {
        ramp (i)->setRampLength (rampFrames);
        ramp (i)->setImmediate (i == rateIndex ? 4.0f * defaults[i] : defaults[i]);
    }
}

void FXUPanner::reset()
{
    for (int i = 0; i < 5; ++i)
        ramp (i)->snap();

    lfo.phase = 0.0f;
}

void FXUPanner::snapParameters()
{
    reset();
}

void FXUPanner::setSampleRate (float newRate)
{
    if (! (std::isfinite (newRate) && newRate >= 1.0f))
        return;

    FXUnit::setSampleRate (newRate);
    unitRate = newRate;
    lfo.sampleRate = newRate;
}

float FXUPanner::getParameter (int index)
{
    if (index == rateIndex)
        return rate.target / 4.0f;

    auto* r = ramp (index);
    return r != nullptr ? r->target : 0.0f;
}

void FXUPanner::setParameter (int index, float value)
{
    if (auto* r = ramp (index))
    {
        const float x = normalisedParameter (value);
        r->setRampLength (rampFrames);
        r->setTarget (index == rateIndex ? 4.0f * x : x);
    }
}

void FXUPanner::applyTempoSync (int index, float, double periodSeconds, double)
{
    if (index != rateIndex)
        return;

    // One cycle per period; a tempo of 0 gives an infinite period and stops the LFO.
    const float hz = (float) (1.0 / periodSeconds);

    if (std::isfinite (hz) && hz >= 0.0f)
    {
        rate.setRampLength (rampFrames);
        rate.setTarget (hz);
    }
}

float FXUPanner::getDefaultValue (int index)
{
    return parameterValue (defaults, index);
}

float FXUPanner::toDisplayValue (int index, float value)
{
    switch (index)
    {
        case widthIndex: return 100.0f * value;
        case rateIndex: return 4.0f * value;
        case waveformIndex: case syncIndex: return value < 0.5f ? 0.0f : 1.0f;
        default: return value;
    }
}

const char* FXUPanner::getParameterName (int index)
{
    static const char* const names[] { "Width", "Rate", "Waveform", "Sync", "Pan" };
    return parameterText (names, index);
}

const char* FXUPanner::getParameterLabel (int index)
{
    switch (index)
    {
        case widthIndex: return "%";
        case rateIndex: return "Hz";
        default: return "";
    }
}

void FXUPanner::process (SimdFloat4* frames, int count)
{
    const bool squareWave = waveform.target >= 0.5f;
    lfo.waveform = squareWave ? ShapedLFO::square : ShapedLFO::raisedCosine;

    for (int i = 0; i < count; ++i)
    {
        // The static balance: the image moves right as Pan rises.
        const float p = pan.getNextValue();
        float g0 = 1.0f, g1 = 1.0f;

        if (p > 0.5f)
            g0 = 2.0f * (1.0f - p);
        else if (p < 0.5f)
            g1 = 2.0f * p;

        const float r = rate.getNextValue();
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
        const float w = width.getNextValue();
        const float m = std::fma (v, w, 0.5f - (float) (0.5 * (double) w));

        if (m > 0.5f)
            g0 *= 2.0f * (1.0f - m);
        else if (m < 0.5f)
            g1 *= 2.0f * m;

        frames[i] *= SimdFloat4 (g0, g1, 1.0f, 1.0f);
    }
}
