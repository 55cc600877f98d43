/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    The audio thread allocates nothing once prepared: every parameter
    automated every block, transport running with tempo changes, slot types
    switching, host bypass on and off, for every unit type in all twelve slots.
*/

#include "support/AllocationCounter.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

#include <memory>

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
            processor.setSlotType (block % 3, block % 4, block % 2 == 0 ? fxEmpty : type, true);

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
