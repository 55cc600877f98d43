/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "DutySineControls.h"

namespace
{
    constexpr int rampFrames = 256;

    enum { amountIndex, frequencyIndex, dutyIndex, phaseIndex };
}

DutySineControls::DutySineControls (float scale, float offset) noexcept
    : shapeScale (scale)
    , shapeOffset (offset)
{
}

void DutySineControls::updateFrequencyHz (float hz) noexcept
{
    frequencyHz = hz;
    increment = frequencyHz / rate;
}

void DutySineControls::initialise (const float* defaults) noexcept
{
    rate = 44100.0f;
    lfo.resetPhase();
    amount = defaults[amountIndex];
    frequency = defaults[frequencyIndex];
    duty = defaults[dutyIndex];
    phaseOffset = defaults[phaseIndex];
    updateFrequencyHz (frequencyHzFor (frequency));
    snap();
}

void DutySineControls::setSampleRate (float newRate) noexcept
{
    rate = newRate;
    updateFrequencyHz (frequencyHz);
}

float DutySineControls::get (int index) const noexcept
{
    switch (index)
    {
        case amountIndex: return amount;
        case frequencyIndex: return frequency;
        case dutyIndex: return duty;
        case phaseIndex: return phaseOffset;
        default: return 0.0f;
    }
}

void DutySineControls::set (int index, float value) noexcept
{
    switch (index)
    {
        case amountIndex: amount = value; break;
        case frequencyIndex: frequency = value; updateFrequencyHz (frequencyHzFor (value)); break;
        case dutyIndex: duty = value; break;
        case phaseIndex: phaseOffset = value; break;
        default: break;
    }
}

void DutySineControls::setFrequencyHz (float hz) noexcept
{
    updateFrequencyHz (hz);
    frequency = (frequencyHz - 0.5f) / 9.5f;
}

void DutySineControls::snap() noexcept
{
    amountRamp.setRampLength (rampFrames);
    amountRamp.setImmediate (amount);
    lfo.snap (shapeExponent(), phaseOffset, increment);
}

void DutySineControls::startBlock (int frames) noexcept
{
    amountRamp.setRampLength (frames);
    amountRamp.setTarget (amount);
    lfo.setTargets (shapeExponent(), phaseOffset, increment, frames);
}

float DutySineControls::toDisplayValue (int index, float value) noexcept
{
    switch (index)
    {
        case frequencyIndex: return frequencyHzFor (value);
        case dutyIndex: return dutyPercentFor (value);
        case phaseIndex: return 180.0f * value; // the right lane runs up to half a cycle ahead
        default: return 100.0f * value;
    }
}

const char* DutySineControls::getLabel (int index) noexcept
{
    switch (index)
    {
        case frequencyIndex: return "Hz";
        case phaseIndex: return "deg";
        default: return "%";
    }
}
