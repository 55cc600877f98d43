/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include <dsp/OutputLimiter.h>
#include <dsp/ParameterSmoother.h>
#include <dsp/VMWaveTableOscillator.h>
#include <dsp/TempoDivision.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

//==============================================================================
TEST (ParameterSmoother, RampsInEqualStepsAndEndsExactlyOnTarget)
{
    // No starting value is set, so the ramp climbs from 0. With 256 frames to a target of 1, the
    // n-th call returns n/256: 1/256 on the first call and 255/256 on the last one in the loop.
    ParameterSmoother r;
    r.setRampLength (256);
    r.setTarget (1.0f);

    for (int i = 1; i < 256; ++i)
        EXPECT_FLOAT_EQ (r.getNextValue(), (float) i / 256.0f);

    // Compared exactly, because the last step has to deliver the target itself. Further calls then
    // hold it, and isRamping() is already false once the 256th value has been handed out.
    EXPECT_EQ (r.getNextValue(), 1.0f);
    EXPECT_FALSE (r.isRamping());
    EXPECT_EQ (r.getNextValue(), 1.0f);
}

TEST (ParameterSmoother, ARampTowardsZeroReachesZero)
{
    // 0.022 * 44100 frames of depth ramped to 0 must end at exactly 0, or
    // the delay's modulation never switches off.
    ParameterSmoother r;
    r.setRampLength (256);
    // About 300.76, which gives a step near 1.175 that a float can't hold exactly. Adding up 256
    // such steps could leave a small residue instead of 0, which the whole-number ramps in the
    // other tests would not reveal.
    r.setImmediate (0.31f * 0.022f * 44100.0f);
    r.setTarget (0.0f);

    // Starts at a value the ramp can't produce, so a ramp that never begins fails the final check
    // instead of passing it.
    float last = -1.0f;
    while (r.isRamping())
        last = r.getNextValue();

    EXPECT_EQ (last, 0.0f);
}

TEST (ParameterSmoother, RepeatingTheTargetDoesNotRestartTheRamp)
{
    ParameterSmoother r;
    r.setRampLength (100);
    r.setTarget (2.0f);

    for (int i = 0; i < 50; ++i)
        r.getNextValue();

    // Same target, half way through: 50 of the 100 frames are used, so 50 must remain. A restart
    // would put the counter back to 100 and, if repeated every block, keep the value from ever
    // arriving.
    r.setTarget (2.0f);
    EXPECT_EQ (r.remaining, 50);

    // snap() ends the ramp at its target, so the next value is 2 and not the 1.02 of the 51st
    // step.
    r.snap();
    EXPECT_EQ (r.getNextValue(), 2.0f);
}

TEST (ParameterSmoother, ZeroLengthTakesEffectAtOnce)
{
    // setRampLength() is deliberately not called: a fresh smoother has length zero, and
    // setTarget() then acts like a jump with no frame in between.
    ParameterSmoother r;
    r.setTarget (0.75f);
    EXPECT_EQ (r.getNextValue(), 0.75f);
    EXPECT_FALSE (r.isRamping());
}

TEST (ParameterSmoother, ANewTargetStartsFromTheValueReached)
{
    ParameterSmoother r;
    r.setRampLength (4);
    r.setTarget (4.0f);
    r.getNextValue(); // 1
    r.getNextValue(); // 2
    // Two steps of 1 have reached 2. The new ramp covers that distance in a full 4 frames, so each
    // step is -0.5 and the next value is 1.5. Starting from the old target 4 would give 3, and
    // keeping the 2 frames left over would give 1.
    r.setTarget (0.0f);
    EXPECT_FLOAT_EQ (r.getNextValue(), 1.5f);
}

