/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include <dsp/VMInsertsDelayLine.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
    /** The saturation's formula, tanh, from the standard library in double. */
    float saturated (float x)
    {
        return (float) std::tanh ((double) x);
    }

    /** The kernel behind the saturation is accurate to a few units in the last place. */
    constexpr float saturationTolerance = 2.0e-7f;

    struct DelayFixture : ::testing::Test
    {
        void SetUp() override
        {
            // 44100 times 8.1 is cut to 357210 frames, which leaves room for the longest delay
            // used on this size below, 300000 frames.
            line.setBufferSize ((int) (44100.0 * (double) 8.1f));
            line.setSampleRate (44100.0f);
        }

        // Feeds a mono signal with its inverse in lane 1 and returns lane 0. The line is not
        // cleared between calls, so several runs within one test continue the same stream.
        std::vector<float> run (const std::vector<float>& input)
        {
            std::vector<float> out;
            out.reserve (input.size());

            for (float x : input)
                out.push_back (line.processFrame (SimdFloat4 (x, -x, 0.0f, 0.0f)).lane0());

            return out;
        }

        VMInsertsDelayLine line;
    };

    std::vector<float> impulse (int frames, float amplitude = 0.5f)
    {
        // Needs at least one frame, because the first sample is written unconditionally.
        std::vector<float> x ((size_t) frames, 0.0f);
        x[0] = amplitude;
        return x;
    }
}

TEST_F (DelayFixture, PlainDelayIsTheSaturatedInputDelayed)
{
    // With true the delay jumps to its target at once; with false it glides there, as
    // GlideTakesHalfASecond shows.
    line.setDelaySamples (100.0f, true);
    const auto out = run (impulse (300));

    for (int n = 0; n < 300; ++n)
        EXPECT_NEAR (out[(size_t) n], n == 100 ? saturated (0.5f) : 0.0f, saturationTolerance) << n;

    EXPECT_NE (out[100], 0.0f);
}

TEST_F (DelayFixture, FractionalDelayInterpolatesLinearly)
{
    // The quarter frame splits the impulse over two outputs: frame 100 gets 0.75 of tanh (0.5),
    // about 0.347, and frame 101 the other 0.25, about 0.116.
    line.setDelaySamples (100.25f, true);
    const auto out = run (impulse (300));
    EXPECT_NEAR (out[100], 0.75f * saturated (0.5f), saturationTolerance);
    EXPECT_NEAR (out[101], 0.25f * saturated (0.5f), saturationTolerance);
    EXPECT_EQ (out[102], 0.0f);
}

TEST_F (DelayFixture, DirectModeOutputsTheWrittenSignalWithoutEcho)
{
    // The delay is still set, so an echo would show up at frame 100 if direct mode read from the
    // line.
    line.setDirect (true);
    line.setDelaySamples (100.0f, true);
    const auto out = run (impulse (300));

    EXPECT_NEAR (out[0], saturated (0.5f), saturationTolerance);

    for (int n = 1; n < 300; ++n)
        EXPECT_EQ (out[(size_t) n], 0.0f) << n;
}

TEST_F (DelayFixture, FeedbackRepeatsTheEchoAndTwoHundredPercentStaysBounded)
{
    line.setDelaySamples (1000.0f, true);
    line.setFeedbackGain (0.5f);
    auto out = run (impulse (2500));
    // The feedback of one frame joins the input of the next, so the second
    // repeat lands one frame after twice the delay.
    EXPECT_EQ (out[2000], 0.0f);
    // Half of the first echo, 0.462, saturated once more is about 0.23, which lies between the two
    // bounds.
    EXPECT_GT (std::abs (out[2001]), 0.05f);
    EXPECT_LT (std::abs (out[2001]), std::abs (out[1000]));

    // At gain 2 quiet echoes grow until tanh (2x) equals x, near 0.96, so the loop neither dies
    // out nor runs away. The sine lasts one second; the tail peak is taken from the third second,
    // long after the input has gone silent.
    line.setFeedbackGain (2.0f);
    std::vector<float> loud (44100 * 3, 0.0f);
    for (int n = 0; n < 44100; ++n)
        loud[(size_t) n] = (float) std::sin (n * 0.05) * 4.0f;

    float peak = 0.0f, tailPeak = 0.0f;
    out = run (loud);

    for (size_t n = 0; n < out.size(); ++n)
    {
        ASSERT_TRUE (std::isfinite (out[n]));
        peak = std::max (peak, std::abs (out[n]));
        if (n > 2 * 44100)
            tailPeak = std::max (tailPeak, std::abs (out[n]));
    }

    EXPECT_LE (peak, 1.0f);      // everything written passes the saturation
    EXPECT_GT (tailPeak, 0.5f);  // and the echoes keep circulating
}

