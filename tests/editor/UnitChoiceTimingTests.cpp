/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    Choosing a unit and swapping two slots write a slot type and seven host
    values one after another; a block that runs between any two of those
    writes must not run a unit with values that are not its own. A block is
    forced between every two writes (from the parameters' listeners and the
    slot table's write hook) and the peak and largest step after the switch
    are compared with the same switch made without them. A host restore
    forced between them wins whole: no unit runs on another's values.
*/

#include "EditorTestsFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
    using namespace EditorTests;
    namespace PL = ParameterLayout;

    constexpr double rate = 48000.0;
    constexpr int blockFrames = 64;
    constexpr int rack = rackPost;

    /** A processor with its editor whose Post rack is heard at once: the delay
        short, no feedback, all wet. Blocks render a 0.3 sine at 220 Hz; the
        peak of every block is kept while recording, forced blocks included. */
    struct TimingFixture : public EditorFixture,
                           private juce::AudioProcessorParameter::Listener
    {
        TimingFixture()
        {
            for (int r = 0; r < 3; ++r)
                for (int s = 0; s < 4; ++s)
                    processor.setSlotType (r, s, fxEmpty, false);

            setParameter (processor, PL::time, 0.001f); // 4 ms
            setParameter (processor, PL::sync, 0.0f);
            setParameter (processor, PL::feedback, 0.0f);
            setParameter (processor, PL::modulationDepth, 0.0f);
            setParameter (processor, PL::mix, 1.0f);
            prepare (processor, rate, blockFrames);
            editor->timerCallback();

            for (int j = 0; j < PL::parametersPerRack; ++j)
                processor.getParameterByIndex (PL::rackBase (rack) + j)->addListener (this);

            // Between the two type writes of a swap no block is forced: there
            // one slot may run its new unit next to the other's old one, each
            // on its own values, which sounds unlike the swap made at once.
            processor.getSlotTypeTable().setWriteHook ([this]
            {
                auto& table = processor.getSlotTypeTable();

                if (! (swapping && table.isHeld (rack, 0) != table.isHeld (rack, 1)))
                    forcedBlock();
            });
            runBlocks (100);
        }

        ~TimingFixture() override
        {
            processor.getSlotTypeTable().setWriteHook (nullptr);

            for (int j = 0; j < PL::parametersPerRack; ++j)
                processor.getParameterByIndex (PL::rackBase (rack) + j)->removeListener (this);
        }

        void runBlock()
        {
            juce::AudioBuffer<float> buffer (2, blockFrames);

            for (int i = 0; i < blockFrames; ++i, ++frame)
            {
                const double t = (double) frame / rate;
                buffer.setSample (0, i, (float) (0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * t)));
                buffer.setSample (1, i, (float) (0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * t - 0.3)));
            }

            juce::MidiBuffer midi;
            processor.processBlock (buffer, midi);

            if (recording)
            {
                peak = juce::jmax (peak, buffer.getMagnitude (0, blockFrames));

                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < blockFrames; ++i)
                    {
                        const float y = buffer.getSample (ch, i);

                        if (recordedBlocks > 0 || i > 0)
                            step = juce::jmax (step, std::abs (y - last[ch]));

                        last[ch] = y;
                    }

                ++recordedBlocks;
            }

            // The slot's unit as this block ran it.
            const auto& postRack = processor.getRack (rack);
            auto* unit = postRack.getCurrentUnit (0);

            if (postRack.getUnitType (0) == watchedType && unit->isBypassed())
                ++watchedTypeBypassed;

            if (ownValues != nullptr)
            {
                const auto& own = (*ownValues)[(size_t) postRack.getUnitType (0)];

                for (int p = 0; p < unit->getNumParameters(); ++p)
                    if (unit->getParameter (p) != own[(size_t) p])
                    {
                        ++foreignValueBlocks;
                        break;
                    }
            }
        }

        void runBlocks (int n)
        {
            for (int k = 0; k < n; ++k)
                runBlock();
        }

        /** Slot s of the rack runs type with its six values at value, settled, bypassed or not. */
        void setSlot (int s, FXType type, float value, bool bypassed = false)
        {
            processor.setSlotType (rack, s, type, false);

            for (int p = 0; p < 6; ++p)
                setParameter (processor, PL::slotParameter (rack, s, p), value);

            setParameter (processor, PL::slotBypass (rack, s), bypassed ? 1.0f : 0.0f);
            editor->timerCallback();
            runBlocks (24);
        }

        /** The first slots empty, the sine from its start: every run begins alike. */
        void restart()
        {
            frame = 0;
            setSlot (0, fxEmpty, 0.0f);
            setSlot (1, fxEmpty, 0.0f);
        }

        /** The peak from blocksBefore blocks before a change made in the editor
            (the old units as they run) until blocksAfter blocks after it. */
        template <typename Change>
        float peakOf (bool forced, int blocksBefore, int blocksAfter, Change&& change)
        {
            peak = 0.0f;
            step = 0.0f;
            recordedBlocks = 0;
            recording = true;
            runBlocks (blocksBefore);
            forcing = forced;
            change();
            forcing = false;
            runBlocks (blocksAfter);
            recording = false;
            return peak;
        }

        /** One run of a change: from a restart and the setup, the peak of
            the blocks before the change (the old units), during it and after it. */
        template <typename Setup, typename Change>
        float run (bool forced, int blocksBefore, int blocksAfter, Setup&& setup, Change&& change)
        {
            restart();
            setup();
            return peakOf (forced, blocksBefore, blocksAfter, change);
        }

        float choose (FXType from, FXType to, float oldValue, bool forced, int blocksBefore, int blocksAfter, bool bypassed = false)
        {
            auto& chooser = editor->getRackView (rack).getSlot (0)->getUnitChooser();
            return run (forced, blocksBefore, blocksAfter, [&] { setSlot (0, from, oldValue, bypassed); },
                        [&] { chooser.setSelectedId (to + 1, juce::sendNotificationSync); });
        }

        float swap (FXType first, FXType second, float oldValue, bool forced, int blocksBefore, int blocksAfter)
        {
            auto& rackView = editor->getRackView (rack);
            return run (forced, blocksBefore, blocksAfter, [&] { setSlot (0, first, oldValue); setSlot (1, second, 1.0f - oldValue); },
                        [&]
                        {
                            swapping = true;
                            drag (rackView, { 100, 100 }, { 100 + 231, 100 });

                            // With a display the slots glide to their places: the next drag finds them at rest.
                            rackView.finishSlotAnimations();
                            swapping = false;
                        });
        }

        int forcedBlocks = 0;
        int heldBlocks = 0; // forced blocks that ran while a slot of the rack was held
        float step = 0.0f;  // the largest step from one recorded frame to the next

        // Blocks that ran the first slot's unit of watchedType bypassed.
        FXType watchedType = -1;
        int watchedTypeBypassed = 0;

        // With ownValues, every unit type's values: blocks whose first slot ran on others.
        const std::vector<std::array<float, 6>>* ownValues = nullptr;
        int foreignValueBlocks = 0;

        // A host restore of restoreState at the restoreAt-th write or gesture of a forced change.
        juce::MemoryBlock restoreState;
        int restoreAt = -1;
        int changeEvents = 0;

    private:
        void forcedBlock()
        {
            if (forcing && ! restoring)
            {
                if (changeEvents++ == restoreAt)
                {
                    // The restore's own writes force no block: a host holds the
                    // callback lock around it, so no block runs in its middle.
                    restoring = true;
                    processor.setStateInformation (restoreState.getData(), (int) restoreState.getSize());
                    restoring = false;
                }

                ++forcedBlocks;

                for (int s = 0; s < 4; ++s)
                    if (processor.getSlotTypeTable().isHeld (rack, s))
                    {
                        ++heldBlocks;
                        break;
                    }

                runBlock();
            }
        }

        void parameterValueChanged (int, float) override { forcedBlock(); }
        void parameterGestureChanged (int, bool) override { forcedBlock(); }

        juce::int64 frame = 0;
        float peak = 0.0f;
        float last[2] {};
        int recordedBlocks = 0; // since the recording began: none, and there is no last frame yet
        bool recording = false, forcing = false, swapping = false, restoring = false;
    };

    /** The forced blocks may change the peak a little, never add a burst. */
    bool withinPlainPeak (float forcedPeak, float plainPeak)
    {
        return forcedPeak <= plainPeak * 1.01f + 0.001f;
    }
}

