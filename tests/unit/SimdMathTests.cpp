/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include <dsp/Decibels.h>
#include <dsp/SimdAlignedStorage.h>
#include <dsp/SimdKernels.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
    // Copies the raw bytes so two results can be compared by representation. Plain == would treat
    // -0.0f and 0.0f as equal and would find a NaN unequal to itself.
    uint32_t bitsOf (float f)
    {
        uint32_t b;
        std::memcpy (&b, &f, 4);
        return b;
    }

    // Compares with ==, with no tolerance, so use it only for results that are exact in float. A
    // negative zero still matches an expected 0.0f.
    void expectLanes (const SimdFloat4& v, float a, float b, float c, float d)
    {
        EXPECT_EQ (v.lane0(), a);
        EXPECT_EQ (v.lane1(), b);
        EXPECT_EQ (v.lane2(), c);
        EXPECT_EQ (v.lane3(), d);
    }
}

TEST (SimdMath, ExpClampsItsArgumentAndTreatsNaNAsTheUpperBound)
{
    // The value at the upper clamp, about 2.4e38, is still finite because the largest float is
    // about 3.4e38. The lines below use it as the reference for inputs past the limit.
    const float hi = simdExp (SimdFloat4 (88.37626f)).lane0();
    EXPECT_NEAR (hi, 2.406e38f, 0.01e38f);
    EXPECT_EQ (bitsOf (simdExp (SimdFloat4 (100.0f)).lane0()), bitsOf (hi));
    EXPECT_EQ (bitsOf (simdExp (SimdFloat4 (std::numeric_limits<float>::quiet_NaN())).lane0()), bitsOf (hi));
    EXPECT_EQ (bitsOf (simdExp (SimdFloat4 (-100.0f)).lane0()), bitsOf (simdExp (SimdFloat4 (-88.37626f)).lane0()));
}

TEST (SimdMath, LogGivesNaNOnlyInLanesAtOrBelowZero)
{
    // Good and bad inputs share one vector to prove that a NaN in one lane does not spread to its
    // neighbours.
    const SimdFloat4 r = simdLog (SimdFloat4 (0.0f, -1.0f, 1.0f, 2.718281828f));
    EXPECT_TRUE (std::isnan (r.lane0()));
    EXPECT_TRUE (std::isnan (r.lane1()));
    EXPECT_EQ (r.lane2(), 0.0f);
    EXPECT_NEAR (r.lane3(), 1.0f, 2e-7f);
}

TEST (SimdMath, Log10OfTenIsExactlyOne)
{
    // The constant has to match the kernel's own log of 10, not the mathematical value: a quotient
    // of two identical floats is exactly 1, while a constant one bit off could miss it.
    EXPECT_EQ (bitsOf (simdLn10.lane0()), bitsOf (simdLog (SimdFloat4 (10.0f)).lane0()));
    EXPECT_EQ (simdLog10 (SimdFloat4 (10.0f)).lane0(), 1.0f);
}

TEST (SimdMath, KernelsAgreeWithLibmAcrossTheirRange)
{
    // Catches a wrong coefficient or reduction constant anywhere in the kernels.
    for (float x = -80.0f; x <= 80.0f; x += 0.37f)
        EXPECT_NEAR (simdExp (SimdFloat4 (x)).lane0() / std::exp (x), 1.0f, 2e-6f) << x;

    // The tolerance is relative once |log x| exceeds 1 and absolute below that. At x = 1e-30 the
    // log is about -69, which allows an error near 1.4e-4; near x = 1 it stays at 2e-6.
    for (float x = 1.0e-30f; x < 1.0e30f; x *= 3.3f)
        EXPECT_NEAR (simdLog (SimdFloat4 (x)).lane0(), std::log (x), 2e-6f * std::max (1.0f, std::abs (std::log (x)))) << x;

    for (float x = -100.0f; x <= 100.0f; x += 0.013f)
    {
        SimdFloat4 s, c;
        simdSinCos (SimdFloat4 (x), s, c);
        // The reference is computed in double so that its own rounding does not use up the
        // tolerance.
        EXPECT_NEAR (simdSin (SimdFloat4 (x)).lane0(), std::sin ((double) x), 2e-6) << x;
        EXPECT_NEAR (simdCos (SimdFloat4 (x)).lane0(), std::cos ((double) x), 2e-6) << x;
        // The combined kernel must return exactly what the separate ones do, so callers can swap
        // one for the other without changing the output.
        EXPECT_EQ (s.lane0(), simdSin (SimdFloat4 (x)).lane0());
        EXPECT_EQ (c.lane0(), simdCos (SimdFloat4 (x)).lane0());
    }

    for (float x = 0.1f; x < 100.0f; x *= 1.7f)
        EXPECT_NEAR (simdPow (SimdFloat4 (x), SimdFloat4 (0.25f)).lane0() / std::pow (x, 0.25f), 1.0f, 4e-6f) << x;
}

