/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include <dsp/Diagnostics.h>
#include <fx/FXDelayLine.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
    /** Feeds an impulse (all lanes 1) at call 0 and returns `calls` outputs. */
    template <typename Step>
    std::vector<SimdFloat4> impulseResponse (int calls, Step&& step)
    {
        std::vector<SimdFloat4> out;

        // One call is one frame, so the position of an output in the result is its delay in
        // frames.
        for (int n = 0; n < calls; ++n)
            out.push_back (step (n == 0 ? SimdFloat4 (1.0f) : SimdFloat4()));

        return out;
    }

    /** The calls at which a lane is not 0, with their values. */
    std::vector<std::pair<int, float>> nonZero (const std::vector<SimdFloat4>& s, int lane)
    {
        std::vector<std::pair<int, float>> r;

        for (size_t n = 0; n < s.size(); ++n)
            if (s[n].lane (lane) != 0.0f)
                r.emplace_back ((int) n, s[n].lane (lane));

        return r;
    }

    using Taps = std::vector<std::pair<int, float>>;
}

TEST (FXDelayLine, WholeFractionalAndPerLaneDelays)
{
    FXDelayLine line;
    line.setSize (64);

    line.setDelay (SimdFloat4 (3.0f));
    auto out = impulseResponse (20, [&] (SimdFloat4 x) { return line.process (x, 0.0f); });
    for (int lane = 0; lane < 4; ++lane)
        EXPECT_EQ (nonZero (out, lane), (Taps { { 3, 1.0f } }));

    line.clear();
    // A fractional delay blends the two neighbouring frames linearly: 2.25 takes 0.75 of the frame
    // 2 calls back and 0.25 of the one 3 calls back.
    line.setDelay (SimdFloat4 (2.25f));
    out = impulseResponse (20, [&] (SimdFloat4 x) { return line.process (x, 0.0f); });
    EXPECT_EQ (nonZero (out, 0), (Taps { { 2, 0.75f }, { 3, 0.25f } }));

    line.clear();
    line.setDelay (SimdFloat4 (2.0f, 5.0f, 7.5f, 0.0f));
    // Runs for 80 calls because the lane with delay 0 doesn't answer until the ring of 64 has gone
    // round once.
    out = impulseResponse (80, [&] (SimdFloat4 x) { return line.process (x, 0.0f); });
    EXPECT_EQ (nonZero (out, 0), (Taps { { 2, 1.0f } }));
    EXPECT_EQ (nonZero (out, 1), (Taps { { 5, 1.0f } }));
    EXPECT_EQ (nonZero (out, 2), (Taps { { 7, 0.5f }, { 8, 0.5f } }));
    EXPECT_EQ (nonZero (out, 3), (Taps { { 64, 1.0f } })); // a whole delay of 0 reads the oldest frame
}

TEST (FXDelayLine, FeedbackFromLastOutputAndFromThisOutput)
{
    FXDelayLine line;
    line.setSize (64);
    line.setDelay (SimdFloat4 (4.0f));

    auto out = impulseResponse (20, [&] (SimdFloat4 x) { return line.process (x, 0.5f); });
    // process() feeds back the output of the previous call, which adds a frame to each round trip:
    // the echo leaving at 4 goes in again at 5 and comes out at 9.
    EXPECT_EQ (nonZero (out, 0), (Taps { { 4, 1.0f }, { 9, 0.5f }, { 14, 0.25f }, { 19, 0.125f } }));

    line.clear();
    line.setFeedback (SimdFloat4 (0.5f));
    // This variant feeds back the output of the same call, so echoes repeat at exactly the delay
    // of 4. The delay itself has survived clear().
    out = impulseResponse (17, [&] (SimdFloat4 x) { return line.processWithFeedback (x); });
    EXPECT_EQ (nonZero (out, 1), (Taps { { 4, 1.0f }, { 8, 0.5f }, { 12, 0.25f }, { 16, 0.125f } }));
}

