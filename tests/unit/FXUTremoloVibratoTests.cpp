/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "ModulationUnitsTestRig.h"

#include <fx/FXUTremolo.h>

#include <gtest/gtest.h>

namespace
{
    constexpr double pi = 3.14159265358979323846;

    /** The duty-shaped sine per frame: float phase accumulators in cycles,
        the right lane 0.5 * offset cycles ahead, s = sin (2 pi phase^k). */
    struct DutySineModel
    {
        // The increment is in cycles per frame. Both fields are float so that the phase rounds and
        // drifts in single precision over long runs.
        float increment, offset;
        // Exponent that bends the phase. With 1 the sine is plain; with 2 the phase reaches its
        // half point at 0.707, so the positive half fills about 71 % of the cycle.
        double k;

        // The phases start at 0 on each call, so the result lines up with a unit that has just
        // been settled. Both advance before the sine is taken, so frame 0 is already one increment
        // into the cycle.
        std::vector<std::pair<double, double>> values (size_t frames) const
        {
            std::vector<std::pair<double, double>> v (frames);
            float left = 0.0f, right = 0.0f;

            for (size_t n = 0; n < frames; ++n)
            {
                // Derived anew from the left phase in each frame, before either advances, so the
                // right lane gathers no rounding error of its own and the distance between the
                // lanes cannot drift.
                right = 0.5f * offset + left;
                left += increment;
                right += increment;
                // One subtraction is enough: the left phase is at most 1 before the step and the
                // right at most half a cycle ahead. A left phase of 0.8 with offset 1 puts the
                // right at 1.3, which wraps to 0.3.
                if (left > 1.0f) left -= 1.0f;
                if (right > 1.0f) right -= 1.0f;
                v[n] = { std::sin (2.0 * pi * std::pow ((double) left, k)), std::sin (2.0 * pi * std::pow ((double) right, k)) };
            }

            return v;
        }
    };
}

