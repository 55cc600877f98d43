/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    The phaser's response is measured with sine probes (a least-squares fit of
    the steady-state output) and compared with the transfer function of its
    bilinear all-pass sections and low-pass, evaluated in double precision.
*/

#include "ModulationUnitsTestRig.h"

#include <fx/FXUPhaser.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <complex>

namespace
{
    constexpr double pi = 3.14159265358979323846;
    using Complex = std::complex<double>;

    struct PhaserSetup
    {
        double rate;
        float depth, center, feedback, mix;
        int sections;
    };

    /** The unit's response at hz with the sweep held at section frequency f. */
    Complex modelResponse (const PhaserSetup& s, double sectionHz, double hz)
    {
        const Complex z1 = std::exp (Complex (0.0, -2.0 * pi * hz / s.rate)); // z^-1
        const Complex z2 = z1 * z1;

        // Second-order all-pass at sectionHz, Q = 1 / sqrt 2.
        const double n = 1.0 / std::tan (pi * sectionHz / s.rate);
        const double k = 1.0 / (n * std::sqrt (2.0) + 1.0 + n * n);
        const double a1 = 2.0 * (1.0 - n * n) * k, a2 = (1.0 - std::sqrt (2.0) * n + n * n) * k;
        const Complex allPass = (a2 + a1 * z1 + z2) / (1.0 + a1 * z1 + a2 * z2);

        // Low-pass at three times the centre, Q 0.7.
        const double c = (double) s.center * s.center * 3000.0 + 200.0;
        const double nl = 1.0 / std::tan (pi * 3.0 * c / s.rate);
        const double b0 = 1.0 / (1.0 + nl / 0.7 + nl * nl);
        const Complex lowPass = b0 * (1.0 + 2.0 * z1 + z2) / (1.0 + 2.0 * b0 * (1.0 - nl * nl) * z1 + b0 * (1.0 - nl / 0.7 + nl * nl) * z2);

        // Feedback from the low-passed output to the chain's input, one frame late.
        const Complex chain = lowPass * std::pow (allPass, s.sections);
        const double g = 0.95 * s.feedback;
        const Complex wet = chain / (1.0 - g * z1 * chain);
        return (1.0 - s.mix) + (double) s.mix * wet;
    }

    double sectionFrequency (const PhaserSetup& s)
    {
        // A fresh unit's sweep rests at the middle of its sine (Freq 0 holds it).
        return (double) s.center * s.center * 3000.0 + 200.0 + s.depth * 0.5 * 4000.0;
    }

    /** Gain of the unit for a sine at hz: least-squares fit of the settled output. */
    double measuredGain (UnitRig& rig, double hz)
    {
        rig.prepare();
        const size_t settle = 8192, fit = 8192;
        const auto out = rig.run (sineSignal (settle + fit, hz, rig.rate, 0.25f));

        double cc = 0, ss = 0, cs = 0, yc = 0, ys = 0;
        for (size_t i = settle; i < settle + fit; ++i)
        {
            const double w = 2.0 * pi * hz * (double) i / rig.rate;
            const double c = std::cos (w), s = std::sin (w), y = out[i].lane0();
            cc += c * c; ss += s * s; cs += c * s; yc += y * c; ys += y * s;
        }

        const double det = cc * ss - cs * cs;
        const double a = (yc * ss - ys * cs) / det, b = (ys * cc - yc * cs) / det;
        return std::sqrt (a * a + b * b) / 0.25;
    }

    /** Frequencies of the model's notches (dips below 0.15) between 100 Hz and 12 kHz. */
    std::vector<double> modelNotches (const PhaserSetup& s)
    {
        std::vector<double> notches;
        const double f = sectionFrequency (s);
        double previous = 1e9, before = 1e9;

        for (double hz = 100.0; hz < 12000.0; hz *= 1.0005)
        {
            const double g = std::abs (modelResponse (s, f, hz));
            if (previous < before && previous < g && previous < 0.15)
                notches.push_back (hz / 1.0005);
            before = previous;
            previous = g;
        }

        return notches;
    }

    UnitRig phaserRig (const PhaserSetup& s)
    {
        UnitRig rig (fxPhaser, s.rate);
        rig.values = { 0.0f, s.depth, s.center, s.feedback, s.mix, ((float) s.sections - 0.5f) / 7.0f };
        rig.settle();
        return rig;
    }
}

