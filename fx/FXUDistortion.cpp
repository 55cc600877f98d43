/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "FXUDistortion.h"
#include "UnitParameters.h"
#include "Saturation.h"
#include "../dsp/Decibels.h"

namespace
{
    constexpr int outputRampFrames = 256;
    constexpr float preFilterHz = 80.0f;
    constexpr float tonePeakQ = 0.3f;
    constexpr float toneLowPassQ = 0.7f;
}

void FXUDistortion::initialise()
{
    sampleRate = 44100.0f;
    // Reads sampleRate, which therefore has to be set first.
    designPreFilter();
    drive = defaults[driveParameter];
    tone = defaults[toneParameter];
    outputRamp.setRampLength (outputRampFrames);
    // Only the target is set here; snapParameters makes the ramp jump to it.
    outputRamp.setTarget (defaults[outputParameter]);
}

void FXUDistortion::designPreFilter() noexcept
{
    // Fixed but for the rate.
    preFilter.setCoefficients (SimdBiquadCoefficients::makeButterworthHighPass (SimdFloat4 (sampleRate), SimdFloat4 (preFilterHz)));
}

void FXUDistortion::reset()
{
    preFilter.reset();
    toneFilter.reset();
    toneLowPassA.reset();
    toneLowPassB.reset();
}

void FXUDistortion::setSampleRate (float rate)
{
    sampleRate = rate;
    designPreFilter();
    // Both caches compare ramp values and know nothing of the rate. Invalidating them makes the
    // next frame redesign the peak and the low-passes even if Tone and Drive stand still.
    toneDesign.invalidate();
    lowPassDesign.invalidate();
}

float FXUDistortion::getParameter (int index)
{
    switch (index)
    {
        case driveParameter:  return drive;
        case toneParameter:   return tone;
        // Reports where Output is heading, not where the glide is at the moment.
        case outputParameter: return outputRamp.target;
        default:              return 0.0f;
    }
}

void FXUDistortion::setParameter (int index, float value)
{
    value = normalisedParameter (value);

    switch (index)
    {
        case driveParameter: drive = value; break;
        case toneParameter:  tone = value; break;

        case outputParameter:
            outputRamp.setRampLength (outputRampFrames);
            outputRamp.setTarget (value);
            break;

        default: break;
    }
}

float FXUDistortion::toDisplayValue (int index, float value)
{
    switch (index)
    {
        // A Drive of 0.5 shows as 50, or as 5 with reduced drive, matching the one tenth applied
        // to the sound.
        case driveParameter:  return reducedDrive ? 10.0f * value : 100.0f * value;
        case toneParameter:   return toneFrequency (value);
        case outputParameter: return gainToDecibels (value);
        default:              return value;
    }
}

void FXUDistortion::setParameterOption (int index, bool on)
{
    // The stored Drive is not rescaled, so getParameter is unaffected; getEffectiveDrive applies
    // the factor when process next sets the ramp target.
    if (index == driveParameter)
        reducedDrive = on;
}

void FXUDistortion::snapParameters()
{
    outputRamp.snap();
    outputRamp.setRampLength (outputRampFrames);

    // Drive and Tone are stored as plain values, so their ramps are set from those; Output already
    // holds its target in its ramp.
    driveRamp.setImmediate (getEffectiveDrive());
    driveRamp.setRampLength (outputRampFrames);

    toneRamp.setImmediate (toneFrequency (tone));
    toneRamp.setRampLength (outputRampFrames);
}

void FXUDistortion::process (SimdFloat4* frames, int count)
{
    if (frames == nullptr || count <= 0)
        return;

    driveRamp.setRampLength (blockRampFrames (count));
    // The ramp carries the effective Drive: 0.8 becomes 0.08 with reduced drive, and every stage
    // below follows that.
    driveRamp.setTarget (getEffectiveDrive());
    toneRamp.setRampLength (blockRampFrames (count));
    toneRamp.setTarget (toneFrequency (tone));

    const SimdFloat4 rate (sampleRate);
    const SimdFloat4 peakQ (tonePeakQ), lowPassQ (toneLowPassQ);
    const SimdFloat4 minusOne (-1.0f), one (1.0f);

    for (int i = 0; i < count; ++i)
    {
        const SimdFloat4 x = preFilter.processSample (frames[i]);

        const float h = driveRamp.getNextValue();
        const float o = toneRamp.getNextValue();

        // Drive belongs to the comparison because it sets the height of the peak: the gain
        // argument runs from 1 at Drive 0 to 6 at Drive 1, with 3.5 at 0.5.
        if (toneDesign.changed ({ o, h }))
            toneFilter.setCoefficients (SimdBiquadCoefficients::makePeak (rate, SimdFloat4 (o), peakQ, SimdFloat4 (5.0f * h + 1.0f)));

        // Depends on Tone alone, so a moving Drive does not cause a redesign of the low-passes.
        if (lowPassDesign.changed ({ toneRamp.current }))
        {
            const auto lowPass = SimdBiquadCoefficients::makeLowPass (rate, SimdFloat4 (toneRamp.current), lowPassQ);
            // The two filters share coefficients but not their history: A follows the exponential
            // clipper, B the saturator.
            toneLowPassA.setCoefficients (lowPass);
            toneLowPassB.setCoefficients (lowPass);
        }

        // high-gain exponential clipper
        const SimdFloat4 p = toneFilter.processSample (x);
        // The offset of 0.1 keeps the clipper working at Drive 0 with a factor of 1.5; Drive 1
        // gives 16.5.
        const SimdFloat4 y = exponentialClip (p, 15.0f * (h + 0.1f));

        // cubic soft clipper on a signal limited to +-1, so it stays within +-1
        const SimdFloat4 m = toneLowPassA.processSample (y);
        // The gain runs from 1 to 4 with Drive. The limit must come before the cubic: an input of
        // 1 gives 1.5 - 0.5 = 1, but an unlimited 2 would give 3 - 4 = -1 and flip the sign.
        const SimdFloat4 n = simdMin (simdMax ((3.0f * h + 1.0f) * m, minusOne), one);
        const SimdFloat4 c3 = 1.5f * n - 0.5f * (n * n * n);

        // Reads the ramp's current value, since another getNextValue would advance Drive twice in
        // one frame.
        const SimdFloat4 s = exponentialSaturate (c3, driveRamp.current);
        frames[i] = toneLowPassB.processSample (outputRamp.getNextValue() * s);
    }
}
