/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include <dsp/SimdBiquad.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    using C = SimdBiquadCoefficients;
    // The coefficient makers take four-lane values, so one rate is spread over all lanes.
    // measuredGainDb defaults to the same 48000, and the two must agree, or the test sine would
    // sit at another frequency than the one the filter was designed for.
    const SimdFloat4 rate (48000.0f);

    /** Steady-state gain in dB of lane 0 for a sine at hz, measured on audio. */
    double measuredGainDb (const C& c, double hz, double sampleRate = 48000.0, int lane = 0)
    {
        SimdBiquad f;
        f.setCoefficients (c);
        // One second of output is dropped while the start-up transient dies down, then one second
        // is summed. For a whole-number hz that second holds complete cycles (1000 Hz gives 1000
        // of them), so no partial cycle skews the power sums.
        const int settle = (int) sampleRate, measure = (int) sampleRate;
        double inPower = 0.0, outPower = 0.0;

        for (int n = 0; n < settle + measure; ++n)
        {
            const float x = (float) std::sin (2.0 * M_PI * hz * n / sampleRate);
            const float y = f.processSample (SimdFloat4 (x)).lane (lane);

            if (n >= settle)
            {
                inPower += (double) x * x;
                outPower += (double) y * y;
            }
        }

        // A ratio of powers takes 10 times the logarithm, not 20: half the power gives -3.01 dB.
        return 10.0 * std::log10 (outPower / inPower);
    }

    double dcGain (const C& c, int lane = 0)
    {
        // The transfer function at z = 1, where every delay term becomes 1. The leading
        // denominator coefficient is normalised to 1 and not stored, hence the literal.
        return (c.b0.lane (lane) + c.b1.lane (lane) + c.b2.lane (lane)) / (1.0 + c.a1.lane (lane) + c.a2.lane (lane));
    }
}

TEST (Biquad, DefaultFilterOutputsZeros)
{
    SimdBiquad f;
    EXPECT_FALSE (f.ready);

    for (float x : { 1.0f, -3.0f, 100.0f })
        EXPECT_EQ (f.processSample (SimdFloat4 (x)).lane0(), 0.0f);
}

TEST (Biquad, DcGainsOfThePassFilters)
{
    EXPECT_NEAR (dcGain (C::makeLowPass (rate, SimdFloat4 (1000.0f), SimdFloat4 (0.7f))), 1.0, 1e-5);
    EXPECT_NEAR (dcGain (C::makeButterworthLowPass (rate, SimdFloat4 (18000.0f))), 1.0, 1e-5);

    // A zero numerator at z = 1 already means no DC passes. The denominator is left out because it
    // comes close to zero for a cutoff as low as 25 Hz, and dividing by it would magnify the float
    // rounding of the sum.
    for (const auto& c : { C::makeHighPass (rate, SimdFloat4 (1000.0f), SimdFloat4 (0.7f)),
                           C::makeBandPass (rate, SimdFloat4 (1000.0f), SimdFloat4 (2.0f)),
                           C::makeButterworthHighPass (rate, SimdFloat4 (25.0f)) })
        EXPECT_NEAR (c.b0.lane0() + c.b1.lane0() + c.b2.lane0(), 0.0f, 1e-6f);
}

TEST (Biquad, UnityGainEqualisersPassTheSignal)
{
    const SimdFloat4 f (2000.0f), q (0.9f), unity (1.0f);

    for (const auto& c : { C::makePeak (rate, f, q, unity), C::makeLowShelf (rate, f, q, unity), C::makeHighShelf (rate, f, q, unity) })
    {
        // At gain 1 the numerator must equal the denominator, whose first coefficient is the
        // implied 1, so both cancel at every frequency.
        EXPECT_NEAR (c.b0.lane0(), 1.0f, 1e-6f);
        EXPECT_NEAR (c.b1.lane0(), c.a1.lane0(), 1e-6f);
        EXPECT_NEAR (c.b2.lane0(), c.a2.lane0(), 1e-6f);
    }
}

TEST (Biquad, ButterworthMatchesTheResonantDesignAtRootHalf)
{
    const auto a = C::makeButterworthLowPass (rate, SimdFloat4 (5000.0f));
    const auto b = C::makeLowPass (rate, SimdFloat4 (5000.0f), SimdFloat4 (0.70710677f));

    EXPECT_NEAR (a.b0.lane0(), b.b0.lane0(), 1e-6f);
    EXPECT_NEAR (a.a1.lane0(), b.a1.lane0(), 1e-6f);
    EXPECT_NEAR (a.a2.lane0(), b.a2.lane0(), 1e-6f);
}

