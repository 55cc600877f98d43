/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    The sweeps are read off a ramp input: frame n carries n, so with only the
    wet signal out, n - output is the delay in frames at frame n.
*/

#include "ModulationUnitsTestRig.h"

#include <gtest/gtest.h>

namespace
{
    constexpr double pi = 3.14159265358979323846;

    /** The sweep LFO's value (0..1) at frame n: a float phase accumulator
        over a 10000-point sine starting at 0.5 and rising, plus an offset. */
    struct SweepModel
    {
        explicit SweepModel (float pointsPerFrame) : increment (pointsPerFrame) {}

        std::vector<double> values (size_t frames, double offsetCycles) const
        {
            std::vector<double> v (frames);
            // Kept in float on purpose: the rounding of repeated additions is part of the sweep
            // being modelled, and a double sum would drift away from it over many thousand frames.
            float phase = 0.0f;

            for (size_t n = 0; n < frames; ++n)
            {
                // The value is stored before the phase moves on, so frame 0 is 0.5 at offset 0. An
                // offset of 0.5 cycles mirrors the sweep about 0.5: a quarter cycle in, offset 0
                // gives 1 and offset 0.5 gives 0.
                v[n] = 0.5 + 0.5 * std::sin (2.0 * pi * ((double) phase / 10000.0 + offsetCycles));
                phase += increment;
                // Subtracting instead of zeroing keeps the fraction, so a cycle need not last a
                // whole number of frames. One subtraction is enough while the increment stays
                // below 10000.
                if (phase >= 10000.0f)
                    phase -= 10000.0f;
            }

            return v;
        }

        float increment;
    };

    /** Group delay at DC, in frames, of the bilinear second-order Butterworth low-pass. */
    double butterworthDcDelay (double cutoff, double rate)
    {
        // The tangent is the bilinear transform's frequency pre-warping; cutoff must stay below
        // rate / 2.
        const double k = std::tan (pi * cutoff / rate);
        const double norm = 1.0 / (1.0 + std::sqrt (2.0) * k + k * k);
        const double a1 = 2.0 * (k * k - 1.0) * norm;
        const double a2 = (1.0 - std::sqrt (2.0) * k + k * k) * norm;
        // The double zero at Nyquist contributes one frame of delay, and the poles' share is
        // subtracted. It reduces to sqrt (2) / (2k): with the cutoff at a quarter of the rate, k
        // is 1 and the delay 0.707 frames.
        return 1.0 - (a1 + 2.0 * a2) / (1.0 + a1 + a2);
    }

    // Linear read between two frames: at 2.25 gives 0.75 v[2] + 0.25 v[3]. Only the upper
    // neighbour is clamped, so the position must be non-negative and less than v.size().
    double interpolate (const std::vector<double>& v, double at)
    {
        const auto i = (size_t) std::floor (at);
        const double f = at - (double) i;
        return (1.0 - f) * v[i] + f * v[std::min (i + 1, v.size() - 1)];
    }
}

//==============================================================================
TEST (FXUChorus, DelaySweepReadOffARampAtEveryRate)
{
    struct Row { double rate; float speed, amount, stereo; };
    // The last row has Speed 0: the phase never leaves its start, both channels sit at 0.5 even
    // with full Stereo, and the delay stays at 1 + 200 * 0.5 = 101 frames.
    const Row rows[] = {
        { 44100.0, 1.0f, 1.0f, 0.0f }, { 44100.0, 0.3f, 0.5f, 1.0f }, { 48000.0, 1.0f, 0.7f, 0.5f },
        { 96000.0, 1.0f, 1.0f, 1.0f }, { 192000.0, 1.0f, 1.0f, 0.25f }, { 44100.0, 0.0f, 1.0f, 1.0f }
    };

    for (const auto& row : rows)
    {
        UnitRig rig (fxChorus, row.rate);
        rig.values = { row.speed, row.amount, row.stereo, 1.0f, 0.0f, 0.0f };
        rig.settle();

        // A fifth of a second is one whole cycle at Speed 1 (5 Hz); the extra 4000 frames cover
        // the 2000 skipped below and run on past the cycle's end.
        const size_t frames = (size_t) (row.rate / 5.0) + 4000;
        const auto out = rig.run (rampSignal (frames));

        const float ratio = (float) row.rate / 44100.0f;
        const SweepModel lfo (5.0f * row.speed * 10000.0f / (float) row.rate);
        const auto left = lfo.values (frames, 0.0);
        // Stereo shifts only the right channel, by up to half a cycle; at Stereo 1 the right delay
        // is longest where the left one is shortest.
        const auto right = lfo.values (frames, 0.5 * row.stereo);
        // The depth is fixed in time, not in frames: 200 frames at 44100 Hz become about 871 at
        // 192000 Hz.
        const double depth = 200.0 * row.amount * ratio;

        // Until the longest delay has passed, the read position lies before the ramp's first frame
        // and the difference is no delay. Frame 2000 is beyond that even at 192000 Hz; the step of
        // 7 only thins out the checks.
        for (size_t n = 2000; n < frames; n += 7)
        {
            ASSERT_NEAR ((double) n - out[n].lane0(), 1.0 + depth * left[n], 0.02) << "rate " << row.rate << " frame " << n;
            ASSERT_NEAR ((double) n - out[n].lane1(), 1.0 + depth * right[n], 0.02) << "rate " << row.rate << " frame " << n;
        }
    }
}

