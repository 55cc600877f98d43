/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    The compressor, multiband gate, pitch shifter and tape saturation inside
    the processor: in every rack, driven by host parameters and bypass, and
    recalled with the state.
*/

#include <fx/FXCatalog.h>
#include <processor/ParameterLayout.h>
#include <processor/TarvexAudioProcessor.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
    constexpr int blockSize = 256;
    constexpr int slot = 2;

    // Cycles through 0.125, 0.375, 0.625 and 0.875. Neighbouring parameters, and the same
    // parameter in different racks, get different values, so a mix-up between them shows.
    float valueFor (int rack, int p) { return 0.125f + 0.25f * (float) ((rack + p) % 4); }

    void prepare (TarvexAudioProcessor& processor)
    {
        // The channel counts and rate are set before prepareToPlay(), so the processor can rely on
        // them while preparing.
        processor.setPlayConfigDetails (2, 2, 48000.0, blockSize);
        processor.prepareToPlay (48000.0, blockSize);
    }

    /** One block of a stereo sine; returns false when any sample is not finite. */
    bool renderBlock (TarvexAudioProcessor& processor)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        for (int n = 0; n < blockSize; ++n)
        {
            const float x = 0.5f * std::sin (0.07f * (float) n);
            buffer.setSample (0, n, x);
            // The right channel is the left one inverted, so the two sides carry different samples
            // through the racks.
            buffer.setSample (1, n, -x);
        }

        processor.processBlock (buffer, midi);

        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < blockSize; ++n)
                if (! std::isfinite (buffer.getSample (c, n)))
                    return false;

        return true;
    }
}

TEST (DynamicsUnitsInProcessor, RunInEveryRackFollowHostParametersAndRecallWithState)
{
    for (FXType type : { (FXType) fxCompressor, (FXType) fxMultibandGate, (FXType) fxPitcher, (FXType) fxTapeSaturation })
    {
        auto source = std::make_unique<TarvexAudioProcessor>();
        prepare (*source);

        for (int rack = 0; rack < 3; ++rack)
        {
            // The type goes in first because it decides how many parameters the slot has, and the
            // count read next depends on it.
            source->setSlotType (rack, slot, type, false);
            const int count = source->getRack (rack).getNumParametersOfType (type);

            for (int p = 0; p < count; ++p)
                source->getParameterByIndex (ParameterLayout::slotParameter (rack, slot, p))->setValueNotifyingHost (valueFor (rack, p));
        }

        // The units are inspected after a block has run, so the values set on the host side have
        // had a processing call in which to reach them.
        ASSERT_TRUE (renderBlock (*source)) << getFXTypeName (type);

        for (int rack = 0; rack < 3; ++rack)
        {
            FXUnit* unit = source->getRack (rack).getCurrentUnit (slot);
            // The expected name comes from a fresh unit and not from getFXTypeName(), because the
            // two can differ: the multiband gate's unit calls itself "Gate".
            const std::unique_ptr<FXUnit> sameType (createFXUnit (type));
            ASSERT_STREQ (unit->getName(), sameType->getName());

            for (int p = 0; p < unit->getNumParameters(); ++p)
                EXPECT_FLOAT_EQ (unit->getParameter (p), valueFor (rack, p)) << getFXTypeName (type) << " rack " << rack;
        }

        // bypass through the host parameter
        source->getParameterByIndex (ParameterLayout::slotBypass (rackLoop, slot))->setValueNotifyingHost (1.0f);
        ASSERT_TRUE (renderBlock (*source));
        EXPECT_TRUE (source->getRack (rackLoop).getCurrentUnit (slot)->isBypassed());
        // Same slot in another rack: the bypass must stay with the rack it was set for.
        EXPECT_FALSE (source->getRack (rackPre).getCurrentUnit (slot)->isBypassed());

        juce::MemoryBlock state;
        source->getStateInformation (state);

        // A new instance that gets no slot types or values of its own, so whatever matches below
        // has come from the state.
        auto restored = std::make_unique<TarvexAudioProcessor>();
        prepare (*restored);
        restored->setStateInformation (state.getData(), (int) state.getSize());
        ASSERT_TRUE (renderBlock (*restored));

        for (int rack = 0; rack < 3; ++rack)
        {
            // Checked apart from the values: an empty unit has no parameters, and the loop below
            // would pass without comparing anything.
            EXPECT_EQ (restored->getRack (rack).getUnitType (slot), type);
            FXUnit* unit = restored->getRack (rack).getCurrentUnit (slot);

            for (int p = 0; p < unit->getNumParameters(); ++p)
                EXPECT_FLOAT_EQ (unit->getParameter (p), valueFor (rack, p)) << getFXTypeName (type) << " rack " << rack;

            // Bypass was switched on in the loop rack alone, so it must come back there and stay
            // off in the other two.
            EXPECT_EQ (unit->isBypassed(), rack == rackLoop);
        }
    }
}