//==============================================================================
TEST (VMWaveTableOscillator, TableHoldsOneUnipolarSineFromHalfRising)
{
    VMWaveTableOscillator osc;
    // One cycle spans 65536 entries around a midpoint of 0.5. A quarter of the way in (16384) is
    // the peak of 1 and three quarters (49152) the trough of 0. Entry 100 shows that the curve
    // rises from the start.
    EXPECT_EQ (osc.getTableValue (0), 0.5f);
    EXPECT_EQ (osc.getTableValue (16384), 1.0f);
    EXPECT_EQ (osc.getTableValue (49152), 0.0f);
    EXPECT_GT (osc.getTableValue (100), 0.5f);
}

TEST (VMWaveTableOscillator, HalfHertzAt44100CyclesEvery88200Frames)
{
    VMWaveTableOscillator osc;
    // The increment is in table entries per frame: 65536 * 0.5 / 44100 is about 0.743, and 65536 /
    // 0.743 gives the 88200 frames of one cycle.
    osc.setIncrement (65536.0f * 0.5f / 44100.0f);

    // Upward crossings of the midpoint, one per cycle.
    std::vector<int> crossings;
    float previous = osc.getNextSample();
    float minimum = 1.0f, maximum = 0.0f;

    for (int n = 1; n < 10 * 88200 + 100; ++n)
    {
        const float v = osc.getNextSample();
        // The strict test on one side and the inclusive one on the other count a crossing once,
        // even when a sample lands exactly on 0.5.
        if (previous < 0.5f && v >= 0.5f)
            crossings.push_back (n);
        previous = v;
        minimum = std::min (minimum, v);
        maximum = std::max (maximum, v);
    }

    // Must be an ASSERT: with no crossings, front() and back() would be undefined, and size() - 1
    // would wrap round or divide by zero.
    ASSERT_GE (crossings.size(), 9u);
    // n crossings enclose n - 1 cycles. Averaging over the whole span spreads the one-frame
    // uncertainty of each crossing across all of them.
    const double period = (double) (crossings.back() - crossings.front()) / (double) (crossings.size() - 1);
    EXPECT_NEAR (period, 88200.0, 88200.0 * 0.002); // single-precision phase accumulation
    EXPECT_NEAR (minimum, 0.0f, 1e-6f);
    EXPECT_NEAR (maximum, 1.0f, 1e-6f);
}

TEST (VMWaveTableOscillator, BadIncrementsNeverReadOutsideTheTable)
{
    VMWaveTableOscillator osc;

    // One oscillator takes all four in turn, so the phase left behind by one bad increment is also
    // the starting point for the next.
    for (float inc : { -5.0f, NAN, INFINITY, 1.0e9f })
    {
        osc.setIncrement (inc);

        for (int n = 0; n < 100; ++n)
        {
            const float v = osc.getNextSample();
            // Written as two comparisons so that NaN, for which both are false, fails as well.
            ASSERT_TRUE (v >= 0.0f && v <= 1.0f);
        }

        // The range is half open: a phase of exactly 65536 would already index one past the last
        // entry.
        EXPECT_GE (osc.getPhase(), 0.0f);
        EXPECT_LT (osc.getPhase(), 65536.0f);
    }
}

//==============================================================================
TEST (OutputLimiter, GainLawOnLevels)
{
    GainComputer g (0.0f);
    // Silence, levels under the minimum and non-finite levels have no usable logarithm, so the
    // gain stays at 0 dB for them.
    EXPECT_EQ (g.computeGainDecibels (0.0f), 0.0f);
    EXPECT_EQ (g.computeGainDecibels (1.0e-8f), 0.0f);
    EXPECT_EQ (g.computeGainDecibels (NAN), 0.0f);
    EXPECT_EQ (g.computeGainDecibels (INFINITY), 0.0f);
    // 0.84 is about -1.51 dB, just under a knee that starts 1.5 dB below the threshold. At the
    // threshold, a quadratic knee 3 dB wide gives -(1.5 * 1.5) / (2 * 3) = -0.375 dB.
    EXPECT_EQ (g.computeGainDecibels (0.84f), 0.0f);                     // below the knee
    EXPECT_NEAR (g.computeGainDecibels (1.0f), -0.375f, 1e-6f);          // at the threshold
    EXPECT_NEAR (g.computeGainDecibels (2.0f), -20.0f * std::log10 (2.0f), 1e-5f); // above: back to 0 dB
}