//==============================================================================
TEST (FXUTremolo, GainLawOnDcWithTempoSyncedRates)
{
    // Frequency values pick divisions over the full range: 0.6 is "4th ", 0.3 "16th ",
    // 1.0 "1 bar ." (factor 1/6).
    struct Row { double rate, bpm; float frequency, depth, duty, phase; double hz; };
    // The expected rate is bpm / 60 times the factor of the division, 1 for "4th " and 4 for "16th
    // ", then held to 0.5 to 10 Hz. So 90 bpm gives 1.5 Hz on quarters and 150 bpm gives 2.5 * 4 =
    // 10 Hz on sixteenths.
    const Row rows[] = {
        { 44100.0, 120.0, 0.6f, 1.0f, 0.5f, 0.0f, 2.0 },
        { 48000.0, 90.0, 0.6f, 0.7f, 0.0f, 1.0f, 1.5 },
        { 96000.0, 120.0, 0.3f, 0.5f, 1.0f, 0.5f, 8.0 },
        { 192000.0, 150.0, 0.3f, 1.0f, 0.3f, 0.25f, 10.0 },
        { 44100.0, 160.0, 0.3f, 1.0f, 0.5f, 0.0f, 10.0 },  // 10.67 Hz held to 10 Hz
        { 48000.0, 120.0, 1.0f, 0.8f, 0.5f, 0.0f, 0.5 },   // 1/3 Hz raised to 0.5 Hz
        { 44100.0, 0.0, 0.6f, 0.8f, 0.5f, 0.0f, 0.5 },     // no tempo: 0.5 Hz
        { 96000.0, 120.0, 0.6f, 0.0f, 0.5f, 0.3f, 2.0 },   // Depth 0 passes
    };

    for (const auto& row : rows)
    {
        UnitRig rig (fxTremolo, row.rate);
        // The tempo is set before settling because the rate is checked below before a single test
        // frame has run.
        rig.transport.bpm = row.bpm;
        rig.values = { row.depth, row.frequency, row.duty, row.phase, 1.0f, 0.0f };
        rig.settle();

        auto* tremolo = static_cast<FXUTremolo*> (rig.unit());
        EXPECT_TRUE (tremolo->isParameterTempoSynced (1));
        EXPECT_FLOAT_EQ (tremolo->getFrequencyHz(), (float) row.hz);
        // With Sync on, the parameter reads back as the position of the resulting rate in the free
        // range, not as the value that picked the division: 0.6 at 120 bpm gives 2 Hz and reads (2
        // - 0.5) / 9.5 = 0.158.
        EXPECT_FLOAT_EQ (tremolo->getParameter (1), ((float) row.hz - 0.5f) / 9.5f);

        // Covers at least two full cycles, so both extremes of the gain occur: 4 s at 0.5 Hz,
        // while at 8 Hz the minimum of 1.2 s applies.
        const size_t frames = (size_t) (row.rate * std::max (1.2, 2.0 / row.hz));
        const auto out = rig.run (constantSignal (frames, 1.0f, 1.0f));

        // Duty 0 to 1 maps to exponents 0.3 to 2.0, with 1.15 in the middle.
        const DutySineModel model { (float) row.hz / (float) row.rate, row.phase, 1.7 * row.duty + 0.3 };
        const auto s = model.values (frames);

        double lowest = 1.0, highest = 0.0;

        for (size_t n = 0; n < frames; ++n)
        {
            // The input is a constant 1, so the output is the gain itself. It falls to 1 - depth
            // at the top of the sine and returns to 1 at the bottom; Depth 0.7 moves between 0.3
            // and 1.
            const double left = 1.0 - row.depth * (0.5 * s[n].first + 0.5);
            const double right = 1.0 - row.depth * (0.5 * s[n].second + 0.5);
            ASSERT_NEAR (out[n].lane0(), left, 2.0e-5) << "rate " << row.rate << " bpm " << row.bpm << " frame " << n;
            ASSERT_NEAR (out[n].lane1(), right, 2.0e-5) << "rate " << row.rate << " bpm " << row.bpm << " frame " << n;
            lowest = std::min (lowest, (double) out[n].lane0());
            highest = std::max (highest, (double) out[n].lane0());
        }

        // Checks the reach of the gain without the model. The tolerance is wider than above
        // because a frame need not land exactly on a peak.
        EXPECT_NEAR (lowest, 1.0 - row.depth, 1.0e-4);
        EXPECT_NEAR (highest, 1.0, 1.0e-4);
    }
}

TEST (FXUTremolo, FreeRateAndDisplay)
{
    UnitRig rig (fxTremolo, 44100.0);
    // Sync is 0 here, so Frequency 1 means the top of the free range, 10 Hz, and no longer picks a
    // division.
    rig.values = { 1.0f, 1.0f, 0.5f, 0.0f, 0.0f, 0.0f };
    rig.settle();
    EXPECT_FALSE (rig.unit()->isParameterTempoSynced (1));
    EXPECT_FLOAT_EQ (static_cast<FXUTremolo*> (rig.unit())->getFrequencyHz(), 10.0f);

    const auto out = rig.run (constantSignal (44100, 1.0f, 1.0f));
    const DutySineModel model { 10.0f / 44100.0f, 0.0f, 1.15 };
    const auto s = model.values (out.size());
    // With Depth 1 the gain law shortens to 0.5 - 0.5 s.
    for (size_t n = 0; n < out.size(); ++n)
        ASSERT_NEAR (out[n].lane0(), 0.5 - 0.5 * s[n].first, 2.0e-5) << n;

    auto* unit = rig.unit();
    EXPECT_FLOAT_EQ (unit->toDisplayValue (1, 0.0f), 0.5f);
    EXPECT_FLOAT_EQ (unit->toDisplayValue (1, 1.0f), 10.0f);
    EXPECT_FLOAT_EQ (unit->toDisplayValue (2, 0.0f), -100.0f);
    // Phase 1 puts the right lane half a cycle ahead, hence 180 degrees and not 360.
    EXPECT_FLOAT_EQ (unit->toDisplayValue (3, 1.0f), 180.0f);
    EXPECT_STREQ (unit->getParameterLabel (3), "deg");
    EXPECT_STREQ (unit->getParameterLabel (4), "");
    EXPECT_STREQ (unit->getParameterName (4), "Sync");
    EXPECT_EQ (unit->getMinSyncDivision(), 0.0);
    EXPECT_EQ (unit->getMaxSyncDivision(), 16.0);
    EXPECT_EQ (unit->getDefaultValue (1), 0.4f);
}

