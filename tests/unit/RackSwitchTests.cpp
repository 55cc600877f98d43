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
#include <memory>
#include <string>
#include <vector>

namespace
{
    constexpr float rate = 48000.0f;
    constexpr int blockFrames = 64;
    constexpr int settleFrames = 2048; // a unit's ramps and filters settle in this
    constexpr double pi = 3.14159265358979323846;

    /** From a block on: the slot's unit and its bypass. */
    struct Switch
    {
        int frame;
        FXType type;
        bool bypassed;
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

    /** A 0.3 sine at 220 Hz (the right channel a little later) through slot 1
        of a rack, in blocks of 64 frames, with the switches applied at their
        blocks; returns the left and right output, interleaved per frame. */
    std::vector<float> renderSwitches (const std::vector<Switch>& switches, int frames, double phase)
    {
        FXRack rack;
        rack.setSampleRate (rate);
        rack.snapAllUnits();
        rack.resetCurrentUnits();

        std::vector<float> out;
        out.reserve ((size_t) frames * 2);
        std::array<SimdFloat4, blockFrames> block;
        size_t next = 0;
        Switch current { 0, fxEmpty, false };

        for (int start = 0; start < frames; start += blockFrames)
        {
            while (next < switches.size() && switches[next].frame <= start)
                current = switches[next++];

            rack.makeBuffers (0, current.type);
            rack.setUnitType (0, current.type, false);

            float values[FXRack::unitParameterCount + FXRack::slotCount] {};
            const auto unitValues = defaultsOf (current.type);
            std::copy (unitValues.begin(), unitValues.end(), values);
            values[FXRack::unitParameterCount] = current.bypassed ? 1.0f : 0.0f;

            rack.setHostBlockLength (blockFrames);
            rack.applyBlockParameters (values, 120.0, (double) rate, -1.0);

            for (int i = 0; i < blockFrames; ++i)
            {
                const double t = (double) (start + i) / (double) rate;
                const auto left = (float) (0.3 * std::sin (2.0 * pi * 220.0 * t + phase));
                const auto right = (float) (0.3 * std::sin (2.0 * pi * 220.0 * t + phase - 0.3));
                block[(size_t) i] = SimdFloat4 (left, right, 0.0f, 0.0f);
            }

            rack.process (block.data(), blockFrames);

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
    void checkSequence (const std::vector<Switch>& switches, int phaseIndex, FXType a, FXType b,
                        const std::string& what, std::vector<Failure>& failures)
    {
        const auto& steady = steadySteps (phaseIndex, phases[phaseIndex]);
        const int last = switches.back().frame;
        const int frames = last + 3072; // the fade, a start-up and room after them
        const auto out = renderSwitches (switches, frames, phases[phaseIndex]);
        const float limit = 2.0f * std::max (steady[(size_t) a], steady[(size_t) b]) + 1.0e-5f;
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
                                       phaseIndex, a, b, describe ("back", a, b, apart, phaseIndex), failures);

    report (failures);
}

TEST (RackSwitches, ABypassOnAndOffDuringItsFadeFadesFromWhatIsHeard)
{
    std::vector<Failure> failures;

    for (int phaseIndex = 0; phaseIndex < 3; ++phaseIndex)
        for (FXType a = 1; a < numFXTypes; ++a)
            for (int apart : { 64, 128, 320 })
                checkSequence ({ { 0, a, false }, { settleFrames, a, true }, { settleFrames + apart, a, false } },
                               phaseIndex, a, fxEmpty, describe ("bypass", a, a, apart, phaseIndex), failures);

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
                       0, loudest, loudest, describe ("third", b, c, 128, 0), failures);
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
                                   phaseIndex, a, b, describe ("pick", a, b, 0, phaseIndex), failures);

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