TEST (SimdMath, SineIsOddCosineIsEvenAndTheCardinalPointsHold)
{
    for (float x : { 0.1f, 0.7f, 1.3f, 2.9f, 5.5f, 31.0f })
    {
        // Exact equality is intended: range reduction has to treat x and -x symmetrically, down to
        // the last bit.
        EXPECT_EQ (simdSin (SimdFloat4 (-x)).lane0(), -simdSin (SimdFloat4 (x)).lane0());
        EXPECT_EQ (simdCos (SimdFloat4 (-x)).lane0(), simdCos (SimdFloat4 (x)).lane0());
    }

    // The nearest float lies about 4.4e-8 above the true half pi, so its cosine is a tiny negative
    // number, not zero. That is why the cosine below gets a bound while the sine is exact.
    const float halfPi = 1.5707964f;
    EXPECT_EQ (simdSin (SimdFloat4 (halfPi)).lane0(), 1.0f);
    EXPECT_EQ (simdCos (SimdFloat4 (0.0f)).lane0(), 1.0f);
    EXPECT_LT (std::abs (simdCos (SimdFloat4 (halfPi)).lane0()), 1e-7f);
    EXPECT_EQ (simdTan (SimdFloat4 (0.0f)).lane0(), 0.0f);
    EXPECT_NEAR (simdTan (SimdFloat4 (0.78539819f)).lane0(), 1.0f, 3e-7f);
}

TEST (SimdMath, PowOfNonPositiveBaseIsTheClampedExponential)
{
    // The log of a base at or below zero is NaN, a NaN product stays NaN whatever the exponent,
    // and the exponential maps NaN to its upper bound. Hence 0 squared gives this huge value, not
    // 0.
    const float hi = simdExp (SimdFloat4 (88.37626f)).lane0();
    EXPECT_EQ (simdPow (SimdFloat4 (0.0f), SimdFloat4 (2.0f)).lane0(), hi);
    EXPECT_EQ (simdPow (SimdFloat4 (-3.0f), SimdFloat4 (-5.0f)).lane0(), hi);
}

TEST (SimdMath, TruncateFmodAndWrapping)
{
    // Rounds toward zero: -1.5 becomes -1, where a floor would give -2.
    expectLanes (simdTruncate (SimdFloat4 (-1.5f, 2.9f, -0.2f, 7.0f)), -1.0f, 2.0f, 0.0f, 7.0f);
    // The result takes the sign of the dividend: -5 / 3 truncates to -1, and -5 + 3 = -2.
    EXPECT_EQ (simdFmod (SimdFloat4 (-5.0f), SimdFloat4 (3.0f)).lane0(), -2.0f);

    // Negative lanes get the limit added once, not repeatedly: -1.5 becomes -0.5 and is still
    // negative. Callers must stay within one period of the range. A lane equal to the limit is
    // left alone.
    SimdFloat4 x (-0.25f, -1.5f, 0.5f, 1.0f);
    simdWrapBelow (x, SimdFloat4 (1.0f));
    expectLanes (x, 0.75f, -0.5f, 0.5f, 1.0f);

    // The mirror case subtracts once from lanes at or above the limit, so 1.0 wraps to 0 but 2.5
    // only drops to 1.5.
    SimdFloat4 y (1.0f, 2.5f, 0.5f, -1.0f);
    simdWrapAbove (y, SimdFloat4 (1.0f));
    expectLanes (y, 0.0f, 1.5f, 0.5f, -1.0f);

    EXPECT_EQ (simdAbs (SimdFloat4 (-0.0f)).lane0(), 0.0f);
    // The equality above also accepts -0.0f, so the sign bit needs its own check.
    EXPECT_FALSE (std::signbit (simdAbs (SimdFloat4 (-0.0f)).lane0()));
}

