/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    Properties every effect unit must have, checked for every type at the
    common sample rates, the way the processor drives a rack: silence stays
    silence, a bypassed slot is bit-exact, random extreme settings with loud
    input and a sweeping tempo keep the output finite and bounded, and nothing
    allocates while processing.
*/

#include "support/AllocationCounter.h"

#include <fx/FXRack.h>

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <tuple>

namespace
{
    using Case = std::tuple<int, double>; // unit type, sample rate

    constexpr int blockSize = 64;

    // Drives one rack through a flat array of 28 values: six parameters for each of four slots at
    // 0 to 23, then one bypass flag per slot at 24 to 27. Call select first, then fill the values,
    // then process blocks.
    struct RackDriver
    {
        explicit RackDriver (double r) : rate (r) { rack.setSampleRate ((float) r); }

        // Fills only the first slots of the rack; the others keep what they had.
        void select (FXType type, int slots = 1)
        {
            for (int s = 0; s < slots; ++s)
                rack.setUnitType (s, type, false);

            // Must follow the loop, so that snapping and resetting act on the units just chosen.
            rack.snapAllUnits();
            rack.resetCurrentUnits();
        }

        // Needs select to have run, since it asks the units now in the slots for their defaults.
        void setDefaults()
        {
            for (int s = 0; s < FXRack::slotCount; ++s)
            {
                FXUnit* u = rack.getCurrentUnit (s);

                // Slot 2, parameter 3 lands at 2 * 6 + 3 = 15. Places beyond the unit's own
                // parameter count get 0, so nothing is left over from earlier values.
                for (int p = 0; p < FXRack::parametersPerSlot; ++p)
                    values[s * 6 + p] = p < u->getNumParameters() ? u->getDefaultValue (p) : 0.0f;

                values[24 + s] = 0.0f;
            }
        }

        // Touches only the 24 parameters. Bypass flags survive, which lets a test set them once or
        // switch them on its own schedule.
        void randomise (juce::Random& random)
        {
            for (int j = 0; j < 24; ++j)
            {
                // A quarter of the values are exactly 0, a quarter exactly 1 and the rest lie
                // between, so the ends of the ranges turn up often.
                const int pick = random.nextInt (4);
                values[j] = pick == 0 ? 0.0f : (pick == 1 ? 1.0f : random.nextFloat());
            }
        }

        /** One block: parameters first, then frame by frame, as the processor does. */
        void processBlock (SimdFloat4* frames, int count, double bpm = 120.0, double beats = -1.0)
        {
            // Goes once per block, before its first frame. A beats value of -1 stands for a
            // stopped transport.
            rack.applyBlockParameters (values, bpm, rate, beats);

            for (int n = 0; n < count; ++n)
                rack.process (frames[n]);
        }

        FXRack rack;
        double rate;
        float values[28] {};
    };

    // Lanes 0 and 1 get independent noise within the amplitude; lanes 2 and 3 stay zero.
    void fillNoise (SimdFloat4* frames, int count, juce::Random& random, float amplitude)
    {
        for (int n = 0; n < count; ++n)
            frames[n] = SimdFloat4 (amplitude * (2.0f * random.nextFloat() - 1.0f),
                                    amplitude * (2.0f * random.nextFloat() - 1.0f), 0.0f, 0.0f);
    }

    // GoogleTest accepts only letters, digits and underscores in these names, so spaces and
    // brackets are removed from the type name. The rate keeps the names of one type apart.
    std::string caseName (const ::testing::TestParamInfo<Case>& info)
    {
        auto name = juce::String (getFXTypeName (std::get<0> (info.param))).removeCharacters (" ()");
        return (name + "_" + juce::String ((int) std::get<1> (info.param))).toStdString();
    }
}

class UnitConformance : public ::testing::TestWithParam<Case>
{
protected:
    FXType type() const { return std::get<0> (GetParam()); }
    double rate() const { return std::get<1> (GetParam()); }
};

TEST_P (UnitConformance, SilenceInGivesSilenceOut)
{
    RackDriver driver (rate());
    driver.select (type());
    driver.setDefaults();

    SimdFloat4 frames[blockSize];
    float peak = 0.0f;

    // At 44100 Hz this is 689 whole blocks, or 44096 frames.
    for (int block = 0; block < (int) (rate() / blockSize); ++block) // one second
    {
        // The rack works in place, so without clearing, the last output would become the next
        // input.
        for (auto& f : frames)
            f = SimdFloat4();

        driver.processBlock (frames, blockSize);

        for (auto& f : frames)
            peak = juce::jmax (peak, std::abs (f.lane0()), std::abs (f.lane1()));
    }

    // A peak of 1.0e-6 is -120 dB relative to full scale, which leaves room for tiny rounding
    // residue.
    EXPECT_LE (peak, 1.0e-6f) << getFXTypeName (type());
}