/** Two processors with editors in step: one makes each change with the
    forced blocks, the other without, running its old units as long as the
    first holds them, so that both switch at the same frame, run the same
    frames in all and keep every unit's history alike. */
template <typename Run>
int countBursts (Run&& runOnce, int minimumForcedBlocks)
{
    TimingFixture forcedSide, plainSide;
    int failures = 0;

    for (float oldValue : { 0.0f, 1.0f })
        for (FXType a = 0; a < numFXTypes; ++a)
            for (FXType b = 0; b < numFXTypes; ++b)
            {
                if (a == b)
                    continue;

                const int forcedBefore = forcedSide.forcedBlocks, heldBefore = forcedSide.heldBlocks;
                const float forced = runOnce (forcedSide, a, b, oldValue, true, 8, 24);
                const int k = forcedSide.forcedBlocks - forcedBefore;
                const int held = forcedSide.heldBlocks - heldBefore;
                const float plain = runOnce (plainSide, a, b, oldValue, false, 8 + held, 24 + k - held);

                EXPECT_GE (k, minimumForcedBlocks) << "a block between every two writes";

                if (! withinPlainPeak (forced, plain) && ++failures <= 20)
                    ADD_FAILURE() << getFXTypeName (a) << " then " << getFXTypeName (b) << ", old values at " << oldValue
                                  << ": peak " << forced << " with the forced blocks, " << plain << " without";
            }

    return failures;
}