TEST (FXUPhaser, NotchFrequenciesFollowCentreDepthAndStages)
{
    const PhaserSetup setups[] = {
        { 44100.0, 0.0f, 0.5f, 0.0f, 0.5f, 1 },
        { 44100.0, 0.0f, 0.5f, 0.0f, 0.5f, 2 },
        { 48000.0, 0.0f, 0.0f, 0.0f, 0.5f, 4 },
        { 96000.0, 0.0f, 1.0f, 0.0f, 0.5f, 7 },
        { 192000.0, 0.0f, 0.7f, 0.0f, 0.5f, 3 },
        { 44100.0, 1.0f, 0.3f, 0.0f, 0.5f, 2 },
        { 96000.0, 0.0f, 0.5f, 1.0f, 0.5f, 4 },
    };

    for (const auto& s : setups)
    {
        auto rig = phaserRig (s);
        const auto notches = modelNotches (s);
        if (s.feedback == 0.0f)
        {
            ASSERT_FALSE (notches.empty()) << "rate " << s.rate << " sections " << s.sections;
        }

        for (double predicted : notches)
        {
            // Golden-section search of the measured dip within +-8 % of the prediction.
            double lo = predicted * 0.92, hi = predicted * 1.08;
            const double r = 0.5 * (std::sqrt (5.0) - 1.0);
            double x1 = hi - r * (hi - lo), x2 = lo + r * (hi - lo);
            double g1 = measuredGain (rig, x1), g2 = measuredGain (rig, x2);

            while (hi - lo > predicted * 0.001)
            {
                if (g1 < g2) { hi = x2; x2 = x1; g2 = g1; x1 = hi - r * (hi - lo); g1 = measuredGain (rig, x1); }
                else         { lo = x1; x1 = x2; g1 = g2; x2 = lo + r * (hi - lo); g2 = measuredGain (rig, x2); }
            }

            const double measured = 0.5 * (lo + hi);
            EXPECT_NEAR (measured / predicted, 1.0, 0.005)
                << "rate " << s.rate << " sections " << s.sections << " centre " << s.center << " notch " << predicted;
            EXPECT_NEAR (std::min (g1, g2), std::abs (modelResponse (s, sectionFrequency (s), measured)), 0.01);
        }

        // The gain away from the notches follows the model too (feedback gain 0.95 x, mix).
        for (double hz : { 150.0, 700.0, 2500.0, 9000.0 })
            EXPECT_NEAR (measuredGain (rig, hz), std::abs (modelResponse (s, sectionFrequency (s), hz)), 0.01)
                << "rate " << s.rate << " sections " << s.sections << " at " << hz << " Hz";
    }
}

namespace
{
    /** The phaser with its sweep running, in double from its formulas: the LFO
        at 2 x Freq Hz (0.5 + 0.5 sin of its phase, the phase counted in table
        points as the unit counts it), each section at c + depth v 4000 Hz, the
        low-pass at 3 c and the feedback. rateScale and swingScale put a fault in. */
    struct SweepingPhaserModel
    {
        SweepingPhaserModel (const PhaserSetup& s, float freq, double rateScale = 1.0, double swingScale = 1.0)
            : setup (s), swing (4000.0 * swingScale)
        {
            const float hz = (float) (2.0 * (double) freq * rateScale);
            increment = hz * 10000.0f / (float) s.rate;
            centre = (double) s.center * s.center * 3000.0 + 200.0;

            const double nl = 1.0 / std::tan (pi * 3.0 * centre / s.rate), k = nl / 0.7, d = 1.0 / (1.0 + k + nl * nl);
            lb0 = d; lb1 = 2.0 * d; lb2 = d; la1 = 2.0 * d * (1.0 - nl * nl); la2 = d * (1.0 - k + nl * nl);
        }

        double process (double input)
        {
            const double v = 0.5 + 0.5 * std::sin (2.0 * pi * (double) phase / 10000.0);
            phase += increment;
            if (phase >= 10000.0f)
                phase -= 10000.0f;

            const double f = centre + setup.depth * v * swing;
            const double n = 1.0 / std::tan (pi * f / setup.rate);
            const double k = 1.0 / (n * std::sqrt (2.0) + 1.0 + n * n);
            const double a2 = (1.0 - std::sqrt (2.0) * n + n * n) * k, a1 = (1.0 - n * n) * 2.0 * k;
            double x = input + 0.95 * setup.feedback * feedbackSample;

            for (int i = 0; i < setup.sections; ++i)
            {
                const double y = a2 * x + s1[i];
                s1[i] = a1 * x - a1 * y + s2[i];
                s2[i] = x - a2 * y;
                x = y;
            }

            const double w = lb0 * x + l1;
            l1 = lb1 * x - la1 * w + l2;
            l2 = lb2 * x - la2 * w;
            feedbackSample = w;
            return (1.0 - setup.mix) * input + setup.mix * w;
        }

