/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "OutputLimiter.h"

#include <cmath>
#include <limits>

GainComputer::GainComputer (float thresholdDb, float kneeDb) noexcept
{
    setRatio (std::numeric_limits<float>::max());
    setKnee (kneeDb);
    threshold = thresholdDb;
    // This comes last because quietBelow is derived from both the knee and the threshold.
    updateQuietLevel();
}

void GainComputer::updateQuietLevel() noexcept
{
    const float kneeStart = std::pow (10.0f, (threshold - halfKnee) / 20.0f);
    // A threshold of 10 dB with halfKnee 1.5 gives a kneeStart near 2.661 and a quietBelow near
    // 2.658. Zero turns the shortcut off, since no level is below it.
    quietBelow = std::isfinite (kneeStart) ? kneeStart * 0.999f : 0.0f;
}

float GainComputer::gainDecibelsOfLoudLevel (float level) const noexcept
{
    const float levelDb = 20.0f * std::log10 (level);

    if (! std::isfinite (levelDb))
        return 0.0f;

    return gainDecibels (levelDb);
}

float GainComputer::applyToLoudSample (float x, float level) const noexcept
{
    const float a = gainDecibelsOfLoudLevel (level) / 20.0f;

    // Here minimumLevel is a tolerance on the exponent: a gain this close to 1 skips the power.
    if (std::abs (a) < minimumLevel)
        return x;

    return x * std::pow (10.0f, a);
}

OutputLimiter::OutputLimiter() noexcept
    : fixedComputer (10.0f, 3.0f)
{
}