TEST_P (UnitConformance, BypassedSlotIsBitExact)
{
    RackDriver driver (rate());
    driver.select (type(), FXRack::slotCount);
    juce::Random random (7);
    driver.randomise (random);

    for (int s = 0; s < FXRack::slotCount; ++s)
        driver.values[24 + s] = 1.0f;

    SimdFloat4 frames[blockSize], original[blockSize];

    // The bypass fades in over the rack's crossfade; from then on the slot
    // passes every frame exactly, as an Empty one does.
    for (int n = 0; n <= driver.rack.getCrossfadeLength(); n += blockSize)
    {
        // The <= in the loop makes the run longer than the fade: a length of 128 takes three
        // blocks, 192 frames, so no fading frame reaches the comparison below.
        fillNoise (frames, blockSize, random, 1.0f);
        driver.processBlock (frames, blockSize);
    }

    for (int block = 0; block < 50; ++block)
    {
        fillNoise (frames, blockSize, random, 1.0f);
        std::copy (frames, frames + blockSize, original);
        driver.processBlock (frames, blockSize);

        // All four lanes are compared for equality without a tolerance, the silent lanes 2 and 3
        // included.
        for (int n = 0; n < blockSize; ++n)
            for (int lane = 0; lane < 4; ++lane)
                ASSERT_EQ (frames[n].lane (lane), original[n].lane (lane)) << getFXTypeName (type()) << " frame " << n;
    }
}

TEST_P (UnitConformance, ExtremeSettingsStayFiniteAndBounded)
{
    // One slot must stay bounded; four in series must at least stay finite.
    for (int slots : { 1, FXRack::slotCount })
    {
        RackDriver driver (rate());
        driver.select (type(), slots);
        juce::Random random (1234 + slots);
        const double tempi[] = { 120.0, 1.0, 20.0, 60.0, 97.3, 180.0, 300.0, 999.0 };
        SimdFloat4 frames[blockSize];
        float peak = 0.0f;
        double ppq = 0.0;

        for (int block = 0; block < 1200; ++block)
        {
            // 1200 blocks give 30 different settings, each held for 40 blocks.
            if (block % 40 == 0)
                driver.randomise (random);

            // Each of the eight tempi lasts 150 blocks and is used once; block 320, for example,
            // has index 2 and runs at 20 bpm.
            const double bpm = tempi[(block / 150) % 8];
            // Every tempo is heard stopped for its first 75 blocks and playing for the other 75.
            const bool playing = (block / 75) % 2 == 1;
            // The position also advances while stopped, so playback resumes further along and not
            // where it left off.
            ppq += blockSize / rate() * bpm / 60.0;
            const double beats = playing ? ppq : -1.0;

            // Loud and quiet stretches of 300 blocks alternate, which also shows how units behave
            // when the level suddenly drops.
            fillNoise (frames, blockSize, random, (block / 300) % 2 == 0 ? 8.0f : 0.5f);
            driver.processBlock (frames, blockSize, bpm, beats);

            for (auto& f : frames)
            {
                for (int lane = 0; lane < 2; ++lane)
                {
                    // Finiteness is asserted before the maximum is taken, because comparisons with
                    // NaN are false and a peak alone could miss one.
                    const float v = f.lane (lane);
                    ASSERT_TRUE (std::isfinite (v)) << getFXTypeName (type()) << " block " << block << " slots " << slots;
                    peak = juce::jmax (peak, std::abs (v));
                }
            }
        }

        if (slots == 1)
        {
            // With input up to 8, this allows a gain of about 125.
            EXPECT_LE (peak, 1000.0f) << getFXTypeName (type());
        }
    }
}

TEST_P (UnitConformance, ProcessingDoesNotAllocate)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocation counting is unavailable under the sanitizers";

    RackDriver driver (rate());
    driver.select (type(), FXRack::slotCount);
    juce::Random random (99);
    SimdFloat4 frames[blockSize];
    long allocations = 0;

    for (int block = 0; block < 200; ++block)
    {
        driver.randomise (random);
        // Blocks 0 to 3 bypass the four slots one after another, blocks 4 to 7 bring them back,
        // and so on, so bypass fades are counted too.
        driver.values[24 + block % 4] = (block / 4) % 2 == 0 ? 1.0f : 0.0f;
        fillNoise (frames, blockSize, random, 1.0f);

        // Opened after the random settings and noise are ready, so that only the rack's work is
        // counted.
        AllocationCounter::Scope scope;

        // Switching away and back resets (and fades in) the unit on the audio thread.
        if (block % 50 == 25)
        {
            // Happens at blocks 25, 75, 125 and 175, inside the counted scope.
            driver.rack.setUnitType (1, fxEmpty, false);
            driver.rack.setUnitType (1, type(), true);
        }

        driver.processBlock (frames, blockSize, 60.0 + block, block % 3 == 0 ? block * 0.1 : -1.0);
        allocations += scope.count();
    }

    EXPECT_EQ (allocations, 0) << getFXTypeName (type());
}

// Runs every type at every rate. Range leaves out its upper end, so numFXTypes itself is not a
// case, and a type added before it is covered without a change here.
INSTANTIATE_TEST_SUITE_P (AllUnits,
                          UnitConformance,
                          ::testing::Combine (::testing::Range (0, (int) numFXTypes),
                                              ::testing::Values (44100.0, 48000.0, 96000.0, 192000.0)),
                          caseName);
