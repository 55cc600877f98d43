/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include <fx/UnitLFOs.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
    constexpr float nanValue = std::numeric_limits<float>::quiet_NaN();
    constexpr float infValue = std::numeric_limits<float>::infinity();

    // A tolerance of 0 demands equality, and a NaN lane fails at any tolerance.
    void expectLanes (const SimdFloat4& v, float a, float b, float c, float d, float tolerance)
    {
        EXPECT_NEAR (v.lane0(), a, tolerance);
        EXPECT_NEAR (v.lane1(), b, tolerance);
        EXPECT_NEAR (v.lane2(), c, tolerance);
        EXPECT_NEAR (v.lane3(), d, tolerance);
    }
}

TEST (WavetableLFO, TableIsAUnipolarSineStartingAtHalfAndRising)
{
    // One cycle spans 10000 entries, so the quarter points are 2500, 5000 and 7500. Entry 0 must
    // be exactly 0.5, while the others may differ by rounding.
    EXPECT_EQ (WavetableLFO::getTableValue (0), 0.5f);
    EXPECT_NEAR (WavetableLFO::getTableValue (2500), 1.0f, 1.0e-7f);
    EXPECT_NEAR (WavetableLFO::getTableValue (5000), 0.5f, 1.0e-7f);
    EXPECT_NEAR (WavetableLFO::getTableValue (7500), 0.0f, 1.0e-7f);
    EXPECT_GT (WavetableLFO::getTableValue (1), 0.5f);
}

TEST (WavetableLFO, FreshOscillatorWithoutIncrementHoldsHalf)
{
    // A new oscillator starts at phase 0 with increment 0, so it keeps reading entry 0.
    WavetableLFO lfo;

    for (int i = 0; i < 100; ++i)
        expectLanes (lfo.next(), 0.5f, 0.5f, 0.5f, 0.5f, 0.0f);
}

TEST (WavetableLFO, QuarterTableIncrementRunsOneCycleEveryFourCalls)
{
    WavetableLFO lfo;
    // Increments count table entries per call: 2500 of 10000 is a quarter cycle.
    lfo.setIncrement (SimdFloat4 (2500.0f));

    // The first value is 0.5 and not 1.0 because next reads before it advances. The ninth follows
    // two full wraps and shows that the phase returns to its start.
    const float expected[] = { 0.5f, 1.0f, 0.5f, 0.0f, 0.5f, 1.0f, 0.5f, 0.0f, 0.5f };

    for (float e : expected)
    {
        const auto v = lfo.next();
        expectLanes (v, e, e, e, e, 1.0e-6f);
    }
}

TEST (WavetableLFO, LastPointInterpolatesWithTheFirst)
{
    WavetableLFO lfo;
    // Halfway between entry 9999 and the one after it, which must be entry 0 again and not a read
    // past the end.
    lfo.setPhase (SimdFloat4 (9999.5f));

    const float expected = 0.5f * (WavetableLFO::getTableValue (9999) + WavetableLFO::getTableValue (0));
    expectLanes (lfo.next(), expected, expected, expected, expected, 1.0e-7f);
}

TEST (WavetableLFO, PhaseOffsetShiftsOneLaneAndLeavesTheStoredPhaseAlone)
{
    WavetableLFO lfo;
    // 1000 calls of 37 entries cover 3.7 cycles, so the mirror check also crosses several wraps.
    lfo.setIncrement (SimdFloat4 (37.0f));

    for (int i = 0; i < 1000; ++i)
    {
        // Offsets are in cycles, so 0.5 moves lane 1 by 5000 entries.
        const auto v = lfo.nextWithPhaseOffset (SimdFloat4 (0.0f, 0.5f, 0.0f, 0.0f));

        // Lane 1 half a cycle away: its value mirrors lane 0's around 0.5.
        EXPECT_NEAR (v.lane1(), 1.0f - v.lane0(), 2.0e-5f) << "call " << i;
        EXPECT_EQ (v.lane2(), v.lane0());

        // All lanes share one increment, so equal phases prove that the offset served the reading
        // only and was not stored.
        const auto phase = lfo.getPhase();
        EXPECT_EQ (phase.lane0(), phase.lane1());
        EXPECT_EQ (phase.lane0(), phase.lane3());
    }
}

TEST (WavetableLFO, AnyIncrementOrPhaseStaysInsideTheTable)
{
    // Covers steps of a whole table and more, backward steps and non-finite ones.
    const float increments[] = { 10000.0f, 25000.5f, 1.0e9f, -3.0f, -123456.0f, nanValue, infValue, -infValue };

    for (float inc : increments)
    {
        WavetableLFO lfo;
        // Lane 1 moves normally and lane 3 stands still beside the two lanes with the difficult
        // increment.
        lfo.setIncrement (SimdFloat4 (inc, 1.0f, inc, 0.0f));

        for (int i = 0; i < 50; ++i)
        {
            // Offsets of 3.7 and -2.0 cycles lie outside a single cycle, so the reading position
            // needs wrapping of its own.
            const auto v = lfo.nextWithPhaseOffset (SimdFloat4 (0.0f, 0.5f, 3.7f, -2.0f));

            for (int k = 0; k < 4; ++k)
            {
                // Both comparisons are false for NaN, so this rejects NaN as well as values out of
                // range.
                EXPECT_TRUE (v.lane (k) >= 0.0f && v.lane (k) <= 1.0f) << "increment " << inc << " lane " << k;
                const float p = lfo.getPhase().lane (k);
                EXPECT_TRUE (p >= 0.0f && p < 10000.0f) << "increment " << inc << " lane " << k;
            }
        }
    }

    WavetableLFO lfo;
    // NaN becomes 0, -1 wraps to 9999, and 20000.25 loses two whole tables. Near 1.0e12
    // neighbouring floats are 65536 apart, more than a table, so only the range is checked for
    // that lane.
    lfo.setPhase (SimdFloat4 (nanValue, -1.0f, 20000.25f, 1.0e12f));
    const auto p = lfo.getPhase();
    EXPECT_EQ (p.lane0(), 0.0f);
    EXPECT_EQ (p.lane1(), 9999.0f);
    EXPECT_EQ (p.lane2(), 0.25f);
    EXPECT_TRUE (p.lane3() >= 0.0f && p.lane3() < 10000.0f);
}

