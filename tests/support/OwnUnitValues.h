/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    Values of its own for every unit type, so that a test can tell a unit
    that runs on another unit's values from one that runs on its own.
*/

#pragma once

#include "TestProcessor.h"

#include <fx/FXCatalog.h>
#include <processor/TarvexAudioProcessor.h>

#include <array>
#include <memory>
#include <vector>

/** A value for every unit type and parameter, each type's own. */
inline float ownValueOf (FXType type, int p)
{
    return 0.02f + 0.02f * (float) type + 0.002f * (float) p;
}

/** A bypass of its own for every unit type. */
inline bool ownBypassOf (FXType type)
{
    return type % 3 == 1;
}

/** What a unit of each type holds once given its own values. */
inline std::array<std::array<float, 6>, numFXTypes> ownValuesAsHeld()
{
    std::array<std::array<float, 6>, numFXTypes> held {};

    for (FXType type = 0; type < numFXTypes; ++type)
    {
        std::unique_ptr<FXUnit> unit (createFXUnit (type));
        unit->initialise();

        for (int k = 0; k < unit->getNumParameters(); ++k)
        {
            unit->setParameter (k, ownValueOf (type, k));
            held[(size_t) type][(size_t) k] = unit->getParameter (k);
        }
    }

    return held;
}

/** Slots of the rack whose unit runs on values other than its own; with
    ownBypass, a unit bypassed otherwise than by its own bypass counts too. */
inline int slotsOnForeignValues (TarvexAudioProcessor& p, int rack, const std::array<std::array<float, 6>, numFXTypes>& own, bool ownBypass = false)
{
    int foreign = 0;

    for (int slot = 0; slot < FXRack::slotCount; ++slot)
    {
        const FXType type = p.getRack (rack).getUnitType (slot);
        auto* unit = p.getRack (rack).getCurrentUnit (slot);

        if (ownBypass && type != fxEmpty && unit->isBypassed() != ownBypassOf (type))
        {
            ++foreign;
            continue;
        }

        for (int k = 0; k < unit->getNumParameters(); ++k)
            if (unit->getParameter (k) != own[(size_t) type][(size_t) k])
            {
                ++foreign;
                break;
            }
    }

    return foreign;
}

/** Whole states in which every slot of the rack runs a unit on its own
    values, another unit in each state; bypassed by the unit's own bypass
    with ownBypass, else not bypassed. */
inline std::vector<juce::MemoryBlock> statesOnOwnValues (int rack, int count, bool ownBypass)
{
    std::vector<juce::MemoryBlock> states ((size_t) count);

    for (size_t k = 0; k < states.size(); ++k)
    {
        TarvexAudioProcessor source;

        for (int slot = 0; slot < FXRack::slotCount; ++slot)
        {
            const FXType type = (FXType) ((3 + 5 * (int) k + 7 * slot) % numFXTypes);
            source.setSlotType (rack, slot, type, false);

            for (int q = 0; q < 6; ++q)
                setParameter (source, ParameterLayout::slotParameter (rack, slot, q), ownValueOf (type, q));

            setParameter (source, ParameterLayout::slotBypass (rack, slot), ownBypass && ownBypassOf (type) ? 1.0f : 0.0f);
        }

        source.getStateInformation (states[k]);
    }

    return states;
}
