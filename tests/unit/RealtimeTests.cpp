/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    The audio thread allocates nothing once prepared: every parameter
    automated every block, transport running with tempo changes, slot types
    switching, state and preset loads, host bypass on and off, for every unit
    type in all twelve slots. The units' buffers are made by the thread that
    selects them, before the audio thread runs them.
*/

#include "support/AllocationCounter.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

TEST (AllocationCounter, SeesAllocationsOnThisThread)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocation counting is unavailable under the sanitizers";

    AllocationCounter::Scope scope;
    auto p = std::make_unique<int> (3);
    EXPECT_GE (scope.count(), 1);
}

class ProcessBlockAllocations : public ::testing::TestWithParam<int>
{
};

TEST_P (ProcessBlockAllocations, NoneWithEveryParameterAutomated)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocation counting is unavailable under the sanitizers";

    const FXType type = GetParam();
    TarvexAudioProcessor processor;
    FakePlayHead playHead;
    playHead.playing = true;
    playHead.ppq = 0.0;
    processor.setPlayHead (&playHead);

    for (int rack = 0; rack < 3; ++rack)
        for (int slot = 0; slot < 4; ++slot)
            processor.setSlotType (rack, slot, type, false);

    prepare (processor, 48000.0, 256);

    juce::AudioBuffer<float> buffer (2, 256);
    juce::AudioBuffer<float> longBuffer (2, 1100); // a host bypass with a block longer than announced
    juce::MidiBuffer midi;
    juce::Random random (42 + type);
    long allocations = 0;

    for (int block = 0; block < 120; ++block)
    {
        for (int i = 0; i < ParameterLayout::numParameters; ++i)
            setParameter (processor, i, random.nextFloat());

        if (block % 30 == 10)
        {
            const FXType chosen = block % 2 == 0 ? fxEmpty : type;
            processor.setSlotType (block % 3, block % 4, chosen, true);
            EXPECT_TRUE (processor.getRack (block % 3).getUnit (block % 4, chosen)->areBuffersOn());
        }

        playHead.bpm = 60.0 + block;
        playHead.ppq = *playHead.ppq + 0.25;

        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < 256; ++n)
                buffer.setSample (ch, n, random.nextFloat() - 0.5f);

        AllocationCounter::Scope scope;

        if (block % 4 == 3)
            processor.processBlockBypassed (longBuffer, midi);
        else
            processor.processBlock (buffer, midi);

        allocations += scope.count();
    }

    EXPECT_EQ (allocations, 0) << getFXTypeName (type);
    processor.setPlayHead (nullptr);
}

INSTANTIATE_TEST_SUITE_P (AllUnits, ProcessBlockAllocations, ::testing::Range (0, (int) numFXTypes),
                          [] (const auto& test) { return juce::String (getFXTypeName (test.param)).removeCharacters (" ()").toStdString(); });

namespace
{
    /** Every unit's buffers are on exactly where its slot selects it (fades over). */
    void expectBuffersOnlyWhereSelected (TarvexAudioProcessor& p)
    {
        for (int rack = 0; rack < 3; ++rack)
            for (int slot = 0; slot < 4; ++slot)
                for (int type = 1; type < numFXTypes; ++type)
                    EXPECT_EQ (p.getRack (rack).getUnit (slot, type)->areBuffersOn(), p.getSlotType (rack, slot) == type)
                        << "rack " << rack << " slot " << slot << " " << getFXTypeName (type);
    }
}

TEST (ProcessBlockAllocations, NoneAfterStateAndPresetLoadsThatSwitchEverySlot)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocation counting is unavailable under the sanitizers";

    // Saved states and preset bodies whose twelve slots run through every unit type.
    constexpr int numLoads = 6;
    std::vector<juce::MemoryBlock> loads;

    for (int k = 0; k < numLoads; ++k)
    {
        TarvexAudioProcessor source;

        for (int i = 0; i < 12; ++i)
            source.setSlotType (i / 4, i % 4, 1 + (k * 12 + i) % (numFXTypes - 1), false);

        loads.emplace_back();
        source.writeStateChunk (loads.back(), k % 2 == 1);
    }

    TarvexAudioProcessor processor;
    prepare (processor, 48000.0, 256);
    expectBuffersOnlyWhereSelected (processor);

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    juce::Random random (7);
    long allocations = 0;

    for (int block = 0; block < 4 * numLoads; ++block)
    {
        if (block % 4 == 0)
        {
            const auto& chunk = loads[(size_t) (block / 4)];
            const bool preset = (block / 4) % 2 == 1;

            if (preset)
                processor.readStateChunk (chunk.getData(), (int) chunk.getSize(), true);
            else
                processor.setStateInformation (chunk.getData(), (int) chunk.getSize());

            // Made by this (the loading) thread, before any block ran the new units.
            for (int i = 0; i < 12; ++i)
            {
                const FXType type = processor.getSlotType (i / 4, i % 4);
                EXPECT_NE (type, fxEmpty);
                EXPECT_TRUE (processor.getRack (i / 4).getUnit (i % 4, type)->areBuffersOn()) << getFXTypeName (type);
            }
        }

        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < 256; ++n)
                buffer.setSample (ch, n, random.nextFloat() - 0.5f);

        AllocationCounter::Scope scope;
        processor.processBlock (buffer, midi);
        allocations += scope.count();
    }

    EXPECT_EQ (allocations, 0);

    // Preparing again gives back the buffers of the units no slot runs.
    prepare (processor, 48000.0, 256);
    expectBuffersOnlyWhereSelected (processor);
}

