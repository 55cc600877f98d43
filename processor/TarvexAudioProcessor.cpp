/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "TarvexAudioProcessor.h"

#include "../dsp/Diagnostics.h"
#include "../dsp/TempoDivision.h"
#include "../editor/TarvexAudioProcessorEditor.h"
#include "../resources/NamedResources.h"
#include "ParameterSpec.h"
#include "StateChunk.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
    namespace PL = ParameterLayout;

    /** The rate the engine runs at: the host's, but never below 44.1 kHz, and
        44.1 kHz where the host gives none or an invalid one. */
    inline double engineRate (double hostRate) noexcept
    {
        return (std::isfinite (hostRate) && hostRate > 44100.0) ? hostRate : 44100.0;
    }
}

//==============================================================================
TarvexAudioProcessor::TarvexAudioProcessor()
    : TarvexAudioProcessor (AppDataFolder::locateRootFolder (PresetLibrary::productName))
{
}

TarvexAudioProcessor::TarvexAudioProcessor (const juce::File& presetRootFolder)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      presetLibrary (presetRootFolder)
{
    auto addHostParameter = [this] (int index, float defaultValue)
    {
        const auto name = PL::parameterName (index);
        auto* p = new juce::AudioParameterFloat (juce::ParameterID { PL::parameterId (index), 1 },
                                                 juce::String (name),
                                                 juce::NormalisableRange<float> (0.0f, 1.0f),
                                                 defaultValue);
        parameters[(size_t) index] = p;
        addParameter (p);
    };

    const auto* table = ParameterSpec::getTable();

    for (int k = 0; k < PL::numGlobals; ++k)
    {
        const auto& row = table[k];
        addHostParameter (k, row.normalise (row.defaultValue));
        globalRamps[(size_t) k].setRampLength (globalRampLength);
        globalRamps[(size_t) k].setImmediate (row.defaultValue);
    }

    for (int rack = 0; rack < numRacks; ++rack)
    {
        racks[(size_t) rack] = std::make_unique<FXRack>();

        for (int slot = 0; slot < FXRack::slotCount; ++slot)
            slotTypes.set (rack, slot, racks[(size_t) rack]->getUnitType (slot), false);

        for (int j = 0; j < PL::parametersPerRack; ++j)
            addHostParameter (PL::rackBase (rack) + j, 0.0f);
    }

    addHostParameter (PL::feedbackMode, 0.0f);

    racks[rackLoop]->reduceDistortionDrive();
    delayLine.setLoopRack (racks[rackLoop].get());

    // The Mix ramp works on the fraction, not the percentage.
    globalRamps[PL::mix].setImmediate (0.5f);

    loadDefaultPreset();
}

void TarvexAudioProcessor::loadDefaultPreset()
{
    // The factory preset "4th" of "Basic" as it is on disk, or the embedded
    // copy of its body when the file is missing or unreadable.
    std::unique_ptr<juce::MemoryBlock> initialPreset;

    if (presetLibrary.selectPresetByName (defaultPresetCategory, defaultPresetName))
    {
        const auto current = presetLibrary.getCurrentPreset();
        initialPreset = presetLibrary.readPresetData (current.categoryIndex, current.index);
    }

    if (initialPreset != nullptr)
    {
        readStateChunk (initialPreset->getData(), (int) initialPreset->getSize(), true);
    }
    else
    {
        int size = 0;
        const void* body = findNamedResource ("basic4_tvx", size);

        if (body != nullptr)
            readStateChunk (body, size, true);
    }
}

TarvexAudioProcessor::~TarvexAudioProcessor()
{
    Diagnostics::printPending();

    delayLine.setLoopRack (nullptr);

    for (auto& r : racks)
        r.reset();
}

//==============================================================================
float TarvexAudioProcessor::parameterValue (int index) const noexcept
{
    return parameters[(size_t) index]->get();
}

void TarvexAudioProcessor::setParameterQuietly (int index, float value) noexcept
{
    // A direct write, without notifying the host of each value.
    static_cast<juce::AudioProcessorParameter*> (parameters[(size_t) index])->setValue (value);
}