TEST_F (DelayFixture, FreezeLoopsTheBufferWithFadesAtEachCycle)
{
    const int delay = 44100, fade = 8820;
    line.setDelaySamples ((float) delay, true);
    EXPECT_EQ (line.getFadeLength(), fade);

    // Fill the whole loop with a constant, then freeze and feed something else.
    run (std::vector<float> ((size_t) delay + 10, 0.5f));
    const float t = saturated (0.5f);

    line.setFreeze (true);
    // The input differs in sign and size from the loop content, so any leak of it while frozen
    // would upset the gains below.
    const auto out = run (std::vector<float> ((size_t) (2 * delay + 10), -0.9f));

    // Dividing by the stored constant turns each output into the fade gain itself. The rise is (n
    // + 1) / 8820: frame 4409 gives 0.5 and frame 8819 gives 1. The fall starts at frame 35278 and
    // reaches 0 at frame 44097, 8820 steps in all. Frame 44099 then has the same gain as frame 0,
    // as the next cycle begins.
    auto gain = [&] (int n) { return out[(size_t) n] / t; };
    EXPECT_NEAR (gain (0), 1.0f / fade, 1e-5f);
    EXPECT_NEAR (gain (fade / 2 - 1), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ (gain (fade - 1), 1.0f);
    EXPECT_FLOAT_EQ (gain (20000), 1.0f);
    EXPECT_FLOAT_EQ (gain (delay - fade - 3), 1.0f);
    EXPECT_NEAR (gain (delay - fade - 2), 1.0f - 1.0f / fade, 1e-5f);
    EXPECT_EQ (gain (delay - 3), 0.0f);
    EXPECT_NEAR (gain (delay - 1), 1.0f / fade, 1e-5f);
    EXPECT_FLOAT_EQ (gain (delay + 20000), 1.0f);

    line.setFreeze (false);
    EXPECT_FALSE (line.isFrozen());
}

TEST_F (DelayFixture, ModulationAdvancesTheOscillatorOnlyWithDepth)
{
    // Frequency and mix alone must leave the phase at exactly 0; only a depth above 0 starts the
    // oscillator.
    line.setDelaySamples (500.0f, true);
    line.setModulationFrequency (1.0f, 44100.0f);
    line.setModulationMix (1.0f);
    run (impulse (100));
    EXPECT_EQ (line.getOscillator().getPhase(), 0.0f);

    line.setModulationDepth (0.022f * 44100.0f);
    EXPECT_TRUE (line.isDepthOn());
    run (impulse (100));
    EXPECT_GT (line.getOscillator().getPhase(), 0.0f);

    line.setModulationDepth (0.0f);
    EXPECT_FALSE (line.isDepthOn());
}

TEST_F (DelayFixture, GlideTakesHalfASecond)
{
    line.setDelaySamples (1000.0f, true);
    line.setDelaySamples (2000.0f, false);
    // Half a second is 22050 frames. After 11025 the delay is midway, at 1500; after 22049 it must
    // still be short of the target; the last single frame has to land on 2000 exactly, not merely
    // near it.
    run (std::vector<float> (11025, 0.0f));
    EXPECT_NEAR (line.getDelaySamples(), 1500.0f, 2.0f);
    run (std::vector<float> (11024, 0.0f));
    EXPECT_TRUE (line.getDelaySamples() != 2000.0f);
    run (std::vector<float> (1, 0.0f));
    EXPECT_EQ (line.getDelaySamples(), 2000.0f);
}

TEST_F (DelayFixture, BufferResizing)
{
    line.setDelaySamples (30000.0f, true);
    run (std::vector<float> (100, 0.7f));

    line.setBufferSize (line.getSize()); // same size: only cleared
    EXPECT_EQ (line.getDelaySamples(), 30000.0f);
    // One frame more than the delay is read, so each of the 100 frames written before the clear
    // would have come out by now.
    const auto cleared = run (std::vector<float> (30001, 0.0f));
    for (float v : cleared)
        ASSERT_EQ (v, 0.0f);

    line.setBufferSize (20000); // smaller: the delay is cut to the last frame
    EXPECT_EQ (line.getDelaySamples(), 19999.0f);
}

TEST_F (DelayFixture, ReadPositionStaysInsideTheBufferWhateverTheTarget)
{
    // NAN fails both comparisons below, so passing them also proves that the stored delay is a
    // number.
    for (float target : { 1.0e12f, INFINITY, -50.0f, NAN })
    {
        line.setDelaySamples (target, true);
        EXPECT_GE (line.getDelaySamples(), 0.0f) << target;
        EXPECT_LE (line.getDelaySamples(), (float) (line.getSize() - 1)) << target;

        line.setDelaySamples (target, false); // and while gliding there
        for (float v : run (std::vector<float> (2000, 0.3f)))
            ASSERT_TRUE (std::isfinite (v));
    }

    // A buffer sized for a lower rate after a long delay at a higher one.
    line.setDelaySamples (300000.0f, true);
    // The line is far shorter than the delay just set, so the delay must drop to at most 999. The
    // 3000 frames that follow go round the new buffer three times.
    line.setBufferSize (1000);
    EXPECT_LE (line.getDelaySamples(), 999.0f);
    for (float v : run (std::vector<float> (3000, 0.3f)))
        ASSERT_TRUE (std::isfinite (v));
}

TEST (DelayLine, WithoutABufferFramesPassThrough)
{
    // No buffer size is set here. The values must come back untouched, without even the
    // saturation, which would turn 0.25 into about 0.245.
    VMInsertsDelayLine line;
    line.setDelaySamples (100.0f, true);
    const SimdFloat4 out = line.processFrame (SimdFloat4 (0.25f, -0.5f, 0.0f, 0.0f));
    EXPECT_EQ (out.lane0(), 0.25f);
    EXPECT_EQ (out.lane1(), -0.5f);
}

TEST_F (DelayFixture, DelayBelowOneFramePassesTheInput)
{
    // Under one frame the input is returned exactly: the saturation would have made about 0.291 of
    // 0.3.
    line.setDelaySamples (0.5f, true);
    const auto out = run ({ 0.3f, -0.2f, 0.1f });
    EXPECT_EQ (out[0], 0.3f);
    EXPECT_EQ (out[1], -0.2f);
}
