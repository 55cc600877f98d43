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

TEST (FXUMBGate, ReleaseSetsTheClosingTimesOfTheFourBands)
{
    struct Row { float release; float ms[4]; };
    const Row rows[] = { { 0.0f, { 5.0f, 4.5f, 3.5f, 2.5f } }, { 1.0f, { 105.0f, 94.5f, 73.5f, 52.5f } } };

    for (const auto& row : rows)
    {
        const SimdFloat4 t = FXUMBGate::releaseTimesFor (row.release);

        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR (t.lane (k), row.ms[k] / 2197.0f, 1.0e-9f) << row.release << " lane " << k;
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
