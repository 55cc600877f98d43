/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "FXCatalog.h"
#include "../dsp/FeedbackInsert.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

/** Which rack: before the delay, inside its feedback path, after it. */
enum RackPosition : int
{
    rackPre = 0,
    rackLoop = 1,
    rackPost = 2,
    numRacks = 3
};

/**
    One rack of four slots in series. Each slot owns one instance of every
    unit type and runs the one it has selected, so choosing a unit on the
    audio thread switches an index and never allocates. A unit's large
    buffers exist only once the selecting thread has made them (makeBuffers).

    Rack parameters are numbered rack-wide (RackParameterIndex): unit
    parameter p of slot s is s * 6 + p (0..23), the bypass of slot s is 24 + s.

    A slot whose unit type or bypass changes crossfades from its old output
    to its new one over about 10 ms (both run meanwhile); once the fade is
    over the slot runs exactly as if it had always been in its new state.
    A change back during a fade turns it round where it is; any other change
    during a fade follows once it ends, whatever else the rack runs, so every
    fade starts from what the slot outputs. A bypassed unit hears nothing: one
    that missed input is switched on afresh, reset as a newly chosen one is.
    A fade to a unit that starts silent waits for its start-up.
*/
class FXRack final : public FeedbackInsert
{
public:
    static constexpr int slotCount = 4;
    static constexpr int parametersPerSlot = 6;
    static constexpr int unitParameterCount = slotCount * parametersPerSlot; // 24
    static constexpr int bypassParameter = 6; // per-slot index of the bypass

    FXRack();
    ~FXRack() override;

    /** Frames a rack runs through a unit in one call; longer blocks go in pieces. */
    static constexpr int maxPieceFrames = 256;

    /** Runs one frame through the four slots in order, in place. */
    void process (SimdFloat4& frame) noexcept
    {
        if (hasWork())
            processPiece (&frame, 1);
    }

    void processFeedbackFrame (SimdFloat4& frame) noexcept override { process (frame); }
    void processFeedbackFrames (SimdFloat4* frames, int count) noexcept override { process (frames, count); }

    /** Runs frames through the four slots in order, in place: one unit call
        per slot and piece, with the same output as running them one by one. */
    void process (SimdFloat4* frames, int count) noexcept;

    /** Switches a slot to another unit: the new one is reset and, with fadeIn,
        faded in, unless the slot's running fade still plays it (it then runs
        on as it is). Nothing happens when the slot already runs that type. */
    void setUnitType (int slot, FXType type, bool fadeIn) noexcept;
    FXType getUnitType (int slot) const noexcept { return selectedTypes[(size_t) slot]; }

    FXUnit* getCurrentUnit (int slot) const noexcept { return units[(size_t) slot][(size_t) selectedTypes[(size_t) slot]].get(); }
    FXUnit* getUnit (int slot, FXType type) const noexcept { return units[(size_t) slot][(size_t) type].get(); }
    FXUnit* getUnitForParameter (int index) const noexcept { return getCurrentUnit (slotOfParameter (index, unitParameterCount)); }

    int getNumSlots() const noexcept { return slotCount; }
    int getNumParameters() const noexcept { return getNumParametersForSlots (slotCount); }
    int getNumParametersOfType (FXType type) const noexcept { return units[0][(size_t) type]->getNumParameters(); }

    bool isParameterTempoSynced (int index) noexcept;

    /** Synced time or rate from the division's period; phase (already times the
        parameter's factor) is passed on when it is >= 0. */
    void applyTempoSync (int index, float value, double periodSeconds, double rate, double phase) noexcept;

    /** A unit parameter (index < 24) or a slot bypass (on above 0.5). */
    void setParameter (int index, float value) noexcept;
    void setUnitParameter (int slot, int parameter, float value) noexcept;

    /** Once per block: hands the rack's 28 normalised parameter values to the
        running units. Tempo-synced parameters get the period of their division
        at bpm and, when hostBeats >= 0 (the host plays; its song position in
        quarter notes), the phase of their division at that position;
        bypasses switch on above 0.5; unit parameters beyond a unit's count are
        ignored. Slots with their bit set in heldSlots take no value. */
    void applyBlockParameters (const float* values, double bpm, double rate, double hostBeats, std::uint32_t heldSlots = 0) noexcept;

    /** The angle (radians, 0..2 pi) of a cycle of factor cycles per beat at a song position. */
    static double tempoPhaseAt (double beats, double factor) noexcept;

    /** Frames of the host block; the running units glide parameter changes over it. */
    void setHostBlockLength (int frames) noexcept;

    void setSampleRate (float rate);
    void snapAllUnits();

