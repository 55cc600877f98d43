/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "ToneUnitsTestSupport.h"
#include "UnitParameterChecks.h"

#include <fx/FXUFilter.h>

#include <gtest/gtest.h>

#include <vector>

using namespace ToneUnitsTest;

namespace
{
    constexpr float oneThird = 1.0f / 3.0f;
    constexpr float twoThirds = 2.0f / 3.0f;
    constexpr float frequencyValue = 0.37f; // about 1032 Hz

    std::vector<SimdFloat4> noiseFrames (int length)
    {
        std::vector<SimdFloat4> frames ((size_t) length);
        uint32_t seed = 12345;

        for (auto& f : frames)
        {
            seed = seed * 1664525u + 1013904223u;
            const float x = (float) (seed >> 8) / 16777216.0f - 0.5f;
            f = SimdFloat4 (x, 0.5f * x, 0.0f, 0.0f);
        }

        return frames;
    }
}

TEST (Filter, NamesLabelsDefaultsAndDisplay)
{
    auto unit = makePreparedUnit (fxFilter);
    EXPECT_STREQ (unit->getName(), "Filter");
    EXPECT_EQ (unit->getNumParameters(), 4);

    const char* names[] = { "Frequency", "Resonance", "Type", "Orders" };
    const char* labels[] = { "Hz", "%", "", "dB/oct" };
    const float defaults[] = { 1.0f, 0.0f, 0.0f, 0.0f };

    for (int i = 0; i < 4; ++i)
    {
        EXPECT_STREQ (unit->getParameterName (i), names[i]);
        EXPECT_STREQ (unit->getParameterLabel (i), labels[i]);
        EXPECT_EQ (unit->getDefaultValue (i), defaults[i]);
        EXPECT_EQ (unit->getParameter (i), defaults[i]);
        EXPECT_EQ (unit->getParameterKind (i), i == 2 ? 2 : 0);
    }

    for (int i : { -1, 4, 6 })
        expectNoParameterAt (*unit, i);

    EXPECT_EQ (unit->toDisplayValue (0, 0.0f), 20.0f);
    EXPECT_EQ (unit->toDisplayValue (0, 1.0f), 20000.0f);
    EXPECT_EQ (unit->toDisplayValue (1, 0.5f), 50.0f);

    // type thresholds
    EXPECT_EQ (unit->toDisplayValue (2, 0.32f), 0.0f);
    EXPECT_EQ (unit->toDisplayValue (2, 0.33f), 1.0f);
    EXPECT_EQ (unit->toDisplayValue (2, 0.66f), 1.0f);
    EXPECT_EQ (unit->toDisplayValue (2, 0.67f), 2.0f);

    // orders in dB per octave
    EXPECT_EQ (unit->toDisplayValue (3, 0.0f), 12.0f);
    EXPECT_EQ (unit->toDisplayValue (3, oneThird), 24.0f);
    EXPECT_EQ (unit->toDisplayValue (3, 0.5f), 24.0f);
    EXPECT_EQ (unit->toDisplayValue (3, twoThirds), 36.0f);
    EXPECT_EQ (unit->toDisplayValue (3, 1.0f), 48.0f);

    EXPECT_EQ (FXUFilter::resonanceToQ (0.0f), 0.70710677f);
    EXPECT_EQ (FXUFilter::resonanceToQ (1.0f), 6.0f);
}

// Butterworth stages (no resonance): each stage takes 3.01 dB at the cutoff, so
// 1..4 stages read -3.01, -6.02, -9.03 and -12.04 dB for the low-pass and the
// high-pass; the band-pass passes its centre at 0 dB whatever the stage count.
TEST (Filter, ResponseAtTheCutoffForOneToFourStages)
{
    const float orders[] = { 0.0f, oneThird, twoThirds, 1.0f };

    for (float type : { 0.0f, 1.0f, 0.5f })
    {
        for (int stages = 1; stages <= 4; ++stages)
        {
            auto unit = makePreparedUnit (fxFilter);
            setAndSnap (*unit, { { 0, frequencyValue }, { 2, type }, { 3, orders[stages - 1] } });

            const double cutoff = unit->toDisplayValue (0, frequencyValue);
            const double expected = type == 0.5f ? 0.0 : -3.0103 * stages;
            EXPECT_NEAR (measureGainDb (*unit, cutoff), expected, 0.02) << "type " << type << ", " << stages << " stages";
        }
    }

    // an octave above the cutoff, four Butterworth low-pass stages (bilinear frequency warping)
    auto unit = makePreparedUnit (fxFilter);
    setAndSnap (*unit, { { 0, frequencyValue }, { 3, 1.0f } });
    const double cutoff = unit->toDisplayValue (0, frequencyValue);
    const double r = std::tan (0.5 * twoPi * 2.0 * cutoff / sampleRate) / std::tan (0.5 * twoPi * cutoff / sampleRate);
    EXPECT_NEAR (measureGainDb (*unit, 2.0 * cutoff), -4.0 * 10.0 * std::log10 (1.0 + std::pow (r, 4.0)), 0.05);
}