double TarvexAudioProcessor::getTailLengthSeconds() const
{
    return std::numeric_limits<double>::infinity();
}

bool TarvexAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    auto monoOrStereo = [] (const juce::AudioChannelSet& set)
    {
        return set == juce::AudioChannelSet::mono() || set == juce::AudioChannelSet::stereo();
    };

    return monoOrStereo (layouts.getMainOutputChannelSet()) && monoOrStereo (layouts.getMainInputChannelSet());
}

juce::AudioProcessorEditor* TarvexAudioProcessor::createEditor()
{
    return new TarvexAudioProcessorEditor (*this);
}

//==============================================================================
float TarvexAudioProcessor::getSyncedDelayTime (float normalisedTime, double sampleRate) noexcept
{
    const auto division = TempoDivision::fromNormalisedTime (normalisedTime);
    const double frames = (60.0 / getBpm()) * (1.0 / division.factor) * sampleRate;
    const float cap = (float) sampleRate * 8.0f;
    const bool capped = ! (frames <= (double) cap); // an infinite or NaN period is capped too
    syncTimeCapped.store (capped, std::memory_order_relaxed);
    return capped ? cap : (float) frames;
}

bool TarvexAudioProcessor::selectSlotType (int rack, int slot, FXType type, bool changed, std::optional<int> hold)
{
    const juce::ScopedLock selection (selectionLock);

    // A restore, the only other writer that ends a hold, takes the same lock:
    // a hold that stands here stands at the write below.
    if (hold.has_value() && ! slotTypes.stillHolds (rack, slot, *hold))
        return false;

    freeIdleBuffers();

    if (rack >= 0 && rack < numRacks)
        racks[(size_t) rack]->makeBuffers (slot, type);

    bool written = true;

    if (hold.has_value())
        written = slotTypes.setHeld (rack, slot, *hold, type, changed);
    else
        slotTypes.set (rack, slot, type, changed);

    finishSelection();
    return written;
}

void TarvexAudioProcessor::setSlotType (int rack, int slot, FXType type, bool changed)
{
    selectSlotType (rack, slot, type, changed, std::nullopt);
}

int TarvexAudioProcessor::holdSlot (int rack, int slot) noexcept
{
    return slotTypes.hold (rack, slot);
}

bool TarvexAudioProcessor::setHeldSlotValue (int rack, int slot, int hold, int unitParameter, float value)
{
    if (rack < 0 || rack >= numRacks || slot < 0 || slot >= FXRack::slotCount)
        return false;

    // A restore writes its values and types under the same lock: the value
    // lands before it (which it then overwrites) or not at all. A write that
    // fails leaves no hold standing.
    const juce::ScopedLock selection (selectionLock);

    if (unitParameter < 0 || unitParameter > FXRack::bypassParameter || ! slotTypes.stillHolds (rack, slot, hold))
    {
        slotTypes.endHold (rack, slot, hold);
        return false;
    }

    setParameterQuietly (PL::rackBase (rack) + FXRack::parameterIndexOf (unitParameter, slot, FXRack::slotCount), value);
    return true;
}

bool TarvexAudioProcessor::setHeldSlotType (int rack, int slot, int hold, FXType type, bool changed)
{
    return selectSlotType (rack, slot, type, changed, hold);
}

std::optional<TarvexAudioProcessor::SlotSwap> TarvexAudioProcessor::holdSlotsForSwap (int rack, int slotA, int slotB)
{
    if (rack < 0 || rack >= numRacks || slotA == slotB
        || ! juce::isPositiveAndBelow (slotA, FXRack::slotCount) || ! juce::isPositiveAndBelow (slotB, FXRack::slotCount))
        return std::nullopt;

    // A restore writes its values and types under the same lock: both holds,
    // the units and the values are from before it, or both from after it.
    const juce::ScopedLock selection (selectionLock);
    SlotSwap swap;
    swap.rack = rack;
    swap.slots = { slotA, slotB };

    for (size_t k = 0; k < 2; ++k)
    {
        swap.holds[k] = slotTypes.hold (rack, swap.slots[k]);
        swap.types[k] = slotTypes.getType (rack, swap.slots[k]);

        for (int p = 0; p <= FXRack::bypassParameter; ++p)
            swap.values[k][(size_t) p] = parameterValue (PL::rackBase (rack) + FXRack::parameterIndexOf (p, swap.slots[k], FXRack::slotCount));
    }

    return swap;
}