    /** Makes the buffers of a slot's unit of that type (nothing when it has them).
        Called on the thread that selects the unit, before the audio thread can
        see the new type; never on the audio thread. */
    void makeBuffers (int slot, FXType type);

    /** Frees the buffers of every unit its slot does not run. Only while the
        audio thread cannot run the rack, with no crossfade running. */
    void freeUnusedBuffers();

    /** Audio thread, after a block: records per slot the unit types it may
        still run (selected, faded to or faded from), for freeIdleBuffers. */
    void publishUnitsInUse() noexcept;

    /** Selecting thread: frees the buffers of every unit that the last
        publishUnitsInUse found out of use in its slot. Only when that block
        began after the last selection (the caller's handshake), so that the
        audio thread cannot pick such a unit up again unless it is selected
        anew, which makes its buffers first. */
    void freeIdleBuffers();

    /** Clears the running units and ends any crossfade. */
    void resetCurrentUnits();

    /** Frames of the crossfade after a unit or bypass change. */
    int getCrossfadeLength() const noexcept { return crossfadeLength; }

    /** The Loop rack's Distortion units run and display their Drive at one tenth. */
    void reduceDistortionDrive();

    /** "Slot 1 param 1" .. "Slot 4 param 6", "Slot 1 bypass" .. "Slot 4 bypass". */
    static juce::String getParameterName (int index);

    static int slotOfParameter (int index, int unitParameters) noexcept
    {
        return index < unitParameters ? index / parametersPerSlot : index - unitParameters;
    }

    static int unitParameterOfParameter (int index, int unitParameters) noexcept
    {
        return index < unitParameters ? index % parametersPerSlot : bypassParameter;
    }

    static int parameterIndexOf (int unitParameter, int slot, int slots) noexcept
    {
        return unitParameter == bypassParameter ? slots * parametersPerSlot + slot
                                                : slot * parametersPerSlot + unitParameter;
    }

    static int getNumParametersForSlots (int slots) noexcept { return slots * 7; }

    float getSampleRate() const noexcept { return sampleRate; }

private:
    /** What a slot outputs: its unit, or its input when Empty or bypassed. */
    struct SlotState
    {
        FXType type = 0;
        bool bypassed = false;

        bool operator== (const SlotState& other) const noexcept { return type == other.type && bypassed == other.bypassed; }
        bool operator!= (const SlotState& other) const noexcept { return ! operator== (other); }
    };

    struct Crossfade
    {
        SlotState from, to;
        int remaining = 0; // frames of the fade still to run
        int hold = 0;      // frames before it starts, while the new unit starts up
    };

    /** False while every slot is Empty and no fade runs or waits: the frames pass unchanged. */
    bool hasWork() const noexcept { return anyUnitSelected || crossfadesRunning != 0 || switchPending; }

    SlotState stateOfSlot (size_t slot) const noexcept;
    void processPiece (SimdFloat4* frames, int count) noexcept;
    /** Starts, turns round or keeps the slot's fade toward state; true while one runs. */
    bool retarget (size_t slot, const SlotState& state) noexcept;
    /** At the start of a fade to state: true when its unit starts from silence
        (a fresh pick, or a unit that missed input while bypassed, reset here). */
    bool startsAfresh (size_t slot, const SlotState& from, const SlotState& to) noexcept;
    void runSlot (size_t slot, const SlotState& state, SimdFloat4* frames, int count) noexcept;
    void processUnit (FXUnit& u, SimdFloat4* frames, int count) noexcept;
    int processCrossfade (size_t slot, SimdFloat4* frames, int count) noexcept;
    void endCrossfades() noexcept;
    void freeBuffersExcept (size_t slot, std::uint32_t typesKept);

    float sampleRate = 44100.0f;
    std::array<std::array<std::unique_ptr<FXUnit>, numFXTypes>, slotCount> units;
    std::array<FXType, slotCount> selectedTypes {};
    std::array<Crossfade, slotCount> crossfades {};
    std::array<bool, slotCount> freshStart {}; // the selected unit was reset and has not run yet
    std::array<std::uint32_t, slotCount> skippedUnits {}; // a bit per unit type that missed input while bypassed
    // A unit's input, kept to run again after a non-finite output; a fade's two outputs.
    std::array<SimdFloat4, maxPieceFrames> unitInput, fadeFrom, fadeTo;
    std::array<std::atomic<std::uint32_t>, slotCount> unitsInUse {}; // a bit per unit type
    int crossfadeLength = 441;
    int crossfadesRunning = 0;
    bool switchPending = false; // a slot may not yet fade to what it runs: a new type, or a fade ended
    bool anyUnitSelected = false; // false while every slot is Empty: process has nothing to do

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FXRack)
};
