/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    Tape saturation: the output against a model of its formulas (curves, gains,
    Gloss and Quality laws, tone filters, Mix), the gain laws of Input and
    Output, the dry path at Mix 0 and the tone filters after a sample-rate change.
*/

#include "UnitParameterChecks.h"

#include <fx/BandSplitter.h>
#include <fx/FXCatalog.h>
#include <fx/FXUTapeSaturation.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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

namespace
{
    /** One biquad in double, y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2. */
    struct ModelBiquad
    {
        double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

        double process (double x)
        {
            const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1; x1 = x; y2 = y1; y1 = y;
            return y;
        }

        void lowPass (double f, double q)
        {
            const double n = 1.0 / std::tan (pi * f / rate), k = n / q, d = 1.0 / (1.0 + k + n * n);
            set (d, 2.0 * d, d, 2.0 * d * (1.0 - n * n), d * (1.0 - k + n * n));
        }

        void highPass (double f, double q)
        {
            const double n = std::tan (pi * f / rate), k = n / q, d = 1.0 / (1.0 + k + n * n);
            set (d, -2.0 * d, d, 2.0 * d * (n * n - 1.0), d * (1.0 - k + n * n));
        }

        void lowShelf (double f, double q, double gain)
        {
            const double w = twoPi * f / rate, s = std::sin (w), c = std::cos (w), A = std::sqrt (gain);
            const double beta = s * std::sqrt (A) / q, h = 1.0 / ((A + 1) + (A - 1) * c + beta);
            set (A * ((A + 1) - (A - 1) * c + beta) * h, 2 * A * ((A - 1) - (A + 1) * c) * h, A * ((A + 1) - (A - 1) * c - beta) * h,
                 -2 * ((A - 1) + (A + 1) * c) * h, ((A + 1) + (A - 1) * c - beta) * h);
        }

        void highShelf (double f, double q, double gain)
        {
            const double w = twoPi * f / rate, s = std::sin (w), c = std::cos (w), A = std::sqrt (gain);
            const double beta = s * std::sqrt (A) / q, h = 1.0 / ((A + 1) - (A - 1) * c + beta);
            set (A * ((A + 1) + (A - 1) * c + beta) * h, -2 * A * ((A - 1) + (A + 1) * c) * h, A * ((A + 1) + (A - 1) * c - beta) * h,
                 2 * ((A - 1) - (A + 1) * c) * h, ((A + 1) - (A - 1) * c - beta) * h);
        }

        void set (double nb0, double nb1, double nb2, double na1, double na2)
        {
            b0 = nb0; b1 = nb1; b2 = nb2; a1 = na1; a2 = na2;
        }

        static constexpr double pi = 3.14159265358979323846;
    };

    /** Which law the model gets deliberately wrong (to show the test can tell). */
    enum class Fault { none, glossCubed, driveWithoutQuality, lowPassFixed, bandCurvesSwapped };

    /** One channel of the unit from its formulas, in double, fed with the bands
        of the crossovers (tested on their own) and settled parameter values. */
    struct TapeModel
    {
        TapeModel (double input, double output, double gloss, double quality, double mix, Fault f = Fault::none)
            : fault (f), mixValue (mix)
        {
            const double ln10Over20 = std::log (10.0) / 20.0;
            inGain = std::exp ((72.0 * input - 48.0) * ln10Over20);
            outGain = std::exp ((72.0 * output - 48.0) * ln10Over20);
            glossGain = (fault == Fault::glossCubed ? std::pow (gloss, 3.0) : std::pow (gloss, 4.0)) * 0.2 + 0.15;
            drive = (1.0 - gloss) * 12.0 + 1.0 + (fault == Fault::driveWithoutQuality ? 0.0 : (1.0 - quality) * 2.0);

            const double q4 = std::pow (quality, 4.0);
            lowPass.lowPass (12800.0 + (fault == Fault::lowPassFixed ? 0.0 : 9000.0 * q4), 0.818);
            highPass.highPass (71.377144, 0.146157);
            highShelf.highShelf (4600.0, 0.459, 0.46131799 * (1.5 * quality + 0.2));
            lowShelf.lowShelf (195.99998, 0.227686, 3.0008781 * (quality + 0.2) + 15.0 * quality);
        }

