/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "ToneUnitsTestSupport.h"
#include "UnitParameterChecks.h"

#include <gtest/gtest.h>

using namespace ToneUnitsTest;

namespace
{
    float crushOne (FXUnit& unit, float x)
    {
        SimdFloat4 frame (x, -x, x, 0.0f);
        unit.process (&frame, 1);
        EXPECT_EQ (frame.lane1(), -frame.lane0());
        EXPECT_EQ (frame.lane2(), frame.lane0());
        return frame.lane0();
    }
}

TEST (Bitcrush, NamesDefaultsAndDisplay)
{
    auto unit = makePreparedUnit (fxBitcrush);
    EXPECT_STREQ (unit->getName(), "Bitcrush");
    EXPECT_EQ (unit->getNumParameters(), 1);
    EXPECT_STREQ (unit->getParameterName (0), "Bits");
    EXPECT_STREQ (unit->getParameterLabel (0), "");
    EXPECT_EQ (unit->getDefaultValue (0), 1.0f);
    EXPECT_EQ (unit->getParameter (0), 1.0f);
    EXPECT_EQ (unit->toDisplayValue (0, 1.0f), 16.0f);
    EXPECT_EQ (unit->toDisplayValue (0, 0.0f), 3.0f);

    for (int i : { -1, 1, 6 })
        expectNoParameterAt (*unit, i);

    unit->setParameter (0, 0.5f);
    EXPECT_EQ (unit->getParameter (0), 0.5f);
}

TEST (Bitcrush, SixteenBitsPassBitForBit)
{
    auto unit = makePreparedUnit (fxBitcrush);
    unit->setParameter (0, 1.0f);

    for (float x : { 0.3f, -0.123456789f, 1.0e-7f, 0.99999994f, 40000.0f, -40000.0f })
        EXPECT_EQ (crushOne (*unit, x), x);
}

// A ramp of inputs through 3 and 8 bits: each lane is truncated toward zero to
// a multiple of 1/8 or 1/256, a staircase symmetric around zero.
TEST (Bitcrush, Staircase)
{
    for (int bits : { 3, 8 })
    {
        auto unit = makePreparedUnit (fxBitcrush);
        setAndSnap (*unit, { { 0, (float) (bits - 3) / 13.0f } });
        const double steps = std::ldexp (1.0, bits);

        for (int k = -1000; k <= 1000; ++k)
        {
            const float x = (float) k / 997.0f;
            const double expected = std::trunc ((double) x * steps) / steps;
            ASSERT_EQ (crushOne (*unit, x), (float) expected) << bits << " bits, x " << x;
        }
    }

    auto three = makePreparedUnit (fxBitcrush);
    setAndSnap (*three, { { 0, 0.0f } });
    EXPECT_EQ (crushOne (*three, 0.3f), 0.25f);
    EXPECT_EQ (crushOne (*three, -0.3f), -0.25f);
    EXPECT_EQ (crushOne (*three, 0.99f), 0.875f);
    EXPECT_EQ (crushOne (*three, 1.7f), 1.625f);
}

// 16 -> 3 bits quantises from the first frame of the 256-frame glide; back to
// 16 it keeps quantising, ever finer, until the glide ends and then stops.
TEST (Bitcrush, DepthGlidesBothWays)
{
    auto unit = makePreparedUnit (fxBitcrush);
    const float x = 0.30000001f;

    unit->setParameter (0, 0.0f);
    EXPECT_NE (crushOne (*unit, x), x);

    for (int n = 1; n < 255; ++n)
        crushOne (*unit, x);

    EXPECT_EQ (crushOne (*unit, x), 0.25f); // frame 256, 3 bits reached

    unit->setParameter (0, 1.0f);
    for (int n = 0; n < 255; ++n)
        EXPECT_NE (crushOne (*unit, x), x) << "frame " << n;

    crushOne (*unit, x); // the last step of the glide, at 16 bits
    EXPECT_EQ (crushOne (*unit, x), x);
}

// Samples far beyond full scale while quantising near 16 bits: the step count
// exceeds 2^23 (whole already) and must not wrap through the integer range.
TEST (Bitcrush, LargeValuesKeepTheirSign)
{
    auto unit = makePreparedUnit (fxBitcrush);
    setAndSnap (*unit, { { 0, 12.0f / 13.0f } }); // 15 bits
    EXPECT_EQ (crushOne (*unit, 40000.0f), 40000.0f);
    EXPECT_EQ (crushOne (*unit, -40000.0f), -40000.0f);
    EXPECT_EQ (crushOne (*unit, 300.0f), 300.0f);

    unit->setParameter (0, 1.0f); // gliding up towards 16 bits, fractional steps

    for (int n = 0; n < 255; ++n)
    {
        const float up = crushOne (*unit, 40000.0f);
        const float down = crushOne (*unit, -40000.0f);
        ASSERT_NEAR (up, 40000.0f, 0.01f) << "frame " << n;
        ASSERT_NEAR (down, -40000.0f, 0.01f) << "frame " << n;
    }
}