TEST (UnitChoiceTiming, ABlockBetweenTheWritesOfAChoiceRunsNoUnitWithAnotherUnitsValues)
{
    // Choosing b in a slot that runs a.
    const auto choose = [] (TimingFixture& f, FXType a, FXType b, float v, bool forced, int before, int after)
    {
        return f.choose (a, b, v, forced, before, after);
    };

    EXPECT_EQ (countBursts (choose, 8), 0);
}

TEST (UnitChoiceTiming, APickIntoABypassedSlotRunsTheNewUnitFromItsFirstBlockWithoutAStep)
{
    // Choosing b in a slot whose unit a is bypassed: b runs, never bypassed,
    // from the first block that has it, and steps no more than without the
    // forced blocks.
    TimingFixture forcedSide, plainSide;
    int failures = 0;

    for (FXType a = 1; a < numFXTypes; ++a)
        for (FXType b = 0; b < numFXTypes; ++b)
        {
            if (a == b)
                continue;

            forcedSide.watchedType = b;
            forcedSide.watchedTypeBypassed = 0;
            const int forcedBefore = forcedSide.forcedBlocks, heldBefore = forcedSide.heldBlocks;
            forcedSide.choose (a, b, 0.5f, true, 8, 24, true);
            const int k = forcedSide.forcedBlocks - forcedBefore;
            const int held = forcedSide.heldBlocks - heldBefore;
            plainSide.choose (a, b, 0.5f, false, 8 + held, 24 + k - held, true);

            if ((forcedSide.watchedTypeBypassed != 0 || ! (forcedSide.step <= 2.0f * plainSide.step + 1.0e-4f)) && ++failures <= 20)
                ADD_FAILURE() << getFXTypeName (a) << " bypassed, then " << getFXTypeName (b) << ": " << forcedSide.watchedTypeBypassed
                              << " blocks ran it bypassed; step " << forcedSide.step << " with the forced blocks, " << plainSide.step << " without";
        }

    EXPECT_EQ (failures, 0);
}

TEST (UnitChoiceTiming, AHostRestoreBetweenTheWritesOfAChoiceWinsWhole)
{
    // A Chorus at 0.3 runs; the user picks a Distortion (its defaults) while
    // the host restores a state whose slot runs a Booster at 1.0, at every
    // write and gesture of the choice in turn. After every block the slot's
    // unit holds its own values; the restore, which came last, wins.
    TimingFixture f;
    std::vector<std::array<float, 6>> own ((size_t) numFXTypes);

    const auto ownAt = [&] (FXType type, auto valueOf)
    {
        std::unique_ptr<FXUnit> unit (createFXUnit (type));
        unit->initialise();

        for (int p = 0; p < unit->getNumParameters(); ++p)
        {
            unit->setParameter (p, valueOf (*unit, p));
            own[(size_t) type][(size_t) p] = unit->getParameter (p);
        }
    };

    ownAt (fxChorus, [] (FXUnit&, int) { return 0.3f; });
    ownAt (fxDistortion, [] (FXUnit& u, int p) { return u.getDefaultValue (p); });
    ownAt (fxBooster, [] (FXUnit&, int) { return 1.0f; });

    f.restart();
    f.setSlot (0, fxBooster, 1.0f);
    f.processor.getStateInformation (f.restoreState);

    auto& slotView = *f.editor->getRackView (rack).getSlot (0);
    int restores = 0;

    for (int at = 0; at < 23; ++at)
    {
        f.restart();
        f.setSlot (0, fxChorus, 0.3f);
        f.ownValues = &own;
        f.foreignValueBlocks = 0;
        f.changeEvents = 0;
        f.restoreAt = at;

        f.peakOf (true, 2, 8, [&] { slotView.getUnitChooser().setSelectedId (fxDistortion + 1, juce::sendNotificationSync); });

        restores += f.changeEvents > at ? 1 : 0;
        f.ownValues = nullptr;
        f.restoreAt = -1;
        f.editor->timerCallback();

        EXPECT_EQ (f.foreignValueBlocks, 0) << "restored at the choice's write or gesture " << at;
        EXPECT_EQ (f.processor.getRack (rack).getUnitType (0), fxBooster) << at;
        EXPECT_EQ (slotView.getUnitType(), fxBooster) << at;
        EXPECT_EQ (f.editor->getNumOpenGestures(), 0) << at;
    }

    EXPECT_EQ (restores, 23);
}

TEST (UnitChoiceTiming, ABlockBetweenTheWritesOfASwapRunsNoUnitWithAnotherUnitsValues)
{
    // Swapping the first two slots, running a and b.
    const auto swap = [] (TimingFixture& f, FXType a, FXType b, float v, bool forced, int before, int after)
    {
        const float peak = f.swap (a, b, v, forced, before, after);
        EXPECT_EQ (f.processor.getSlotType (rack, 0), b);
        EXPECT_EQ (f.processor.getSlotType (rack, 1), a);
        return peak;
    };

    EXPECT_EQ (countBursts (swap, 14), 0);
}