TEST (Biquad, MeasuredResponses)
{
    struct Row { const char* what; C c; double hz; double expectedDb; double tolerance; };
    const SimdFloat4 f (1000.0f), q (0.70710677f);
    // Peak and shelf gains are amplitude factors: +12 dB is 10^(12/20) = 3.98107. Two octaves
    // above cutoff a second-order low-pass is down by 10 * log10 (1 + 4^4) = 24.1 dB in the
    // analogue formula; the tolerance of 0.5 leaves room for the digital design to differ.
    const Row rows[] = {
        { "low-pass at cutoff", C::makeLowPass (rate, f, q), 1000.0, -3.01, 0.05 },
        { "low-pass two octaves up", C::makeLowPass (rate, f, q), 4000.0, -24.1, 0.5 },
        { "high-pass at cutoff", C::makeHighPass (rate, f, q), 1000.0, -3.01, 0.05 },
        { "band-pass at centre", C::makeBandPass (rate, f, SimdFloat4 (2.0f)), 1000.0, 0.0, 0.05 },
        { "peak +12 dB at centre", C::makePeak (rate, f, SimdFloat4 (1.0f), SimdFloat4 (3.98107f)), 1000.0, 12.0, 0.1 },
        { "low shelf +6 dB far below", C::makeLowShelf (rate, f, q, SimdFloat4 (1.99526f)), 30.0, 6.0, 0.1 },
        { "high shelf -6 dB far above", C::makeHighShelf (rate, f, q, SimdFloat4 (0.501187f)), 15000.0, -6.0, 0.15 },
    };

    for (const auto& row : rows)
        EXPECT_NEAR (measuredGainDb (row.c, row.hz), row.expectedDb, row.tolerance) << row.what;
}

TEST (Biquad, FourBandSetKeepsOneFilterPerLane)
{
    const SimdFloat4 f (1000.0f), q (0.7f), g (2.0f);
    const auto set = C::makeFourBandSet (rate, f, q, g, true, true);
    const auto lowShelf = C::makeLowShelf (rate, f, q, g);
    const auto highShelf = C::makeHighShelf (rate, f, q, g);

    // Compared exactly, since a lane of the set must hold the very values of the single design.
    EXPECT_EQ (set.b0.lane0(), lowShelf.b0.lane0());
    EXPECT_EQ (set.a2.lane0(), lowShelf.a2.lane0());
    EXPECT_EQ (set.b1.lane1(), highShelf.b1.lane1());

    // Lanes 2 and 3 are identities: a sine passes at unity.
    EXPECT_NEAR (measuredGainDb (set, 300.0, 48000.0, 2), 0.0, 0.01);
    EXPECT_NEAR (measuredGainDb (set, 5000.0, 48000.0, 3), 0.0, 0.01);

    const auto pass = C::makeFourBandSet (rate, f, q, g, false, false);
    // Second-order slopes fall 40 dB per decade, so the limit of -35 leaves 5 dB of margin.
    EXPECT_LT (measuredGainDb (pass, 100.0, 48000.0, 2), -35.0);   // high-pass, a decade below
    EXPECT_LT (measuredGainDb (pass, 10000.0, 48000.0, 3), -35.0); // low-pass, a decade above
}

TEST (Biquad, ResetClearsStateButKeepsCoefficients)
{
    SimdBiquad f;
    f.setCoefficients (C::makeLowPass (rate, SimdFloat4 (500.0f), SimdFloat4 (1.0f)));

    for (int i = 0; i < 10; ++i)
        f.processSample (SimdFloat4 (1.0f));

    const SimdFloat4 s1 = f.s1;
    f.setCoefficients (C::makeLowPass (rate, SimdFloat4 (800.0f), SimdFloat4 (1.0f)));
    EXPECT_EQ (f.s1.lane0(), s1.lane0()); // new coefficients keep the state

    f.reset();
    EXPECT_TRUE (f.ready);
    // From a cleared state the first output is b0 times the input alone; anything left over from
    // the ten samples above would add to it.
    EXPECT_EQ (f.processSample (SimdFloat4 (0.5f)).lane0(), f.coefficients.b0.lane0() * 0.5f);
}
