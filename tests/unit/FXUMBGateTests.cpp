/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    Four-band splitter and multiband gate, measured with sine probes and DC.
*/

#include "UnitParameterChecks.h"

#include <fx/BandSplitter.h>
#include <fx/FXCatalog.h>
#include <fx/FXUMBGate.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
    constexpr double rate = 44100.0;
    constexpr double twoPi = 6.283185307179586;

    /** Amplitude of the component at f Hz in x (whole seconds of an integer f:
        an integer number of cycles). */
    double amplitudeAt (const std::vector<float>& x, double f)
    {
        double re = 0.0, im = 0.0;

        for (size_t n = 0; n < x.size(); ++n)
        {
            re += x[n] * std::cos (twoPi * f * (double) n / rate);
            im += x[n] * std::sin (twoPi * f * (double) n / rate);
        }

        return 2.0 * std::sqrt (re * re + im * im) / (double) x.size();
    }

    double rms (const std::vector<float>& x)
    {
        double sum = 0.0;
        for (float v : x)
            sum += (double) v * v;
        return std::sqrt (sum / (double) x.size());
    }

    std::unique_ptr<FXUnit> makeGate (float threshold, float release = 0.3f)
    {
        std::unique_ptr<FXUnit> unit (createFXUnit (fxMultibandGate));
        unit->initialise();
        unit->setSampleRate ((float) rate);

        for (int band = 0; band < 4; ++band)
            unit->setParameter (band, threshold);

        unit->setParameter (FXUMBGate::releaseIndex, release);
        unit->snapParameters();
        unit->reset();
        return unit;
    }

    /** Runs a sine of amplitude a at f Hz (left; the right lane carries rightScale
        times it) for settle + 1 s; returns the last second of one output lane. */
    std::vector<float> runSine (FXUnit& unit, double f, float a, int lane, float rightScale = 1.0f)
    {
        const int settle = (int) rate / 2;
        std::vector<float> out;

        for (int n = 0; n < settle + (int) rate; ++n)
        {
            const float x = a * (float) std::sin (twoPi * f * (double) n / rate);
            SimdFloat4 frame (x, rightScale * x, 0.0f, 0.0f);
            unit.process (&frame, 1);

            EXPECT_EQ (frame.lane2(), 0.0f);
            EXPECT_EQ (frame.lane3(), 0.0f);

            if (n >= settle)
                out.push_back (frame.lane (lane));
        }

        return out;
    }
}

//==============================================================================
TEST (MultibandSplitter, BandsSumToAFlatMagnitude)
{
    const double probes[] = { 30, 100, 200, 450, 1000, 2000, 3500, 6000, 9000, 15000, 20000 };

    for (double f : probes)
    {
        MultibandSplitter splitter;
        splitter.prepare ((float) rate, 200.0f, 2000.0f, 6000.0f);
        std::vector<float> sum, bass;

        for (int n = 0; n < 2 * (int) rate; ++n)
        {
            const float x = (float) std::sin (twoPi * f * (double) n / rate);
            SimdFloat4 bands[4];
            splitter.splitFrame (SimdFloat4 (x, 0.5f * x, 0.0f, 0.0f), bands);

            if (n >= (int) rate)
            {
                sum.push_back ((bands[0] + bands[1] + bands[2] + bands[3]).lane0());
                bass.push_back (bands[0].lane0());
            }
        }

        EXPECT_NEAR (20.0 * std::log10 (amplitudeAt (sum, f)), 0.0, 0.01) << f << " Hz";

        if (f == 200.0) // Linkwitz-Riley: each side -6 dB at its crossover
        {
            EXPECT_NEAR (20.0 * std::log10 (amplitudeAt (bass, f)), -6.02, 0.05);
        }
    }
}

