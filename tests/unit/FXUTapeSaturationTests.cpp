/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    Tape saturation: the saturation curve measured on sine probes, the gain
    laws of Input and Output, the dry path at Mix 0 and the tone filters after
    a sample-rate change.
*/

#include "UnitParameterChecks.h"

#include <fx/BandSplitter.h>
#include <fx/FXCatalog.h>
#include <fx/FXUTapeSaturation.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
    constexpr double rate = 44100.0;
    constexpr double twoPi = 6.283185307179586;

    std::unique_ptr<FXUnit> makeTape()
    {
        std::unique_ptr<FXUnit> unit (createFXUnit (fxTapeSaturation));
        unit->initialise();
        unit->setSampleRate ((float) rate);
        unit->snapParameters();
        return unit;
    }

    /** Lets every parameter ramp arrive, then clears the signal state. */
    void settleRamps (FXUnit& unit)
    {
        for (int n = 0; n < 300; ++n)
        {
            SimdFloat4 silence;
            unit.process (&silence, 1);
        }

        unit.reset();
    }

    /** Amplitude of the f Hz component of the left output over whole seconds,
        after half a second of settling. */
    double fundamentalAmplitude (FXUnit& unit, double f, double a)
    {
        const int settle = (int) rate / 2;
        double re = 0.0, im = 0.0;

        for (int n = 0; n < settle + (int) rate; ++n)
        {
            const double phase = twoPi * f * (double) n / rate;
            SimdFloat4 frame ((float) (a * std::sin (phase)), 0.0f, 0.0f, 0.0f);
            unit.process (&frame, 1);

            if (n >= settle)
            {
                re += frame.lane0() * std::cos (phase);
                im += frame.lane0() * std::sin (phase);
            }
        }

        return 2.0 * std::sqrt (re * re + im * im) / rate;
    }

    /** Fundamental of one cycle of the bass band's curve (ratio 2.98, threshold
        -13.2 dB, knee 30 dB) driven by a sine of peak j, relative to j. */
    double modelledBassCompression (double j)
    {
        const int points = 8192;
        const double slope = 1.0 / 2.98 - 1.0, threshold = -13.200001, halfKnee = 15.0;
        double sum = 0.0;

        for (int k = 0; k < points; ++k)
        {
            const double s = std::sin (twoPi * (k + 0.5) / points);
            const double level = 20.0 * std::log10 (std::max (std::abs (j * s), 1.0e-5));
            double change = 0.00001;

            if (level >= threshold + halfKnee)
                change = slope * (level - threshold);
            else if (level >= threshold - halfKnee)
                change = slope * (level - threshold + halfKnee) * (level - threshold + halfKnee) / 60.0;

            sum += j * s * std::pow (10.0, change / 20.0) * s;
        }

        return 2.0 * sum / points / j;
    }
}

TEST (FXUTapeSaturation, BassBandFollowsItsSaturationCurve)
{
    // A 50 Hz probe sits wholly in the bass band. Its fundamental, taken
    // relative to the small-signal gain, follows the bass curve applied to the
    // driven band: pre-gain 1.5135610 times the default drive 5.2, times the
    // band's crossover gain at 50 Hz.
    const double f = 50.0;
    const double bandGain = 1.0 / (1.0 + std::pow (f / 419.6, 4.0));
    const double drive = 1.5135610 * 5.2 * std::exp ((72.0 * 0.66666698 - 48.0) * 0.115129255) * bandGain;

    auto unit = makeTape();
    const double small = 0.0005;
    const double smallSignalGain = fundamentalAmplitude (*unit, f, small) / small;

    for (double a : { 0.003, 0.01, 0.03, 0.1, 0.3, 1.0 })
    {
        unit->reset();
        const double measuredDb = 20.0 * std::log10 (fundamentalAmplitude (*unit, f, a) / a / smallSignalGain);
        const double modelDb = 20.0 * std::log10 (modelledBassCompression (a * drive) / modelledBassCompression (small * drive));
        EXPECT_NEAR (measuredDb, modelDb, 0.05) << "amplitude " << a;
    }

    // a full-scale probe is squeezed by well over 10 dB
    unit->reset();
    EXPECT_LT (20.0 * std::log10 (fundamentalAmplitude (*unit, f, 1.0) / smallSignalGain), -10.0);
}

TEST (FXUTapeSaturation, InputAndOutputGainLaws)
{
    // Small signals stay below every knee, where the unit is linear: Input and
    // Output then scale the wet signal by 72 x - 48 dB.
    struct Row { int index; float value; double expectedDb; };
    const Row rows[] = {
        { FXUTapeSaturation::inputIndex, 1.0f, 24.0 },
        { FXUTapeSaturation::inputIndex, 0.0f, -48.0 },
        { FXUTapeSaturation::outputIndex, 1.0f, 24.0 },
        { FXUTapeSaturation::outputIndex, 0.0f, -48.0 },
    };

    const double f = 1000.0, a = 0.0001;
    auto reference = makeTape();
    const double referenceAmplitude = fundamentalAmplitude (*reference, f, a);

    for (const auto& row : rows)
    {
        auto unit = makeTape();
        unit->setParameter (row.index, row.value);
        settleRamps (*unit);
        const double db = 20.0 * std::log10 (fundamentalAmplitude (*unit, f, a) / referenceAmplitude);
        EXPECT_NEAR (db, row.expectedDb, 0.01)
            << "parameter " << row.index << " at " << row.value;
        EXPECT_NEAR (unit->toDisplayValue (row.index, row.value), row.expectedDb, 0.001);
    }
}

