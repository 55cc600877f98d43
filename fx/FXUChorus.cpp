/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "FXUChorus.h"

namespace
{
    // Number of frames a changed parameter takes to glide to its new value.
    constexpr int rampFrames = 256;
    constexpr int lineFrames = 65000;
}

void FXUChorus::initialise()
{
    // While the buffers are off nothing is allocated here; makeBuffers sizes the line when it is
    // called.
    if (buffersOn)
        makeBuffers();

    ramps.initialise (defaults.data(), rampFrames);

    timeScale.resetRatio();
}

void FXUChorus::makeBuffers()
{
    line.setSize (lineFrames);
}

void FXUChorus::freeBuffers()
{
    line.release();
}

void FXUChorus::reset()
{
    // The sweep position and the ramps run on.
    line.clear();
}

void FXUChorus::setSampleRate (float rate)
{
    // The base class is told of the rate only when timeScale reports true for it.
    if (timeScale.setSampleRate (rate))
        FXUnit::setSampleRate (rate);
}

float FXUChorus::getParameter (int index)
{
    return ramps.getTarget (index);
}

void FXUChorus::setParameter (int index, float value)
{
    ramps.setTarget (index, value);
}

float FXUChorus::toDisplayValue (int index, float value)
{
    return index == 0 ? 5.0f * value : 100.0f * value;
}

void FXUChorus::snapParameters()
{
    reset();
    setSampleRate (timeScale.rate.lane0());
    ramps.snap();
}

void FXUChorus::process (SimdFloat4* frames, int count)
{
    for (int i = 0; i < count; ++i)
    {
        // 5 * Speed Hz.
        const float s = ramps[speedParameter].getNextValue();
        lfo.setFrequency (SimdFloat4 (5.0f * s), timeScale.rate);

        const float a = ramps[amountParameter].getNextValue();
        const float st = ramps[stereoParameter].getNextValue();
        // Lane 1 runs ahead by half of Stereo in cycles: 0.5 gives a quarter cycle, 1 gives half a
        // cycle.
        const SimdFloat4 v = lfo.nextWithPhaseOffset (SimdFloat4 (0.0f, 0.5f * st, 0.0f, 0.0f));

        // The added 1 keeps the tap one frame long when Amount or the sweep is at 0. With Amount
        // 0.2 and a ratio of 1, a sweep value of 1 gives 0.2 * 200 + 1 = 41 frames.
        line.setDelay (a * v * 200.0f * timeScale.ratio + 1.0f);

        const SimdFloat4 input = frames[i];
        // Zero feedback, so the line gives a single tap without repeats.
        const SimdFloat4 wet = line.process (input, 0.0f);
        const float m = ramps[mixParameter].getNextValue();
        frames[i] = (1.0f - m) * input + m * wet;
    }
}
