/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "ToneUnitsTestSupport.h"
#include "UnitParameterChecks.h"

#include <fx/FXUReverb.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace ToneUnitsTest;

namespace
{
    std::vector<SimdFloat4> noiseFrames (int length)
    {
        std::vector<SimdFloat4> frames ((size_t) length);
        uint32_t seed = 777;

        for (auto& f : frames)
        {
            seed = seed * 1664525u + 1013904223u;
            const float x = (float) (seed >> 8) / 16777216.0f - 0.5f;
            f = SimdFloat4 (x, 0.25f - x, 0.5f, -0.5f);
        }

        return frames;
    }

    /** Prepared with Mix set, its level glide (10 ms) run out on silence, its tail cleared. */
    std::unique_ptr<FXUnit> makeSettledReverb (float mix, float width)
    {
        auto unit = makePreparedUnit (fxReverb);
        unit->setParameter (3, mix);
        unit->setParameter (0, width);
        runConstant (*unit, 0.0f, 2000);
        unit->reset();
        return unit;
    }
}

TEST (Reverb, NamesLabelsDefaultsAndDisplay)
{
    auto unit = makePreparedUnit (fxReverb);
    EXPECT_STREQ (unit->getName(), "Reverb");
    EXPECT_EQ (unit->getNumParameters(), 4);

    const char* names[] = { "Width", "Damping", "Size", "Mix" };
    const float defaults[] = { 0.4f, 0.5f, 0.3f, 0.3f };

    for (int i = 0; i < 4; ++i)
    {
        EXPECT_STREQ (unit->getParameterName (i), names[i]);
        EXPECT_STREQ (unit->getParameterLabel (i), "%");
        EXPECT_EQ (unit->getDefaultValue (i), defaults[i]);
        EXPECT_EQ (unit->getParameter (i), defaults[i]);
        EXPECT_EQ (unit->toDisplayValue (i, 0.25f), 25.0f);
    }

    for (int i : { -1, 4, 6 })
        expectNoParameterAt (*unit, i);

    unit->setParameter (3, 0.8f);
    unit->setParameter (5, 0.1f);
    EXPECT_EQ (unit->getParameter (3), 0.8f);
}

// Mix 0: dry level 1, wet level 0, so the input passes bit for bit (lanes 2 and 3 become 0).
TEST (Reverb, MixZeroPassesTheInputBitExact)
{
    auto unit = makeSettledReverb (0.0f, 0.4f);
    const auto input = noiseFrames (20000);

    for (const auto& in : input)
    {
        SimdFloat4 frame = in;
        unit->process (&frame, 1);
        ASSERT_EQ (frame.lane0(), in.lane0());
        ASSERT_EQ (frame.lane1(), in.lane1());
        ASSERT_EQ (frame.lane2(), 0.0f);
        ASSERT_EQ (frame.lane3(), 0.0f);
    }
}

// Mix 1, an impulse on the left: nothing until the shortest comb (1116 frames
// at 44.1 kHz); then 0.5 (input halving) x 0.015 (input gain) x 1.5 (1 +- width)
// (the wet level of 3 split by width): left 0.0075 x 1.5 (1 + w), right 0.0075 x 1.5 (1 - w).
TEST (Reverb, FirstReflectionFrame)
{
    for (float width : { 0.4f, 1.0f })
    {
        auto unit = makeSettledReverb (1.0f, width);

        for (int n = 0; n <= 1116; ++n)
        {
            SimdFloat4 frame (n == 0 ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f);
            unit->process (&frame, 1);

            if (n < 1116)
            {
                ASSERT_EQ (frame.lane0(), 0.0f) << "frame " << n;
                ASSERT_EQ (frame.lane1(), 0.0f) << "frame " << n;
            }
            else
            {
                EXPECT_NEAR (frame.lane0(), 0.0075 * 1.5 * (1.0 + width), 1.0e-8) << "width " << width;
                EXPECT_NEAR (frame.lane1(), 0.0075 * 1.5 * (1.0 - width), 1.0e-8) << "width " << width;
            }
        }
    }
}

// A call longer than the channel buffers is processed in pieces and sounds the
// same as one frame per call.
TEST (Reverb, LongCallsGoInPieces)
{
    auto whole = makeSettledReverb (0.5f, 0.7f);
    auto single = makeSettledReverb (0.5f, 0.7f);

    auto a = noiseFrames (2 * FXUReverb::bufferFrames + 1234);
    auto b = a;

    whole->process (a.data(), (int) a.size());

    for (auto& f : b)
        single->process (&f, 1);

    for (size_t n = 0; n < a.size(); ++n)
    {
        ASSERT_EQ (a[n].lane0(), b[n].lane0()) << "frame " << n;
        ASSERT_EQ (a[n].lane1(), b[n].lane1()) << "frame " << n;
    }

    EXPECT_GT (std::abs (a.back().lane0()), 0.0f);
}

// A rate far below audio rates would shrink the reverb's delay lines to
// nothing; the unit keeps its last usable rate instead of crashing.
TEST (FXUReverb, RatesFarBelowAudioAreIgnored)
{
    FXUReverb unit;
    unit.initialise();

    for (float rate : { 0.5f, 0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN(), 999.0f })
    {
        unit.setSampleRate (rate);
        EXPECT_EQ (unit.getSampleRate(), 44100.0f) << rate;
    }

    unit.setParameter (FXUReverb::mixParameter, 1.0f);
    SimdFloat4 frames[64];
    for (auto& f : frames)
        f = SimdFloat4 (0.5f, -0.5f, 0.0f, 0.0f);

    unit.process (frames, 64);

    for (auto& f : frames)
        ASSERT_TRUE (std::isfinite (f.lane0()) && std::isfinite (f.lane1()));
}