        PhaserSetup setup;
        double swing, centre = 0.0;
        float phase = 0.0f, increment = 0.0f;
        double s1[7] {}, s2[7] {};
        double lb0 = 0, lb1 = 0, lb2 = 0, la1 = 0, la2 = 0, l1 = 0, l2 = 0;
        double feedbackSample = 0.0;
    };

    /** Largest difference between the unit (left) and a model over 1.5 s of three tones. */
    double worstAgainstSweepingModel (const PhaserSetup& s, float freq, double rateScale, double swingScale)
    {
        UnitRig rig (fxPhaser, s.rate);
        rig.values = { freq, s.depth, s.center, s.feedback, s.mix, ((float) s.sections - 0.5f) / 7.0f };
        rig.settle();

        std::vector<SimdFloat4> input;
        for (int n = 0; n < (int) (1.5 * s.rate); ++n)
        {
            const double t = (double) n / s.rate;
            const float x = (float) (0.3 * std::sin (2.0 * pi * 220.0 * t) + 0.2 * std::sin (2.0 * pi * 1700.0 * t) + 0.15 * std::sin (2.0 * pi * 5200.0 * t));
            input.emplace_back (x, x, 0.0f, 0.0f);
        }

        const auto out = rig.run (input);
        SweepingPhaserModel model (s, freq, rateScale, swingScale);
        double worst = 0.0;

        for (size_t n = 0; n < input.size(); ++n)
            worst = std::max (worst, std::abs ((double) out[n].lane0() - model.process (input[n].lane0())));

        return worst;
    }
}

TEST (FXUPhaser, SweepFollowsItsRateAndSwingOnAudio)
{
    // The LFO moving: Freq sets the sweep's rate (2 x Freq Hz) and Depth its
    // swing (up to 4000 Hz above the centre). The output matches the model
    // frame by frame; a model whose rate or swing is 3 % off misses by far.
    struct Case { PhaserSetup setup; float freq; };
    const Case cases[] = {
        { { 44100.0, 0.7f, 0.4f, 0.3f, 0.5f, 4 }, 0.5f },
        { { 48000.0, 1.0f, 0.2f, 0.0f, 1.0f, 7 }, 1.0f },
        { { 96000.0, 0.4f, 0.6f, 0.6f, 0.8f, 2 }, 0.15f },
    };
    constexpr double tolerance = 1.0e-4;

    for (const auto& c : cases)
    {
        EXPECT_LT (worstAgainstSweepingModel (c.setup, c.freq, 1.0, 1.0), tolerance) << "rate " << c.setup.rate;
        EXPECT_GT (worstAgainstSweepingModel (c.setup, c.freq, 1.03, 1.0), 20.0 * tolerance) << "rate " << c.setup.rate;
        EXPECT_GT (worstAgainstSweepingModel (c.setup, c.freq, 1.0, 1.03), 20.0 * tolerance) << "rate " << c.setup.rate;
    }
}

TEST (FXUPhaser, MixZeroPassesTheInput)
{
    UnitRig rig (fxPhaser, 44100.0);
    rig.values = { 0.7f, 1.0f, 0.4f, 1.0f, 0.0f, 1.0f };
    rig.settle();
    const auto input = sineSignal (3000, 523.0, 44100.0);
    const auto out = rig.run (input);

    for (size_t n = 0; n < out.size(); ++n)
        ASSERT_EQ (out[n].lane0(), input[n].lane0()) << n;
}

TEST (FXUPhaser, StagesShowTheSectionsThatRun)
{
    FXUPhaser unit;
    unit.initialise();

    struct Row { float x; int sections; };
    for (const Row& row : { Row { 0.0f, 1 }, Row { 0.14f, 1 }, Row { 0.15f, 2 }, Row { 0.5f, 4 },
                            Row { 0.86f, 7 }, Row { 1.0f, 7 } })
    {
        EXPECT_EQ (FXUPhaser::sectionsForStages (row.x), row.sections) << row.x;
        EXPECT_EQ (unit.toDisplayValue (5, row.x), (float) row.sections) << row.x;
    }

    EXPECT_EQ (unit.toDisplayValue (0, 1.0f), 2.0f);
    EXPECT_EQ (unit.toDisplayValue (2, 0.0f), 200.0f);
    EXPECT_EQ (unit.toDisplayValue (2, 1.0f), 3200.0f);
    EXPECT_FLOAT_EQ (unit.toDisplayValue (3, 0.3f), 30.0f);
    EXPECT_STREQ (unit.getParameterName (5), "Stages");
    EXPECT_STREQ (unit.getParameterLabel (5), "");
    EXPECT_STREQ (unit.getParameterLabel (2), "Hz");
    EXPECT_STREQ (unit.getParameterLabel (1), "%");
    EXPECT_EQ (unit.getDefaultValue (3), 0.3f);
}
