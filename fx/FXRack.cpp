/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "FXRack.h"

#include <algorithm>
#include <cmath>

#include "../dsp/TempoDivision.h"

FXRack::FXRack()
{
    for (size_t slot = 0; slot < (size_t) slotCount; ++slot)
    {
        for (int type = 0; type < numFXTypes; ++type)
        {
            // A unit's buffers are made when a slot selects it.
            units[slot][(size_t) type].reset (createFXUnit (type));
            units[slot][(size_t) type]->setBuffersOn (false);
            units[slot][(size_t) type]->initialise();
        }

        selectedTypes[slot] = fxEmpty;
        unitsInUse[slot].store (~0u, std::memory_order_relaxed); // nothing is known free before a block
    }
}

FXRack::~FXRack() = default;

void FXRack::process (SimdFloat4* frames, int count) noexcept
{
    if (! hasWork())
        return;

    for (int start = 0; start < count; start += maxPieceFrames)
        processPiece (frames + start, juce::jmin (maxPieceFrames, count - start));
}

void FXRack::processPiece (SimdFloat4* frames, int count) noexcept
{
    if (! hasWork())
        return;

    switchPending = false;

    // Slots and bypasses change between blocks only, so each slot's target
    // holds for the whole piece.
    for (size_t slot = 0; slot < (size_t) slotCount; ++slot)
    {
        const SlotState state = stateOfSlot (slot);

        for (int done = 0; done < count;)
        {
            if (retarget (slot, state))
                done += processCrossfade (slot, frames + done, count - done);
            else
                runSlot (slot, state, frames + done, count - done), done = count;
        }
    }
}

bool FXRack::retarget (size_t slot, const SlotState& state) noexcept
{
    auto& fade = crossfades[slot];

    if (state == fade.to)
        return fade.remaining > 0;

    if (fade.remaining == 0)
    {
        // A new fade, from what the slot outputs now. A unit that was just
        // reset and starts silent is heard only once its output carries the input.
        fade.from = fade.to;
        fade.to = state;
        fade.remaining = crossfadeLength;
        fade.hold = startsAfresh (slot, fade.from, state) ? units[slot][(size_t) state.type]->getStartupFrames() : 0;
        freshStart[slot] = false;
        ++crossfadesRunning;
        return true;
    }

    if (state == fade.from)
    {
        // Back to what the running fade leaves: it turns round where it is,
        // so the slot fades back from what it outputs now.
        std::swap (fade.from, fade.to);
        fade.remaining = crossfadeLength - fade.remaining;
        fade.hold = 0;

        if (fade.remaining == 0)
            --crossfadesRunning; // it had not yet left its start
    }

    // Anything else waits for the running fade to end, then fades from where it ended.
    return fade.remaining > 0;
}

bool FXRack::startsAfresh (size_t slot, const SlotState& from, const SlotState& to) noexcept
{
    if (to.bypassed || to.type == fxEmpty)
        return false;

    const auto unitBit = 1u << to.type;

    if ((skippedUnits[slot] & unitBit) != 0)
    {
        // Its state is older than the input it missed (a Pitcher's grains, a
        // Delay's echoes): it comes in as if newly chosen.
        skippedUnits[slot] &= ~unitBit;
        units[slot][(size_t) to.type]->reset();
        return true;
    }

    return freshStart[slot] && to.type != from.type;
}

FXRack::SlotState FXRack::stateOfSlot (size_t slot) const noexcept
{
    const FXType type = selectedTypes[slot];
    return { type, type != fxEmpty && units[slot][(size_t) type]->isBypassed() };
}

void FXRack::runSlot (size_t slot, const SlotState& state, SimdFloat4* frames, int count) noexcept
{
    if (state.type == fxEmpty)
        return; // the empty unit leaves the frames as they are

    FXUnit* u = units[slot][(size_t) state.type].get();

    if (state.bypassed)
    {
        u->processBypassed (frames, count);
        skippedUnits[slot] |= 1u << state.type;
    }
    else
        processUnit (*u, frames, count);
}

void FXRack::processUnit (FXUnit& u, SimdFloat4* frames, int count) noexcept
{
    if (count > 1)
        std::copy (frames, frames + count, unitInput.begin());

    for (int start = 0;;)
    {
        u.process (frames + start, count - start);

        int bad = start;

        while (bad < count && simdAllFinite (frames[bad]))
            ++bad;

        if (bad == count)
            return;

        // An infinity or NaN from a unit is silence, and the unit starts
        // afresh so none of its state keeps it; it runs again from the next frame.
        frames[bad] = simdZeroNonFinite (frames[bad]);
        u.reset();
        start = bad + 1;
        std::copy (unitInput.begin() + start, unitInput.begin() + count, frames + start);
    }
}

