/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "ModulationUnitsTestRig.h"

#include <fx/FXUDelay.h>

#include <gtest/gtest.h>

namespace
{
    enum { timeIndex = 0, feedback = 1, hp = 2, lp = 3, syncIndex = 4, mix = 5 };

    /** A Delay at `rate` with only the wet signal out and no feedback. */
    UnitRig wetDelay (double rate, float timeValue)
    {
        UnitRig rig (fxDelay, rate);
        rig.values[timeIndex] = timeValue;
        rig.values[feedback] = 0.0f;
        rig.values[mix] = 1.0f;
        rig.settle();
        return rig;
    }

    FXUDelay& delayOf (UnitRig& rig) { return *static_cast<FXUDelay*> (rig.unit()); }

    /** Peak of |lane 0| over a range of frames. */
    float peak (const std::vector<SimdFloat4>& s, size_t from, size_t to)
    {
        float p = 0.0f;
        for (size_t i = from; i < to && i < s.size(); ++i)
            p = std::max (p, std::abs (s[i].lane0()));
        return p;
    }
}

TEST (FXUDelay, EchoComesAfterTheTimeInFramesAtEveryRate)
{
    for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        for (float t : { 0.0f, 1.0f })
        {
            auto rig = wetDelay (rate, t);
            const long expected = t == 0.0f ? (long) (rate / 20.0) : (long) rate;
            const auto out = rig.run (impulseSignal ((size_t) expected + 100));

            // Frame 0 holds the dry impulse while the Mix ramp is still at its start.
            EXPECT_EQ (firstNonZero (out, 0, 1), expected) << "rate " << rate << " time " << t;
            EXPECT_EQ (firstNonZero (out, 1, 1), expected) << "rate " << rate << " time " << t;
            EXPECT_EQ (out[(size_t) expected].lane2(), 0.0f);
        }
    }
}

TEST (FXUDelay, FullFeedbackRepeatsEveryDelayPlusOneFramesAtNinetyPercent)
{
    // The feedback runs unfiltered, so with Feedback 1 the wet output is the
    // single echo's filtered response repeated every D + 1 frames at 0.9 times.
    auto single = wetDelay (44100.0, 0.0f);
    const auto h = single.run (impulseSignal (12000));

    auto rig = wetDelay (44100.0, 0.0f);
    rig.values[feedback] = 1.0f;
    rig.settle();
    const auto out = rig.run (impulseSignal (12000));

    const size_t spacing = 2205 + 1;

    for (size_t n = 1; n < out.size(); ++n)
    {
        double expected = 0.0;
        double gain = 1.0;

        for (size_t shift = 0; shift <= n; shift += spacing, gain *= (double) 0.9f)
            expected += gain * (double) h[n - shift].lane0();

        ASSERT_NEAR (out[n].lane0(), expected, 1.0e-5) << "frame " << n;
    }

    EXPECT_EQ (firstNonZero (out, 0, 1), 2205);
}

TEST (FXUDelay, SyncedTimeFollowsTheTempoAndIsClampedToTheLine)
{
    struct Row { double bpm; float division; long frames; };
    const Row rows[] = {
        { 120.0, 0.5f, 22050 },  // "4th ": half a second
        { 120.0, 0.0f, 5512 },   // "16th "
        { 120.0, 1.0f, 66150 },  // "1 bar ": 2 s, longer than the 1.5 s line
        { 0.0, 0.5f, 66150 },    // no tempo: an infinite period is the whole line
    };

    for (const auto& row : rows)
    {
        UnitRig rig (fxDelay, 44100.0);
        rig.transport.bpm = row.bpm;
        rig.values[timeIndex] = row.division;
        rig.values[syncIndex] = 1.0f;
        rig.values[feedback] = 0.0f;
        rig.values[mix] = 1.0f;
        rig.settle();

        EXPECT_EQ (delayOf (rig).getLineLength(), 66150);
        EXPECT_TRUE (rig.unit()->isParameterTempoSynced (timeIndex));
        const auto out = rig.run (impulseSignal ((size_t) row.frames + 50));
        EXPECT_EQ (firstNonZero (out, 0, 1), row.frames) << "bpm " << row.bpm << " division " << row.division;
    }
}

