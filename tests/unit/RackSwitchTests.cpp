/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    Unit and bypass switches in a rack slot, as the editor and the host make
    them (a block at a time), measured on the output: no switch steps the
    output by more than twice the larger of the two units' own steps, however
    soon it follows the last one, and a unit that starts silent comes in
    without a step.
*/

#include <fx/FXRack.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
    constexpr float rate = 48000.0f;
    constexpr int blockFrames = 64;
    constexpr int settleFrames = 2048; // a unit's ramps and filters settle in this
    constexpr double pi = 3.14159265358979323846;

    /** From a block on: a slot's unit and its bypass (slot 1 unless named). */
    struct Switch
    {
        int frame;
        FXType type;
        bool bypassed;
        int slot = 0;
    };

    /** How a run is played: its blocks, and its input (a sine, silent from a frame on). */
    struct Playing
    {
        int blockLength = blockFrames;
        int silentFrom = std::numeric_limits<int>::max();
    };

    /** The values the editor writes for a newly chosen unit: its defaults. */
    std::array<float, FXRack::parametersPerSlot> defaultsOf (FXType type)
    {
        std::unique_ptr<FXUnit> unit (createFXUnit (type));
        std::array<float, FXRack::parametersPerSlot> v {};

        for (int p = 0; p < unit->getNumParameters(); ++p)
            v[(size_t) p] = unit->getDefaultValue (p);

        return v;
    }

    /** A 0.3 sine at 220 Hz (the right channel a little later) through a
        rack, in blocks (64 frames unless played otherwise), with the switches
        applied at their blocks; returns the left and right output,
        interleaved per frame, of at least frames frames. */
    std::vector<float> renderSwitches (const std::vector<Switch>& switches, int frames, double phase, Playing playing = {})
    {
        FXRack rack;
        rack.setSampleRate (rate);
        rack.snapAllUnits();
        rack.resetCurrentUnits();

        const int length = playing.blockLength;
        std::vector<float> out;
        out.reserve ((size_t) (frames + length) * 2);
        std::vector<SimdFloat4> block ((size_t) length);
        size_t next = 0;
        std::array<Switch, FXRack::slotCount> current {};

        for (auto& c : current)
            c = { 0, fxEmpty, false };

        for (int start = 0; start < frames; start += length)
        {
            while (next < switches.size() && switches[next].frame <= start)
            {
                current[(size_t) switches[next].slot] = switches[next];
                ++next;
            }

            float values[FXRack::unitParameterCount + FXRack::slotCount] {};

            for (int slot = 0; slot < FXRack::slotCount; ++slot)
            {
                const auto& c = current[(size_t) slot];
                rack.makeBuffers (slot, c.type);
                rack.setUnitType (slot, c.type, false);

                const auto unitValues = defaultsOf (c.type);
                std::copy (unitValues.begin(), unitValues.end(), values + slot * FXRack::parametersPerSlot);
                values[FXRack::unitParameterCount + slot] = c.bypassed ? 1.0f : 0.0f;
            }

            rack.setHostBlockLength (length);
            rack.applyBlockParameters (values, 120.0, (double) rate, -1.0);

            for (int i = 0; i < length; ++i)
            {
                const int n = start + i;
                const double t = (double) n / (double) rate;
                const double amplitude = n < playing.silentFrom ? 0.3 : 0.0;
                const auto left = (float) (amplitude * std::sin (2.0 * pi * 220.0 * t + phase));
                const auto right = (float) (amplitude * std::sin (2.0 * pi * 220.0 * t + phase - 0.3));
                block[(size_t) i] = SimdFloat4 (left, right, 0.0f, 0.0f);
            }

            rack.process (block.data(), length);

            for (const auto& f : block)
            {
                out.push_back (f.lane0());
                out.push_back (f.lane1());
            }
        }

        return out;
    }

    /** The largest change from one frame to the next, in either channel, from a frame on. */
    float largestStep (const std::vector<float>& out, int fromFrame, int toFrame)
    {
        float step = 0.0f;

        for (int n = std::max (1, fromFrame); n < toFrame; ++n)
            for (int ch = 0; ch < 2; ++ch)
                step = std::max (step, std::abs (out[(size_t) (2 * n + ch)] - out[(size_t) (2 * (n - 1) + ch)]));

        return step;
    }

    /** Each unit's own largest step at that signal phase, running alone, settled, for about 0.2 s. */
    const std::array<float, numFXTypes>& steadySteps (int phaseIndex, double phase)
    {
        static std::array<std::array<float, numFXTypes>, 8> steps {};
        static std::array<bool, 8> measured {};

        if (! measured[(size_t) phaseIndex])
        {
            for (FXType type = 0; type < numFXTypes; ++type)
            {
                const int frames = settleFrames + 8192;
                const auto out = renderSwitches ({ { 0, type, false } }, frames, phase);
                steps[(size_t) phaseIndex][(size_t) type] = largestStep (out, settleFrames, frames);
            }

            measured[(size_t) phaseIndex] = true;
        }

        return steps[(size_t) phaseIndex];
    }

    constexpr double phases[] = { 0.0, 1.7, 4.1 };

    struct Failure
    {
        std::string what;
        float step, limit;
    };

    /** Runs a sequence that starts settled on the first switch and checks every
        step from the second switch until well after the last fade. */
    void checkSequence (const std::vector<Switch>& switches, int phaseIndex, const std::vector<FXType>& heard,
                        const std::string& what, std::vector<Failure>& failures)
    {
        const auto& steady = steadySteps (phaseIndex, phases[phaseIndex]);
        const int last = switches.back().frame;
        const int frames = last + 3072; // the fade, a start-up and room after them
        const auto out = renderSwitches (switches, frames, phases[phaseIndex]);
        float loudest = 0.0f;

        for (FXType type : heard)
            loudest = std::max (loudest, steady[(size_t) type]);

        const float limit = 2.0f * loudest + 1.0e-5f;
        const float step = largestStep (out, switches[1].frame, frames);

        if (! (step <= limit))
            failures.push_back ({ what, step, limit });
    }

    std::string describe (const char* kind, FXType a, FXType b, int apart, int phaseIndex)
    {
        return std::string (kind) + " " + getFXTypeName (a) + " -> " + getFXTypeName (b)
               + (apart > 0 ? " apart " + std::to_string (apart) : std::string())
               + " phase " + std::to_string (phaseIndex);
    }

    void report (const std::vector<Failure>& failures)
    {
        for (size_t i = 0; i < std::min<size_t> (failures.size(), 20); ++i)
            ADD_FAILURE() << failures[i].what << ": step " << failures[i].step << " above " << failures[i].limit;

        EXPECT_TRUE (failures.empty()) << failures.size() << " sequences step";
    }
}

