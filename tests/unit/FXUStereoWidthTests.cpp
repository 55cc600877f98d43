/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "ModulationUnitsTestRig.h"

#include <fx/FXUStereoWidth.h>

#include <gtest/gtest.h>

#include <random>

namespace
{
    // Positions of the values in rig.values, in the order widener() fills them; the same numbers
    // serve as parameter indices in the name and display test.
    enum { widthIndex, offsetIndex, sideIndex, diffusionIndex };

    // The fixed seed makes each call with the same arguments repeat the same signal. Lanes 2 and 3
    // carry constants that a float holds exactly, so a test can compare them with ASSERT_EQ.
    std::vector<SimdFloat4> noiseSignal (size_t n, unsigned seed)
    {
        std::mt19937 gen (seed);
        std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
        std::vector<SimdFloat4> s (n);
        for (auto& f : s)
            f = SimdFloat4 (dist (gen), dist (gen), 0.25f, -0.5f);
        return s;
    }

    // Settles after the values are set, so the tests can expect the full effect from their first
    // frame instead of a ramp towards it. A test that wants to see a ramp changes rig.values
    // afterwards and runs again.
    UnitRig widener (double rate, float width, float offset, float side, float diffusion)
    {
        UnitRig rig (fxStereoid, rate);
        rig.values = { width, offset, side, diffusion, 0.0f, 0.0f };
        rig.settle();
        return rig;
    }
}

TEST (FXUStereoWidth, WidthMatrix)
{
    // Left and right outputs as (a L + b R, b L + a R).
    struct Row { float width, a, b; };
    // Width scales the side signal by g = 2 * width, so a = (1 + g) / 2 and b = (1 - g) / 2. Above
    // 0.5 both are divided by a, which keeps the own channel at 1: width 0.75 gives 1.25 and
    // -0.25, hence 1 and -0.2.
    const Row rows[] = {
        { 0.5f, 1.0f, 0.0f },           // unchanged
        { 0.0f, 0.5f, 0.5f },           // mono
        { 0.25f, 0.75f, 0.25f },
        { 0.75f, 1.0f, -0.2f },
        { 1.0f, 1.0f, -1.0f / 3.0f },   // L - R/3
    };

    const auto input = noiseSignal (3000, 7);

    for (const auto& row : rows)
    {
        auto rig = widener (48000.0, row.width, 0.0f, 1.0f, 0.0f);
        const auto out = rig.run (input);

        for (size_t n = 0; n < out.size(); ++n)
        {
            const float l = input[n].lane0(), r = input[n].lane1();
            ASSERT_NEAR (out[n].lane0(), row.a * l + row.b * r, 1.0e-6f) << "width " << row.width << " frame " << n;
            ASSERT_NEAR (out[n].lane1(), row.b * l + row.a * r, 1.0e-6f) << "width " << row.width << " frame " << n;
            // The matrix must leave the other two lanes alone, bit for bit.
            ASSERT_EQ (out[n].lane2(), 0.25f);
            ASSERT_EQ (out[n].lane3(), -0.5f);
        }
    }

    // At the neutral settings the output must equal the input exactly, not just within the
    // tolerance used above. Side is 0 here and 1 in the loop, so both choices are covered with no
    // offset.
    auto unchanged = widener (44100.0, 0.5f, 0.0f, 0.0f, 0.0f);
    const auto out = unchanged.run (input);
    for (size_t n = 0; n < out.size(); ++n)
    {
        ASSERT_EQ (out[n].lane0(), input[n].lane0());
        ASSERT_EQ (out[n].lane1(), input[n].lane1());
    }
}

TEST (FXUStereoWidth, OffsetDelaysTheChosenChannelUpTo384kHz)
{
    for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0, 384000.0 })
    {
        for (float side : { 1.0f, 0.0f })
        {
            auto rig = widener (rate, 0.5f, 1.0f, side, 0.0f);
            // Offset 1 stands for 50 ms: 2205 frames at 44.1 kHz and 19200 at 384 kHz, the longest
            // delay tested.
            const int frames = (int) (rate * 0.05);
            EXPECT_EQ (static_cast<FXUStereoWidth*> (rig.unit())->getOffsetFrames(), frames);

            // Each ramp frame holds its own index, so index minus output reads as the delay in
            // frames. The extra 1000 frames leave something to check once the delay has filled.
            const auto out = rig.run (rampSignal ((size_t) frames + 1000));
            const int delayedLane = side >= 0.5f ? 0 : 1;

            // Before this frame the delayed lane still plays what preceded the ramp. From here it
            // starts at ramp value 0.
            for (size_t n = (size_t) frames; n < out.size(); n += 13)
            {
                ASSERT_EQ ((double) n - out[n].lane (delayedLane), (double) frames) << "rate " << rate << " frame " << n;
                ASSERT_EQ ((double) out[n].lane (1 - delayedLane), (double) n) << "rate " << rate << " frame " << n;
            }
        }
    }
}

TEST (FXUStereoWidth, OffsetGlidesOneFramePerFrame)
{
    auto rig = widener (44100.0, 0.5f, 0.0f, 1.0f, 0.0f);
    // Fills the delay line with ramp values 0 to 999, which the growing delay reads back in the
    // next run.
    rig.run (rampSignal (1000));

    // Offset 1 from here on: the left lane's delay grows by one frame per frame.
    rig.values[offsetIndex] = 1.0f;
    auto input = rampSignal (4000);
    // Continues the ramp at 1000, so the two runs form one unbroken signal and the difference
    // below stays a true delay.
    for (auto& f : input)
        f += SimdFloat4 (1000.0f, 1000.0f, 0.0f, 0.0f);
    const auto out = rig.run (input);

    for (size_t k = 0; k < out.size(); ++k)
    {
        const double delay = (double) input[k].lane0() - out[k].lane0();
        // The delay is already 1 at the first frame. While it grows, the left output stands still
        // at 1000 + k - (k + 1) = 999; after 2205 frames it holds and the ramp moves on.
        ASSERT_EQ (delay, (double) std::min<size_t> (k + 1, 2205)) << k;
        ASSERT_EQ (out[k].lane1(), input[k].lane1());
    }
}