TEST (FXUDelay, TheBlockThatSwitchesSyncOnKeepsTheFreeTime)
{
    UnitRig rig (fxDelay, 44100.0);
    rig.values[timeIndex] = 0.0f;
    rig.values[syncIndex] = 1.0f;
    rig.transport.bpm = 120.0;
    rig.settle(); // synced "16th " at 120 BPM: 5512 frames

    // Sync off: the free 50 ms, then Sync on again at a new tempo. The synced
    // length held from before (5512) is stale in that first block.
    rig.values[syncIndex] = 0.0f;
    rig.settle();
    EXPECT_EQ (delayOf (rig).getCurrentDelayFrames(), 2205.0f);

    rig.transport.bpm = 60.0;
    rig.values[syncIndex] = 1.0f;
    auto silence = constantSignal (512, 0.0f, 0.0f);
    rig.runBlock (silence.data(), 512);
    EXPECT_EQ (delayOf (rig).getCurrentDelayFrames(), 2205.0f);

    // From the next block on it glides towards the new synced 11025 frames.
    float last = 2205.0f;
    for (int block = 0; block < 200; ++block)
    {
        rig.runBlock (silence.data(), 512);
        const float d = delayOf (rig).getCurrentDelayFrames();
        ASSERT_GE (d, last);
        ASSERT_LE (d, 11025.0f);
        last = d;
    }
    EXPECT_NEAR (last, 11025.0f, 0.1f);
}

TEST (FXUDelay, TimeChangesGlideWithoutOvershoot)
{
    auto rig = wetDelay (44100.0, 0.0f);
    rig.values[timeIndex] = 1.0f;

    auto silence = constantSignal (256, 0.0f, 0.0f);
    float remaining = 44100.0f - 2205.0f;
    const double perFrame = 1.0 - 1.0 / 8820.0; // 0.2 s at 44100 Hz

    for (int block = 0; block < 100; ++block)
    {
        rig.runBlock (silence.data(), 256);
        const float d = delayOf (rig).getCurrentDelayFrames();
        ASSERT_LE (d, 44100.0f);
        const float expected = (float) ((44100.0 - 2205.0) * std::pow (perFrame, 256.0 * (block + 1)));
        EXPECT_NEAR (44100.0f - d, expected, 0.05f + 1.0e-4f * expected) << "block " << block;
        EXPECT_LT (44100.0f - d, remaining);
        remaining = 44100.0f - d;
    }

    // Some thirty time constants on, it has arrived exactly.
    for (int block = 0; block < 1000; ++block)
        rig.runBlock (silence.data(), 256);
    EXPECT_EQ (delayOf (rig).getCurrentDelayFrames(), 44100.0f);
}

TEST (FXUDelay, MixZeroPassesTheInputAndTheFiltersSitAtTheirCorners)
{
    UnitRig dry (fxDelay, 48000.0);
    dry.values[mix] = 0.0f;
    dry.settle();
    const auto input = sineSignal (4000, 440.0, 48000.0);
    const auto out = dry.run (input);
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ (out[i].lane0(), input[i].lane0()) << i;

    // LP 1 puts the low-pass (Q 1.2) at 10100 Hz, HP 0 the high-pass (Q 0.7) at 20 Hz:
    // a sine at either corner comes out at about its filter's Q.
    struct Row { double hz; float expectedGain; };
    for (const Row& row : { Row { 10100.0, 1.2f }, Row { 20.0, 0.7f } })
    {
        auto rig = wetDelay (44100.0, 0.0f);
        rig.values[lp] = 1.0f;
        rig.values[hp] = 0.0f;
        rig.settle();
        const auto wet = rig.run (sineSignal (44100, row.hz, 44100.0, 0.25f));
        EXPECT_NEAR (peak (wet, 22050, 44100) / 0.25f, row.expectedGain, 0.02f) << row.hz << " Hz";
    }
}

TEST (FXUDelay, ValuesNamesAndDisplay)
{
    FXUDelay unit;
    unit.initialise();

    const float defaults[] = { 0.05f, 0.2f, 0.0f, 0.35f, 0.0f, 0.3f };
    const char* names[] = { "Time", "Feedback", "HP", "LP", "Sync", "Mix" };
    const char* labels[] = { "ms", "%", "Hz", "Hz", "%", "%" };

    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ (unit.getDefaultValue (i), defaults[i]);
        EXPECT_EQ (unit.getParameter (i), defaults[i]);
        EXPECT_STREQ (unit.getParameterName (i), names[i]);
        EXPECT_STREQ (unit.getParameterLabel (i), labels[i]);
    }

    EXPECT_EQ (unit.toDisplayValue (0, 0.0f), 50.0f);
    EXPECT_EQ (unit.toDisplayValue (0, 1.0f), 1000.0f);
    EXPECT_EQ (unit.toDisplayValue (2, 1.0f), 5020.0f);
    EXPECT_EQ (unit.toDisplayValue (3, 0.0f), 100.0f);
    EXPECT_EQ (unit.toDisplayValue (4, 0.49f), 0.0f);
    EXPECT_EQ (unit.toDisplayValue (4, 0.5f), 1.0f);

    unit.setParameter (4, 0.5f);
    EXPECT_EQ (unit.getParameter (4), 1.0f);
    EXPECT_EQ (unit.getMinSyncDivision(), 0.25);
    EXPECT_EQ (unit.getMaxSyncDivision(), 4.0);
}