TEST (MultibandSplitter, BandsRegroupByChannelAndSumBack)
{
    const SimdFloat4 bands[4] = { { 1.0f, 10.0f, 0.0f, 0.0f },
                                  { 2.0f, 20.0f, 0.0f, 0.0f },
                                  { 3.0f, 30.0f, 0.0f, 0.0f },
                                  { 4.0f, 40.0f, 0.0f, 0.0f } };
    SimdFloat4 left, right;
    MultibandSplitter::bandsOfChannels (bands, left, right);

    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ (left.lane (k), (float) (k + 1));
        EXPECT_EQ (right.lane (k), (float) (10 * (k + 1)));
    }

    const SimdFloat4 sum = MultibandSplitter::sumBandsOfChannels (left, right);
    EXPECT_EQ (sum.lane0(), 10.0f);
    EXPECT_EQ (sum.lane1(), 100.0f);
    EXPECT_EQ (sum.lane2(), 0.0f);
    EXPECT_EQ (sum.lane3(), 0.0f);
}

//==============================================================================
TEST (FXUMBGate, OpenGateHasAFlatMagnitudeResponse)
{
    // thresholds at -160 dB and probes at -20 dBFS: every band passes
    for (double f : { 60.0, 200.0, 1000.0, 2000.0, 4000.0, 6000.0, 12000.0 })
    {
        auto gate = makeGate (0.0f);
        const auto out = runSine (*gate, f, 0.1f, 0);
        EXPECT_NEAR (20.0 * std::log10 (amplitudeAt (out, f) / 0.1), 0.0, 0.01) << f << " Hz";
    }
}

TEST (FXUMBGate, GatesBandsBelowTheirThresholdAndPassesThoseAbove)
{
    struct Row { double frequency; float amplitude; float thresholdDb; bool passes; };
    const Row rows[] = {
        { 100.0, 0.1f, -60.0f, true },     // bass, 40 dB above
        { 1000.0, 0.1f, -60.0f, true },    // low mid
        { 4000.0, 0.1f, -60.0f, true },    // high mid
        { 10000.0, 0.1f, -60.0f, true },   // treble
        { 100.0, 0.1f, -10.0f, false },    // 10 dB below: closed
        { 1000.0, 0.1f, -10.0f, false },
        { 4000.0, 0.1f, -10.0f, false },
        { 10000.0, 0.1f, -10.0f, false },
        { 1000.0, 0.5f, 0.0f, false },     // threshold 0 dB: closed below -1.5 dBFS
    };

    for (const auto& row : rows)
    {
        auto gate = makeGate (1.0f - row.thresholdDb / -160.0f);
        const auto out = runSine (*gate, row.frequency, row.amplitude, 0);
        const double gain = rms (out) / (row.amplitude / std::sqrt (2.0));

        if (row.passes)
            EXPECT_GT (gain, 0.95) << row.frequency << " Hz, threshold " << row.thresholdDb;
        else
            EXPECT_LT (gain, 1.0e-4) << row.frequency << " Hz, threshold " << row.thresholdDb;
    }
}

TEST (FXUMBGate, ConstantSixDecibelsAboveBassThresholdSettlesAtAboutHalf)
{
    // a constant goes wholly into the bass band; 6 dB above the threshold the
    // ratio-200 curve reduces by 5.97 dB, so the band passes with 1 - 0.503
    const float level = 0.5f;
    const float thresholdDb = 20.0f * std::log10 (level) - 6.0f;
    auto gate = makeGate (0.0f);
    gate->setParameter (FXUMBGate::thresholdBassIndex, 1.0f - thresholdDb / -160.0f);

    SimdFloat4 frame;
    for (int n = 0; n < (int) rate; ++n)
    {
        frame = SimdFloat4 (level, 0.0f, 0.0f, 0.0f);
        gate->process (&frame, 1);
    }

    const double expected = level * (1.0 - std::pow (10.0, -0.995 * 6.0 / 20.0));
    EXPECT_NEAR (frame.lane0(), expected, 0.001);
    EXPECT_NEAR (frame.lane0() / level, 0.5, 0.01);
    EXPECT_EQ (frame.lane1(), 0.0f); // left and right are gated on their own
}

