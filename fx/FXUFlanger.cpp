/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "FXUFlanger.h"
#include "UnitParameters.h"

#include <cmath>

namespace
{
    float toneHz (float x) noexcept { return std::pow (x, 2.0f) * 14800.0f + 200.0f; }

    constexpr int rampFrames = 256;
    constexpr int lineFrames = 10000;
}

ParameterSmoother* FXUFlanger::ramp (int index) noexcept
{
    switch (index)
    {
        case 0: return &speed;
        case 1: return &amount;
        case 2: return &feedback;
        case 3: return &tone;
        case 4: return &mix;
        default: return nullptr;
    }
}

void FXUFlanger::initialise()
{
    line.setSize (lineFrames);

    for (int i = 0; i < 5; ++i)
    {
        ramp (i)->setRampLength (rampFrames);
        ramp (i)->setImmediate (defaults[i]);
    }

    rateRatio = SimdFloat4 (1.0f);
    toneFilter.setCoefficients (SimdBiquadCoefficients::makeButterworthLowPass (rateVector, SimdFloat4 (toneHz (tone.target))));
}

void FXUFlanger::reset()
{
    // The sweep position and the ramps run on.
    toneFilter.reset();
    line.clear();
}

void FXUFlanger::setSampleRate (float rate)
{
    if (! (std::isfinite (rate) && rate >= 1.0f))
        return;

    FXUnit::setSampleRate (rate);
    rateVector = SimdFloat4 (rate);

    // The delays are times: 15 to 215 frames at 44100 Hz.
    if (rate > 20000.0f)
        rateRatio = SimdFloat4 (rate / 44100.0f);
}

float FXUFlanger::getParameter (int index)
{
    auto* r = ramp (index);
    return r != nullptr ? r->target : 0.0f;
}

void FXUFlanger::setParameter (int index, float value)
{
    if (auto* r = ramp (index))
    {
        r->setRampLength (rampFrames);
        r->setTarget (normalisedParameter (value));
    }
}

float FXUFlanger::getDefaultValue (int index)
{
    return parameterValue (defaults, index);
}

float FXUFlanger::toDisplayValue (int index, float value)
{
    switch (index)
    {
        case 0: return value;
        case 1: case 2: case 4: return 100.0f * value;
        case 3: return toneHz (value);
        default: return value;
    }
}

const char* FXUFlanger::getParameterName (int index)
{
    static const char* const names[] { "Speed", "Amount", "Feedback", "Tone", "Mix" };
    return parameterText (names, index);
}

const char* FXUFlanger::getParameterLabel (int index)
{
    return (index == 0 || index == 3) ? "Hz" : "%";
}

void FXUFlanger::snapParameters()
{
    line.clear();
    setSampleRate (rateVector.lane0());

    for (int i = 0; i < 5; ++i)
    {
        ramp (i)->setRampLength (rampFrames);
        ramp (i)->snap();
    }

    toneFilter.reset();
    toneFilter.setCoefficients (SimdBiquadCoefficients::makeButterworthLowPass (rateVector, SimdFloat4 (toneHz (tone.target))));
}

void FXUFlanger::process (SimdFloat4* frames, int count)
{
    for (int i = 0; i < count; ++i)
    {
        toneFilter.setCoefficients (SimdBiquadCoefficients::makeButterworthLowPass (rateVector, SimdFloat4 (toneHz (tone.getNextValue()))));

        // Speed Hz in table points per frame.
        lfo.setIncrement (SimdFloat4 (speed.getNextValue()) * 10000.0f / rateVector);

        const float a = amount.getNextValue();
        const SimdFloat4 v = lfo.next();

        line.setFeedback (SimdFloat4 (0.7f * feedback.getNextValue()));
        line.setDelay (15.0f * rateRatio + a * v * 200.0f * rateRatio);

        const SimdFloat4 input = frames[i];
        const SimdFloat4 wet = toneFilter.processSample (line.processWithFeedback (input));
        const float m = mix.getNextValue();
        frames[i] = (1.0f - m) * input + m * wet;
    }
}
