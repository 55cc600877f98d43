/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "FXUMBGate.h"
#include "UnitParameters.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iterator>

namespace
{
    constexpr float lowCrossoverHz = 200.0f;
    constexpr float midCrossoverHz = 2000.0f;
    constexpr float highCrossoverHz = 6000.0f;

    // A band 40 dB over its threshold is reduced by 40 * (1 - 1/200) = 39.8 dB, a gain of about
    // 0.01, so once the envelope settles about 99 % of it passes.
    constexpr float gateRatio = 200.0f;
    constexpr float gateKneeDb = 3.0f;

    // The envelope times are given in ms and scaled by 1 / 2197 to seconds.
    constexpr float millisecondsScale = 2197.0f;

    /** Opening times of bass, low mid, high mid and treble: 10, 7, 4 and 2 ms (scaled). */
    SimdFloat4 attackTimes() noexcept
    {
        return SimdFloat4 (10.0f, 7.0f, 4.0f, 2.0f) / millisecondsScale;
    }
}

FXUMBGate::FXUMBGate()
    : FXUnit (description)
{
    // ready to run straight away; the rack initialises again after creation
    initialise();
}

// Release 0.3 gives r = 35, so the bands get 35, 31.5, 24.5 and 17.5, which the scale turns into
// about 15.9 ms for bass and 8 ms for treble.
SimdFloat4 FXUMBGate::releaseTimesFor (float release) noexcept
{
    const float r = 100.0f * release + 5.0f;
    const SimdFloat4 ms (r, (float) ((double) r * 0.9), (float) ((double) r * 0.7), (float) ((double) r * 0.5));
    return ms / millisecondsScale;
}

// Sets the rate back to 44100 Hz, so any other rate has to be set again afterwards. The closing
// reset() hands the rate to the cores and the splitter.
void FXUMBGate::initialise()
{
    FXUnit::setSampleRate (44100.0f);
    std::copy (std::begin (defaults), std::end (defaults), std::begin (values));

    for (auto& core : cores)
    {
        // Make-up stays off and at 0 dB because process uses 1 - gain: a boosted gain above 1
        // would turn the band's polarity over instead of closing it.
        core.setAutoMakeUp (false);
        core.setMakeUpDecibels (SimdFloat4());
        core.setBelowKnee (SimdFloat4());            // no reduction under the knee: the band closes
        core.setLevelFloor (SimdFloat4 (FLT_MIN));   // the levels' logarithm is taken as it is
        core.setCurve (SimdFloat4 (gateRatio), SimdFloat4 (gateKneeDb));
        // A placeholder: updateCores() writes the real thresholds before the first frame is
        // processed.
        core.setThreshold (SimdFloat4());
        core.setAttackTime (attackTimes());
        core.setReleaseTime (releaseTimesFor (values[releaseIndex]));
    }

    // Marks the release times set above as current, so updateCores() leaves them alone until
    // Release changes.
    appliedRelease = values[releaseIndex];
    reset();
}

// Passes the current rate on and prepares the splitter again, since its crossovers are given in
// Hz, then clears the splitter's memory.
void FXUMBGate::reset()
{
    const SimdFloat4 rate (sampleRate);

    for (auto& core : cores)
        core.setSampleRate (rate);

    splitter.prepare (sampleRate, lowCrossoverHz, midCrossoverHz, highCrossoverHz);
    splitter.clear();
}

void FXUMBGate::setSampleRate (float rate)
{
    // NaN, infinite, zero and negative rates are ignored and the previous rate stays in force.
    if (! (std::isfinite (rate) && rate > 0.0f))
        return;

    // The base class must take the rate first, because reset() reads it back from sampleRate.
    FXUnit::setSampleRate (rate);
    reset();
}

// There are no ramps to end here; the stored values reach the cores at the next process call.
void FXUMBGate::snapParameters()
{
    reset();
}

float FXUMBGate::getParameter (int index)
{
    return parameterValue (values, index);
}

void FXUMBGate::setParameter (int index, float value)
{
    if (isParameterIndex (index, numParameters))
        values[index] = normalisedParameter (value);
}

float FXUMBGate::toDisplayValue (int index, float value)
{
    // Release is tested first because its index also passes the range check below and would
    // otherwise be shown as a threshold. A threshold of 0.25 reads -120 dB, and an unknown index
    // gives 0.
    if (index == releaseIndex)
        return 100.0f * value;

    if (isParameterIndex (index, numParameters))
        return thresholdDecibelsFor (value);

    return 0.0f;
}

void FXUMBGate::updateCores() noexcept
{
    // The lane order, bass to treble, must match the order of the bands in process and of the
    // attack and release times.
    const SimdFloat4 thresholds (thresholdDecibelsFor (values[thresholdBassIndex]),
                                 thresholdDecibelsFor (values[thresholdLowMidIndex]),
                                 thresholdDecibelsFor (values[thresholdHighMidIndex]),
                                 thresholdDecibelsFor (values[thresholdTrebleIndex]));

    for (auto& core : cores)
        core.setThreshold (thresholds);

    // Release times are recomputed only on a change. The exact comparison works because
    // appliedRelease is a plain copy of the stored value.
    if (values[releaseIndex] != appliedRelease)
    {
        appliedRelease = values[releaseIndex];
        const SimdFloat4 releaseTimes = releaseTimesFor (appliedRelease);

        for (auto& core : cores)
            core.setReleaseTime (releaseTimes);
    }
}

void FXUMBGate::process (SimdFloat4* frames, int count)
{
    if (frames == nullptr || count <= 0)
        return;

    updateCores();

    for (int n = 0; n < count; ++n)
    {
        SimdFloat4 bands[MultibandSplitter::numBands];
        splitter.splitFrame (frames[n], bands);

        SimdFloat4 left, right;
        // Regroups the bands by channel, so one vector holds the four bands of one side and a
        // single core can gate them together.
        MultibandSplitter::bandsOfChannels (bands, left, right);

        // Each side has its own core, so a loud left channel does not open the gate on the right.
        const SimdFloat4 passedLeft = left * (1.0f - cores[0].computeGain (left));
        const SimdFloat4 passedRight = right * (1.0f - cores[1].computeGain (right));

        frames[n] = MultibandSplitter::sumBandsOfChannels (passedLeft, passedRight);
    }
}