TEST (FXUMBGate, ChannelsAreIndependentAndSilenceStaysSilent)
{
    auto gate = makeGate (0.0f);
    const auto right = runSine (*gate, 1000.0, 0.5f, 1, 0.0f);
    EXPECT_EQ (rms (right), 0.0);

    auto silent = makeGate (0.0f);
    const auto out = runSine (*silent, 1000.0, 0.0f, 0);
    EXPECT_EQ (rms (out), 0.0);
}

namespace
{
    /** The gate of one channel in double precision, from its formulas: ratio
        200 with a 3 dB knee per band, an envelope of the squared gain change
        that rises with the attack and falls with the release coefficient, the
        band passed times 1 - g. Times are milliseconds divided by 2197. */
    struct GateModel
    {
        double thresholdDb[4];
        double attack[4], release[4];
        double envelope[4] {};

        GateModel (const double thresholds[4], double releaseParameter, double attackScale = 1.0, double releaseScale = 1.0)
        {
            const double attackMs[4] = { 10.0, 7.0, 4.0, 2.0 };
            const double releaseFactors[4] = { 1.0, 0.9, 0.7, 0.5 };
            const double releaseMs = 100.0 * releaseParameter + 5.0;

            for (int i = 0; i < 4; ++i)
            {
                thresholdDb[i] = thresholds[i];
                attack[i] = coefficient (attackScale * attackMs[i] / 2197.0);
                release[i] = coefficient (releaseScale * releaseMs * releaseFactors[i] / 2197.0);
            }
        }

        static double coefficient (double seconds) { return 1.0 - std::exp (-1.0 / (seconds * rate)); }

        double process (const double bands[4])
        {
            const double slope = 1.0 / 200.0 - 1.0, halfKnee = 1.5, doubleKnee = 6.0;
            double sum = 0.0;

            for (int i = 0; i < 4; ++i)
            {
                const double x = std::abs (bands[i]);
                double r = 0.0;

                if (x > 0.0)
                {
                    const double level = 20.0 * std::log10 (x);

                    if (level >= thresholdDb[i] + halfKnee)
                        r = slope * (level - thresholdDb[i]);
                    else if (level >= thresholdDb[i] - halfKnee)
                        r = slope * (level - thresholdDb[i] + halfKnee) * (level - thresholdDb[i] + halfKnee) / doubleKnee;
                }

                const double c = envelope[i] < r * r ? attack[i] : release[i];
                envelope[i] = (1.0 - c) * envelope[i] + c * r * r;
                const double g = std::pow (10.0, -std::sqrt (envelope[i]) / 20.0);
                sum += bands[i] * (1.0 - g);
            }

            return sum;
        }
    };

    /** Four tones, one per band, each switching between loud (well above its
        threshold) and quiet (below it) on its own schedule, so every band opens
        and closes several times. Right = 0.6 times left, later by a few ms. */
    float burstSignal (int n, int channel)
    {
        const double frequencies[4] = { 90.0, 900.0, 3800.0, 11000.0 };
        const int periods[4] = { 9000, 6100, 4300, 2900 };
        const double t = (double) (n - (channel == 1 ? 150 : 0));
        double x = 0.0;

        for (int i = 0; i < 4; ++i)
        {
            const bool loud = ((n / periods[i]) % 2) == 0;
            x += (loud ? 0.2 : 0.004) * std::sin (twoPi * frequencies[i] * t / rate);
        }

        return (float) ((channel == 1 ? 0.6 : 1.0) * x);
    }
}

