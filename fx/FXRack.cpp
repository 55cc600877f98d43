/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "FXRack.h"

#include <algorithm>

#include "../processor/TempoDivision.h"

FXRack::FXRack()
{
    for (size_t slot = 0; slot < (size_t) slotCount; ++slot)
    {
        for (int type = 0; type < numFXTypes; ++type)
        {
            units[slot][(size_t) type].reset (createFXUnit (type));
            units[slot][(size_t) type]->initialise();
        }

        selectedTypes[slot] = fxEmpty;
    }
}

FXRack::~FXRack() = default;

void FXRack::process (SimdFloat4& frame) noexcept
{
    if (! anyUnitSelected)
        return;

    for (size_t slot = 0; slot < (size_t) slotCount; ++slot)
    {
        if (selectedTypes[slot] == fxEmpty)
            continue; // the empty unit leaves the frame as it is

        FXUnit* u = units[slot][(size_t) selectedTypes[slot]].get();

        if (u->isBypassed())
            u->processBypassed (&frame, 1);
        else
            u->process (&frame, 1);
    }
}

void FXRack::setUnitType (int slot, FXType type, bool fadeIn) noexcept
{
    if (slot < 0 || slot >= slotCount)
        return;

    if (! isValidFXType (type))
        type = fxEmpty;

    if (type == selectedTypes[(size_t) slot])
        return;

    selectedTypes[(size_t) slot] = type;
    anyUnitSelected = std::any_of (selectedTypes.begin(), selectedTypes.end(), [] (FXType t) { return t != fxEmpty; });

    FXUnit* u = getCurrentUnit (slot);
    u->reset();

    if (fadeIn)
        u->startFadeIn();
}

bool FXRack::isParameterTempoSynced (int index) noexcept
{
    return getUnitForParameter (index)->isParameterTempoSynced (unitParameterOfParameter (index, unitParameterCount));
}

void FXRack::applyTempoSync (int index, float value, double periodSeconds, double rate, double phase) noexcept
{
    FXUnit* u = getUnitForParameter (index);
    u->applyTempoSync (unitParameterOfParameter (index, unitParameterCount), value, periodSeconds, rate);

    if (phase >= 0.0)
        u->setTempoPhase (phase);
}

void FXRack::setParameter (int index, float value) noexcept
{
    if (index < 0 || index >= getNumParameters())
        return;

    if (index < unitParameterCount)
        setUnitParameter (index / parametersPerSlot, index % parametersPerSlot, value);
    else
        getCurrentUnit (index - unitParameterCount)->setBypassed (value > 0.5f);
}

void FXRack::setUnitParameter (int slot, int parameter, float value) noexcept
{
    if (slot < 0 || slot >= slotCount || parameter < 0)
        return;

    if (parameter < getNumParametersOfType (selectedTypes[(size_t) slot]))
        getCurrentUnit (slot)->setParameter (parameter, value);
}

void FXRack::applyBlockParameters (const float* values, double bpm, double rate, double hostAngle) noexcept
{
    for (int j = 0; j < getNumParameters(); ++j)
    {
        const float x = values[j];
        FXUnit* u = getCurrentUnit (slotOfParameter (j, unitParameterCount));
        const int p = unitParameterOfParameter (j, unitParameterCount);

        if (u->isParameterTempoSynced (p))
        {
            const auto d = TempoDivision::fromValueInRange (x, u->getMinSyncDivision(), u->getMaxSyncDivision());
            u->applyTempoSync (p, x, (60.0 / bpm) * (1.0 / d.factor), rate);

            if (hostAngle >= 0.0)
            {
                // Each synced parameter gets the host angle times its own factor.
                const double angle = hostAngle * d.factor;

                if (angle >= 0.0)
                    u->setTempoPhase (angle);
            }
        }
        else if (j >= unitParameterCount)
        {
            u->setBypassed (x > 0.5f);
        }
        else if (p < u->getNumParameters())
        {
            u->setParameter (p, x);
        }
    }
}

void FXRack::setSampleRate (float rate)
{
    sampleRate = rate;

    for (auto& slotUnits : units)
        for (auto& u : slotUnits)
            u->setSampleRate (rate);
}

void FXRack::snapAllUnits()
{
    for (auto& slotUnits : units)
        for (auto& u : slotUnits)
            u->snapParameters();
}

void FXRack::resetCurrentUnits()
{
    for (int slot = 0; slot < slotCount; ++slot)
        getCurrentUnit (slot)->reset();
}

void FXRack::reduceDistortionDrive()
{
    for (auto& slotUnits : units)
        slotUnits[(size_t) fxDistortion]->setParameterOption (0, true);
}

juce::String FXRack::getParameterName (int index)
{
    if (index < unitParameterCount)
        return "Slot " + juce::String (index / parametersPerSlot + 1) + " param " + juce::String (index % parametersPerSlot + 1);

    return "Slot " + juce::String (index - unitParameterCount + 1) + " bypass";
}
