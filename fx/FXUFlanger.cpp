/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "FXUFlanger.h"

namespace
{
    constexpr int rampFrames = 256;
    // The longest delay is 215 frames at 44100 Hz and grows with the rate, so this length has to
    // cover 215 times the time scale's ratio.
    constexpr int lineFrames = 10000;
}

void FXUFlanger::initialise()
{
    if (buffersOn)
        makeBuffers();

    // The ramps come first because the tone filter below is designed from Tone's target: the
    // default 0.7 gives 0.49 * 14800 + 200 = 7452 Hz.
    ramps.initialise (defaults.data(), rampFrames);

    timeScale.resetRatio();
    toneFilter.setCoefficients (SimdBiquadCoefficients::makeButterworthLowPass (timeScale.rate, SimdFloat4 (toneHzFor (ramps[toneParameter].target))));
}

void FXUFlanger::makeBuffers()
{
    line.setSize (lineFrames);
}

void FXUFlanger::freeBuffers()
{
    line.release();
}

void FXUFlanger::reset()
{
    // The sweep position and the ramps run on.
    toneFilter.reset();
    line.clear();
}

void FXUFlanger::setSampleRate (float rate)
{
    if (timeScale.setSampleRate (rate))
        FXUnit::setSampleRate (rate);

    // The cutoff coefficients depend on the rate as well as on Tone, but toneDesign compares Tone
    // alone. Without this a steady Tone would keep the old rate's design.
    toneDesign.invalidate();
}

// Returns the target, so a value reads back as set while its ramp is still moving.
float FXUFlanger::getParameter (int index)
{
    return ramps.getTarget (index);
}

void FXUFlanger::setParameter (int index, float value)
{
    ramps.setTarget (index, value);
}

float FXUFlanger::toDisplayValue (int index, float value)
{
    switch (index)
    {
        case 0: return value;
        case 1: case 2: case 4: return 100.0f * value;
        case 3: return toneHzFor (value);
        default: return value;
    }
}

// Applies the current rate again, ends the ramps, then designs the tone filter. The ramps must be
// snapped before processing resumes, or the old settings would still glide.
void FXUFlanger::snapParameters()
{
    line.clear();
    setSampleRate (timeScale.rate.lane0());
    ramps.snap();

    toneFilter.reset();
    toneFilter.setCoefficients (SimdBiquadCoefficients::makeButterworthLowPass (timeScale.rate, SimdFloat4 (toneHzFor (ramps[toneParameter].target))));
}

void FXUFlanger::process (SimdFloat4* frames, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const float tone = ramps[toneParameter].getNextValue();

        // Designs the filter only when the ramped Tone differs from the last one used, or after an
        // invalidate().
        if (toneDesign.changed ({ tone }))
            toneFilter.setCoefficients (SimdBiquadCoefficients::makeButterworthLowPass (timeScale.rate, SimdFloat4 (toneHzFor (tone))));

        // Speed Hz.
        lfo.setFrequency (SimdFloat4 (ramps[speedParameter].getNextValue()), timeScale.rate);

        const float a = ramps[amountParameter].getNextValue();
        const SimdFloat4 v = lfo.next();

        // Feedback is capped at 0.7, below unity, so the repeats die away; the default 0.6 gives
        // 0.42.
        line.setFeedback (SimdFloat4 (0.7f * ramps[feedbackParameter].getNextValue()));
        // With Amount 0.25 and the LFO at 1, the delay is 15 + 50 = 65 frames at ratio 1 and 130
        // at ratio 2. It is set before the line runs, so it applies to this frame.
        line.setDelay (15.0f * timeScale.ratio + a * v * 200.0f * timeScale.ratio);

        const SimdFloat4 input = frames[i];
        // The tone filter sits after the line, outside its feedback path, so repeats are not
        // darkened further on each pass.
        const SimdFloat4 wet = toneFilter.processSample (line.processWithFeedback (input));
        const float m = ramps[mixParameter].getNextValue();
        frames[i] = (1.0f - m) * input + m * wet;
    }
}