TEST (FXUTapeSaturation, MixZeroGivesTheBandSumDelayedByThreeFrames)
{
    auto unit = makeTape();
    unit->setParameter (FXUTapeSaturation::mixIndex, 0.0f);
    unit->setParameter (FXUTapeSaturation::outputIndex, 1.0f); // no effect on the dry path
    settleRamps (*unit);

    MultibandSplitter splitter;
    splitter.prepare ((float) rate, 419.6f, 1818.2001f, 5015.0f);
    std::vector<SimdFloat4> expected (3);

    for (int n = 0; n < 2000; ++n)
    {
        const float x = 0.9f * std::sin (0.031f * (float) n) + 0.3f * std::sin (0.77f * (float) n);
        const SimdFloat4 input (x, -0.5f * x, 0.0f, 0.0f);

        SimdFloat4 bands[4], left, right;
        splitter.splitFrame (input, bands);
        MultibandSplitter::bandsOfChannels (bands, left, right);
        expected.push_back (MultibandSplitter::sumBandsOfChannels (left, right));

        SimdFloat4 frame = input;
        unit->process (&frame, 1);

        ASSERT_EQ (frame.lane0(), expected[(size_t) n].lane0()) << n;
        ASSERT_EQ (frame.lane1(), expected[(size_t) n].lane1()) << n;
        ASSERT_EQ (frame.lane2(), 0.0f);
        ASSERT_EQ (frame.lane3(), 0.0f);
    }
}

TEST (FXUTapeSaturation, ToneFiltersFollowTheLastQualityAfterARateChange)
{
    // Quality ramped to 1 at 44.1 kHz, then the rate changes ...
    auto moved = makeTape();
    moved->setParameter (FXUTapeSaturation::qualityIndex, 1.0f);
    settleRamps (*moved);
    moved->setSampleRate (48000.0f);
    moved->reset();

    // ... sounds like a unit that ramped to Quality 1 at 48 kHz.
    auto fresh = makeTape();
    fresh->setSampleRate (48000.0f);
    fresh->setParameter (FXUTapeSaturation::qualityIndex, 1.0f);
    settleRamps (*fresh);

    for (int n = 0; n < 2000; ++n)
    {
        const float x = 0.7f * std::sin (0.9f * (float) n);
        SimdFloat4 a (x, x, 0.0f, 0.0f), b = a;
        moved->process (&a, 1);
        fresh->process (&b, 1);
        ASSERT_EQ (a.lane0(), b.lane0()) << n;
    }
}

TEST (FXUTapeSaturation, SilenceStaysSilentAndUntrustedValuesStayFinite)
{
    auto unit = makeTape();

    for (int n = 0; n < 1000; ++n)
    {
        SimdFloat4 frame;
        unit->process (&frame, 1);
        ASSERT_EQ (frame.lane0(), 0.0f);
        ASSERT_EQ (frame.lane1(), 0.0f);
    }

    for (float v : { std::nanf (""), INFINITY, -INFINITY, 1.0e30f, -3.0f })
        for (int i = 0; i < FXUTapeSaturation::numParameters; ++i)
        {
            unit->setParameter (i, v);
            EXPECT_TRUE (unit->getParameter (i) >= 0.0f && unit->getParameter (i) <= 1.0f);
        }

    for (int n = 0; n < 4096; ++n)
    {
        SimdFloat4 frame ((n & 1) ? -1.0f : 1.0f, 0.5f, 0.0f, 0.0f);
        unit->process (&frame, 1);
        ASSERT_TRUE (std::isfinite (frame.lane0()) && std::isfinite (frame.lane1())) << n;
    }

    SimdFloat4 untouched (0.25f, -0.5f, 0.0f, 0.0f);
    unit->process (&untouched, 0);
    EXPECT_EQ (untouched.lane0(), 0.25f);
}

TEST (FXUTapeSaturation, ParameterTablesAreBoundsChecked)
{
    FXUTapeSaturation unit;
    const char* names[] = { "Input", "Output", "Gloss", "Quality", "Mix" };
    const float defaults[] = { 0.66666698f, 0.66666698f, 0.7f, 0.7f, 1.0f };

    for (int i = 0; i < 5; ++i)
    {
        EXPECT_STREQ (unit.getParameterName (i), names[i]);
        EXPECT_STREQ (unit.getParameterLabel (i), i < 2 ? "dB" : "%");
        EXPECT_EQ (unit.getDefaultValue (i), defaults[i]);
        EXPECT_EQ (unit.getParameter (i), defaults[i]);
    }

    EXPECT_NEAR (unit.toDisplayValue (0, defaults[0]), 0.0f, 1.0e-4f);
    EXPECT_FLOAT_EQ (unit.toDisplayValue (2, 0.7f), 70.0f);

    for (int index : { -1, 5, 6, 42 })
    {
        expectNoParameterAt (unit, index);
        EXPECT_EQ (unit.toDisplayValue (index, 0.5f), 0.0f);
        unit.setParameter (index, 0.5f); // ignored
    }
}