bool TarvexAudioProcessor::swapHoldsStand (const SlotSwap& swap, bool writable) noexcept
{
    if (writable && slotTypes.stillHolds (swap.rack, swap.slots[0], swap.holds[0])
        && slotTypes.stillHolds (swap.rack, swap.slots[1], swap.holds[1]))
        return true;

    for (size_t k = 0; k < 2; ++k)
        slotTypes.endHold (swap.rack, swap.slots[k], swap.holds[k]);

    return false;
}

bool TarvexAudioProcessor::setSwappedSlotValues (const SlotSwap& swap, int unitParameter)
{
    const juce::ScopedLock selection (selectionLock);

    if (! swapHoldsStand (swap, unitParameter >= 0 && unitParameter <= FXRack::bypassParameter))
        return false;

    for (size_t k = 0; k < 2; ++k)
        setParameterQuietly (PL::rackBase (swap.rack) + FXRack::parameterIndexOf (unitParameter, swap.slots[k], FXRack::slotCount),
                             swap.values[1 - k][(size_t) unitParameter]);

    return true;
}

bool TarvexAudioProcessor::setSwappedSlotTypes (const SlotSwap& swap)
{
    const juce::ScopedLock selection (selectionLock);

    if (! swapHoldsStand (swap))
        return false;

    // Both units' buffers first, so that the two types follow each other closely.
    freeIdleBuffers();

    for (size_t k = 0; k < 2; ++k)
        racks[(size_t) swap.rack]->makeBuffers (swap.slots[k], swap.types[1 - k]);

    for (size_t k = 0; k < 2; ++k)
        slotTypes.setHeld (swap.rack, swap.slots[k], swap.holds[k], swap.types[1 - k], true);

    finishSelection();
    return true;
}

bool TarvexAudioProcessor::slotStillHeld (int rack, int slot, int hold)
{
    const juce::ScopedLock selection (selectionLock);
    return slotTypes.stillHolds (rack, slot, hold);
}

bool TarvexAudioProcessor::swapStillHeld (const SlotSwap& swap)
{
    const juce::ScopedLock selection (selectionLock);
    return swapHoldsStand (swap);
}

std::uint32_t TarvexAudioProcessor::getRestoreCount() const
{
    const juce::ScopedLock selection (selectionLock);
    return restoreCount;
}

void TarvexAudioProcessor::freeIdleBuffers()
{
    if (servedSerial.load (std::memory_order_acquire) != selectionSerial.load (std::memory_order_relaxed))
        return;

    for (auto& rack : racks)
        rack->freeIdleBuffers();
}

void TarvexAudioProcessor::publishUnitsInUse (std::uint32_t serial) noexcept
{
    for (auto& rack : racks)
        rack->publishUnitsInUse();

    servedSerial.store (serial, std::memory_order_release);
}

void TarvexAudioProcessor::makeSelectedBuffers()
{
    for (int rack = 0; rack < numRacks; ++rack)
        for (int slot = 0; slot < FXRack::slotCount; ++slot)
            racks[(size_t) rack]->makeBuffers (slot, slotTypes.getType (rack, slot));
}

void TarvexAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const juce::ScopedLock selection (selectionLock);
    const juce::ScopedLock sl (getCallbackLock());

    const double r = engineRate (sampleRate);
    const float rf = (float) r;

    delayLine.setBufferSize ((int) (r * (double) 8.1f));
    delayLine.setSampleRate (rf);

    for (auto& rack : racks)
        rack->setSampleRate (rf);

    makeSelectedBuffers();

    // Everything a block sets, at the new rate (synced lengths included), then
    // every ramp and glide ends at its target.
    applyBlockSettings (r, -1.0, juce::jmax (1, maximumExpectedSamplesPerBlock));

    for (auto& ramp : globalRamps)
        ramp.snap();

    applyDelayTime (r, true);

    delayLine.setFeedbackGain (globalRamps[PL::feedback].target);
    delayLine.setModulationFrequency (globalRamps[PL::modulationFreq].target, rf);
    delayLine.setModulationDepth (globalRamps[PL::modulationDepth].target);

    // No fade runs now: what no slot runs gives its buffers back.
    for (auto& rack : racks)
    {
        rack->resetCurrentUnits();
        rack->snapAllUnits();
        rack->freeUnusedBuffers();
    }

    outputLimiter.prepare (rf);

    // Room for the engine to run on while the host bypasses the plug-in.
    bypassScratch.setSize (2, juce::jmax (maximumExpectedSamplesPerBlock, 512), false, false, true);

    Diagnostics::printPending();
}

void TarvexAudioProcessor::releaseResources()
{
    Diagnostics::printPending();
}

//==============================================================================
void TarvexAudioProcessor::applyDelayTime (double rate, bool snap) noexcept
{
    const float time = parameterValue (PL::time);

    if (parameterValue (PL::sync) >= 0.5f)
    {
        delayLine.setDelaySamples (getSyncedDelayTime (time, rate), snap);
    }
    else
    {
        delayLine.setDelayTime (time, snap);
        syncTimeCapped.store (false, std::memory_order_relaxed);
    }
}

void TarvexAudioProcessor::applyBlockSettings (double rate, double hostBeats, int numFrames) noexcept
{
    const double currentBpm = getBpm();
    const float rateF = (float) rate;

    // Slot choices and rack parameters.
    for (int r = 0; r < numRacks; ++r)
    {
        auto& rack = *racks[(size_t) r];
        const int base = PL::rackBase (r);

        // Each slot's word is read before its values and taken after them:
        // a held slot, or one written meanwhile, keeps its unit and that
        // unit's values for this block, so a unit never runs on values that
        // are not its own.
        int peeked[FXRack::slotCount];

        for (int slot = 0; slot < FXRack::slotCount; ++slot)
            peeked[slot] = slotTypes.peek (r, slot);

        float values[PL::parametersPerRack];

        for (int j = 0; j < PL::parametersPerRack; ++j)
            values[j] = parameterValue (base + j);

        std::uint32_t heldSlots = 0;

        for (int slot = 0; slot < FXRack::slotCount; ++slot)
        {
            const auto choice = slotTypes.take (r, slot, peeked[slot]);

            if (choice.held)
                heldSlots |= 1u << slot;
            else
                rack.setUnitType (slot, choice.type, choice.changed);
        }

        rack.setHostBlockLength (numFrames);
        rack.applyBlockParameters (values, currentBpm, rate, hostBeats, heldSlots);
    }

    // Global parameters.
    applyDelayTime (rate, false);

    delayLine.setDirect (parameterValue (PL::feedbackMode) >= 0.5f);

    globalRamps[PL::feedback].setTarget (2.0f * parameterValue (PL::feedback));
    globalRamps[PL::mix].setTarget (parameterValue (PL::mix));
    globalRamps[PL::modulationFreq].setTarget (4.0f * parameterValue (PL::modulationFreq));
    globalRamps[PL::modulationMix].setTarget (parameterValue (PL::modulationMix));
    globalRamps[PL::modulationDepth].setTarget (parameterValue (PL::modulationDepth) * 0.022f * rateF);
    globalRamps[PL::limiterThreshold].setTarget (ParameterSpec::getTable()[PL::limiterThreshold].denormalise (parameterValue (PL::limiterThreshold)));

    delayLine.setFreezeMode (parameterValue (PL::freezeMode) >= 0.5f ? 1 : 0);
    delayLine.setFreeze (parameterValue (PL::freeze) >= 0.5f);
}