TEST (FXUMBGate, OpeningAndClosingOfEveryBandFollowTheirTimesOnAudio)
{
    // The unit's output against the model fed by the same crossovers (tested
    // above): thresholds -30, -36, -33, -40 dB; quiet tones at -48 dB lie
    // below them all. Two Release settings; then models whose times are 20 %
    // off must miss the output by far more than the tolerance.
    const float thresholdsDb[4] = { -30.0f, -36.0f, -33.0f, -40.0f };
    const double thresholds[4] = { thresholdsDb[0], thresholdsDb[1], thresholdsDb[2], thresholdsDb[3] };
    const int frames = (int) rate * 3 / 2;
    constexpr double tolerance = 2.0e-4;

    for (float releaseParameter : { 0.0f, 0.6f })
    {
        auto gate = makeGate (0.0f, releaseParameter);

        for (int band = 0; band < 4; ++band)
            gate->setParameter (band, 1.0f - thresholdsDb[band] / -160.0f);

        MultibandSplitter splitter;
        splitter.prepare ((float) rate, 200.0f, 2000.0f, 6000.0f);

        GateModel left (thresholds, releaseParameter), right (thresholds, releaseParameter);
        GateModel slowLeft (thresholds, releaseParameter, 1.2, 1.2);
        GateModel fastLeft (thresholds, releaseParameter, 0.8, 0.8);
        double worst = 0.0, worstSlow = 0.0, worstFast = 0.0;

        for (int n = 0; n < frames; ++n)
        {
            const SimdFloat4 x (burstSignal (n, 0), burstSignal (n, 1), 0.0f, 0.0f);
            SimdFloat4 bands[4];
            splitter.splitFrame (x, bands);

            double l[4], r[4];
            for (int i = 0; i < 4; ++i)
            {
                l[i] = bands[i].lane0();
                r[i] = bands[i].lane1();
            }

            SimdFloat4 frame = x;
            gate->process (&frame, 1);

            worst = std::max ({ worst, std::abs (frame.lane0() - left.process (l)), std::abs (frame.lane1() - right.process (r)) });
            worstSlow = std::max (worstSlow, std::abs (frame.lane0() - slowLeft.process (l)));
            worstFast = std::max (worstFast, std::abs (frame.lane0() - fastLeft.process (l)));
        }

        EXPECT_LT (worst, tolerance) << "release " << releaseParameter;
        EXPECT_GT (worstSlow, 20.0 * tolerance) << "release " << releaseParameter;
        EXPECT_GT (worstFast, 20.0 * tolerance) << "release " << releaseParameter;
    }
}

TEST (FXUMBGate, ParameterTablesAreBoundsChecked)
{
    FXUMBGate gate;
    const char* names[] = { "Thrs Bass", "Thrs Low Mid", "Thrs High Mid", "Thrs Treble", "Release" };

    for (int i = 0; i < 5; ++i)
    {
        EXPECT_STREQ (gate.getParameterName (i), names[i]);
        EXPECT_STREQ (gate.getParameterLabel (i), i == 4 ? "%" : "dB");
        EXPECT_EQ (gate.getDefaultValue (i), i == 4 ? 0.3f : 0.0f);
    }

    EXPECT_FLOAT_EQ (gate.toDisplayValue (0, 0.0f), -160.0f);
    EXPECT_FLOAT_EQ (gate.toDisplayValue (3, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ (gate.toDisplayValue (4, 0.3f), 30.0f);

    for (int index : { -1, 5, 6, 99 })
    {
        expectNoParameterAt (gate, index);
        EXPECT_EQ (gate.toDisplayValue (index, 0.5f), 0.0f);
        gate.setParameter (index, 0.5f);
        EXPECT_EQ (gate.getParameter (index), 0.0f);
    }

    gate.setParameter (0, std::nanf (""));
    EXPECT_EQ (gate.getParameter (0), 0.0f);
    gate.setParameter (4, 7.0f);
    EXPECT_EQ (gate.getParameter (4), 1.0f);

    SimdFloat4 untouched (0.25f, -0.5f, 0.0f, 0.0f);
    gate.process (&untouched, 0);
    EXPECT_EQ (untouched.lane0(), 0.25f);
}