//==============================================================================
TEST (FXUVibrato, DelaySweepReadOffARampAtEveryRate)
{
    struct Row { double rate; float amount, frequency, duty, phase; };
    // The last row has Amount 0, where the sweep vanishes and a constant delay of one frame
    // remains.
    const Row rows[] = {
        { 44100.0, 1.0f, 0.4f, 0.5f, 0.0f }, { 48000.0, 0.6f, 1.0f, 0.0f, 1.0f },
        { 96000.0, 1.0f, 0.2f, 1.0f, 0.5f }, { 192000.0, 1.0f, 1.0f, 0.5f, 0.75f },
        { 44100.0, 0.0f, 0.7f, 0.5f, 0.5f },
    };

    for (const auto& row : rows)
    {
        UnitRig rig (fxVibrato, row.rate);
        rig.values = { row.amount, row.frequency, row.duty, row.phase, 0.0f, 0.0f };
        rig.settle();

        const size_t frames = (size_t) (row.rate * 0.4);
        const auto out = rig.run (rampSignal (frames));

        // Frequency runs linearly from 0.5 to 10 Hz, so 0.4 gives 4.3 Hz.
        const float hz = 9.5f * row.frequency + 0.5f;
        // Duty has a narrower range here than in the tremolo: exponents 0.5 to 2.0, with 1.25 in
        // the middle.
        const DutySineModel model { hz / (float) row.rate, row.phase, 1.5 * row.duty + 0.5 };
        const auto s = model.values (frames);
        // Full Amount sweeps over 2 ms: 88.2 frames at 44.1 kHz and 384 at 192 kHz.
        const double sweep = row.amount * row.rate * 0.002;

        // The longest delay is 385 frames, so from frame 1000 on the unit reads nothing but ramp
        // values.
        for (size_t n = 1000; n < frames; ++n)
        {
            // Index minus output is the delay, fractions included, and runs from 1 to 1 + sweep
            // frames. The tolerance has to allow for float spacing: at 192 kHz the ramp passes
            // 65536, where neighbouring floats are 1/128 apart.
            ASSERT_NEAR ((double) n - out[n].lane0(), 1.0 + sweep * (0.5 * s[n].first + 0.5), 0.01) << "rate " << row.rate << " frame " << n;
            ASSERT_NEAR ((double) n - out[n].lane1(), 1.0 + sweep * (0.5 * s[n].second + 0.5), 0.01) << "rate " << row.rate << " frame " << n;
        }
    }
}

TEST (FXUVibrato, NamesAndDisplay)
{
    std::unique_ptr<FXUnit> unit (createFXUnit (fxVibrato));
    unit->initialise();

    const char* names[] = { "Amount", "Frequency", "Duty", "Phase" };
    const char* labels[] = { "%", "Hz", "%", "deg" };
    const float defaults[] = { 0.25f, 0.4f, 0.5f, 0.0f };

    for (int i = 0; i < 4; ++i)
    {
        EXPECT_STREQ (unit->getParameterName (i), names[i]);
        EXPECT_STREQ (unit->getParameterLabel (i), labels[i]);
        EXPECT_EQ (unit->getDefaultValue (i), defaults[i]);
        EXPECT_EQ (unit->getParameter (i), defaults[i]);
    }

    // The vibrato's Frequency is a free rate, so index 1 must not report tempo sync as the
    // tremolo's does with Sync on.
    EXPECT_FALSE (unit->isParameterTempoSynced (1));
    EXPECT_FLOAT_EQ (unit->toDisplayValue (3, 0.5f), 90.0f);
    EXPECT_FLOAT_EQ (unit->toDisplayValue (2, 1.0f), 100.0f);
    EXPECT_FLOAT_EQ (unit->toDisplayValue (0, 0.25f), 25.0f);
}