TEST (FXDelayLine, AllPassKeepsTheImpulseEnergy)
{
    FXDelayLine line;
    line.setSize (64);
    line.setDelay (SimdFloat4 (3.0f));
    line.setFeedback (SimdFloat4 (0.5f, -0.5f, 0.707f, -0.707f));

    const auto out = impulseResponse (4000, [&] (SimdFloat4 x) { return line.processAllPass (x); });

    // With g = 0.5 the impulse comes through at once as -g, then after one delay as 1 - g * g =
    // 0.75, and each further delay multiplies it by g, giving 0.375.
    EXPECT_EQ (out[0].lane0(), -0.5f);
    EXPECT_EQ (out[3].lane0(), 0.75f);
    EXPECT_EQ (out[6].lane0(), 0.375f);

    for (int lane = 0; lane < 4; ++lane)
    {
        double energy = 0.0;
        for (const auto& v : out)
            energy += (double) v.lane (lane) * v.lane (lane);
        // For g = 0.5 the squares add up to 0.25 + 0.5625 / (1 - 0.25) = 1. The 4000 calls give
        // the slowest tail, 0.707 per 3 frames, time to fade out.
        EXPECT_NEAR (energy, 1.0, 1.0e-6) << "lane " << lane;
    }
}

TEST (FXDelayLine, ResizingClearsAndLowersTheDelay)
{
    FXDelayLine line;
    line.setSize (100);
    line.setDelay (SimdFloat4 (50.0f));

    // Twice the length, so every frame of the ring holds 1 and anything left after resizing would
    // be heard.
    for (int n = 0; n < 200; ++n)
        line.process (SimdFloat4 (1.0f), 0.0f);

    line.setSize (100); // same size: cleared in place
    EXPECT_TRUE (line.hasBuffer());
    EXPECT_EQ (line.getDelay().lane0(), 50.0f);
    for (int n = 0; n < 100; ++n)
        ASSERT_EQ (line.process (SimdFloat4(), 0.0f).lane0(), 0.0f);

    line.setSize (20);
    EXPECT_EQ (line.getLength(), 20);
    // Shrinking pulls a delay that no longer fits down to the length minus one, here 19, although
    // setDelay() itself accepts the full length.
    EXPECT_EQ (line.getDelay().lane0(), 19.0f);
}

TEST (FXDelayLine, DelaysAreHeldToTheRingAndOverflowIsReportedOnce)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    FXDelayLine line;
    line.setSize (8);

    // The audio path only marks the line as due; it is printed later, once,
    // off the audio thread.
    Diagnostics::printPending();
    testing::internal::CaptureStdout();
    // A thousand overflowing calls set the same flag again and again, which is why a single line
    // is printed later.
    for (int n = 0; n < 1000; ++n)
        line.setDelay (SimdFloat4 (9.0f, 1.0e9f, -5.0f, nan));
    const std::string printedByAudio = testing::internal::GetCapturedStdout();
    EXPECT_EQ (printedByAudio, "");
    EXPECT_NE (Diagnostics::pending() & Diagnostics::unitDelayLineOverflow, 0u);

    testing::internal::CaptureStdout();
    Diagnostics::printPending();
    // The second call must print nothing: printing a warning also takes it off the pending list.
    Diagnostics::printPending();
    EXPECT_EQ (testing::internal::GetCapturedStdout(), "Warning! Delay line overflow\n");

    const auto d = line.getDelay();
    // Delays over the length stop at 8, and negative ones and NaN become 0.
    EXPECT_EQ (d.lane0(), 8.0f);
    EXPECT_EQ (d.lane1(), 8.0f);
    EXPECT_EQ (d.lane2(), 0.0f);
    EXPECT_EQ (d.lane3(), 0.0f);

    // A delay of exactly the length reads the frame written `length` calls ago.
    line.clear();
    const auto out = impulseResponse (30, [&] (SimdFloat4 x) { return line.process (x, 0.0f); });
    EXPECT_EQ (nonZero (out, 0), (Taps { { 8, 1.0f } }));
    // Delay 0 behaves like delay 8 here, because in a ring of 8 both point to the frame about to
    // be overwritten.
    EXPECT_EQ (nonZero (out, 2), (Taps { { 8, 1.0f } }));
}

TEST (FXDelayLine, ALineWithoutBufferIsSilent)
{
    FXDelayLine line;
    // Setting delay and feedback before setSize() must be harmless, and each way of processing
    // then returns 0, even with feedback.
    line.setDelay (SimdFloat4 (3.0f));
    line.setFeedback (SimdFloat4 (0.5f));

    for (int n = 0; n < 10; ++n)
    {
        EXPECT_EQ (line.process (SimdFloat4 (1.0f), 0.9f).lane0(), 0.0f);
        EXPECT_EQ (line.processWithFeedback (SimdFloat4 (1.0f)).lane1(), 0.0f);
        EXPECT_EQ (line.processAllPass (SimdFloat4 (1.0f)).lane2(), 0.0f);
    }

    line.clear();
    // clear() must cope with the absent buffer and not allocate one.
    EXPECT_FALSE (line.hasBuffer());
}
