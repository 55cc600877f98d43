/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    What the six tone-shaping units share: a sample rate from construction and
    calls without frames that leave them untouched.
*/

#include "ToneUnitsTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ToneUnitsTest;

namespace
{
    const FXType toneUnits[] = { fxBooster, fxDistortion, fxEqualizer, fxReverb, fxFilter, fxBitcrush };

    std::vector<SimdFloat4> testSignal (int length)
    {
        std::vector<SimdFloat4> frames ((size_t) length);

        for (int n = 0; n < length; ++n)
        {
            const float x = 0.6f * (float) std::sin (0.031 * n) + 0.2f * (float) std::sin (0.57 * n);
            frames[(size_t) n] = SimdFloat4 (x, -0.7f * x, 0.0f, 0.0f);
        }

        return frames;
    }

    /** Moves every parameter of the unit away from where it is. */
    void changeParameters (FXUnit& unit)
    {
        for (int i = 0; i < unit.getNumParameters(); ++i)
            unit.setParameter (i, unit.getParameter (i) > 0.5f ? 0.2f : 0.8f);
    }

    void processInBlocks (FXUnit& unit, std::vector<SimdFloat4>& frames, int block)
    {
        for (size_t start = 0; start < frames.size(); start += (size_t) block)
            unit.process (frames.data() + start, (int) std::min ((size_t) block, frames.size() - start));
    }
}

// A unit that never heard of the host's rate runs at 44100 Hz.
TEST (ToneUnits, RunAt44100FromConstruction)
{
    for (FXType type : toneUnits)
    {
        std::unique_ptr<FXUnit> fresh (createFXUnit (type));
        fresh->initialise();
        fresh->snapParameters();
        auto told = makePreparedUnit (type, 44100.0f);

        changeParameters (*fresh);
        changeParameters (*told);

        auto a = testSignal (3000), b = a;
        processInBlocks (*fresh, a, 1);
        processInBlocks (*told, b, 1);

        for (size_t n = 0; n < a.size(); ++n)
        {
            ASSERT_EQ (a[n].lane0(), b[n].lane0()) << getFXTypeName (type) << " frame " << n;
            ASSERT_TRUE (std::isfinite (a[n].lane1()));
        }
    }
}

// A call without frames changes nothing: not the frames, not a glide under way.
TEST (ToneUnits, CallsWithoutFramesDoNothing)
{
    for (FXType type : toneUnits)
    {
        auto probed = makePreparedUnit (type);
        auto plain = makePreparedUnit (type);
        changeParameters (*probed);
        changeParameters (*plain);

        SimdFloat4 untouched (0.25f, -0.5f, 0.75f, 1.0f);
        probed->process (&untouched, 0);
        probed->process (nullptr, 0);
        EXPECT_EQ (untouched.lane0(), 0.25f);
        EXPECT_EQ (untouched.lane3(), 1.0f);

        auto a = testSignal (2048), b = a;
        processInBlocks (*probed, a, 64);
        processInBlocks (*plain, b, 64);

        for (size_t n = 0; n < a.size(); ++n)
            ASSERT_EQ (a[n].lane0(), b[n].lane0()) << getFXTypeName (type) << " frame " << n;
    }
}