TEST (RackSwitches, ASwitchBackDuringAFadeFadesFromWhatIsHeard)
{
    std::vector<Failure> failures;

    for (int phaseIndex = 0; phaseIndex < 3; ++phaseIndex)
        for (FXType a = 0; a < numFXTypes; ++a)
            for (FXType b = 0; b < numFXTypes; ++b)
                if (a != b)
                    for (int apart : { 64, 128, 320 })
                        checkSequence ({ { 0, a, false }, { settleFrames, b, false }, { settleFrames + apart, a, false } },
                                       phaseIndex, { a, b }, describe ("back", a, b, apart, phaseIndex), failures);

    report (failures);
}

TEST (RackSwitches, ABypassOnAndOffDuringItsFadeFadesFromWhatIsHeard)
{
    std::vector<Failure> failures;

    for (int phaseIndex = 0; phaseIndex < 3; ++phaseIndex)
        for (FXType a = 1; a < numFXTypes; ++a)
            for (int apart : { 64, 128, 320 })
                checkSequence ({ { 0, a, false }, { settleFrames, a, true }, { settleFrames + apart, a, false } },
                               phaseIndex, { a, fxEmpty }, describe ("bypass", a, a, apart, phaseIndex), failures);

    report (failures);
}

TEST (RackSwitches, AThirdUnitDuringAFadeFollowsItWithoutAStep)
{
    std::vector<Failure> failures;

    // Every unit as the second and as the third, between two others.
    for (FXType b = 0; b < numFXTypes; ++b)
    {
        const FXType a = (b + 5) % numFXTypes;
        const FXType c = (b + 11) % numFXTypes;
        const auto& steady = steadySteps (0, phases[0]);
        const FXType louder = steady[(size_t) a] > steady[(size_t) c] ? a : c;
        const FXType loudest = steady[(size_t) b] > steady[(size_t) louder] ? b : louder;

        checkSequence ({ { 0, a, false }, { settleFrames, b, false }, { settleFrames + 128, c, false } },
                       0, { loudest }, describe ("third", b, c, 128, 0), failures);
    }

    report (failures);
}

TEST (RackSwitches, AFreshPickComesInWithoutAStep)
{
    std::vector<Failure> failures;

    for (int phaseIndex = 0; phaseIndex < 3; ++phaseIndex)
        for (FXType a = 0; a < numFXTypes; ++a)
            for (FXType b = 0; b < numFXTypes; ++b)
                if (a != b)
                    checkSequence ({ { 0, a, false }, { settleFrames, b, false } },
                                   phaseIndex, { a, b }, describe ("pick", a, b, 0, phaseIndex), failures);

    report (failures);
}

