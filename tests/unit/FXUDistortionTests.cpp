/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "ToneUnitsTestSupport.h"
#include "UnitParameterChecks.h"

#include <dsp/SimdBiquad.h>
#include <fx/FXRack.h>

#include <gtest/gtest.h>

#include <vector>

using namespace ToneUnitsTest;

namespace
{
    // The right lane is the left one inverted at half level, so the two channels carry different
    // signals; lanes 2 and 3 stay silent.
    std::vector<SimdFloat4> sineFrames (double frequency, float amplitude, int length)
    {
        std::vector<SimdFloat4> frames ((size_t) length);

        for (int n = 0; n < length; ++n)
        {
            const float x = amplitude * (float) std::sin (twoPi * frequency * n / sampleRate);
            frames[(size_t) n] = SimdFloat4 (x, -0.5f * x, 0.0f, 0.0f);
        }

        return frames;
    }

    // Replaces the frames in place, in blocks of one. The unit keeps its state between calls, so
    // consecutive calls form one continuous signal.
    void processOneByOne (FXUnit& unit, std::vector<SimdFloat4>& frames)
    {
        for (auto& f : frames)
            unit.process (&f, 1);
    }
}

TEST (Distortion, NamesLabelsDefaultsAndDisplay)
{
    auto unit = makePreparedUnit (fxDistortion);
    EXPECT_STREQ (unit->getName(), "Distortion");
    EXPECT_EQ (unit->getNumParameters(), 3);

    const char* names[] = { "Drive", "Tone", "Output" };
    const char* labels[] = { "%", "Hz", "dB" };
    const float defaults[] = { 0.0f, 0.5f, 0.7f };

    for (int i = 0; i < 3; ++i)
    {
        EXPECT_STREQ (unit->getParameterName (i), names[i]);
        EXPECT_STREQ (unit->getParameterLabel (i), labels[i]);
        EXPECT_EQ (unit->getDefaultValue (i), defaults[i]);
        EXPECT_EQ (unit->getParameter (i), defaults[i]);
    }

    for (int i : { -1, 3, 6 })
        expectNoParameterAt (*unit, i);

    EXPECT_EQ (unit->toDisplayValue (1, 0.0f), 1000.0f);
    // Tone is squared in the display: 1000 + 7000 * 0.25 = 2750 Hz at the middle.
    EXPECT_EQ (unit->toDisplayValue (1, 0.5f), 2750.0f);
    EXPECT_EQ (unit->toDisplayValue (1, 1.0f), 8000.0f);
    // Gain 0 has no finite level in decibels, so the text value stops at -100. The default 0.7 is
    // 20 log10 (0.7) = -3.098 dB.
    EXPECT_EQ (unit->toDisplayValue (2, 0.0f), -100.0f);
    EXPECT_NEAR (unit->toDisplayValue (2, 0.7f), -3.098f, 0.001f);
    EXPECT_EQ (unit->toDisplayValue (0, 1.0f), 100.0f);

    // the option exists for Drive only
    unit->setParameterOption (1, true);
    // Setting the option on Tone must be ignored altogether: neither Tone nor Drive may report it,
    // and Drive's display stays at 100.
    EXPECT_FALSE (unit->getParameterOption (1));
    EXPECT_FALSE (unit->getParameterOption (0));
    EXPECT_EQ (unit->toDisplayValue (0, 1.0f), 100.0f);

    unit->setParameterOption (0, true);
    EXPECT_TRUE (unit->getParameterOption (0));
    EXPECT_EQ (unit->toDisplayValue (0, 1.0f), 10.0f);
}

// The first frame of a DC step meets every filter with empty state, so each
// filter contributes its b0: the frame shows the unit's nonlinear transfer curve.
TEST (Distortion, TransferCurveOnDCStep)
{
    const SimdFloat4 rate ((float) sampleRate);

    for (float drive : { 0.0f, 0.5f, 1.0f })
    {
        for (float tone : { 0.0f, 1.0f })
        {
            for (float output : { 0.7f, 1.0f })
            {
                const double toneHz = 1000.0 + 7000.0 * tone * tone;
                // With empty state a biquad's first output is b0 times its input, so multiplying
                // by b0 stands in for running the filter.
                const double hp = SimdBiquadCoefficients::makeButterworthHighPass (rate, SimdFloat4 (80.0f)).b0.lane0();
                const double peak = SimdBiquadCoefficients::makePeak (rate, SimdFloat4 ((float) toneHz), SimdFloat4 (0.3f), SimdFloat4 (5.0f * drive + 1.0f)).b0.lane0();
                const double lp = SimdBiquadCoefficients::makeLowPass (rate, SimdFloat4 ((float) toneHz), SimdFloat4 (0.7f)).b0.lane0();

                for (float x : { 1.0e-4f, 0.003f, 0.05f, 0.4f, 1.0f, -1.0f, 30.0f, -30.0f })
                {
                    // A new unit for each input level: a second frame through the same one would
                    // meet filled filter states, and the b0 shortcut would no longer hold.
                    auto unit = makePreparedUnit (fxDistortion);
                    // Snapping matters because only one frame is run; a parameter still gliding
                    // would put that frame on a different curve.
                    setAndSnap (*unit, { { 0, drive }, { 1, tone }, { 2, output } });

                    const double p = peak * hp * x;
                    const double g = 15.0 * (drive + 0.1) * p;
                    // Exponential soft clip, the same shape for both signs and bounded by 1: g = 1
                    // gives 0.632 and g = -1 gives -0.632. Drive raises the gain in front of it
                    // from 1.5 to 16.5.
                    const double clipped = p > 0.0 ? 1.0 - std::exp (-g) : std::exp (g) - 1.0;
                    // The second stage has a gain of 1 to 4 and is limited to +-1 before the cubic
                    // 1.5 n - 0.5 n^3. That curve reaches 1 with zero slope at n = 1 and would
                    // fold back beyond it.
                    const double n = std::max (-1.0, std::min (1.0, (3.0 * drive + 1.0) * lp * clipped));
                    // The low-pass b0 appears twice, once ahead of the limiter and once here,
                    // because the signal is filtered both before and after the shaping.
                    const double expected = lp * output * referenceSaturate (1.5 * n - 0.5 * n * n * n, drive);

                    const SimdFloat4 y = runConstant (*unit, x, 1);
                    // The relative part of the tolerance serves the large outputs, the absolute
                    // part the tiny ones from x = 1.0e-4.
                    EXPECT_NEAR (y.lane0(), expected, 1.0e-6 + 2.0e-5 * std::abs (expected))
                        << "drive " << drive << " tone " << tone << " output " << output << " x " << x;
                    EXPECT_EQ (y.lane0(), y.lane1());
                    EXPECT_EQ (y.lane2(), 0.0f);
                    EXPECT_EQ (y.lane3(), 0.0f);
                }
            }
        }
    }
}

