/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    Compressor: static gain law, attack and release times measured on audio,
    the fade-in after a slot swap, parameter texts and robustness.

    The probe is a full-scale alternating signal (+a, -a, +a, ...): it sits at
    the Nyquist frequency, where the detector's 80 Hz high-pass has unity gain,
    so the detector sees exactly the probe's level.
*/

#include "UnitParameterChecks.h"

#include <fx/FXCatalog.h>
#include <fx/FXUCompressor.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
    constexpr float rate = 44100.0f;

    std::unique_ptr<FXUnit> makeCompressor (float sustain, float output, float type)
    {
        std::unique_ptr<FXUnit> unit (createFXUnit (fxCompressor));
        unit->initialise();
        unit->setSampleRate (rate);
        unit->setParameter (FXUCompressor::sustainIndex, sustain);
        unit->setParameter (FXUCompressor::outputIndex, output);
        unit->setParameter (FXUCompressor::typeIndex, type);
        unit->snapParameters();
        unit->reset();
        return unit;
    }

    /** Runs count frames of the alternating probe (left amplitude a, right b);
        returns the last output frame together with its input sign. */
    SimdFloat4 runAlternating (FXUnit& unit, float a, float b, int count, float& lastSign, int& phase)
    {
        SimdFloat4 frame;

        for (int n = 0; n < count; ++n, ++phase)
        {
            lastSign = (phase & 1) ? -1.0f : 1.0f;
            frame = SimdFloat4 (lastSign * a, lastSign * b, 0.0f, 0.0f);
            unit.process (&frame, 1);
        }

        return frame;
    }

    /** The compressor's static law: threshold -48 s dB, ratio 10, 2 dB knee,
        make-up 21.6 s dB, output gain 2u. Returns the net gain in dB. */
    double expectedGainDb (double levelDb, double sustain, double output)
    {
        const double threshold = -48.0 * sustain;
        const double slope = 0.1 - 1.0;
        double change = 0.00001;

        if (levelDb >= threshold + 1.0)
            change = (levelDb - threshold) * slope;
        else if (levelDb >= threshold - 1.0)
            change = (levelDb - threshold + 1.0) * (levelDb - threshold + 1.0) * slope / 4.0;

        return 21.6 * sustain - std::abs (change) + 20.0 * std::log10 (2.0 * output);
    }
}

TEST (FXUCompressor, StaticGainCurveOnAudio)
{
    struct Row { float sustain, output, levelDb; };
    const Row rows[] = {
        { 1.0f, 0.5f, 0.0f },     // 43.2 dB reduction, 21.6 dB make-up: -21.6 dB net
        { 1.0f, 0.5f, -24.0f },   // reduction equals make-up
        { 1.0f, 0.5f, -48.0f },   // at the threshold: inside the knee, -0.225 dB
        { 1.0f, 0.5f, -48.5f },   // lower half of the knee
        { 1.0f, 0.5f, -70.0f },   // below the knee: make-up only
        { 0.5f, 0.5f, -6.0f },
        { 0.0f, 0.5f, -6.0f },    // threshold 0 dB: unity below -1 dBFS
        { 0.0f, 1.0f, -20.0f },   // Output 1: +6 dB
        { 0.0f, 0.25f, -20.0f },  // Output 0.25: -6 dB
    };

    for (const auto& row : rows)
    {
        auto unit = makeCompressor (row.sustain, row.output, 0.0f);
        const float a = std::pow (10.0f, row.levelDb / 20.0f);
        const float b = a * 0.1f; // the right channel 20 dB lower, compressed on its own
        float sign = 0.0f;
        int phase = 0;
        const SimdFloat4 y = runAlternating (*unit, a, b, (int) rate, sign, phase);

        const double gainLeftDb = 20.0 * std::log10 (y.lane0() * sign / a);
        const double gainRightDb = 20.0 * std::log10 (y.lane1() * sign / b);

        EXPECT_NEAR (gainLeftDb, expectedGainDb (row.levelDb, row.sustain, row.output), 0.01)
            << "sustain " << row.sustain << " level " << row.levelDb;
        EXPECT_NEAR (gainRightDb, expectedGainDb (row.levelDb - 20.0, row.sustain, row.output), 0.01)
            << "sustain " << row.sustain << " level " << row.levelDb - 20.0;
        EXPECT_EQ (y.lane2(), 0.0f);
        EXPECT_EQ (y.lane3(), 0.0f);
    }
}