//==============================================================================
TEST (ShapedLFO, HalfDutySquareAndRaisedCosine)
{
    ShapedLFO lfo;
    lfo.waveform = ShapedLFO::square;

    // The phase is set by hand before each reading, so no expected value depends on an earlier
    // call.
    lfo.phase = 0.0f;
    EXPECT_EQ (lfo.next (0.0f, 0.5f), 1.0f);
    // This is the float nearest to pi, and the square still counts it as high; 3.2 is already low.
    lfo.phase = 3.1415927f;
    EXPECT_EQ (lfo.next (0.0f, 0.5f), 1.0f);
    lfo.phase = 3.2f;
    EXPECT_EQ (lfo.next (0.0f, 0.5f), 0.0f);
    lfo.phase = 6.2f;
    EXPECT_EQ (lfo.next (0.0f, 0.5f), 0.0f);

    lfo.waveform = ShapedLFO::raisedCosine;
    lfo.phase = 0.0f;
    // The three readings fit 0.5 + 0.5 cos (phase): 1 at the start, 0 at half a period, 0.5 at a
    // quarter.
    EXPECT_EQ (lfo.next (0.0f, 0.5f), 1.0f);
    lfo.phase = 3.1415927f;
    EXPECT_NEAR (lfo.next (0.0f, 0.5f), 0.0f, 1.0e-7f);
    lfo.phase = 0.5f * 3.1415927f;
    EXPECT_NEAR (lfo.next (0.0f, 0.5f), 0.5f, 1.0e-6f);
}

TEST (ShapedLFO, OtherWaveformsAtHalfDuty)
{
    struct Row { int waveform; float phase; float expected; };
    // At half duty the ramps cross 0.5 at pi, while the triangle has already fallen to 0 there.
    // Waveform numbers 7 and -1 match no shape and must give 0.
    const Row rows[] = {
        { ShapedLFO::risingRamp, 0.0f, 0.0f }, { ShapedLFO::risingRamp, 3.1415927f, 0.5f },
        { ShapedLFO::fallingRamp, 0.0f, 1.0f }, { ShapedLFO::fallingRamp, 3.1415927f, 0.5f },
        { ShapedLFO::triangle, 0.0f, 1.0f }, { ShapedLFO::triangle, 3.1415927f, 0.0f },
        { ShapedLFO::triangle, 1.5707964f, 0.5f }, { 7, 1.0f, 0.0f }, { -1, 1.0f, 0.0f }
    };

    for (const auto& row : rows)
    {
        ShapedLFO lfo;
        lfo.waveform = row.waveform;
        lfo.phase = row.phase;
        EXPECT_NEAR (lfo.next (0.0f, 0.5f), row.expected, 1.0e-6f) << "waveform " << row.waveform << " phase " << row.phase;
    }
}

TEST (ShapedLFO, DutyZeroAndOneGiveZeroAndOneForEveryWaveform)
{
    // An extreme duty overrides the shape: a falling ramp at phase 0 gives 1 at half duty, but 0
    // at duty 0.
    for (int waveform = 0; waveform < 6; ++waveform)
    {
        for (float phase : { 0.0f, 1.0f, 3.0f, 6.0f })
        {
            ShapedLFO lfo;
            lfo.waveform = waveform;
            lfo.phase = phase;
            EXPECT_EQ (lfo.next (0.0f, 0.0f), 0.0f);
            EXPECT_EQ (lfo.next (0.0f, 1.0f), 1.0f);
            // A NaN duty acts like duty 0.
            EXPECT_EQ (lfo.next (0.0f, nanValue), 0.0f);
        }
    }
}

TEST (ShapedLFO, FarAwayAndBrokenPhasesAreWrappedBack)
{
    ShapedLFO lfo;
    const float period = lfo.period;

    // A song position: a few thousand periods on.
    lfo.phase = 2000.0f * period + 1.0f;
    // The field was written directly, so the wrapping has to happen inside next.
    lfo.next (0.0f, 0.5f);
    // Around 12566 neighbouring floats are about 0.001 apart, so the phase cannot come back
    // exactly.
    EXPECT_NEAR (lfo.phase, 1.0f, 0.01f);

    // Takes a double, here 2048 periods of 2 pi plus 0.25, and wraps at once without a call to
    // next.
    lfo.setPhase (512.0 * 4.0 * 2.0 * 3.14159265358979 + 0.25);
    EXPECT_NEAR (lfo.phase, 0.25f, 0.01f);

    // Nothing can make it read outside its period or loop for ever.
    for (float p : { nanValue, infValue, -infValue, 1.0e30f, -1.0e30f, -0.5f })
    {
        lfo.phase = p;
        const float v = lfo.next (0.0f, 0.5f);
        EXPECT_TRUE (v >= 0.0f && v <= 1.0f) << p;
        // The upper end is included here, unlike in the wavetable oscillator, whose phase stays
        // below its table length.
        EXPECT_TRUE (lfo.phase >= 0.0f && lfo.phase <= period) << p;
    }

    lfo.setPhase (std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ (lfo.phase, 0.0f);
}