TEST (UnitBuffers, MadeOnlyForTheSelectedUnitsAndFreedWhenPreparedAgain)
{
    TarvexAudioProcessor processor;
    expectBuffersOnlyWhereSelected (processor); // a new instance holds buffers for its preset's units only

    for (int slot = 0; slot < 4; ++slot)
        processor.setSlotType (rackPost, slot, fxEmpty, false);

    processor.setSlotType (rackPost, 0, fxDelay, false);
    processor.setSlotType (rackPost, 1, fxVibrato, false);
    prepare (processor, 192000.0, 256);
    expectBuffersOnlyWhereSelected (processor);

    // A switch keeps the old unit's buffers while it may still be fading out.
    processor.setSlotType (rackPost, 0, fxReverb, false);
    EXPECT_TRUE (processor.getRack (rackPost).getUnit (0, fxReverb)->areBuffersOn());
    EXPECT_TRUE (processor.getRack (rackPost).getUnit (0, fxDelay)->areBuffersOn());

    prepare (processor, 48000.0, 256);
    expectBuffersOnlyWhereSelected (processor);
}

namespace
{
    /** Blocks of noise through the processor: frames in all, in blocks of blockSize. */
    void renderNoise (TarvexAudioProcessor& p, int frames, int blockSize)
    {
        const auto x = noise (frames, 0.5f, 5);
        const auto out = render (p, { x, x }, blockSize);
        ASSERT_TRUE (allFinite (out[0]) && allFinite (out[1]));
    }

    bool buffersOn (TarvexAudioProcessor& p, int slot, FXType type)
    {
        return p.getRack (rackPost).getUnit (slot, type)->areBuffersOn();
    }
}

TEST (UnitBuffers, FreedAtTheNextSelectionOnceTheAudioThreadHasLetGoOfThem)
{
    TarvexAudioProcessor processor;

    for (int slot = 0; slot < 4; ++slot)
        processor.setSlotType (rackPost, slot, fxEmpty, false);

    prepare (processor, 48000.0, 256);
    processor.setSlotType (rackPost, 0, fxDelay, false);
    renderNoise (processor, 4096, 256);

    // Switched away: kept while no block has run since, and while the fade runs.
    processor.setSlotType (rackPost, 0, fxReverb, false);
    processor.setSlotType (rackPost, 1, fxChorus, false);
    EXPECT_TRUE (buffersOn (processor, 0, fxDelay));

    renderNoise (processor, 64, 64); // the 441-frame fade has begun, not ended
    processor.setSlotType (rackPost, 2, fxFlanger, false);
    EXPECT_TRUE (buffersOn (processor, 0, fxDelay));

    // Fade over and a block run since the last selection: the next selection frees it.
    renderNoise (processor, 4096, 256);
    EXPECT_TRUE (buffersOn (processor, 0, fxDelay));
    processor.setSlotType (rackPost, 3, fxVibrato, false);
    EXPECT_FALSE (buffersOn (processor, 0, fxDelay));

    for (const FXType kept : { fxReverb, fxChorus, fxFlanger })
        EXPECT_TRUE (buffersOn (processor, kept == fxReverb ? 0 : kept == fxChorus ? 1 : 2, kept)) << getFXTypeName (kept);

    // A slot run through every unit type, with blocks between: only what is selected stays.
    for (int type = 1; type < numFXTypes; ++type)
    {
        processor.setSlotType (rackPost, 3, type, false);
        renderNoise (processor, 1024, 256);
    }

    processor.setSlotType (rackPost, 3, fxEmpty, false);
    renderNoise (processor, 1024, 256);
    processor.setSlotType (rackPost, 3, fxEmpty, false);
    expectBuffersOnlyWhereSelected (processor);
}

TEST (UnitBuffers, SelectionsOnAnotherThreadWhileAudioRunsNeverFreeWhatTheAudioUses)
{
    // The sanitizer build turns a freed buffer the audio thread still reads into a failure.
    TarvexAudioProcessor processor;
    prepare (processor, 48000.0, 128);
    std::atomic<bool> done { false };

    std::thread selecting ([&]
    {
        juce::Random random (17);

        for (int i = 0; i < 3000; ++i)
        {
            processor.setSlotType (random.nextInt (3), random.nextInt (4), random.nextInt (numFXTypes), random.nextBool());

            if (i % 64 == 0)
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }

        done = true;
    });

    juce::AudioBuffer<float> buffer (2, 128);
    juce::MidiBuffer midi;
    juce::Random random (3);
    bool finite = true;

    while (! done)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < 128; ++n)
                buffer.setSample (ch, n, random.nextFloat() - 0.5f);

        processor.processBlock (buffer, midi);

        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < 128; ++n)
                finite = finite && std::isfinite (buffer.getSample (ch, n));
    }

    selecting.join();
    EXPECT_TRUE (finite);

    // Quiet again: the next selection leaves buffers exactly where units are selected.
    for (int i = 0; i < 40; ++i)
        processor.processBlock (buffer, midi);

    processor.setSlotType (rackPost, 0, processor.getSlotType (rackPost, 0), false);
    expectBuffersOnlyWhereSelected (processor);
}
