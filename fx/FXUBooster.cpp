/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "FXUBooster.h"
#include "Saturation.h"

namespace
{
    constexpr int boosterRampFrames = 256;
    constexpr float bassShelfHz = 200.0f;
    constexpr float trebleShelfHz = 4000.0f;
    constexpr float shelfSlope = 0.7f;
}

void FXUBooster::initialise()
{
    ramps.initialise (defaults.data(), boosterRampFrames);
}

// Clears only the filter memories; the ramps keep gliding, so a reset by the rack after a
// non-finite output does not disturb a parameter change under way.
void FXUBooster::reset()
{
    lowShelf.reset();
    highShelf.reset();
}

void FXUBooster::setSampleRate (float rate)
{
    FXUnit::setSampleRate (rate);
    rateInLanes = SimdFloat4 (rate);
    // The checks in process compare only bass and treble, so a new rate has to force both designs;
    // unmoved parameters would otherwise keep coefficients made for the old rate.
    lowShelfDesign.invalidate();
    highShelfDesign.invalidate();
}

float FXUBooster::getParameter (int index)
{
    return ramps.getTarget (index);
}

void FXUBooster::setParameter (int index, float value)
{
    ramps.setTarget (index, value);
}

void FXUBooster::snapParameters()
{
    ramps.snap();
    reset();
}

void FXUBooster::process (SimdFloat4* frames, int count)
{
    if (frames == nullptr || count <= 0)
        return;

    const SimdFloat4 bassFrequency (bassShelfHz), trebleFrequency (trebleShelfHz), slope (shelfSlope);

    for (int i = 0; i < count; ++i)
    {
        // All three ramps advance once per frame, so a glide does not depend on how the rack
        // splits a block.
        const float bass = ramps[bassParameter].getNextValue();
        const float treble = ramps[trebleParameter].getNextValue();
        const float boost = ramps[boostParameter].getNextValue();

        if (lowShelfDesign.changed ({ bass }))
            lowShelf.setCoefficients (SimdBiquadCoefficients::makeLowShelf (rateInLanes, bassFrequency, slope, SimdFloat4 (1.0f + 5.0f * bass)));

        if (highShelfDesign.changed ({ treble }))
            highShelf.setCoefficients (SimdBiquadCoefficients::makeHighShelf (rateInLanes, trebleFrequency, slope, SimdFloat4 (1.0f + 5.0f * treble)));

        const SimdFloat4 x = highShelf.processSample (lowShelf.processSample (frames[i]));
        // Boost raises gain and saturation amount together: 0 gives 1 and 0, 0.5 gives 3.5 and
        // 0.25, 1 gives 6 and 0.5.
        frames[i] = (1.0f + 5.0f * boost) * exponentialSaturate (x, 0.5f * boost);
    }
}