double TarvexAudioProcessor::readHostPosition() noexcept
{
    // A host that reports no tempo, or a tempo that is not a finite positive
    // number, leaves the last one in place. The song position (quarter notes)
    // is passed on while the host plays; -1 when it does not (a negative
    // position in pre-roll is not passed on either).
    double hostBeats = -1.0;

    if (auto* host = getPlayHead())
    {
        if (const auto position = host->getPosition())
        {
            if (const auto hostBpm = position->getBpm(); hostBpm.hasValue() && std::isfinite (*hostBpm) && *hostBpm > 0.0)
                bpm.store (*hostBpm, std::memory_order_relaxed);

            if (position->getIsPlaying())
            {
                if (const auto ppq = position->getPpqPosition(); ppq.hasValue() && std::isfinite (*ppq) && *ppq >= 0.0)
                    hostBeats = *ppq;
            }
        }
    }

    return hostBeats;
}

//==============================================================================
void TarvexAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;

    const int numChannels = buffer.getNumChannels();
    const int numIn = juce::jmin (getTotalNumInputChannels(), 2, numChannels);
    const int numOut = juce::jmin (getTotalNumOutputChannels(), numChannels);
    const int numFrames = buffer.getNumSamples();

    for (int ch = numIn; ch < numOut; ++ch)
        buffer.clear (ch, 0, numFrames);

    const double rate = engineRate (getSampleRate());
    const float rateF = (float) rate;

    delayLine.setSampleRate (rateF);

    // A block of no frames still takes the block's settings. The serial is
    // read before the slot types, so this block sees every selection up to it.
    const auto serial = selectionSerial.load (std::memory_order_acquire);
    applyBlockSettings (rate, readHostPosition(), numFrames);

    if (numOut <= 0 || numFrames <= 0)
    {
        publishUnitsInUse (serial);
        return;
    }

    // Frames. An input channel that is missing reads as silence.
    const float* inL = numIn > 0 ? buffer.getReadPointer (0) : nullptr;
    const float* inR = numIn == 2 ? buffer.getReadPointer (1) : inL;
    float* outL = buffer.getWritePointer (0);
    float* outR = numOut >= 2 ? buffer.getWritePointer (1) : nullptr;

    auto& feedbackRamp = globalRamps[PL::feedback];
    auto& frequencyRamp = globalRamps[PL::modulationFreq];
    auto& modMixRamp = globalRamps[PL::modulationMix];
    auto& depthRamp = globalRamps[PL::modulationDepth];
    auto& thresholdRamp = globalRamps[PL::limiterThreshold];
    auto& mixRamp = globalRamps[PL::mix];
    auto& preRack = *racks[rackPre];
    auto& postRack = *racks[rackPost];

    // The Pre and Post racks run whole pieces of the block; the delay (with
    // the Loop rack inside its feedback path) runs between them, frame by
    // frame while its settings move, else a piece at a time.
    for (int start = 0; start < numFrames; start += FXRack::maxPieceFrames)
    {
        const int count = juce::jmin (FXRack::maxPieceFrames, numFrames - start);
        SimdFloat4* dry = dryFrames.data();
        SimdFloat4* wet = wetFrames.data();

        for (int i = 0; i < count; ++i)
        {
            // An infinity or NaN from the host is silence, in the dry path too.
            const int n = start + i;
            dry[i] = simdZeroNonFinite (SimdFloat4 (inL != nullptr ? inL[n] : 0.0f, inR != nullptr ? inR[n] : 0.0f, 0.0f, 0.0f));
            wet[i] = dry[i];
        }

        preRack.process (wet, count);

        const bool settled = ! feedbackRamp.isRamping() && ! frequencyRamp.isRamping()
                          && ! modMixRamp.isRamping() && ! depthRamp.isRamping();

        if (settled && ! frameByFrameDelay)
        {
            // Nothing moves during the piece: the delay takes it whole.
            delayLine.setModulationMix (modMixRamp.getNextValue());
            delayLine.processFrames (wet, count);
        }
        else
        {
            for (int i = 0; i < count; ++i)
            {
                if (feedbackRamp.isRamping())
                    delayLine.setFeedbackGain (feedbackRamp.getNextValue());

                if (frequencyRamp.isRamping())
                    delayLine.setModulationFrequency (frequencyRamp.getNextValue(), rateF);

                delayLine.setModulationMix (modMixRamp.getNextValue());

                if (depthRamp.isRamping())
                    delayLine.setModulationDepth (depthRamp.getNextValue());

                wet[i] = frameByFrameDelay ? delayLine.processFrame (wet[i]) : delayLine.processFramePaired (wet[i]);
            }
        }

        delayLine.flushPendingWrite();

        postRack.process (wet, count);

        const auto write = [&] (int n, const float left, const float right)
        {
            if (outR != nullptr)
            {
                outL[n] = left;
                outR[n] = right;
            }
            else
            {
                outL[n] = 0.5f * (left + right); // a mono output carries both channels
            }
        };

        if (! thresholdRamp.isRamping() && ! mixRamp.isRamping())
        {
            // Threshold and mix hold for the piece: both channels in one pass.
            const float threshold = thresholdRamp.getNextValue();
            const float m = mixRamp.getNextValue();
            const SimdFloat4 dryGain (1.0f - m), wetGain (m);

            for (int i = 0; i < count; ++i)
            {
                const SimdFloat4 mixed = dryGain * dry[i] + wetGain * outputLimiter.processPair (wet[i], threshold);
                write (start + i, mixed.lane0(), mixed.lane1());
            }
        }
        else
        {
            for (int i = 0; i < count; ++i)
            {
                const SimdFloat4 limited = outputLimiter.processPair (wet[i], thresholdRamp.getNextValue());
                const float m = mixRamp.getNextValue();
                const SimdFloat4 mixed = SimdFloat4 (1.0f - m) * dry[i] + SimdFloat4 (m) * limited;
                write (start + i, mixed.lane0(), mixed.lane1());
            }
        }
    }

    publishUnitsInUse (serial);
}

void TarvexAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // The input passes unchanged. The engine runs on a copy of it, its output
    // unused, so that no echo it holds comes out late when bypass ends.
    const int numChannels = juce::jmin (buffer.getNumChannels(), bypassScratch.getNumChannels());
    const int numIn = juce::jmin (getTotalNumInputChannels(), numChannels);
    const int numFrames = buffer.getNumSamples();
    const int chunk = bypassScratch.getNumSamples();

    for (int ch = getTotalNumInputChannels(); ch < juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels()); ++ch)
        buffer.clear (ch, 0, numFrames);

    if (chunk <= 0 || numChannels <= 0)
        return;

    for (int start = 0; start < numFrames; start += chunk)
    {
        const int n = juce::jmin (chunk, numFrames - start);

        for (int ch = 0; ch < numChannels; ++ch)
        {
            if (ch < numIn)
                bypassScratch.copyFrom (ch, 0, buffer, ch, start, n);
            else
                bypassScratch.clear (ch, 0, n);
        }

        juce::AudioBuffer<float> view (bypassScratch.getArrayOfWritePointers(), numChannels, n);
        processBlock (view, midi);
    }
}

//==============================================================================
void TarvexAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    writeStateChunk (destData, false);
}

void TarvexAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    readStateChunk (data, sizeInBytes, false);
    tellHostOfRestoredValues();
}

void TarvexAudioProcessor::setCurrentProgram (int)
{
    loadDefaultPreset();
    tellHostOfRestoredValues();
}

void TarvexAudioProcessor::tellHostOfRestoredValues()
{
    // A restore sets the values without notifying. JUCE's LV2 wrapper sends
    // the host a value only when the parameter's listeners are told of it
    // (it marks it, and its next block sends it), so they are told here, on
    // the restoring thread, outside the locks. A VST3 host reads the values
    // back itself after a restore (the edit controller's setComponentState),
    // and would record a notification outside a gesture as an edit: only the
    // LV2 wrapper is told.
    if (wrapperType != wrapperType_LV2)
        return;

    for (auto* parameter : parameters)
    {
        auto& p = static_cast<juce::AudioProcessorParameter&> (*parameter);
        p.sendValueChangedMessageToListeners (p.getValue());
    }
}