TEST (SimdMath, SelectionsReplaceOnlyTheLanesThatPass)
{
    // Lane 1 is a tie (2 against 2), which separates the strict comparisons from the inclusive
    // ones.
    const SimdFloat4 a (1.0f, 2.0f, 3.0f, 4.0f), b (2.0f, 2.0f, 2.0f, 2.0f), other (9.0f);
    struct Row { void (*select) (SimdFloat4&, const SimdFloat4&, const SimdFloat4&, const SimdFloat4&); float expected[4]; };
    const Row rows[] = {
        { simdSelectLess, { 9, 0, 0, 0 } },
        { simdSelectLessEqual, { 9, 9, 0, 0 } },
        { simdSelectGreater, { 0, 0, 9, 9 } },
        { simdSelectGreaterEqual, { 0, 9, 9, 9 } },
    };

    for (const auto& row : rows)
    {
        // The zeros in the table rely on a default-constructed vector being zero.
        SimdFloat4 dst;
        row.select (dst, a, b, other);
        expectLanes (dst, row.expected[0], row.expected[1], row.expected[2], row.expected[3]);
    }
}

TEST (SimdMath, LaneRearrangements)
{
    const SimdFloat4 a (1, 2, 3, 4), b (5, 6, 7, 8);
    expectLanes (simdBroadcastLane (a, 2), 3, 3, 3, 3);
    expectLanes (simdRotateLanes (a), 2, 3, 4, 1);
    // Takes lanes 1 and 3 of both inputs, with the second argument's lane first in each pair.
    expectLanes (simdInterleaveOdd (a, b), 6, 2, 8, 4);
    expectLanes (simdCombineLow (a, b), 1, 2, 5, 6);
    expectLanes (simdReplaceLane3 (a, b), 1, 2, 3, 8);
    expectLanes (simdHorizontalSum (a), 10, 10, 10, 10);
    EXPECT_EQ (simdHorizontalSumLane0 (a).lane0(), 10.0f);

    SimdFloat4 q = a;
    // Lanes move down by one, dropping the old lane 0, and lane 0 of the first argument enters at
    // the top.
    simdShiftIn (b, q);
    expectLanes (q, 2, 3, 4, 5);

    SimdFloat4 first, third;
    simdSplitLanes (a, first, third);
    expectLanes (first, 1, 1, 1, 1);
    expectLanes (third, 3, 3, 3, 3);

    const SimdFloat4 frames[3] = { SimdFloat4 (10, 11, 12, 13), SimdFloat4 (20, 21, 22, 23), SimdFloat4 (30, 31, 32, 33) };
    // Each lane picks its own frame and keeps its lane position. Indices truncate: 0.7 reads frame
    // 0 and 2.99 reads frame 2, whereas rounding 2.99 up would read past the array.
    expectLanes (simdGatherLanes (frames, SimdFloat4 (2.0f, 0.7f, 1.0f, 2.99f)), 30, 11, 22, 33);
}

TEST (SimdMath, DecibelConversions)
{
    // A gain of 1e-5 is exactly -100 dB, which is also the floor, so a zero gain gives -100
    // instead of minus infinity. The slightly larger 1.01e-5 is about -99.91 dB and must not be
    // caught by the floor.
    EXPECT_EQ (gainToDecibels (0.00001f), -100.0f);
    EXPECT_EQ (gainToDecibels (0.0f), -100.0f);
    EXPECT_GT (gainToDecibels (0.0000101f), -100.0f);
    EXPECT_LT (gainToDecibels (0.0000101f), -99.9f);
    EXPECT_EQ (gainToDecibels (1.0f), 0.0f);
    EXPECT_NEAR (decibelsToGain (-6.0f), 0.501187f, 1e-6f);
    EXPECT_NEAR (decibelsToGain (20.0f), 10.0f, 1e-5f);
}

TEST (SimdMath, AlignedAllocationHoldsOneSpareFrame)
{
    // A request for zero frames must still return memory that can be written, as the store below
    // shows.
    SimdFloat4* p = simdAlignedAlloc (0);
    ASSERT_NE (p, nullptr);
    EXPECT_EQ (reinterpret_cast<uintptr_t> (p) % 16, 0u);
    p[0] = SimdFloat4 (1.0f); // the spare frame is usable
    simdAlignedFree (p);
    simdAlignedFree (nullptr);

    void* bytes = simdAlignedAllocBytes (100);
    ASSERT_NE (bytes, nullptr);
    EXPECT_EQ (reinterpret_cast<uintptr_t> (bytes) % 16, 0u);
    simdAlignedFree (bytes);
}