TEST (FXUCompressor, FullScaleAlternatingInputSettlesAtMinus21Point6Decibels)
{
    auto unit = makeCompressor (1.0f, 0.5f, 0.0f);
    float sign = 0.0f;
    int phase = 0;
    const SimdFloat4 y = runAlternating (*unit, 1.0f, 1.0f, (int) rate, sign, phase);

    EXPECT_NEAR (y.lane0() * sign, 0.0832, 0.0001);
    EXPECT_NEAR (y.lane1() * sign, 0.0832, 0.0001);
}

TEST (FXUCompressor, AttackAndReleaseTimesFollowType)
{
    // The smoothed quantity is the square of the reduction in dB; it moves by
    // 1 - 1/e of its way in one time constant.
    struct Row { float type; double attackSeconds, releaseSeconds; int state; };
    const Row rows[] = {
        { 0.0f, 0.001, 0.05, FXUCompressor::typeFast },
        { 0.49f, 0.001, 0.05, FXUCompressor::typeFast },
        { 0.5f, 0.02, 0.2, FXUCompressor::typeSlow },
        { 1.0f, 0.02, 0.2, FXUCompressor::typeSlow },
    };

    const float quiet = 0.001f; // -60 dB: below the knee, no reduction
    const float loud = 1.0f;    // 0 dB: 43.2 dB of reduction
    const double fullReduction = 43.2;

    for (const auto& row : rows)
    {
        auto unit = makeCompressor (1.0f, 0.5f, row.type);
        EXPECT_EQ ((int) unit->toDisplayValue (FXUCompressor::typeIndex, row.type), row.state);

        float sign = 0.0f;
        int phase = 0;
        runAlternating (*unit, quiet, quiet, (int) rate, sign, phase);

        auto reductionDb = [] (const SimdFloat4& y, float s, float a) { return 21.6 - 20.0 * std::log10 (y.lane0() * s / a); };

        int attackFrames = -1;
        for (int n = 1; n <= (int) rate && attackFrames < 0; ++n)
        {
            const SimdFloat4 y = runAlternating (*unit, loud, loud, 1, sign, phase);
            const double r = reductionDb (y, sign, loud);
            if (r * r >= (1.0 - std::exp (-1.0)) * fullReduction * fullReduction)
                attackFrames = n;
        }

        runAlternating (*unit, loud, loud, 2 * (int) rate, sign, phase);

        int releaseFrames = -1;
        for (int n = 1; n <= 2 * (int) rate && releaseFrames < 0; ++n)
        {
            const SimdFloat4 y = runAlternating (*unit, quiet, quiet, 1, sign, phase);
            const double r = reductionDb (y, sign, quiet);
            if (r * r <= std::exp (-1.0) * fullReduction * fullReduction)
                releaseFrames = n;
        }

        EXPECT_NEAR (attackFrames, row.attackSeconds * rate, 0.02 * row.attackSeconds * rate + 1.0) << "type " << row.type;
        EXPECT_NEAR (releaseFrames, row.releaseSeconds * rate, 0.02 * row.releaseSeconds * rate + 1.0) << "type " << row.type;
    }

    // the state with the short times is the one called "FAST"
    EXPECT_STREQ (FXUCompressor::getTypeStateName (FXUCompressor::typeFast), "FAST");
    EXPECT_STREQ (FXUCompressor::getTypeStateName (FXUCompressor::typeSlow), "SLOW");
    EXPECT_STREQ (FXUCompressor::getTypeStateName (2), "");
    EXPECT_STREQ (FXUCompressor::getTypeStateName (-1), "");
}

TEST (FXUCompressor, FadeInCrossesFromDryToProcessedOver2048Frames)
{
    auto faded = makeCompressor (1.0f, 0.5f, 0.0f);
    auto plain = makeCompressor (1.0f, 0.5f, 0.0f);
    faded->startFadeIn();

    for (int n = 0; n < 3000; ++n)
    {
        const float x = 0.8f * std::sin (0.05f * (float) n);
        SimdFloat4 a (x, -x, 0.0f, 0.0f), b = a;
        faded->process (&a, 1);
        plain->process (&b, 1);

        const float e = n < 2047 ? (float) (n + 1) / 2048.0f : 1.0f;
        EXPECT_NEAR (a.lane0(), e * b.lane0() + (1.0f - e) * x, 1.0e-5f) << n;
        EXPECT_NEAR (a.lane1(), e * b.lane1() - (1.0f - e) * x, 1.0e-5f) << n;

        if (n >= 2047)
        {
            EXPECT_EQ (a.lane0(), b.lane0()) << n;
        }
    }
}

