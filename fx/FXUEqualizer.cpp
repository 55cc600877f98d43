/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "FXUEqualizer.h"
#include "UnitParameters.h"

namespace
{
    constexpr int restingRampFrames = 256;
    // Shared by both shelves; only their frequency and gain are adjustable.
    constexpr float shelfSlope = 0.6f;
}

FXUEqualizer::FXUEqualizer()
{
    for (auto& ramp : ramps)
        ramp.setRampLength (restingRampFrames);
}

void FXUEqualizer::initialise()
{
    for (int i = 0; i < numParameters; ++i)
    {
        values[i] = defaults[i];
        // values holds the normalised setting, while the ramps run in Hz or dB, hence the
        // conversion before a ramp is set.
        ramps[i].setImmediate (toDisplayValue (i, defaults[i]));
        ramps[i].setRampLength (restingRampFrames);
    }
}

void FXUEqualizer::reset()
{
    // Clears the filter histories only; the values and ramps are untouched.
    loCut.reset();
    loShelf.reset();
    hiShelf.reset();
    hiCut.reset();
}

void FXUEqualizer::setSampleRate (float rate)
{
    FXUnit::setSampleRate (rate);
    // No design has to be invalidated, because process computes all coefficients afresh from this
    // rate for every frame.
    rateInLanes = SimdFloat4 (rate);
}

float FXUEqualizer::getParameter (int index)
{
    return parameterValue (values, index);
}

// Only stores the value, and ignores an index out of range; process converts it and passes it to
// the ramp at its next call.
void FXUEqualizer::setParameter (int index, float value)
{
    // held to the normalised range, so no filter goes past Nyquist
    if (isParameterIndex (index, numParameters))
        values[index] = normalisedParameter (value);
}

float FXUEqualizer::getDefaultValue (int index)
{
    return parameterValue (defaults, index);
}

float FXUEqualizer::toDisplayValue (int index, float value)
{
    // These figures are not just for display: initialise and process feed them to the ramps, so
    // changing a formula changes the sound. A gain of 0.5 gives 0 dB and 0.75 gives +12 dB; Hi Cut
    // runs from 7500 to 20000 Hz.
    switch (index)
    {
        case loCutParameter:   return 20.0f + 100.0f * value;
        case loShelfParameter: return 80.0f + 420.0f * value;
        case loGainParameter:  return -24.0f + 48.0f * value;
        case hiCutParameter:   return 7500.0f + 12500.0f * value;
        case hiShelfParameter: return 1600.0f + 16400.0f * value;
        case hiGainParameter:  return -24.0f + 48.0f * value;
        default:               return value;
    }
}

const char* FXUEqualizer::getParameterName (int index)
{
    // Looked up by index, so the order has to follow the parameter indices and agree with the
    // labels below.
    static const char* const names[numParameters] { "Lo Cut", "Lo Shelf", "Lo Gain", "Hi Cut", "Hi Shelf", "Hi Gain" };
    return parameterText (names, index);
}

const char* FXUEqualizer::getParameterLabel (int index)
{
    static const char* const labels[numParameters] { "Hz", "Hz", "dB", "Hz", "Hz", "dB" };
    return parameterText (labels, index);
}

void FXUEqualizer::snapParameters()
{
    reset();

    for (auto& ramp : ramps)
        ramp.snap();
}

void FXUEqualizer::process (SimdFloat4* frames, int count)
{
    if (frames == nullptr || count <= 0)
        return;

    for (int i = 0; i < numParameters; ++i)
    {
        // The ramps are retimed for each call from its frame count, replacing the resting length.
        ramps[i].setRampLength (blockRampFrames (count));
        ramps[i].setTarget (toDisplayValue (i, values[i]));
    }

    const SimdFloat4 slope (shelfSlope);

    for (int n = 0; n < count; ++n)
    {
        // Every filter gets the coefficients for this frame before the frame passes through it, so
        // all six ramps must advance exactly once per frame.
        loCut.setCoefficients (SimdBiquadCoefficients::makeButterworthHighPass (rateInLanes, SimdFloat4 (ramps[loCutParameter].getNextValue())));

        const float loShelfHz = ramps[loShelfParameter].getNextValue();
        // The ramp runs in dB and is converted afterwards, so the glide is even in level rather
        // than in linear gain; +12 dB becomes a gain of about 3.98.
        const float loGain = decibelsToGain (ramps[loGainParameter].getNextValue());
        loShelf.setCoefficients (SimdBiquadCoefficients::makeLowShelf (rateInLanes, SimdFloat4 (loShelfHz), slope, SimdFloat4 (loGain)));

        const float hiShelfHz = ramps[hiShelfParameter].getNextValue();
        const float hiGain = decibelsToGain (ramps[hiGainParameter].getNextValue());
        hiShelf.setCoefficients (SimdBiquadCoefficients::makeHighShelf (rateInLanes, SimdFloat4 (hiShelfHz), slope, SimdFloat4 (hiGain)));

        hiCut.setCoefficients (SimdBiquadCoefficients::makeButterworthLowPass (rateInLanes, SimdFloat4 (ramps[hiCutParameter].getNextValue())));

        // Read from the inside out: low cut, low shelf, high shelf, high cut. The filters run in
        // series, so each works on the output of the one before.
        frames[n] = hiCut.processSample (hiShelf.processSample (loShelf.processSample (loCut.processSample (frames[n]))));
    }
}
