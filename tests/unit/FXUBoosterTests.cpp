/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "ToneUnitsTestSupport.h"
#include "UnitParameterChecks.h"

#include <fx/FXTypeNames.h>
#include <fx/Saturation.h>

#include <gtest/gtest.h>

using namespace ToneUnitsTest;

TEST (ExponentialSaturate, OddCurveWithSlopeOnePlusDriveAndLimitOne)
{
    const float inputs[] = { 0.0f, 1.0e-4f, 0.5f, -0.5f, 2.0f, -7.0f, 200.0f, -200.0f };

    for (float drive : { 0.0f, 0.5f, 4.0f })
    {
        for (float x : inputs)
        {
            const float y = exponentialSaturate (SimdFloat4 (x), drive).lane0();
            EXPECT_NEAR (y, referenceSaturate (x, drive), 2.0e-7) << "x " << x << " drive " << drive;
            EXPECT_EQ (y, -exponentialSaturate (SimdFloat4 (-x), drive).lane0());
        }

        // slope 1 + drive at zero
        EXPECT_NEAR (exponentialSaturate (SimdFloat4 (1.0e-4f), drive).lane0() / 1.0e-4f, 1.0f + drive, 1.0e-3f * (1.0f + drive));
    }

    EXPECT_NEAR (exponentialSaturate (SimdFloat4 (0.5f), 0.0f).lane0(), 0.39346934f, 1.0e-6f);
    EXPECT_EQ (exponentialSaturate (SimdFloat4 (0.0f), 3.0f).lane0(), 0.0f);
}

TEST (Booster, NamesDefaultsAndBounds)
{
    auto unit = makePreparedUnit (fxBooster);
    EXPECT_STREQ (unit->getName(), "Booster");
    EXPECT_STREQ (getFXTypeName (fxBooster), "Booster");
    EXPECT_EQ (unit->getNumParameters(), 3);

    const char* names[] = { "Boost", "Bass", "Treble" };

    for (int i = 0; i < 3; ++i)
    {
        EXPECT_STREQ (unit->getParameterName (i), names[i]);
        EXPECT_STREQ (unit->getParameterLabel (i), "");
        EXPECT_EQ (unit->getDefaultValue (i), 0.0f);
        EXPECT_EQ (unit->toDisplayValue (i, 0.3f), 0.3f);
    }

    for (int i : { -1, 3, 6 })
        expectNoParameterAt (*unit, i);

    unit->setParameter (3, 0.9f);
    unit->setParameter (1, 0.25f);
    EXPECT_EQ (unit->getParameter (1), 0.25f);
    EXPECT_EQ (unit->getParameter (3), 0.0f);
}

// Steady-state response to a constant: the treble shelf passes DC at unity, the
// bass shelf multiplies it by 1 + 5 Bass, then the saturator and the make-up gain.
TEST (Booster, TransferCurveOnDC)
{
    struct Case { float boost, bass, treble, x; };
    const Case cases[] = {
        { 0.0f, 0.0f, 0.0f, 0.0f },   { 0.0f, 0.0f, 0.0f, 0.5f },   { 0.0f, 0.0f, 0.0f, -0.5f },
        { 0.0f, 0.0f, 0.0f, 3.0f },   { 1.0f, 0.0f, 0.0f, 0.001f }, { 1.0f, 0.0f, 0.0f, 0.3f },
        { 1.0f, 0.0f, 0.0f, -20.0f }, { 0.5f, 0.0f, 0.0f, 0.25f },  { 0.0f, 1.0f, 0.0f, 0.1f },
        { 0.0f, 0.4f, 0.0f, -0.2f },  { 0.0f, 0.0f, 1.0f, 0.2f },   { 1.0f, 1.0f, 1.0f, 0.05f },
    };

    for (const auto& c : cases)
    {
        auto unit = makePreparedUnit (fxBooster);
        setAndSnap (*unit, { { 0, c.boost }, { 1, c.bass }, { 2, c.treble } });

        const SimdFloat4 y = runConstant (*unit, c.x, 20000);
        const double expected = (1.0 + 5.0 * c.boost) * referenceSaturate (c.x * (1.0 + 5.0 * c.bass), 0.5 * c.boost);

        // the bass shelf's DC gain carries the float rounding of a 200 Hz design (about 1e-4)
        const double tolerance = (c.bass > 0.0f ? 3.0e-4 : 2.0e-5) * (1.0 + std::abs (expected));
        EXPECT_NEAR (y.lane0(), expected, tolerance)
            << "boost " << c.boost << " bass " << c.bass << " treble " << c.treble << " x " << c.x;
        EXPECT_EQ (y.lane0(), y.lane1());
        EXPECT_EQ (y.lane2(), 0.0f);
    }

    // a small signal at Boost 1 is amplified about nine times (gain 6, slope 1.5)
    auto unit = makePreparedUnit (fxBooster);
    setAndSnap (*unit, { { 0, 1.0f } });
    EXPECT_NEAR (runConstant (*unit, 1.0e-4f, 20000).lane0() / 1.0e-4f, 9.0f, 0.01f);
}

// Shelves measured with small sines, where the saturator is linear: half the
// shelf's decibels at its corner, the whole factor of 6 (15.56 dB) far beyond it.
TEST (Booster, BassAndTrebleShelves)
{
    const double full = 20.0 * std::log10 (6.0);

    struct Case { int parameter; double frequency, expectedDb, toleranceDb; };
    const Case cases[] = {
        { 1, 200.0, 0.5 * full, 0.05 }, { 1, 10.0, full, 0.3 },   { 1, 10000.0, 0.0, 0.05 },
        { 2, 4000.0, 0.5 * full, 0.05 }, { 2, 20000.0, full, 0.3 }, { 2, 30.0, 0.0, 0.05 },
    };

    for (const auto& c : cases)
    {
        auto unit = makePreparedUnit (fxBooster);
        setAndSnap (*unit, { { c.parameter, 1.0f } });
        EXPECT_NEAR (measureGainDb (*unit, c.frequency, 1.0e-4), c.expectedDb, c.toleranceDb)
            << "parameter " << c.parameter << " at " << c.frequency << " Hz";
    }
}

// Boost glides over 256 frames; repeating the target (as every block does) does
// not restart the glide, and from frame 256 on the output holds its final value.
TEST (Booster, BoostGlidesOver256Frames)
{
    const float x = 0.2f;
    auto unit = makePreparedUnit (fxBooster);
    const float before = runConstant (*unit, x, 4000).lane0();

    unit->setParameter (0, 1.0f);
    float previous = before;
    float out = 0.0f;

    for (int n = 1; n <= 256; ++n)
    {
        if (n % 64 == 0)
            unit->setParameter (0, 1.0f);

        out = runConstant (*unit, x, 1).lane0();
        EXPECT_GT (out, previous) << "frame " << n;
        previous = out;
    }

    const float settled = runConstant (*unit, x, 1).lane0();
    EXPECT_EQ (out, settled);
    EXPECT_NEAR (settled, 6.0 * referenceSaturate (x, 0.5), 2.0e-5);
}
