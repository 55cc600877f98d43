/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "DutySineControls.h"

// Keeps the normalised controls, the frequency in Hz and the oscillator's step per frame in
// agreement, and hands them to the amount ramp and the LFO. Setters only store values; snap()
// applies them at once, while startBlock() starts a glide that the block's per-frame calls then
// follow.
void DutySineControls::setFrequencyAndIncrement (float hz) noexcept
{
    frequencyHz = hz;
    increment = frequencyHz / rate;
}

void DutySineControls::initialise (const float* defaults) noexcept
{
    // The rate comes first because the increment divides by it, and snap() comes last because it
    // reads the stored values and the increment.
    rate = 44100.0f;
    lfo.resetPhase();

    for (int i = 0; i < numControls; ++i)
        values[i] = defaults[i];

    setFrequencyAndIncrement (frequencyHzFor (values[frequencyControl]));
    snap();
}

void DutySineControls::setSampleRate (float newRate) noexcept
{
    rate = newRate;
    // The frequency in Hz is kept; only the step per frame changes with the rate.
    setFrequencyAndIncrement (frequencyHz);
}

void DutySineControls::set (int index, float value) noexcept
{
    if (! isParameterIndex (index, numControls))
        return;

    values[index] = value;

    if (index == frequencyControl)
        setFrequencyAndIncrement (frequencyHzFor (value));
}

void DutySineControls::setFrequencyHz (float hz) noexcept
{
    setFrequencyAndIncrement (hz);
    // Inverts frequencyHzFor(), so get() matches the new rate: 4.3 Hz gives 3.8 / 9.5 = 0.4.
    values[frequencyControl] = (frequencyHz - 0.5f) / 9.5f;
}

void DutySineControls::snap() noexcept
{
    amountRamp.setRampLength (256);
    amountRamp.setImmediate (values[amountControl]);
    lfo.snap (shapeExponent(), values[phaseControl], increment);
}

void DutySineControls::startBlock (int frames) noexcept
{
    amountRamp.setRampLength (frames);
    amountRamp.setTarget (values[amountControl]);
    lfo.setTargets (shapeExponent(), values[phaseControl], increment, frames);
}

float DutySineControls::toDisplayValue (int index, float value) noexcept
{
    switch (index)
    {
        case frequencyControl: return frequencyHzFor (value);
        case dutyControl: return dutyPercentFor (value);
        case phaseControl: return 180.0f * value; // the right lane runs up to half a cycle ahead
        default: return 100.0f * value;
    }
}