int FXRack::processCrossfade (size_t slot, SimdFloat4* frames, int count) noexcept
{
    auto& fade = crossfades[slot];
    const int length = juce::jmin (fade.hold + fade.remaining, count);
    SimdFloat4* oldOut = fadeFrom.data();
    SimdFloat4* newOut = fadeTo.data();
    std::copy (frames, frames + length, oldOut);
    std::copy (frames, frames + length, newOut);

    if (fade.from.type == fade.to.type)
    {
        // Only the bypass changed: the unit runs once, its output against its input.
        processUnit (*units[slot][(size_t) fade.to.type], fade.from.bypassed ? newOut : oldOut, length);
    }
    else
    {
        runSlot (slot, fade.from, oldOut, length);
        runSlot (slot, fade.to, newOut, length);
    }

    for (int i = 0; i < length; ++i)
    {
        if (fade.hold > 0)
        {
            // The new unit is not heard yet while it starts.
            --fade.hold;
            frames[i] = oldOut[i];
            continue;
        }

        --fade.remaining;
        // A raised-cosine fade: neither the level nor its slope jumps at either end.
        const double progress = (double) (crossfadeLength - fade.remaining) / (double) crossfadeLength;
        const float g = (float) (0.5 - 0.5 * std::cos (3.14159265358979323846 * progress));
        frames[i] = oldOut[i] + SimdFloat4 (g) * (newOut[i] - oldOut[i]);

        if (fade.remaining == 0)
        {
            frames[i] = newOut[i];
            --crossfadesRunning;
            switchPending = true; // a switch made during the fade follows now
            return i + 1;
        }
    }

    return length;
}

void FXRack::endCrossfades() noexcept
{
    for (size_t slot = 0; slot < (size_t) slotCount; ++slot)
    {
        crossfades[slot].to = stateOfSlot (slot);
        crossfades[slot].from = crossfades[slot].to;
        crossfades[slot].remaining = 0;
        crossfades[slot].hold = 0;
        freshStart[slot] = false;
        skippedUnits[slot] = 0; // the running units were reset, the others are when chosen
    }

    crossfadesRunning = 0;
    switchPending = false;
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
    switchPending = true; // the next frame starts the crossfade, even into Empty
    anyUnitSelected = std::any_of (selectedTypes.begin(), selectedTypes.end(), [] (FXType t) { return t != fxEmpty; });

    FXUnit* u = getCurrentUnit (slot);
    jassert (type == fxEmpty || u->areBuffersOn()); // made by the selecting thread (makeBuffers)

    // A unit still heard in the slot's fade runs on as it is: the slot fades
    // back to it from what it outputs now.
    const auto& fade = crossfades[(size_t) slot];

    if (fade.remaining > 0 && (fade.from.type == type || fade.to.type == type))
    {
        freshStart[(size_t) slot] = false;
        return;
    }

    u->reset();
    freshStart[(size_t) slot] = true;
    skippedUnits[(size_t) slot] &= ~(1u << type);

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

double FXRack::tempoPhaseAt (double beats, double factor) noexcept
{
    // Whole cycles are taken off the cycle count itself, so the angle runs on
    // continuously whatever the division and however long the song.
    const double cycles = beats * factor;
    return (cycles - std::floor (cycles)) * (2.0 * 3.14159265358979323846);
}

void FXRack::setHostBlockLength (int frames) noexcept
{
    for (int slot = 0; slot < slotCount; ++slot)
        getCurrentUnit (slot)->setHostBlockLength (frames);
}

void FXRack::applyBlockParameters (const float* values, double bpm, double rate, double hostBeats, std::uint32_t heldSlots) noexcept
{
    for (int j = 0; j < getNumParameters(); ++j)
    {
        const int slot = slotOfParameter (j, unitParameterCount);

        if ((heldSlots & (1u << slot)) != 0)
            continue;

        const float x = values[j];
        FXUnit* u = getCurrentUnit (slot);
        const int p = unitParameterOfParameter (j, unitParameterCount);

        if (u->isParameterTempoSynced (p))
        {
            const auto d = TempoDivision::fromValueInRange (x, u->getMinSyncDivision(), u->getMaxSyncDivision());
            u->applyTempoSync (p, x, (60.0 / bpm) * (1.0 / d.factor), rate);

            // Each synced parameter gets the phase of its own division.
            if (hostBeats >= 0.0 && std::isfinite (hostBeats))
                u->setTempoPhase (tempoPhaseAt (hostBeats, d.factor));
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
    crossfadeLength = juce::jmax (1, (int) (0.01f * rate));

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

    endCrossfades();
}

void FXRack::makeBuffers (int slot, FXType type)
{
    if (slot >= 0 && slot < slotCount && isValidFXType (type))
        units[(size_t) slot][(size_t) type]->setBuffersOn (true);
}

void FXRack::freeBuffersExcept (size_t slot, std::uint32_t typesKept)
{
    for (int type = 0; type < numFXTypes; ++type)
        if ((typesKept & (1u << type)) == 0)
            units[slot][(size_t) type]->setBuffersOn (false);
}

void FXRack::freeUnusedBuffers()
{
    for (size_t slot = 0; slot < (size_t) slotCount; ++slot)
        freeBuffersExcept (slot, 1u << selectedTypes[slot]);
}

void FXRack::publishUnitsInUse() noexcept
{
    static_assert (numFXTypes <= 32, "one bit per unit type");

    for (size_t slot = 0; slot < (size_t) slotCount; ++slot)
    {
        const auto& fade = crossfades[slot];
        std::uint32_t bits = (1u << selectedTypes[slot]) | (1u << fade.to.type);

        if (fade.remaining > 0)
            bits |= 1u << fade.from.type;

        // Release: the block's reads of the units it leaves out happen before
        // the selecting thread, which loads these bits, frees their buffers.
        unitsInUse[slot].store (bits, std::memory_order_release);
    }
}

void FXRack::freeIdleBuffers()
{
    for (size_t slot = 0; slot < (size_t) slotCount; ++slot)
        freeBuffersExcept (slot, unitsInUse[slot].load (std::memory_order_acquire));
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