TEST (FXUCompressor, OutputZeroSilencesAndRampsOver256Frames)
{
    auto unit = makeCompressor (0.0f, 0.5f, 0.0f);
    unit->setParameter (FXUCompressor::outputIndex, 0.0f);

    float sign = 0.0f;
    int phase = 0;
    const SimdFloat4 during = runAlternating (*unit, 0.1f, 0.1f, 128, sign, phase);
    EXPECT_NEAR (during.lane0() * sign, 0.05f, 0.001f); // half way down the ramp

    const SimdFloat4 after = runAlternating (*unit, 0.1f, 0.1f, 128, sign, phase);
    EXPECT_EQ (after.lane0(), 0.0f);
    EXPECT_FLOAT_EQ (unit->toDisplayValue (FXUCompressor::outputIndex, 0.0f), -100.0f);
    EXPECT_FLOAT_EQ (unit->toDisplayValue (FXUCompressor::outputIndex, 0.000004f), -100.0f);
    EXPECT_NEAR (unit->toDisplayValue (FXUCompressor::outputIndex, 0.5f), 0.0f, 1.0e-6f);
    EXPECT_NEAR (unit->toDisplayValue (FXUCompressor::outputIndex, 1.0f), 6.0206f, 1.0e-4f);
}

TEST (FXUCompressor, ParameterTablesAreBoundsChecked)
{
    FXUCompressor unit;
    unit.initialise();

    EXPECT_STREQ (unit.getParameterName (0), "Sustain");
    EXPECT_STREQ (unit.getParameterName (1), "Output");
    EXPECT_STREQ (unit.getParameterName (2), "Type");
    EXPECT_STREQ (unit.getParameterLabel (0), "%");
    EXPECT_STREQ (unit.getParameterLabel (1), "dB");
    EXPECT_STREQ (unit.getParameterLabel (2), "");
    EXPECT_EQ (unit.getParameterKind (2), 2);
    EXPECT_EQ (unit.getParameterKind (0), 0);
    EXPECT_FLOAT_EQ (unit.toDisplayValue (0, 0.25f), 25.0f);

    for (int index : { -1, 3, 6, 1000 })
    {
        expectNoParameterAt (unit, index);
        EXPECT_EQ (unit.toDisplayValue (index, 0.7f), 0.0f);
        unit.setParameter (index, 0.7f); // ignored
    }

    EXPECT_EQ (unit.getDefaultValue (0), 0.0f);
    EXPECT_EQ (unit.getDefaultValue (1), 0.5f);
    EXPECT_EQ (unit.getDefaultValue (2), 0.0f);
    EXPECT_EQ (unit.getParameter (1), 0.5f);
}

TEST (FXUCompressor, UntrustedValuesKeepTheOutputFinite)
{
    auto unit = makeCompressor (0.5f, 0.5f, 0.0f);
    const float values[] = { std::nanf (""), INFINITY, -INFINITY, 1.0e30f, -5.0f };

    for (float v : values)
        for (int i = 0; i < 3; ++i)
        {
            unit->setParameter (i, v);
            EXPECT_TRUE (std::isfinite (unit->getParameter (i)));
        }

    for (int n = 0; n < 4096; ++n)
    {
        SimdFloat4 frame ((n & 1) ? -1.0f : 1.0f, 0.3f, 0.0f, 0.0f);
        unit->process (&frame, 1);
        ASSERT_TRUE (std::isfinite (frame.lane0()) && std::isfinite (frame.lane1())) << n;
        ASSERT_LE (std::abs (frame.lane0()), 2.0f * 12.1f);
    }

    SimdFloat4 untouched (0.25f, -0.5f, 0.0f, 0.0f);
    unit->process (&untouched, 0);
    EXPECT_EQ (untouched.lane0(), 0.25f);
    EXPECT_EQ (untouched.lane1(), -0.5f);
}
