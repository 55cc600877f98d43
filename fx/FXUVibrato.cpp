/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "FXUVibrato.h"
#include "UnitParameters.h"

#include <cmath>

namespace
{
    constexpr float sweepSeconds = 0.002f;

    /** Frames the line needs at a rate: the sweep, the one-frame floor and
        the interpolation's neighbour, with room to spare. */
    int lineFramesFor (float rate) noexcept
    {
        return (int) std::ceil (sweepSeconds * rate) + 4;
    }
}

FXUVibrato::FXUVibrato() noexcept
    : FXUnit (description),
      controls (1.5f, 0.5f) // Duty 0..1 as the sine's shape exponent, 0.5 .. 2
{
}

void FXUVibrato::initialise()
{
    if (buffersOn)
        makeBuffers();

    controls.initialise (defaults.data());
    line.clear();
}

void FXUVibrato::makeBuffers()
{
    const int frames = lineFramesFor (controls.getSampleRate());

    if (! line.hasBuffer() || line.getLength() != frames)
        line.setSize (frames);
}

void FXUVibrato::freeBuffers()
{
    line.release();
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

    if (buffersOn)
        makeBuffers();
}

float FXUVibrato::getParameter (int index)
{
    return controls.get (index);
}

void FXUVibrato::setParameter (int index, float value)
{
    controls.set (index, normalisedParameter (value));
}

float FXUVibrato::toDisplayValue (int index, float value)
{
    return DutySineControls::toDisplayValue (index, value);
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
    const float sweepFrames = controls.getSampleRate() * sweepSeconds;

    controls.forEachFrame (count, [this, frames, sweepFrames] (int i, const SimdFloat4& s)
    {
        const float a = controls.nextAmount();
        line.setDelay (a * (0.5f * s + 0.5f) * sweepFrames + 1.0f);
        frames[i] = line.process (frames[i], 0.0f);
    });
}