TEST (Distortion, ConstantInputDecaysToSilence)
{
    auto unit = makePreparedUnit (fxDistortion);
    setAndSnap (*unit, { { 0, 1.0f }, { 2, 1.0f } });

    // what stays is the float rounding of the 80 Hz high-pass at DC, amplified by the drive
    float onset = 0.0f;
    // Single-frame calls, so that the peak of the onset is caught while the high-pass still lets
    // the step through.
    for (int n = 0; n < 1000; ++n)
        onset = std::max (onset, runConstant (*unit, 0.5f, 1).lane0());

    const float settled = runConstant (*unit, 0.5f, 44100).lane0();
    EXPECT_GT (onset, 0.3f);
    // The limit is relative to the onset, since the remaining rounding error is amplified along
    // with the signal.
    EXPECT_LT (std::abs (settled), 0.01f * onset);
}

// Drive 1 with reduced drive sounds exactly like Drive 0.1 without it.
TEST (Distortion, ReducedDriveIsOneTenth)
{
    FXRack rack;
    rack.reduceDistortionDrive();
    FXUnit& loopUnit = *rack.getUnit (0, fxDistortion);
    EXPECT_TRUE (loopUnit.getParameterOption (0));
    EXPECT_FALSE (rack.getUnit (0, fxFilter)->getParameterOption (0));

    auto plain = makePreparedUnit (fxDistortion);
    // The rack's unit has not gone through makePreparedUnit, so rate, parameters and filter state
    // are set up here to give both units the same starting point.
    loopUnit.setSampleRate ((float) sampleRate);
    loopUnit.snapParameters();
    loopUnit.reset();

    // Neither unit is snapped after this change. Both leave the default Drive 0 together, so the
    // exact comparison also covers the frames in which the new value takes hold.
    loopUnit.setParameter (0, 1.0f);
    plain->setParameter (0, 0.1f);

    auto a = sineFrames (220.0, 0.8f, 4096);
    auto b = a;
    processOneByOne (loopUnit, a);
    processOneByOne (*plain, b);

    for (size_t n = 0; n < a.size(); ++n)
        ASSERT_EQ (a[n].lane0(), b[n].lane0()) << "frame " << n;

    // and sounds different from full drive
    auto full = makePreparedUnit (fxDistortion);
    full->setParameter (0, 1.0f);
    auto c = sineFrames (220.0, 0.8f, 4096);
    processOneByOne (*full, c);
    // A counter-check: if Drive had no effect at all, the equality above would hold just as well.
    EXPECT_GT (std::abs (c[4000].lane0() - a[4000].lane0()), 1.0e-3f);
}

TEST (Distortion, OutputGlidesOver256FramesAndBoundsTheSignal)
{
    auto unit = makePreparedUnit (fxDistortion);
    setAndSnap (*unit, { { 0, 1.0f }, { 2, 1.0f } });

    // Amplitude 100 is 40 dB above full scale, far into the clipping stages, so the peak shows the
    // unit's own ceiling and not the input level.
    auto loud = sineFrames (110.0, 100.0f, 8192);
    processOneByOne (*unit, loud);

    float peak = 0.0f;
    for (const auto& f : loud)
        peak = std::max ({ peak, std::abs (f.lane0()), std::abs (f.lane1()) });

    EXPECT_GT (peak, 0.5f);
    EXPECT_LT (peak, 1.1f);

    // Output to 0: the gain falls linearly to nothing over 256 frames
    unit->setParameter (2, 0.0f);
    auto muted = sineFrames (110.0, 100.0f, 1024);
    processOneByOne (*unit, muted);
    // Early in the glide the gain is still above 0.9, so sound must remain; a switch straight to
    // zero would fail here. One non-zero frame of the two is enough.
    EXPECT_GT (std::abs (muted[10].lane0()) + std::abs (muted[20].lane0()), 0.0f);

    // Frame 300 lies 44 frames past the end of the 256-frame ramp.
    for (size_t n = 300; n < muted.size(); ++n)
        ASSERT_LT (std::abs (muted[n].lane0()), 1.0e-3f) << "frame " << n;
}