void TarvexAudioProcessor::writeStateChunk (juce::MemoryBlock& dest, bool presetOnly)
{
    StateChunk chunk;

    for (int i = 0; i < StateChunkLayout::numValues; ++i)
        chunk.values[i] = static_cast<juce::AudioProcessorParameter*> (parameters[(size_t) i])->getValue();

    for (int rack = 0; rack < numRacks; ++rack)
        for (int slot = 0; slot < FXRack::slotCount; ++slot)
            chunk.slotTypes[rack * FXRack::slotCount + slot] = slotTypes.getType (rack, slot);

    chunk.compactView = compactView.load();
    chunk.selectedRack = selectedRack.load();
    chunk.mixLock = mixLock.load();
    chunk.feedbackMode = static_cast<juce::AudioProcessorParameter*> (parameters[PL::feedbackMode])->getValue();

    if (! presetOnly)
    {
        int categoryHash = 0, presetHash = 0;
        chunk.hasPresetHashes = presetLibrary.getCurrentPresetHashes (categoryHash, presetHash);
        chunk.categoryHash = categoryHash;
        chunk.presetHash = presetHash;
    }

    const auto bytes = chunk.encode (presetOnly);
    dest.append (bytes.data(), bytes.size());
}

void TarvexAudioProcessor::readStateChunk (const void* data, int size, bool presetOnly)
{
    if (data == nullptr || size < 0)
        return;

    const auto chunk = StateChunk::decode (data, size, presetOnly);

    {
        // The units the state selects get their buffers before the audio thread sees them.
        const juce::ScopedLock selection (selectionLock);
        freeIdleBuffers();

        for (int rack = 0; rack < numRacks; ++rack)
            for (int slot = 0; slot < FXRack::slotCount; ++slot)
                racks[(size_t) rack]->makeBuffers (slot, chunk.slotTypes[rack * FXRack::slotCount + slot]);

        const juce::ScopedLock sl (getCallbackLock());

        for (int i = 0; i < StateChunkLayout::numValues; ++i)
        {
            if (i == PL::freeze)
                continue; // a restored state never freezes the delay

            if (i == PL::mix && presetOnly)
            {
                if (mixLock.load() == 0)
                    setParameterQuietly (i, 0.5f);

                continue;
            }

            setParameterQuietly (i, chunk.values[i]);
        }

        // Every slot, held or not, takes the state's unit: a choice the editor
        // is writing meanwhile ends here and writes nothing more.
        for (int rack = 0; rack < numRacks; ++rack)
            for (int slot = 0; slot < FXRack::slotCount; ++slot)
                slotTypes.setType (rack, slot, chunk.slotTypes[rack * FXRack::slotCount + slot]);

        finishSelection();

        if (presetOnly)
        {
            setParameterQuietly (PL::feedbackMode, 0.0f);

            // A Pitcher loaded from a preset starts with its full range.
            for (int rack = 0; rack < numRacks; ++rack)
                for (int slot = 0; slot < FXRack::slotCount; ++slot)
                    if (slotTypes.getType (rack, slot) == fxPitcher)
                        setParameterQuietly (PL::slotParameter (rack, slot, 2), 1.0f);
        }
        else
        {
            compactView.store (chunk.compactView);
            selectedRack.store (chunk.selectedRack);
            mixLock.store (chunk.mixLock);
            setParameterQuietly (PL::feedbackMode, chunk.feedbackMode);
        }

        // A synced time jumps to its length at once; a free one glides there.
        applyDelayTime (engineRate (getSampleRate()), parameterValue (PL::sync) >= 0.5f);

        ++restoreCount;
    }

    // The current preset, found again by its name hashes. A state that names no listed preset
    // (no hashes, or hashes that match nothing) leaves none, and no name that could be taken
    // for what plays.
    if (! presetOnly && ! (chunk.hasPresetHashes && presetLibrary.selectPresetByHashes (chunk.categoryHash, chunk.presetHash)))
        presetLibrary.setCurrentPresetName ({});

    sendChangeMessage();
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TarvexAudioProcessor();
}