        double process (const double bands[4])
        {
            static constexpr double pre[4] = { 1.5135610, 0.75857699, 1.1481529, 2.6302681 };
            static constexpr double post[4] = { 0.47863001, 1.1530880, 1.6595870, 0.41686901 };
            static constexpr double ratio[4] = { 2.98, 6.94, 4.96, 6.94 };
            static constexpr double threshold[4] = { -13.200001, -4.7999992, -25.200001, -23.399998 };
            static constexpr double halfKnee[4] = { 15.0, 15.0, 15.0, 2.675 };

            double s = 0.0, dry = 0.0;

            for (int k = 0; k < 4; ++k)
            {
                const int curve = fault == Fault::bandCurvesSwapped ? 3 - k : k;
                const double slope = 1.0 / ratio[curve] - 1.0;
                const double j = pre[k] * inGain * drive * bands[k];
                const double level = 20.0 * std::log10 (std::max (std::abs (j), 1.0e-5));
                const double t = threshold[curve], h = halfKnee[curve];
                double y = 1.0e-5;

                if (level >= t + h)
                    y = slope * (level - t);
                else if (level >= t - h)
                    y = slope * (level - t + h) * (level - t + h) / (4.0 * h);

                s += std::pow (10.0, y / 20.0) * post[k] * j;
                dry += bands[k];
            }

            // The tone chain: low-pass, high-pass, high shelf, low shelf; wet and
            // dry both three frames late.
            const double wet = lowShelf.process (highShelf.process (highPass.process (lowPass.process (s * glossGain))));
            const size_t now = (size_t) (frame % 4), late = (size_t) ((frame + 1) % 4); // late: three frames ago
            wetLine[now] = wet;
            dryLine[now] = dry;
            ++frame;
            return wetLine[late] * mixValue * outGain + dryLine[late] * (1.0 - mixValue);
        }

        Fault fault;
        double mixValue, inGain = 1, outGain = 1, glossGain = 0, drive = 1;
        ModelBiquad lowPass, highPass, highShelf, lowShelf;
        std::array<double, 4> wetLine {}, dryLine {};
        long frame = 0;
    };

    /** Tones in all four bands under a slow swell, so every band's level sweeps its curve. */
    float toneMix (int n)
    {
        const double t = (double) n / rate;
        const double swell = 0.05 + 0.95 * 0.5 * (1.0 - std::cos (twoPi * 1.3 * t));
        return (float) (swell * (0.5 * std::sin (twoPi * 120.0 * t) + 0.3 * std::sin (twoPi * 1100.0 * t)
                                 + 0.2 * std::sin (twoPi * 3000.0 * t) + 0.15 * std::sin (twoPi * 9000.0 * t)));
    }

    /** Largest difference between the unit (left and right) and the model over 1.2 s. */
    double worstDifference (const float values[5], Fault fault)
    {
        auto unit = makeTape();
        for (int i = 0; i < 5; ++i)
            unit->setParameter (i, values[i]);
        settleRamps (*unit);

        MultibandSplitter splitter;
        splitter.prepare ((float) rate, 419.6f, 1818.2001f, 5015.0f);
        TapeModel left (values[0], values[1], values[2], values[3], values[4], fault);
        TapeModel right (values[0], values[1], values[2], values[3], values[4], fault);
        double worst = 0.0;

        for (int n = 0; n < (int) (1.2 * rate); ++n)
        {
            const float x = toneMix (n);
            const SimdFloat4 input (x, -0.7f * x, 0.0f, 0.0f);
            SimdFloat4 bands[4];
            splitter.splitFrame (input, bands);

            double l[4], r[4];
            for (int k = 0; k < 4; ++k)
            {
                l[k] = bands[k].lane0();
                r[k] = bands[k].lane1();
            }

            SimdFloat4 frame = input;
            unit->process (&frame, 1);
            worst = std::max ({ worst, std::abs (frame.lane0() - left.process (l)), std::abs (frame.lane1() - right.process (r)) });
        }

        return worst;
    }
}

TEST (FXUTapeSaturation, OutputFollowsTheFormulasOfCurvesGainsAndToneFilters)
{
    // The unit's output itself (no division by any of its gains) against the
    // model: every band's curve, the Input and Output gains, the Gloss and
    // Quality laws of level, drive and tone filters, and the Mix.
    const float settings[][5] = {
        { 0.66666698f, 0.66666698f, 0.7f, 0.7f, 1.0f },  // defaults
        { 0.8f, 0.5f, 0.2f, 0.1f, 1.0f },
        { 0.55f, 0.75f, 1.0f, 1.0f, 0.6f },
        { 0.9f, 0.6f, 0.4f, 0.45f, 1.0f },
        { 0.7f, 0.7f, 0.0f, 0.0f, 0.3f },
    };
    constexpr double tolerance = 1.0e-4;

    for (const auto& values : settings)
        EXPECT_LT (worstDifference (values, Fault::none), tolerance)
            << values[0] << " " << values[1] << " " << values[2] << " " << values[3] << " " << values[4];

    // The comparison tells each law apart: a model that gets one wrong misses by far.
    struct Probe { Fault fault; float values[5]; };
    const Probe probes[] = {
        { Fault::glossCubed, { 0.7f, 0.7f, 0.5f, 0.6f, 1.0f } },
        { Fault::driveWithoutQuality, { 0.8f, 0.5f, 0.2f, 0.1f, 1.0f } },
        { Fault::lowPassFixed, { 0.7f, 0.7f, 0.7f, 1.0f, 1.0f } },
        { Fault::bandCurvesSwapped, { 0.8f, 0.5f, 0.2f, 0.1f, 1.0f } },
    };

    for (const auto& probe : probes)
        EXPECT_GT (worstDifference (probe.values, probe.fault), 20.0 * tolerance) << (int) probe.fault;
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
