/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "FXUCompressor.h"
#include "UnitParameters.h"
#include "../dsp/Decibels.h"

#include <cmath>

namespace
{
    constexpr float ratio = 10.0f;
    constexpr float kneeDb = 2.0f;
    // Sustain scales this: 0.5 puts the threshold at -24 dB. At ratio 10 a 0 dBFS signal is then
    // reduced by 24 * 0.9 = 21.6 dB, and the automatic make-up returns half of that, 10.8 dB.
    constexpr float thresholdRangeDb = -48.0f;    // Sustain 1
    constexpr float detectorCutoffHz = 80.0f;
    constexpr int outputRampFrames = 256;
    constexpr int fadeInFrames = 2048;

}

const char* FXUCompressor::getTypeStateName (int state) noexcept
{
    switch (state)
    {
        case typeFast: return "FAST";
        case typeSlow: return "SLOW";
        default:       return "";
    }
}

FXUCompressor::FXUCompressor()
    : FXUnit (description)
{
    // ready to run straight away; the rack initialises again after creation
    initialise();
}

void FXUCompressor::initialise()
{
    core.setAutoMakeUp (true);
    // Puts the unit back to 44100 Hz, so a host running at another rate has to call setSampleRate
    // after initialise.
    setSampleRate (44100.0f);

    sustain = defaults[sustainIndex];
    type = defaults[typeIndex];
    // Matches neither Type state, so the next process call is sure to hand the envelope times to
    // the core.
    appliedTypeState = -1;

    output.setImmediate (defaults[outputIndex]);
    output.setRampLength (outputRampFrames);
    fade.setImmediate (1.0f);
    fade.setRampLength (outputRampFrames);

    // The ratio-10 curve is in place from the start, not only after the
    // first prepareToPlay, so a unit that was never snapped still compresses.
    installCurve();
}

// Clears only the signal history; the parameters, the Output ramp and a running fade keep their
// place.
void FXUCompressor::reset()
{
    core.clearLevel();
    detectorFilter.reset();
}

void FXUCompressor::setSampleRate (float rate)
{
    // A zero, negative, infinite or NaN rate is ignored and the previous filter design stays in
    // force.
    if (! (std::isfinite (rate) && rate > 0.0f))
        return;

    FXUnit::setSampleRate (rate);
    core.setSampleRate (SimdFloat4 (rate));
    detectorFilter.setCoefficients (SimdBiquadCoefficients::makeButterworthHighPass (SimdFloat4 (rate), SimdFloat4 (detectorCutoffHz)));
}

float FXUCompressor::getParameter (int index)
{
    switch (index)
    {
        case sustainIndex: return sustain;
        case outputIndex:  return output.target;
        // The stored value comes back as it was set, not rounded to one of the two states.
        case typeIndex:    return type;
        default:           return 0.0f;
    }
}

void FXUCompressor::setParameter (int index, float value)
{
    const float x = normalisedParameter (value);

    switch (index)
    {
        case sustainIndex:
            sustain = x;
            break;

        case outputIndex:
            output.setRampLength (outputRampFrames);
            output.setTarget (x);
            break;

        case typeIndex:
            type = x;
            break;

        default:
            break;
    }
}

float FXUCompressor::toDisplayValue (int index, float value)
{
    switch (index)
    {
        case sustainIndex: return 100.0f * value;
        // Same factor of 2 as in process: 0.5 is a gain of 1, or 0 dB, and 1 is about +6 dB.
        case outputIndex:  return gainToDecibels (2.0f * value);
        case typeIndex:    return value < 0.5f ? (float) typeFast : (float) typeSlow;
        default:           return 0.0f;
    }
}

void FXUCompressor::installCurve() noexcept
{
    core.setCurve (SimdFloat4 (ratio), SimdFloat4 (kneeDb));
}

void FXUCompressor::snapParameters()
{
    installCurve();
    // Output is the only parameter with a ramp to settle; Sustain and Type are read directly by
    // each process call.
    output.snap();
}

void FXUCompressor::startFadeIn()
{
    // The jump to 0 has to come before the new target, otherwise the ramp would set off from the
    // fade's present value and the unit would not start from the dry signal.
    fade.setImmediate (0.0f);
    fade.setRampLength (fadeInFrames);
    fade.setTarget (1.0f);
}

void FXUCompressor::updateEnvelopeTimes() noexcept
{
    const int state = type < 0.5f ? typeFast : typeSlow;

    // process asks on every call, so the core gets new times only when the value has crossed 0.5.
    if (state == appliedTypeState)
        return;

    appliedTypeState = state;
    core.setAttackTime (SimdFloat4 (state == typeFast ? fastAttackSeconds : slowAttackSeconds));
    core.setReleaseTime (SimdFloat4 (state == typeFast ? fastReleaseSeconds : slowReleaseSeconds));
}

void FXUCompressor::process (SimdFloat4* frames, int count)
{
    if (frames == nullptr || count <= 0)
        return;

    // threshold -48 * Sustain dB; the make-up gain follows it (21.6 * Sustain dB)
    core.setThreshold (SimdFloat4 (thresholdRangeDb * sustain));
    updateEnvelopeTimes();

    for (int n = 0; n < count; ++n)
    {
        const SimdFloat4 dry = frames[n];
        const float e = fade.getNextValue();
        // Only the detector signal is high-passed; the signal being compressed keeps its low end.
        const SimdFloat4 detector = detectorFilter.processSample (dry);

        // The core works on the frame in place, so it gets a copy and the dry frame stays intact
        // for the fade.
        SimdFloat4 wet = dry;
        core.processFrame (wet, detector);

        const float u = output.getNextValue();
        // The Output gain applies to the compressed part alone. With Output 0.5 and the fade at
        // 0.25 the frame is 0.25 wet + 0.75 dry; once the fade reaches 1 the dry part is gone.
        frames[n] = (2.0f * u * e) * wet + (1.0f - e) * dry;
    }
}
