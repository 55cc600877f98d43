/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "FXUPhaser.h"
#include "UnitParameters.h"

#include <cmath>

namespace
{
    constexpr int rampFrames = 256;

    enum { freqIndex, depthIndex, centerIndex, feedbackIndex, mixIndex, stagesIndex };
}

// Maps 0 to one section and 0.5 to four (4.5 truncated). Exactly 1 would give 8, so it is folded
// into 7 and the range ends there.
int FXUPhaser::sectionsForStages (float stages) noexcept
{
    const int n = (int) (normalisedParameter (stages) * 7.0f + 1.0f);
    return n >= 8 ? 7 : n;
}

// The values must be in place before snapParameters(), which turns them into ramp targets and
// jumps to them.
void FXUPhaser::initialise()
{
    for (int i = 0; i < 6; ++i)
        values[i] = defaults[i];

    snapParameters();
}

void FXUPhaser::reset()
{
    // The sweep position and the ramps run on.
    for (auto& s : sections)
        s = {};

    feedbackSample = SimdFloat4();
    lowPass.reset();
}

// Ignores rates that are not finite or lie below 1. rateVector feeds the LFO, the all-pass design
// and the low-pass, so all three follow a change from the next frame processed.
void FXUPhaser::setSampleRate (float rate)
{
    if (! (std::isfinite (rate) && rate >= 1.0f))
        return;

    FXUnit::setSampleRate (rate);
    rateVector = SimdFloat4 (rate);
}

float FXUPhaser::getParameter (int index)
{
    return parameterValue (values, index);
}

void FXUPhaser::setParameter (int index, float value)
{
    // The ramps take the new value at the next process call.
    if (isParameterIndex (index, 6))
        values[index] = normalisedParameter (value);
}

float FXUPhaser::getDefaultValue (int index)
{
    return parameterValue (defaults, index);
}

float FXUPhaser::toDisplayValue (int index, float value)
{
    switch (index)
    {
        case freqIndex: return 2.0f * value;
        case centerIndex: return centerHzFor (value);
        case stagesIndex: return (float) sectionsForStages (value); // the sections that actually run
        default: return 100.0f * value;
    }
}

const char* FXUPhaser::getParameterName (int index)
{
    static const char* const names[] { "Freq", "Depth", "Center", "Feedback", "Mix", "Stages" };
    return parameterText (names, index);
}

const char* FXUPhaser::getParameterLabel (int index)
{
    switch (index)
    {
        case freqIndex: case centerIndex: return "Hz";
        case stagesIndex: return "";
        default: return "%";
    }
}

// Converts the stored values to the units process uses and aims the five ramps at them. Stages has
// no ramp because it is a whole number of sections.
void FXUPhaser::setRampTargets (int frames) noexcept
{
    for (auto* r : { &lfoRate, &depthRamp, &centerFrequency, &feedbackGain, &mixRamp })
        r->setRampLength (frames);

    lfoRate.setTarget (2.0f * values[freqIndex]);
    depthRamp.setTarget (values[depthIndex]);
    centerFrequency.setTarget (centerHzFor (values[centerIndex]));
    // Full feedback gives 0.95. The all-pass sections keep the level and the low-pass has no
    // resonant peak, so the loop gain stays below 1 and the feedback decays.
    feedbackGain.setTarget ((float) (0.95 * (double) values[feedbackIndex]));
    mixRamp.setTarget (values[mixIndex]);
}

void FXUPhaser::snapParameters()
{
    reset();
    setRampTargets (rampFrames);

    // Snapping has to follow the new targets, or the ramps would jump to the previous ones.
    for (auto* r : { &lfoRate, &depthRamp, &centerFrequency, &feedbackGain, &mixRamp })
        r->snap();
}

void FXUPhaser::process (SimdFloat4* frames, int count)
{
    // Parameter changes enter here, with a ramp length taken from this call's frame count in place
    // of the one set by snapParameters().
    setRampTargets (blockRampFrames (count));
    // The section count is fixed for the whole call, so a change of Stages takes effect between
    // calls.
    const int n = sectionsForStages (values[stagesIndex]);
    const SimdFloat4 piOverRate = SimdFloat4 (3.1415927f) / rateVector;

    for (int i = 0; i < count; ++i)
    {
        const float g = feedbackGain.getNextValue();
        const float r = lfoRate.getNextValue();
        const float d = depthRamp.getNextValue();
        const float c = centerFrequency.getNextValue();
        const float m = mixRamp.getNextValue();

        lfo.setFrequency (SimdFloat4 (r), rateVector);
        const SimdFloat4 v = lfo.next();

        const SimdFloat4 input = frames[i];
        // The feedback is the output of the frame before; this one-frame delay is what lets the
        // loop be computed directly.
        SimdFloat4 x = input + g * feedbackSample;

        // Every section sits at the same frequency, so one design serves them all.
        const SimdFloat4 f = c + d * v * 4000.0f;
        const SimdFloat4 nn = 1.0f / simdTan (f * piOverRate);
        // Second-order all-pass coefficients. At a quarter of the sample rate the tangent is 1, so
        // nn = 1, k is about 0.293, a1 is 0 and a2 about 0.172.
        const SimdFloat4 k = 1.0f / (nn * 1.4142135f + 1.0f + nn * nn);
        const SimdFloat4 a2 = (1.0f - nn / 0.70710677f + nn * nn) * k;
        const SimdFloat4 a1 = (1.0f - nn * nn) * 2.0f * k;

        for (int s = 0; s < n; ++s)
        {
            auto& section = sections[(size_t) s];
            // The order matters: y needs the old s1, and s1 needs the old s2 before that is
            // overwritten. The output coefficients mirror the feedback ones, so a section turns
            // the phase and leaves the level alone.
            const SimdFloat4 y = a2 * x + section.s1;
            section.s1 = a1 * x - a1 * y + section.s2;
            section.s2 = x - a2 * y;
            x = y;
        }

        // The cutoff is three times the unswept center, so it follows Center but not the LFO. The
        // filter shapes both the wet output and the feedback.
        lowPass.setCoefficients (SimdBiquadCoefficients::makeLowPass (rateVector, SimdFloat4 (3.0f * c), SimdFloat4 (0.7f)));
        const SimdFloat4 w = lowPass.processSample (x);
        feedbackSample = w;

        // The sections alone change only phase; the moving dips come from adding their output to
        // the dry input here.
        frames[i] = (1.0f - m) * input + m * w;
    }
}
