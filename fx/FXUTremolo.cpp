/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "FXUTremolo.h"
#include "UnitParameters.h"

#include <cmath>

namespace
{
    // Must match Sync's row in the description table; the indices below it go to the controls.
    constexpr int syncIndex = 4;
}

FXUTremolo::FXUTremolo() noexcept
    : FXUnit (description),
      controls (1.7f, 0.3f) // Duty 0..1 as the sine's shape exponent, 0.3 .. 2
{
}

void FXUTremolo::initialise()
{
    controls.initialise (defaults.data());
    sync = defaults[syncIndex] >= 0.5f;
}

void FXUTremolo::reset()
{
    controls.resetPhase();
}

void FXUTremolo::setSampleRate (float newRate)
{
    // Written as a negated test so that NaN, infinity and rates below 1 all leave the previous
    // rate in force.
    if (! (std::isfinite (newRate) && newRate >= 1.0f))
        return;

    FXUnit::setSampleRate (newRate);
    controls.setSampleRate (newRate);
}

float FXUTremolo::getParameter (int index)
{
    if (index == syncIndex)
        return sync ? 1.0f : 0.0f;

    return controls.get (index);
}

void FXUTremolo::setParameter (int index, float value)
{
    const float x = normalisedParameter (value);

    // Sync is a switch without a ramp, so it stays out of the controls: 0.5 and above turns it on.
    if (index == syncIndex)
        sync = x >= 0.5f;
    else
        controls.set (index, x);
}

void FXUTremolo::applyTempoSync (int, float, double periodSeconds, double)
{
    // One cycle per period, held to the knob's 0.5 .. 10 Hz (a tempo of 0 gives 0.5 Hz).
    float hz = (float) (1.0 / periodSeconds);
    // A period of 0.05 s asks for 20 Hz and is held to 10.
    hz = hz > 10.0f ? 10.0f : hz;
    // In this form NaN also fails the test and becomes 0.5.
    hz = hz >= 0.5f ? hz : 0.5f;
    controls.setFrequencyHz (hz);
}

float FXUTremolo::toDisplayValue (int index, float value)
{
    return DutySineControls::toDisplayValue (index, value);
}

void FXUTremolo::snapParameters()
{
    controls.snap();
}

void FXUTremolo::process (SimdFloat4* frames, int count)
{
    // Ramps last the longer of count and the host block, so 32-frame calls within a 512-frame
    // block still glide over 512.
    controls.startBlock (blockRampFrames (count));

    controls.forEachFrame (count, [this, frames] (int i, const SimdFloat4& s)
    {
        const float d = controls.nextAmount();
        // Maps the sine from -1..1 to 0..1 per lane: with d = 0.25 the gain runs from 1 at s = -1
        // to 0.75 at s = 1.
        frames[i] *= 1.0f - d * (0.5f * s + 0.5f);
    });
}