TEST (FXUChorus, AmountZeroIsAOneFrameDelayAndMixZeroIsDry)
{
    UnitRig rig (fxChorus, 48000.0);
    rig.values = { 0.8f, 0.0f, 1.0f, 0.25f, 0.0f, 0.0f };
    rig.settle();
    const auto input = sineSignal (2000, 1000.0, 48000.0);
    auto out = rig.run (input);

    // With Amount 0 the sweep term vanishes and the constant 1 in the delay formula is left, so
    // Mix 0.25 blends each frame with its predecessor. Stereo is at 1 and the right lane is read,
    // which shows that the phase offset has no effect here.
    for (size_t n = 1; n < out.size(); ++n)
        ASSERT_FLOAT_EQ (out[n].lane1(), 0.75f * input[n].lane1() + 0.25f * input[n - 1].lane1()) << n;

    rig.values = { 0.8f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f };
    rig.settle();
    out = rig.run (input);
    for (size_t n = 0; n < out.size(); ++n)
        ASSERT_EQ (out[n].lane0(), input[n].lane0()) << n;
}

//==============================================================================
TEST (FXUFlanger, DelaySweepReadOffARampAtEveryRate)
{
    struct Row { double rate; float speed, amount, tone; };
    const Row rows[] = {
        { 44100.0, 1.0f, 1.0f, 1.0f }, { 48000.0, 0.5f, 0.6f, 1.0f }, { 96000.0, 1.0f, 1.0f, 1.0f },
        { 192000.0, 1.0f, 0.8f, 1.0f }, { 44100.0, 0.0f, 1.0f, 1.0f }, { 96000.0, 1.0f, 0.0f, 1.0f }
    };

    for (const auto& row : rows)
    {
        UnitRig rig (fxFlanger, row.rate);
        // Feedback must be 0: recirculated copies of the ramp would add up, and n - output would
        // no longer be a single delay.
        rig.values = { row.speed, row.amount, 0.0f, row.tone, 1.0f, 0.0f };
        rig.settle();

        const size_t frames = (size_t) row.rate + 2000;
        const auto out = rig.run (rampSignal (frames));

        const float ratio = (float) row.rate / 44100.0f;
        // Without the chorus's factor of 5: Speed 1 is 1 Hz here, so the run of one second plus
        // 2000 frames, checked from 3000, covers nearly a full cycle.
        const SweepModel lfo (row.speed * 10000.0f / (float) row.rate);
        const auto sweep = lfo.values (frames, 0.0);
        // Tone acts squared, from 200 Hz to 15000 Hz. These rows all use Tone 1, which keeps the
        // filter's delay below three frames even at 192000 Hz.
        const double tau = butterworthDcDelay (row.tone * row.tone * 14800.0 + 200.0, row.rate);

        for (size_t n = 3000; n < frames; n += 11)
        {
            // The wet low-pass adds its group delay and looks tau frames back;
            // its float state rounds a few steps of the ramp's own precision.
            const double expected = tau + 15.0 * ratio + 200.0 * row.amount * ratio * interpolate (sweep, (double) n - tau);
            // Float spacing grows with the ramp's value, so the allowance grows too: 0.023 at
            // frame 3000, about 0.21 at frame 190000.
            const double tolerance = 0.02 + 1.0e-6 * (double) n;
            ASSERT_NEAR ((double) n - out[n].lane0(), expected, tolerance) << "rate " << row.rate << " frame " << n;
            ASSERT_EQ (out[n].lane1(), out[n].lane0());
        }
    }
}

