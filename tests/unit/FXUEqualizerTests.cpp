/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "ToneUnitsTestSupport.h"
#include "UnitParameterChecks.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ToneUnitsTest;

namespace
{
    /** Gain of a bilinear Butterworth high-pass (or low-pass) of this cutoff at f. */
    double butterworthDb (double cutoff, double f, bool highPass)
    {
        const double r = std::tan (0.5 * twoPi * f / sampleRate) / std::tan (0.5 * twoPi * cutoff / sampleRate);
        const double ratio = highPass ? 1.0 / r : r;
        return -10.0 * std::log10 (1.0 + std::pow (ratio, 4.0));
    }
}

TEST (Equalizer, NamesLabelsDefaultsAndDisplay)
{
    auto unit = makePreparedUnit (fxEqualizer);
    EXPECT_STREQ (unit->getName(), "Equalizer");
    EXPECT_EQ (unit->getNumParameters(), 6);

    const char* names[] = { "Lo Cut", "Lo Shelf", "Lo Gain", "Hi Cut", "Hi Shelf", "Hi Gain" };
    const char* labels[] = { "Hz", "Hz", "dB", "Hz", "Hz", "dB" };
    const float defaults[] = { 0.0f, 0.5f, 0.5f, 1.0f, 0.5f, 0.5f };
    const float displayDefaults[] = { 20.0f, 290.0f, 0.0f, 20000.0f, 9800.0f, 0.0f };

    for (int i = 0; i < 6; ++i)
    {
        EXPECT_STREQ (unit->getParameterName (i), names[i]);
        EXPECT_STREQ (unit->getParameterLabel (i), labels[i]);
        EXPECT_EQ (unit->getDefaultValue (i), defaults[i]);
        EXPECT_EQ (unit->getParameter (i), defaults[i]);
        EXPECT_EQ (unit->toDisplayValue (i, defaults[i]), displayDefaults[i]);
    }

    for (int i : { -1, 6, 7 })
        expectNoParameterAt (*unit, i);

    EXPECT_EQ (unit->toDisplayValue (0, 1.0f), 120.0f);
    EXPECT_EQ (unit->toDisplayValue (1, 1.0f), 500.0f);
    EXPECT_EQ (unit->toDisplayValue (2, 1.0f), 24.0f);
    EXPECT_EQ (unit->toDisplayValue (3, 0.0f), 7500.0f);
    EXPECT_EQ (unit->toDisplayValue (4, 1.0f), 18000.0f);
    EXPECT_EQ (unit->toDisplayValue (5, 0.0f), -24.0f);
}

// Sine probes: at the defaults the unit is transparent in the audio band; a
// shelf gives half its decibels at its corner and none far on the other side;
// each cut is a Butterworth high- or low-pass, -3.01 dB at its cutoff.
TEST (Equalizer, ShelfAndCutResponses)
{
    struct Case
    {
        const char* what;
        std::initializer_list<std::pair<int, float>> settings;
        double frequency, expectedDb, toleranceDb;
    };

    const Case cases[] = {
        { "defaults at 100 Hz", {}, 100.0, 0.0, 0.01 },
        { "defaults at 1 kHz", {}, 1000.0, 0.0, 0.01 },
        { "defaults at 10 kHz", {}, 10000.0, 0.0, 0.01 },
        { "Lo Gain +24 at the 290 Hz corner", { { 2, 1.0f } }, 290.0, 12.0, 0.02 },
        { "Lo Gain -24 at the 290 Hz corner", { { 2, 0.0f } }, 290.0, -12.0, 0.02 },
        { "Lo Gain +24 at the 500 Hz corner", { { 1, 1.0f }, { 2, 1.0f } }, 500.0, 12.0, 0.02 },
        { "Lo Gain +24 far above", { { 1, 0.0f }, { 2, 1.0f } }, 8000.0, 0.0, 0.05 },
        { "Hi Gain +24 at the 9800 Hz corner", { { 5, 1.0f } }, 9800.0, 12.0, 0.02 },
        { "Hi Gain -24 at the 1600 Hz corner", { { 4, 0.0f }, { 5, 0.0f } }, 1600.0, -12.0, 0.02 },
        { "Hi Gain -24 far below", { { 4, 1.0f }, { 5, 0.0f } }, 200.0, 0.0, 0.05 },
        { "Lo Cut 120 Hz at its cutoff", { { 0, 1.0f } }, 120.0, -3.0103, 0.02 },
        { "Lo Cut 120 Hz an octave below", { { 0, 1.0f } }, 60.0, butterworthDb (120.0, 60.0, true), 0.02 },
        { "Hi Cut 7500 Hz at its cutoff", { { 3, 0.0f } }, 7500.0, -3.0103, 0.02 },
        { "Hi Cut 7500 Hz above", { { 3, 0.0f } }, 15000.0, butterworthDb (7500.0, 15000.0, false), 0.05 },
    };

    for (const auto& c : cases)
    {
        auto unit = makePreparedUnit (fxEqualizer);
        setAndSnap (*unit, c.settings);
        EXPECT_NEAR (measureGainDb (*unit, c.frequency), c.expectedDb, c.toleranceDb) << c.what;
    }
}

// A change between two one-frame calls is in force on the next frame: the
// impulse response is that of a unit set so from the start. A call with 64
// frames glides over those frames instead.
TEST (Equalizer, ChangesTakeEffectOverOneCall)
{
    auto impulseResponse = [] (FXUnit& unit, int block)
    {
        std::vector<float> response;
        SimdFloat4 frames[64];

        for (int start = 0; start < 512; start += block)
        {
            for (int n = 0; n < block; ++n)
                frames[n] = SimdFloat4 (start + n == 0 ? 1.0f : 0.0f);

            unit.process (frames, block);

            for (int n = 0; n < block; ++n)
                response.push_back (frames[n].lane0());
        }

        return response;
    };

    auto reference = makePreparedUnit (fxEqualizer);
    setAndSnap (*reference, { { 3, 0.0f }, { 2, 1.0f } });
    const auto expected = impulseResponse (*reference, 1);

    auto stepwise = makePreparedUnit (fxEqualizer);
    stepwise->setParameter (3, 0.0f);
    stepwise->setParameter (2, 1.0f);
    EXPECT_EQ (impulseResponse (*stepwise, 1), expected);

    auto gliding = makePreparedUnit (fxEqualizer);
    gliding->setParameter (3, 0.0f);
    gliding->setParameter (2, 1.0f);
    const auto glided = impulseResponse (*gliding, 64);
    EXPECT_GT (std::abs (glided[0] - expected[0]), 0.01f);

    // from the second call on the glide is over: once the tail has died away
    // a new impulse answers as the reference does
    runConstant (*gliding, 0.0f, 44100);
    const auto later = impulseResponse (*gliding, 64);
    for (size_t n = 0; n < later.size(); ++n)
        ASSERT_NEAR (later[n], expected[n], 1.0e-6f) << "frame " << n;
}