// Resonance 1 peaks at Q = 6 (15.56 dB) with one stage; with four stages the
// resonance shrinks to 15 % above the Butterworth Q, in each of the four.
TEST (Filter, ResonanceShrinksWithTheStageCount)
{
    auto one = makePreparedUnit (fxFilter);
    setAndSnap (*one, { { 0, frequencyValue }, { 1, 1.0f } });
    const double cutoff = one->toDisplayValue (0, frequencyValue);
    EXPECT_NEAR (measureGainDb (*one, cutoff), 20.0 * std::log10 (6.0), 0.05);

    auto four = makePreparedUnit (fxFilter);
    setAndSnap (*four, { { 0, frequencyValue }, { 1, 1.0f }, { 3, 1.0f } });
    const double qe = 0.15 * 6.0 + 0.85 * 0.70710677;
    EXPECT_NEAR (measureGainDb (*four, cutoff), 4.0 * 20.0 * std::log10 (qe), 0.05);
}

// Orders 0.5 (2.5 stages) is exactly the mean of the two- and three-stage outputs.
TEST (Filter, FractionalOrdersCrossfadeAdjacentStageCounts)
{
    auto run = [] (float orders)
    {
        auto unit = makePreparedUnit (fxFilter);
        setAndSnap (*unit, { { 0, 0.5f }, { 3, orders } });
        auto frames = noiseFrames (2000);

        for (auto& f : frames)
            unit->process (&f, 1);

        return frames;
    };

    const auto two = run (oneThird), three = run (twoThirds), half = run (0.5f);

    for (size_t n = 0; n < half.size(); ++n)
    {
        ASSERT_EQ (half[n].lane0(), 0.5f * two[n].lane0() + 0.5f * three[n].lane0()) << "frame " << n;
        ASSERT_EQ (half[n].lane1(), 0.5f * two[n].lane1() + 0.5f * three[n].lane1()) << "frame " << n;
    }
}

// From low-pass to high-pass the type glides through band-pass over 2048 frames:
// on DC the low-pass passes 1 and both others 0, so the output falls as 1 - t.
TEST (Filter, TypeGlidesThroughBandPass)
{
    auto unit = makePreparedUnit (fxFilter);
    setAndSnap (*unit, {});
    EXPECT_NEAR (runConstant (*unit, 1.0f, 4000).lane0(), 1.0f, 1.0e-4f);

    unit->setParameter (2, 1.0f);

    for (int n = 1; n <= 2048; ++n)
    {
        const float y = runConstant (*unit, 1.0f, 1).lane0();

        if (n % 256 == 0)
        {
            EXPECT_NEAR (y, std::max (0.0f, 1.0f - (float) n / 1024.0f), 2.0e-3f) << "frame " << n;
        }
    }

    EXPECT_NEAR (runConstant (*unit, 1.0f, 100).lane0(), 0.0f, 1.0e-4f);
}

// Values outside 0..1 are held to the range: the stage count never leaves 1..4.
TEST (Filter, OutOfRangeValuesStayWithinTheCascades)
{
    auto reference = makePreparedUnit (fxFilter);
    setAndSnap (*reference, { { 0, 0.5f }, { 3, 1.0f } });

    auto unit = makePreparedUnit (fxFilter);
    setAndSnap (*unit, { { 0, 0.5f }, { 3, 7.0f } });
    EXPECT_EQ (unit->getParameter (3), 1.0f);

    auto a = noiseFrames (1000), b = a;

    for (size_t n = 0; n < a.size(); ++n)
    {
        reference->process (&a[n], 1);
        unit->process (&b[n], 1);
        ASSERT_EQ (a[n].lane0(), b[n].lane0());
    }

    unit->setParameter (3, std::nanf (""));
    unit->setParameter (0, -3.0f);
    const SimdFloat4 y = runConstant (*unit, 0.5f, 5000);
    EXPECT_TRUE (std::isfinite (y.lane0()));
    EXPECT_EQ (unit->getParameter (3), 0.0f);
}