TEST (OutputLimiter, SamplesAboveTheKneeComeOutAtTheThreshold)
{
    struct Row { float threshold, input, expected; };
    const Row rows[] = {
        { 0.0f, 1.5f, 1.0f },
        { 0.0f, -4.0f, -1.0f },
        { -10.0f, 1.0f, 0.316227766f },
        { 10.0f, 2.6f, 2.6f },   // below 10^(8.5/20): untouched
        { 0.0f, 0.8f, 0.8f },
        { 0.0f, 0.0f, 0.0f },
    };

    // Shared by all rows on purpose: each call brings its own threshold, and one used for an
    // earlier row must not linger.
    OutputLimiter limiter;

    for (const auto& row : rows)
    {
        float frame[2] = { row.input, row.input };
        limiter.processFrame (frame, row.threshold);
        EXPECT_NEAR (frame[0], row.expected, 1e-5f) << row.threshold << " dB, " << row.input;
        EXPECT_EQ (frame[0], frame[1]);
    }
}

TEST (OutputLimiter, BothChannelsInOnePassGiveTheSameBitsAsTheFrame)
{
    // Values on both sides of the knee's start, of the minimum level, and
    // non-finite ones, in every pairing of left and right.
    const float quiet = GainComputer (-6.0f, 3.0f).getQuietLevel();
    // The two nextafter() values sit one float step to either side of the knee's start at -6 dB,
    // where a different rounding in the two code paths would show first.
    const float values[] = { 0.0f, -0.0f, 1.0e-40f, 1.1920929e-7f, 1.0e-7f, 0.25f, -0.5f, quiet,
                             std::nextafter (quiet, 0.0f), std::nextafter (quiet, 1.0f), 0.9f, -1.7f, 40.0f,
                             std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::quiet_NaN() };

    for (const float threshold : { -6.0f, -20.0f, 0.0f })
    {
        // Separate instances, so that neither path can pick up state from the other, while each
        // still sees the same sequence of frames.
        OutputLimiter pairLimiter, frameLimiter;

        for (const float left : values)
        {
            for (const float right : values)
            {
                // The upper two lanes are loud on purpose: if they leaked into the level, lanes 0
                // and 1 would be turned down too far.
                const SimdFloat4 pair = pairLimiter.processPair (SimdFloat4 (left, right, 7.0f, -7.0f), threshold);
                float frame[2] = { left, right };
                frameLimiter.processFrame (frame, threshold);
                const float got[2] = { pair.lane0(), pair.lane1() };
                // Compares bits because == would reject equal NaNs and accept 0.0 against -0.0.
                EXPECT_EQ (0, std::memcmp (got, frame, sizeof (got))) << threshold << " dB: " << left << ", " << right;
            }
        }
    }
}

TEST (OutputLimiter, SineAtMinusTenDecibelsPeaksAtTheThreshold)
{
    OutputLimiter limiter;
    float peak = 0.0f;

    for (int n = 0; n < 1000; ++n)
    {
        const float x = (float) std::sin (2.0 * M_PI * n / 100.0);
        float frame[2] = { x, 0.0f };
        limiter.processFrame (frame, -10.0f);
        peak = std::max (peak, std::abs (frame[0]));

        // Every 50 frames is half a period. sin() gives a tiny residue there rather than 0, so the
        // output is compared with x, which must pass unchanged.
        if (n % 50 == 0)
        {
            EXPECT_EQ (frame[0], x); // zero crossings untouched
        }
    }

    EXPECT_NEAR (peak, 0.316227766f, 1e-4f);
}