TEST (FXUStereoWidth, DiffusionIsAnAllPassBlendedInOverFiftyMilliseconds)
{
    constexpr double rate = 44100.0;
    constexpr size_t fade = 2205;

    // Fully on: per channel a Schroeder all-pass (gain 0.707) around a delay of
    // 7.7 ms read with linear interpolation, evaluated here in double.
    for (double r : { 44100.0, 96000.0 })
    {
        // The product is rounded to float before it is split, because its fraction sets the
        // interpolation weights. At 44.1 kHz it is about 339.57: 339 whole frames and f = 0.57.
        const double delay = (double) ((float) r * 0.0077f);
        const auto whole = (size_t) delay;
        const double f = delay - (double) whole;
        const size_t frames = 20000;

        std::vector<double> w (frames), expected (frames);
        for (size_t n = 0; n < frames; ++n)
        {
            // Reads before the first frame count as silence, which matches a unit that has just
            // been settled.
            const double older = n >= whole ? w[n - whole] : 0.0;
            const double oldest = n >= whole + 1 ? w[n - whole - 1] : 0.0;
            const double y = (1.0 - f) * older + f * oldest;
            w[n] = (n == 0 ? 1.0 : 0.0) + 0.707 * y;
            // For the impulse this gives -0.707 at frame 0. At 44.1 kHz the first echo follows at
            // frame 339, where y is 0.43, w is 0.304 and the output is about 0.215.
            expected[n] = y - 0.707 * w[n];
        }

        for (int lane : { 0, 1 })
        {
            auto on = widener (r, 0.5f, 0.0f, 1.0f, 1.0f);
            // The impulse goes into one lane at a time, so an exact zero in the other proves that
            // the channels do not leak into each other.
            const auto out = on.run (impulseSignal (frames, 0, lane == 0 ? 1.0f : 0.0f, lane == 1 ? 1.0f : 0.0f));

            for (size_t n = 0; n < frames; ++n)
            {
                ASSERT_NEAR (out[n].lane (lane), expected[n], 1.0e-6) << "rate " << r << " lane " << lane << " frame " << n;
                ASSERT_EQ (out[n].lane (1 - lane), 0.0f);
            }
        }
    }

    // Switched on while running: a linear crossfade from the dry signal to the
    // all-pass output over int (0.05 * rate) frames (the ramp's float steps
    // wander a few 1e-6 on the way).
    const auto input = noiseSignal (8000, 3);
    // Reference with Diffusion on from the first frame. Comparing it with the unit switched on at
    // frame 1024 works because the all-pass is expected to keep running on the input while its
    // blend is 0; otherwise its history would differ.
    auto wet = widener (rate, 0.5f, 0.0f, 1.0f, 1.0f);
    const auto allPass = wet.run (input);

    auto rig = widener (rate, 0.5f, 0.0f, 1.0f, 0.0f);
    const std::vector<SimdFloat4> head (input.begin(), input.begin() + 1024);
    const std::vector<SimdFloat4> tail (input.begin() + 1024, input.end());
    const auto before = rig.run (head);
    rig.values[diffusionIndex] = 1.0f;
    const auto after = rig.run (tail);

    for (size_t n = 0; n < before.size(); ++n)
        ASSERT_EQ (before[n].lane0(), head[n].lane0());

    for (size_t k = 0; k < after.size(); ++k)
    {
        // Share of the all-pass signal: 1/2205 at the first frame after the switch, 1 from k =
        // 2204 on. The tail of 6976 frames outlasts the fade, so the fully wet state is checked
        // too.
        const double r = std::min (1.0, (double) (k + 1) / (double) fade);
        const size_t n = k + 1024;
        ASSERT_NEAR (after[k].lane0(), r * allPass[n].lane0() + (1.0 - r) * input[n].lane0(), 5.0e-5) << k;
        ASSERT_NEAR (after[k].lane1(), r * allPass[n].lane1() + (1.0 - r) * input[n].lane1(), 5.0e-5) << k;
    }
}

TEST (FXUStereoWidth, ValuesNamesAndDisplay)
{
    std::unique_ptr<FXUnit> unit (createFXUnit (fxStereoid));
    unit->initialise();

    const char* names[] = { "Width", "Offset", "Side", "Diffusion" };
    const char* labels[] = { "%", "ms", "", "" };
    const float defaults[] = { 0.5f, 0.0f, 1.0f, 0.0f };

    for (int i = 0; i < 4; ++i)
    {
        EXPECT_STREQ (unit->getParameterName (i), names[i]);
        EXPECT_STREQ (unit->getParameterLabel (i), labels[i]);
        EXPECT_EQ (unit->getDefaultValue (i), defaults[i]);
        // The current values must equal the defaults right after initialise(), before a sample
        // rate has been set.
        EXPECT_EQ (unit->getParameter (i), defaults[i]);
    }

    EXPECT_EQ (unit->toDisplayValue (0, 0.75f), 150.0f);
    EXPECT_EQ (unit->toDisplayValue (1, 1.0f), 50.0f);
    // Side and Diffusion display as switches that turn at 0.5: 0.49 still shows 0, while 0.5
    // already shows 1.
    EXPECT_EQ (unit->toDisplayValue (2, 0.49f), 0.0f);
    EXPECT_EQ (unit->toDisplayValue (3, 0.5f), 1.0f);
}