TEST (FXUFlanger, FeedbackRecirculatesEveryDelayAtSeventyPercent)
{
    // Amount 0: a fixed 15-frame delay. The feedback runs before the tone
    // filter, so the output is the single echo's response repeated every 15
    // frames at 0.7 times.
    UnitRig single (fxFlanger, 44100.0);
    single.values = { 0.3f, 0.0f, 0.0f, 0.5f, 1.0f, 0.0f };
    single.settle();
    const auto h = single.run (impulseSignal (600));
    EXPECT_EQ (firstNonZero (h, 0, 1), 15);

    UnitRig rig (fxFlanger, 44100.0);
    // Only Feedback differs from the first unit. The fixed delay makes the response independent of
    // the moment of input, which is what allows shifted and scaled copies of h to be summed.
    rig.values = { 0.3f, 0.0f, 1.0f, 0.5f, 1.0f, 0.0f };
    rig.settle();
    const auto out = rig.run (impulseSignal (600));

    for (size_t n = 1; n < out.size(); ++n)
    {
        double expected = 0.0, gain = 1.0;
        // For n = 50 the sum is h[50] + 0.7 h[35] + 0.49 h[20] + 0.343 h[5], the last being zero
        // as the echo starts at 15. Stopping at shift <= n keeps the unsigned index from wrapping.
        for (size_t shift = 0; shift <= n; shift += 15, gain *= (double) 0.7f)
            expected += gain * (double) h[n - shift].lane0();
        ASSERT_NEAR (out[n].lane0(), expected, 1.0e-5) << n;
    }

    // Feedback stays at 1, so this also shows that nothing recirculating reaches the output at Mix
    // 0.
    rig.values[4] = 0.0f;
    rig.settle();
    const auto input = sineSignal (500, 700.0, 44100.0);
    const auto dry = rig.run (input);
    for (size_t n = 0; n < dry.size(); ++n)
        ASSERT_EQ (dry[n].lane0(), input[n].lane0()) << n;
}

TEST (FXUChorusFlanger, ValuesNamesAndDisplay)
{
    std::unique_ptr<FXUnit> chorus (createFXUnit (fxChorus)), flanger (createFXUnit (fxFlanger));
    chorus->initialise();
    flanger->initialise();

    const float chorusDefaults[] = { 0.2f, 0.2f, 0.5f, 0.5f };
    const char* chorusNames[] = { "Speed", "Amount", "Stereo", "Mix" };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (chorus->getDefaultValue (i), chorusDefaults[i]);
        EXPECT_EQ (chorus->getParameter (i), chorusDefaults[i]);
        EXPECT_STREQ (chorus->getParameterName (i), chorusNames[i]);
        EXPECT_STREQ (chorus->getParameterLabel (i), i == 0 ? "Hz" : "%");
    }
    // The same 5 Hz that the ramp test measures at Speed 1; the flanger's Speed below reads
    // directly in Hz.
    EXPECT_EQ (chorus->toDisplayValue (0, 1.0f), 5.0f);
    EXPECT_EQ (chorus->toDisplayValue (3, 0.5f), 50.0f);

    const float flangerDefaults[] = { 0.2f, 0.25f, 0.6f, 0.7f, 0.5f };
    const char* flangerNames[] = { "Speed", "Amount", "Feedback", "Tone", "Mix" };
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (flanger->getDefaultValue (i), flangerDefaults[i]);
        EXPECT_EQ (flanger->getParameter (i), flangerDefaults[i]);
        EXPECT_STREQ (flanger->getParameterName (i), flangerNames[i]);
        EXPECT_STREQ (flanger->getParameterLabel (i), (i == 0 || i == 3) ? "Hz" : "%");
    }
    EXPECT_EQ (flanger->toDisplayValue (0, 0.4f), 0.4f);
    // The ends of 200 + 14800 * tone * tone, the cutoff law used for the expected group delay.
    EXPECT_EQ (flanger->toDisplayValue (3, 0.0f), 200.0f);
    EXPECT_EQ (flanger->toDisplayValue (3, 1.0f), 15000.0f);
}