//==============================================================================
TEST (TempoDivision, TableOfFactorsAndNames)
{
    // A factor counts repeats per quarter note: 1 is a quarter, 0.25 a whole bar. Dotted entries
    // are 2/3 of the plain factor and triplets 3/2 of it, so the bar gives 1/6, 0.25 and 0.375.
    struct Row { int index; double factor; const char* name; };
    const Row rows[] = {
        { 0, 1.0 / 6.0, "1 bar ." }, { 1, 0.25, "1 bar " }, { 3, 0.375, "1 bar t" }, { 5, 2.0 / 3.0, "4th ." },
        { 7, 1.0, "4th " }, { 9, 1.5, "4th t" }, { 11, 8.0 / 3.0, "16th ." }, { 13, 4.0, "16th " },
        { 16, 8.0, "32th " }, { 19, 16.0, "64th " }, { 20, 24.0, "64th t" },
    };

    for (const auto& row : rows)
    {
        const auto d = TempoDivision::fromIndex (row.index);
        EXPECT_DOUBLE_EQ (d.factor, row.factor) << row.index;
        EXPECT_EQ (d.getName(), juce::String (row.name)) << row.index;
    }

    // Also covers the indices the table above skips: factors rise strictly, so a higher index is a
    // shorter note.
    for (int i = 1; i < TempoDivision::numDivisions; ++i)
        EXPECT_GT (TempoDivision::fromIndex (i).factor, TempoDivision::fromIndex (i - 1).factor);

    for (int i = 0; i < TempoDivision::numDivisions; ++i)
    {
        if (TempoDivision::fromIndex (i).modifierIndex == 0)
        {
            EXPECT_TRUE (TempoDivision::fromIndex (i).getName().endsWith (" "));
        }
    }
}

TEST (TempoDivision, KnobAndRangeMappings)
{
    // The knob runs against the index, since a longer time means a smaller factor: 0.65 * 20 = 13,
    // and 20 - 13 = 7.
    EXPECT_EQ (TempoDivision::indexFromNormalisedTime (0.65f), 7);
    EXPECT_EQ (TempoDivision::indexFromNormalisedTime (1.0f), 0);
    EXPECT_EQ (TempoDivision::indexFromNormalisedTime (0.0f), 20);

    // The bounds are factors. 0.25 to 4 spans indices 1 to 13, with value 0 at the fast end (13),
    // value 1 at the slow end (1) and 0.5 midway at 7. A lower bound of 0 reaches down to index 0.
    EXPECT_EQ (TempoDivision::indexFromValueInRange (0.5f, 0.25, 4.0), 7);
    EXPECT_EQ (TempoDivision::indexFromValueInRange (0.0f, 0.25, 4.0), 13);
    EXPECT_EQ (TempoDivision::indexFromValueInRange (1.0f, 0.25, 4.0), 1);
    EXPECT_EQ (TempoDivision::indexFromValueInRange (0.0f, 0.0, 16.0), 19);
    EXPECT_EQ (TempoDivision::indexFromValueInRange (1.0f, 0.0, 16.0), 0);

    EXPECT_EQ (TempoDivision::reverseIndex (0), 20);
    EXPECT_EQ (TempoDivision::fromReversedIndex (13).factor, TempoDivision::fromIndex (7).factor);
}

TEST (TempoDivision, PeriodsAndNearestDivision)
{
    // The period is 60 / bpm / factor: at 120 bpm a quarter lasts 0.5 s, and a factor of 4/3 gives
    // 0.375 s.
    EXPECT_DOUBLE_EQ (TempoDivision::getPeriodSeconds (1.0, 120.0), 0.5);
    EXPECT_DOUBLE_EQ (TempoDivision::getPeriodSeconds (4.0 / 3.0, 120.0), 0.375);
    EXPECT_DOUBLE_EQ (TempoDivision::getPeriodSeconds (1.0 / 6.0, 120.0), 3.0);
    // Takes a rate in Hz, the inverse of the period. 2 Hz at 120 bpm, or 2 beats per second, is
    // factor 1 at index 7.
    EXPECT_EQ (TempoDivision::findNearestIndex (2.0, 120.0), 7);
    EXPECT_EQ (TempoDivision::findNearestIndex (1.0 / 0.375, 120.0), 8);
}