TEST (RackSwitches, APitcherStartsSilentAndIsHeardOnlyOnceItsGrainCarriesTheInput)
{
    // Empty to Pitcher: the output stays the input while the grain fills, then fades.
    const auto out = renderSwitches ({ { 0, fxEmpty, false }, { settleFrames, fxPitcher, false } }, settleFrames + 4096, 0.0);
    const auto dry = renderSwitches ({ { 0, fxEmpty, false } }, settleFrames + 4096, 0.0);
    FXRack rack;
    rack.makeBuffers (0, fxPitcher);
    rack.setSampleRate (rate);
    const int startup = rack.getUnit (0, fxPitcher)->getStartupFrames();

    EXPECT_EQ (startup, (int) (0.02 * rate) / 2);

    for (int n = settleFrames; n < settleFrames + startup; ++n)
        ASSERT_EQ (out[(size_t) (2 * n)], dry[(size_t) (2 * n)]) << "frame " << n;

    EXPECT_NE (out[(size_t) (2 * (settleFrames + startup + 200))], dry[(size_t) (2 * (settleFrames + startup + 200))]);
}


TEST (RackSwitches, AUnitSwitchedOnFromBypassComesInAsAFreshPickDoes)
{
    // A bypassed unit hears nothing: switched on, settled or never run, briefly
    // or long bypassed, it comes in from what it puts out once it carries the input.
    std::vector<Failure> failures;

    for (int phaseIndex = 0; phaseIndex < 2; ++phaseIndex)
        for (FXType b = 1; b < numFXTypes; ++b)
        {
            for (int bypassFor : { 640, 4800 })
                checkSequence ({ { 0, b, false }, { settleFrames, b, true }, { settleFrames + bypassFor, b, false } },
                               phaseIndex, { b, fxEmpty }, describe ("settled, bypassed", b, b, bypassFor, phaseIndex), failures);

            // Chosen bypassed, after Empty or after another unit.
            for (FXType a : { fxEmpty, b == fxBooster ? fxChorus : fxBooster })
                for (int bypassFor : { 192, 640, 4800 })
                    checkSequence ({ { 0, a, false }, { settleFrames, b, true }, { settleFrames + bypassFor, b, false } },
                                   phaseIndex, { a, b, fxEmpty }, describe ("fresh, bypassed", a, b, bypassFor, phaseIndex), failures);
        }

    report (failures);
}

TEST (RackSwitches, ASwitchToEmptyBehindAFadeRunsWhateverTheBlockLengthAndLeavesNothingBehind)
{
    // In an otherwise empty rack, slot 1 runs a, takes b and, a block later,
    // Empty, which waits for the fade to b. Blocks that end where that fade
    // ends (480 frames, 960 with the Pitcher's start-up) and blocks that do
    // not. After a second of silence a Booster chosen in slot 2 hears silence.
    std::vector<Failure> failures;
    int heardAfterSilence = 0;

    for (int length : { 32, 48, 64, 96, 160, 480, 100 })
    {
        const auto blocksOf = [length] (int frames) { return (frames + length - 1) / length * length; };
        const Playing played { length };
        const int start = blocksOf (settleFrames);
        const int after = blocksOf (3072); // the fades, a start-up and room after them

        // The plain switches, in the same blocks.
        const auto plainStep = [&] (FXType from, FXType to)
        {
            const auto out = renderSwitches ({ { 0, from, false }, { start, to, false } }, start + after, 0.0, played);
            return largestStep (out, start, start + after);
        };

        std::array<float, numFXTypes> toEmpty {};

        for (FXType type = 1; type < numFXTypes; ++type)
            toEmpty[(size_t) type] = plainStep (type, fxEmpty);

        for (FXType b = 1; b < numFXTypes; ++b)
            for (FXType a : { fxBooster, fxReverb })
            {
                if (a == b)
                    continue;

                const int emptyAt = start + length;
                const int quietFrom = blocksOf (emptyAt + after);
                const int pickAt = blocksOf (quietFrom + (int) rate);
                const int end = pickAt + after;
                const auto out = renderSwitches ({ { 0, a, false }, { start, b, false }, { emptyAt, fxEmpty, false }, { pickAt, fxBooster, false, 1 } },
                                                 end, 0.0, { length, quietFrom });

                const float limit = 2.0f * std::max ({ toEmpty[(size_t) a], toEmpty[(size_t) b], plainStep (a, b) }) + 1.0e-5f;
                const float step = largestStep (out, start, quietFrom);
                const auto what = describe ("to Empty behind", a, b, 0, 0) + " blocks " + std::to_string (length);

                if (! (step <= limit))
                    failures.push_back ({ what, step, limit });

                float peak = 0.0f;

                for (size_t n = 2 * (size_t) pickAt; n < 2 * (size_t) end; ++n)
                    peak = std::max (peak, std::abs (out[n]));

                if (peak != 0.0f && ++heardAfterSilence <= 20)
                    ADD_FAILURE() << what << ": a Booster on silence puts out " << peak;
            }
    }

    report (failures);
    EXPECT_EQ (heardAfterSilence, 0);
}
