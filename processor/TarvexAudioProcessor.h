/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "../dsp/OutputLimiter.h"
#include "../dsp/ParameterSmoother.h"
#include "../dsp/VMInsertsDelayLine.h"
#include "../fx/FXRack.h"
#include "../presets/PresetLibrary.h"
#include "ParameterLayout.h"
#include "SlotTypeTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>
#include <optional>

/**
    The plug-in: 95 host parameters, the delay engine with its three effect
    racks, the output limiter and the dry/wet mix, and the binary state.

    Threads: processBlock runs on the host's audio thread and neither locks
    nor allocates. State and preset loads may arrive on any thread; they apply
    under the processor's callback lock, which JUCE's wrappers hold around
    every processBlock, so the audio thread never sees half a state.

    A unit's buffers are made by the thread that selects it (setSlotType, a
    state or preset load, prepareToPlay for what is selected) under the
    selection lock, which the audio thread never takes; prepareToPlay frees
    the buffers of units no slot runs.
*/
class TarvexAudioProcessor : public juce::AudioProcessor,
                             public juce::ChangeBroadcaster
{
public:
    /** Presets from the product's preset folders. */
    TarvexAudioProcessor();

    /** Presets from the folders below presetRootFolder (tests use a temporary folder). */
    explicit TarvexAudioProcessor (const juce::File& presetRootFolder);

    ~TarvexAudioProcessor() override;

    //==============================================================================
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    /** While the host bypasses the plug-in: the input passes, the engine runs on. */
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlockBypassed;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    const juce::String getName() const override { return "Tarvex"; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }

    /** With 200 % feedback and freeze the delay can ring forever. */
    double getTailLengthSeconds() const override;

    /** One program, the default preset: choosing it loads that preset. */
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override;
    const juce::String getProgramName (int) override { return juce::String (defaultPresetCategory) + "/" + defaultPresetName; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    //==============================================================================
    /** Writes the preset body (424 bytes) or the full state (453 or 461 bytes). */
    void writeStateChunk (juce::MemoryBlock& dest, bool presetOnly);

    /** Reads either form; data is untrusted (short, long, NaN, wrong values). */
    void readStateChunk (const void* data, int size, bool presetOnly);

    //==============================================================================
    // Used by the editor.
    /** Selects a slot's unit: its buffers are made here, on the calling
        thread, before the audio thread sees the new type. Not for the audio thread. */
    void setSlotType (int rack, int slot, FXType type, bool changed);

    /** Before a new unit's host values are written: the audio thread leaves
        the slot's unit and its values as they are until the hold ends (the
        slot's next type). Returns the hold, which the choice's writes name. */
    int holdSlot (int rack, int slot) noexcept;

    /** A held slot's host value (unit parameter 0..5, 6 the bypass), set
        without notifying, while the hold stands. A restore ends the hold:
        it wins whole, and the value is not set (false). Not for the audio thread. */
    bool setHeldSlotValue (int rack, int slot, int hold, int unitParameter, float value);

    /** Ends a hold with the slot's new unit, as setSlotType does; nothing,
        and false, once a restore has ended the hold. Not for the audio thread. */
    bool setHeldSlotType (int rack, int slot, int hold, FXType type, bool changed);

    /** Two slots of a rack held together for a swap, with the unit each ran
        and its values (unit parameters 0..5, then the bypass) when held. */
    struct SlotSwap
    {
        int rack = 0;
        std::array<int, 2> slots {}, holds {};
        std::array<FXType, 2> types {};
        std::array<std::array<float, FXRack::bypassParameter + 1>, 2> values {};
    };

    /** Holds both slots at once and reads their units and values with the
        holds: a restore comes wholly before (the swap then exchanges what it
        restored) or after (it ends both holds). Nothing for a slot out of
        range or one slot twice. Not for the audio thread. */
    std::optional<SlotSwap> holdSlotsForSwap (int rack, int slotA, int slotB);

    /** One value (unit parameter 0..5, 6 the bypass) of both slots, each set
        to the other's without notifying, while both holds stand. Once a
        restore has ended either: nothing is set, no hold of the swap is left
        standing, and false. Not for the audio thread. */
    bool setSwappedSlotValues (const SlotSwap& swap, int unitParameter);

    /** Ends both holds with the exchanged units, which the audio thread
        resets and fades in; as setSwappedSlotValues once a restore has ended
        either hold. Not for the audio thread. */
    bool setSwappedSlotTypes (const SlotSwap& swap);

    /** True while the hold stands. Looked at under the selection lock, so a
        restore comes wholly before or after the look: the editor asks just
        before each call to the host about a value the hold set. Not for the
        audio thread. */
    bool slotStillHeld (int rack, int slot, int hold);

    /** True while both holds of a swap stand, looked at as slotStillHeld;
        once a restore has ended either, no hold of the swap is left
        standing. Not for the audio thread. */
    bool swapStillHeld (const SlotSwap& swap);

    /** The restores (states, programs and presets read) so far, each counted
        whole under the selection lock: a count that has not moved means no
        restore came in between. Not for the audio thread. */
    std::uint32_t getRestoreCount() const;

    FXType getSlotType (int rack, int slot) const noexcept { return slotTypes.getType (rack, slot); }
    double getBpm() const noexcept { return bpm.load (std::memory_order_relaxed); }
    bool isDistortionInLoopRack (int rack, FXType type, int parameterIndex) const noexcept
    {
        return rack == rackLoop && type == fxDistortion && parameterIndex == 0;
    }

    /** Frames of a synced delay time at the current tempo, capped at 8 s (flagged). */
    float getSyncedDelayTime (float normalisedTime, double sampleRate) noexcept;

    juce::AudioParameterFloat* getParameterByIndex (int index) const noexcept
    {
        return (index >= 0 && index < ParameterLayout::numParameters) ? parameters[(size_t) index] : nullptr;
    }

    FXRack& getRack (int rack) noexcept { return *racks[(size_t) juce::jlimit (0, 2, rack)]; }
    const VMInsertsDelayLine& getDelayLine() const noexcept { return delayLine; }

    /** Runs the delay through its frame-by-frame reference path (for tests);
        set it before processing starts. */
    void setFrameByFrameDelay (bool on) noexcept { frameByFrameDelay = on; }
    SlotTypeTable& getSlotTypeTable() noexcept { return slotTypes; }

    /** The factory and user presets and the current preset (message thread and state calls only). */
    PresetLibrary& getPresetLibrary() noexcept { return presetLibrary; }

    // Editor settings and status, read and written as whole values.
    std::atomic<bool> syncTimeCapped { false };
    std::atomic<int> compactView { 0 };
    std::atomic<int> selectedRack { 1 };
    std::atomic<int> mixLock { 0 };

    static constexpr int globalRampLength = 256;

    /** The preset a new instance starts on (and the one program). */
    static constexpr const char* defaultPresetCategory = "Basic";
    static constexpr const char* defaultPresetName = "4th";

private:
    /** The default preset as it is on disk, or its embedded copy when the file is missing or unreadable. */
    void loadDefaultPreset();

    /** After a restore by the host (state or program): every value to the
        host that needs telling, see the definition. */
    void tellHostOfRestoredValues();


    /** The unit's buffers made, then its type written; with a hold, only
        while that hold stands (false, and nothing made, once it has ended). */
    bool selectSlotType (int rack, int slot, FXType type, bool changed, std::optional<int> hold);

    /** Selection lock held: true while both holds of a swap stand and the
        write is one it can make; otherwise whichever still stands is ended,
        and false. */
    bool swapHoldsStand (const SlotSwap& swap, bool writable = true) noexcept;

    /** Every selected unit has its buffers (selection lock held). */
    void makeSelectedBuffers();

    /** Selection lock held, before a change of slot types: frees the buffers
        of the units the audio thread has stopped running, once it has run a
        block begun after the last change (selectionSerial, servedSerial). */
    void freeIdleBuffers();
    /** Selection lock held, after slot types were written. */
    void finishSelection() noexcept { selectionSerial.fetch_add (1, std::memory_order_release); }
    /** Audio thread, at the end of a block begun at a selection serial. */
    void publishUnitsInUse (std::uint32_t serial) noexcept;

    /** The delay's length from Time and Sync at a rate: glides there, or jumps with snap. */
    void applyDelayTime (double rate, bool snap) noexcept;

    /** What every block takes before its frames: slot choices, rack and global
        parameters and their targets; prepareToPlay takes the same. */
    void applyBlockSettings (double rate, double hostBeats, int numFrames) noexcept;

    /** Reads tempo and song position; the position in quarter notes while the host plays, else -1. */
    double readHostPosition() noexcept;

    float parameterValue (int index) const noexcept;
    void setParameterQuietly (int index, float value) noexcept;

    VMInsertsDelayLine delayLine;
    bool frameByFrameDelay = false;
    std::array<ParameterSmoother, ParameterLayout::numGlobals> globalRamps;
    OutputLimiter outputLimiter;
    PresetLibrary presetLibrary;
    std::array<std::unique_ptr<FXRack>, numRacks> racks;
    // One piece of the block: the dry input, and the frames the racks and the delay run through.
    std::array<SimdFloat4, FXRack::maxPieceFrames> dryFrames, wetFrames;
    SlotTypeTable slotTypes;
    juce::CriticalSection selectionLock; // taken before the callback lock, never by the audio thread
    std::uint32_t restoreCount = 0; // under the selection lock
    std::atomic<std::uint32_t> selectionSerial { 0 }, servedSerial { ~0u };
    std::array<juce::AudioParameterFloat*, ParameterLayout::numParameters> parameters {};
    std::atomic<double> bpm { 120.0 };
    juce::AudioBuffer<float> bypassScratch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarvexAudioProcessor)
};
