/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include <fx/FXRack.h>

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
    constexpr float rate = 48000.0f;

    /** A rack set up as the processor sets up the one at this position. */
    std::unique_ptr<FXRack> makeRack (int position)
    {
        auto rack = std::make_unique<FXRack>();

        if (position == rackLoop)
            rack->reduceDistortionDrive();

        rack->setSampleRate (rate);
        return rack;
    }

    /** One block's settings: every slot's type, the 28 parameter values, the host's beat. */
    struct BlockSettings
    {
        FXType types[FXRack::slotCount];
        float values[FXRack::unitParameterCount + FXRack::slotCount];
        int frames;
        double beats;
    };

    void applySettings (FXRack& rack, const BlockSettings& b)
    {
        for (int slot = 0; slot < FXRack::slotCount; ++slot)
        {
            rack.makeBuffers (slot, b.types[slot]); // as the selecting thread does
            rack.setUnitType (slot, b.types[slot], slot == 2);
        }

        rack.setHostBlockLength (b.frames);
        rack.applyBlockParameters (b.values, 120.0, (double) rate, b.beats);
    }

    /** Blocks of changing lengths (some longer than a rack's piece, some a
        single frame) with every unit parameter moving every block, a bypass
        switched on and off, and slots switching between the type and others. */
    std::vector<BlockSettings> makeBlocks (FXType type, unsigned seed)
    {
        std::mt19937 random (seed);
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        const int lengths[] = { 512, 100, 700, 1, 64, 300, 512, 33 };
        std::vector<BlockSettings> blocks;
        double beats = 0.0;

        // About half a second: long enough for the echoes of the delaying units to come back.
        for (int k = 0; k < 96; ++k)
        {
            BlockSettings b {};
            b.frames = lengths[k % 8];
            b.beats = beats;
            beats += b.frames * 2.0 / (double) rate; // 120 bpm

            b.types[0] = type;
            b.types[1] = type;
            b.types[2] = (k / 6) % 2 == 0 ? type : fxEmpty;  // switched in and out, with a fade-in
            b.types[3] = (k / 5) % 2 == 0 ? type : fxBooster; // switched to another unit

            for (int j = 0; j < FXRack::unitParameterCount; ++j)
                b.values[j] = unit (random);

            for (int s = 0; s < FXRack::slotCount; ++s)
                b.values[FXRack::unitParameterCount + s] = (s == 1 && (k / 4) % 2 == 1) ? 1.0f : 0.0f;

            blocks.push_back (b);
        }

        return blocks;
    }

    /** A stereo test signal in lanes 0 and 1: two sines and a little noise. */
    std::vector<SimdFloat4> makeInput (int frames)
    {
        std::mt19937 random (7);
        std::uniform_real_distribution<float> noise (-0.05f, 0.05f);
        std::vector<SimdFloat4> x ((size_t) frames);

        for (int n = 0; n < frames; ++n)
            x[(size_t) n] = SimdFloat4 (0.6f * (float) std::sin (0.031 * n) + noise (random),
                                        0.5f * (float) std::sin (0.017 * n + 1.0) + noise (random), 0.0f, 0.0f);

        return x;
    }
}

//==============================================================================
/** A rack running whole blocks gives the output of the same rack run one
    frame at a time (how the Loop rack runs): same samples, bit for bit. */
class RackBlockProcessing : public ::testing::TestWithParam<std::tuple<int, int>>
{
};

TEST_P (RackBlockProcessing, MatchesFrameByFrameOutput)
{
    const auto [position, type] = GetParam();
    auto blockRack = makeRack (position);
    auto frameRack = makeRack (position);
    const auto blocks = makeBlocks ((FXType) type, 1000u + (unsigned) type);

    int total = 0;
    for (const auto& b : blocks)
        total += b.frames;

    const auto input = makeInput (total);
    std::vector<SimdFloat4> viaBlocks (input), viaFrames (input);

    int start = 0;

    for (const auto& b : blocks)
    {
        applySettings (*blockRack, b);
        applySettings (*frameRack, b);

        blockRack->process (viaBlocks.data() + start, b.frames);

        for (int n = start; n < start + b.frames; ++n)
            frameRack->process (viaFrames[(size_t) n]);

        start += b.frames;
    }

    float largest = 0.0f;

    for (size_t n = 0; n < input.size(); ++n)
    {
        for (int lane = 0; lane < 2; ++lane)
        {
            const float a = lane == 0 ? viaBlocks[n].lane0() : viaBlocks[n].lane1();
            const float b = lane == 0 ? viaFrames[n].lane0() : viaFrames[n].lane1();
            ASSERT_EQ (a, b) << "frame " << n << " lane " << lane;
            largest = std::max (largest, std::abs (a));
        }
    }

    EXPECT_GT (largest, 1.0e-3f) << "the test signal came through";
}

INSTANTIATE_TEST_SUITE_P (EveryUnitInEveryRack, RackBlockProcessing,
                          ::testing::Combine (::testing::Values ((int) rackPre, (int) rackLoop, (int) rackPost),
                                              ::testing::Range (0, (int) numFXTypes)));

/** A unit's non-finite output in the middle of a block: that frame's bad
    lanes are silence, the unit starts afresh and runs on from the next frame. */
TEST (RackBlockFaults, NonFiniteUnitOutputMidBlockIsSilencedAndTheRestRuns)
{
    // An Equalizer (filters with memory) given a NaN in one lane.
    auto rack = makeRack (rackPre);
    rack->makeBuffers (0, fxEqualizer);
    rack->setUnitType (0, fxEqualizer, false);

    float values[FXRack::unitParameterCount + FXRack::slotCount] { 0.0f, 0.5f, 1.0f, 1.0f, 0.5f, 1.0f };

    rack->setHostBlockLength (256);
    rack->applyBlockParameters (values, 120.0, (double) rate, -1.0);
    rack->resetCurrentUnits(); // no fade-in
    rack->snapAllUnits();

    auto frames = makeInput (256);
    frames[100] = SimdFloat4 (std::nanf (""), 0.25f, 0.0f, 0.0f);
    rack->process (frames.data(), 256);

    for (size_t n = 0; n < frames.size(); ++n)
        ASSERT_TRUE (simdAllFinite (frames[n])) << "frame " << n;

    EXPECT_EQ (frames[100].lane0(), 0.0f);
    EXPECT_NE (frames[100].lane1(), 0.0f) << "a finite lane passes";
    EXPECT_GT (std::abs (frames[150].lane0()), 1.0e-3f) << "the unit runs on after the bad frame";
}
