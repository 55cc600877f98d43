/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    Choosing a unit and swapping two slots write a slot type and seven host
    values one after another; a block that runs between any two of those
    writes must not run a unit with values that are not its own. A block is
    forced between every two writes (from the parameters' listeners and the
    slot table's write hook) and the peak and largest step after the switch
    are compared with the same switch made without them. A host restore
    forced between them, on the writing thread or on a thread of its own,
    wins whole: no unit runs on another's values, no slot stays held, and
    the host is left with the values the processor holds.
*/

#include "EditorTestsFixture.h"
#include "support/OwnUnitValues.h"

#include <processor/StateChunk.h>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
    using namespace EditorTests;
    namespace PL = ParameterLayout;

    constexpr double rate = 48000.0;
    constexpr int blockFrames = 64;
    constexpr int rack = rackPost;

    /** What a host has of every parameter: when a restore ends, the values
        the processor holds (a VST3 host reads them back, the LV2 wrapper is
        told them), then each notifying write after it. Counts the writes
        that come outside a gesture, and those of a value the processor does
        not hold at the time. Written from any thread. */
    class HostValues : private juce::AudioProcessorListener
    {
    public:
        explicit HostValues (TarvexAudioProcessor& p) : processor (p)
        {
            clear();
            processor.addListener (this);
        }

        ~HostValues() override { processor.removeListener (this); }

        /** The host takes every value the processor holds (a restore has ended). */
        void readBack()
        {
            const std::lock_guard<std::mutex> lock (mutex);

            for (int i = 0; i < PL::numParameters; ++i)
                values[(size_t) i] = getParameter (processor, i);
        }

        /** The host has the processor's values, and nothing is counted. */
        void clear()
        {
            readBack();
            const std::lock_guard<std::mutex> lock (mutex);
            outsideGestures = notHeld = 0;
        }

        /** The parameters whose value the host has is not the processor's, with both; empty when none. */
        std::string differences()
        {
            const std::lock_guard<std::mutex> lock (mutex);
            std::ostringstream text;

            for (int i = 0; i < PL::numParameters; ++i)
                if (values[(size_t) i] != getParameter (processor, i))
                    text << "parameter " << i << ": the host has " << values[(size_t) i] << ", the processor " << getParameter (processor, i) << "; ";

            return text.str();
        }

        /** Notifying writes that came outside a gesture of their parameter. */
        int valuesOutsideGestures()
        {
            const std::lock_guard<std::mutex> lock (mutex);
            return outsideGestures;
        }

        /** Notifying writes of a value other than the one the processor held as it was told. */
        int valuesNotHeld()
        {
            const std::lock_guard<std::mutex> lock (mutex);
            return notHeld;
        }

    private:
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float v) override
        {
            const std::lock_guard<std::mutex> lock (mutex);
            values[(size_t) index] = v;
            outsideGestures += openGestures[(size_t) index] > 0 ? 0 : 1;
            notHeld += v == getParameter (processor, index) ? 0 : 1;
        }

        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
        {
            const std::lock_guard<std::mutex> lock (mutex);
            ++openGestures[(size_t) index];
        }

        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
        {
            const std::lock_guard<std::mutex> lock (mutex);
            --openGestures[(size_t) index];
        }

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        TarvexAudioProcessor& processor;
        std::mutex mutex;
        std::array<float, PL::numParameters> values {};
        std::array<int, PL::numParameters> openGestures {};
        int outsideGestures = 0, notHeld = 0;
    };

    /** A host that lets other threads in at every call it gets. */
    struct YieldingHost : private juce::AudioProcessorListener
    {
        explicit YieldingHost (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
        ~YieldingHost() override { processor.removeListener (this); }

    private:
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { std::this_thread::yield(); }
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { std::this_thread::yield(); }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { std::this_thread::yield(); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        juce::AudioProcessor& processor;
    };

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

                if (onChangeThread() && ! (swapping && table.isHeld (rack, 0) != table.isHeld (rack, 1)))
                    forcedBlock (false);
            });
            runBlocks (100);
        }

        ~TimingFixture() override
        {
            finishRestore();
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

            {
                // As a host renders: a restore on another thread is whole or not begun.
                const juce::ScopedLock callback (processor.getCallbackLock());
                processor.processBlock (buffer, midi);
            }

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

            if (ownValues != nullptr && (runsOnForeignValues (0) || runsOnForeignValues (1)))
                ++foreignValueBlocks;
        }

        /** The unit of slot s runs on values other than its type's own, or (with ownBypassed) bypassed otherwise. */
        bool runsOnForeignValues (int s)
        {
            const auto& postRack = processor.getRack (rack);
            const auto type = (size_t) postRack.getUnitType (s);
            auto* unit = postRack.getCurrentUnit (s);

            if (ownBypassed != nullptr && unit->isBypassed() != (*ownBypassed)[type])
                return true;

            for (int p = 0; p < unit->getNumParameters(); ++p)
                if (unit->getParameter (p) != (*ownValues)[type][(size_t) p])
                    return true;

            return false;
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

        HostValues hostValues { processor };

        int forcedBlocks = 0;
        int heldBlocks = 0; // forced blocks that ran while a slot of the rack was held
        float step = 0.0f;  // the largest step from one recorded frame to the next

        // Blocks that ran the first slot's unit of watchedType bypassed.
        FXType watchedType = -1;
        int watchedTypeBypassed = 0;

        // With ownValues, every unit type's values (and with ownBypassed its
        // bypass): blocks whose first or second slot ran on others.
        const std::vector<std::array<float, 6>>* ownValues = nullptr;
        const std::vector<bool>* ownBypassed = nullptr;
        int foreignValueBlocks = 0;

        // A host restore of restoreState at the restoreAt-th write or gesture of a forced change.
        juce::MemoryBlock restoreState;
        int restoreAt = -1;
        int changeEvents = 0;

        // The restore came within a notifying write: after the change's last
        // look at its holds, before the host hears the value.
        bool restoredBeforeTheHostHearsAValue = false;

        // With restoreOnItsOwnThread the restore comes from a thread of its
        // own, as from a host's: where the change holds the processor's
        // selection lock it waits for it and lands as soon as it is let go.
        bool restoreOnItsOwnThread = false;

        void restore()
        {
            if (! restoreOnItsOwnThread)
            {
                // The restore's own writes force no block: a host holds the
                // callback lock around it, so no block runs in its middle.
                restoring = true;
                processor.setStateInformation (restoreState.getData(), (int) restoreState.getSize());
                hostValues.readBack();
                restoring = false;
                return;
            }

            restoreDone = false;
            restoreThread = std::thread ([this]
            {
                processor.setStateInformation (restoreState.getData(), (int) restoreState.getSize());
                hostValues.readBack();
                restoreDone = true;
            });

            // Done at once, unless it waits for the lock that this thread holds.
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds (200);

            while (! restoreDone && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::sleep_for (std::chrono::microseconds (100));

            if (restoreDone)
                finishRestore();
        }

        /** Waits for a restore that is still on its own thread. */
        void finishRestore()
        {
            if (restoreThread.joinable())
                restoreThread.join();
        }

        /** The change made once for every point of it, with a host restore of
            restoreState on a thread of its own there: just before the change
            (the editor not yet told of it), then at each of its writes and
            gestures in turn. setup() makes the slots it starts from; while it
            runs, blocks count against own and ownBypass (either may be null);
            then two blocks and a timer tick, and check (at), -1 for the
            restore before it. Returns the points run. */
        template <typename Setup, typename Change, typename Check>
        int restoreAtEveryPoint (const std::vector<std::array<float, 6>>* own, const std::vector<bool>* ownBypass,
                                 Setup&& setup, Change&& change, Check&& check)
        {
            for (int at = -1;; ++at)
            {
                restart();
                setup();
                hostValues.clear(); // the host has the values the change starts from
                restoredBeforeTheHostHearsAValue = false;
                ownValues = own;
                ownBypassed = ownBypass;
                foreignValueBlocks = 0;
                changeEvents = 0;
                restoreOnItsOwnThread = true;

                if (at < 0)
                {
                    restore();
                    finishRestore();
                }

                restoreAt = at;
                peakOf (true, 2, 8, [&]
                {
                    change();
                    finishRestore();
                });

                ownValues = nullptr;
                ownBypassed = nullptr;
                restoreAt = -1;
                restoreOnItsOwnThread = false;

                if (at >= changeEvents)
                    return at + 1; // past the change's last write

                runBlocks (2);
                editor->timerCallback();
                check (at);
            }
        }

    private:
        // Only the change's own thread forces blocks, not a restore's.
        bool onChangeThread() const { return std::this_thread::get_id() == changeThread; }

        void forcedBlock (bool beforeTheHostHearsAValue)
        {
            if (forcing && ! restoring && onChangeThread())
            {
                if (changeEvents++ == restoreAt)
                {
                    restoredBeforeTheHostHearsAValue = beforeTheHostHearsAValue;
                    restore();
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

        // A parameter's listeners hear of a notifying write before the host does.
        void parameterValueChanged (int, float) override { forcedBlock (true); }
        void parameterGestureChanged (int, bool) override { forcedBlock (false); }

        const std::thread::id changeThread = std::this_thread::get_id();
        std::thread restoreThread;
        std::atomic<bool> restoreDone { false };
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

TEST (UnitChoiceTiming, AHostRestoreOnItsOwnThreadAtAnyPointOfASwapWinsWholeAndLeavesNoSlotHeld)
{
    // A Chorus at 0.3 and a bypassed Reverb at 0.7 run in the first two
    // slots; the user swaps them while the host, on a thread of its own,
    // restores a state in which they run a Booster at 1.0 and a bypassed
    // Distortion at 0.6: just before the swap (the editor not yet told of
    // it), then at every write and gesture of the swap in turn. After every
    // block both units run on their own values and bypass. After each swap
    // no slot is held; the slot table, the state, the editor and the running
    // units agree; the restore won whole (or, from before the swap, the swap
    // of what it restored did); and automation of both slots, bypass
    // included, reaches their units.
    TimingFixture f;
    std::vector<std::array<float, 6>> own ((size_t) numFXTypes);
    std::vector<bool> bypassed ((size_t) numFXTypes, false);
    bypassed[(size_t) fxReverb] = bypassed[(size_t) fxDistortion] = true;

    const auto heldValue = [] (FXType type, int p, float value)
    {
        std::unique_ptr<FXUnit> unit (createFXUnit (type));
        unit->initialise();
        unit->setParameter (p, value);
        return unit->getParameter (p);
    };

    for (auto [type, value] : { std::pair<FXType, float> { fxChorus, 0.3f }, { fxReverb, 0.7f }, { fxBooster, 1.0f }, { fxDistortion, 0.6f } })
        for (int p = 0; p < 6; ++p)
            own[(size_t) type][(size_t) p] = heldValue (type, p, value);

    f.restart();
    f.setSlot (0, fxBooster, 1.0f);
    f.setSlot (1, fxDistortion, 0.6f, true);
    f.processor.getStateInformation (f.restoreState);

    // Types and values (six and the bypass) of the first two slots in a state.
    using Slots = std::array<std::pair<FXType, std::array<float, 7>>, 2>;
    const auto slotsIn = [] (const juce::MemoryBlock& state)
    {
        const auto chunk = StateChunk::decode (state.getData(), (int) state.getSize(), false);
        Slots slots;

        for (int s = 0; s < 2; ++s)
        {
            slots[(size_t) s].first = chunk.slotTypes[rack * 4 + s];

            for (int p = 0; p <= FXRack::bypassParameter; ++p)
                slots[(size_t) s].second[(size_t) p] = chunk.values[PL::rackBase (rack) + FXRack::parameterIndexOf (p, s, 4)];
        }

        return slots;
    };

    const auto restored = slotsIn (f.restoreState);
    const Slots restoredSwapped { restored[1], restored[0] };
    auto& rackView = f.editor->getRackView (rack);
    const auto setup = [&]
    {
        f.setSlot (0, fxChorus, 0.3f);
        f.setSlot (1, fxReverb, 0.7f, true);
    };

    const auto swap = [&]
    {
        drag (rackView, { 100, 100 }, { 100 + 231, 100 });
        rackView.finishSlotAnimations();
    };

    const int points = f.restoreAtEveryPoint (&own, &bypassed, setup, swap, [&] (int at)
    {
        EXPECT_EQ (f.foreignValueBlocks, 0) << "restored at the swap's write or gesture " << at;
        EXPECT_EQ (f.editor->getNumOpenGestures(), 0) << at;

        for (int r = 0; r < 3; ++r)
            for (int s = 0; s < 4; ++s)
                EXPECT_FALSE (f.processor.getSlotTypeTable().isHeld (r, s)) << "rack " << r << " slot " << s << ", restored at " << at;

        // The table, the state, the editor and the units agree, with one whole
        // outcome: a restore during the swap wins; one before it may be swapped.
        juce::MemoryBlock state;
        f.processor.getStateInformation (state);
        const auto slots = slotsIn (state);
        EXPECT_TRUE (slots == restored || (at < 0 && slots == restoredSwapped)) << "restored at " << at;

        for (int s = 0; s < 2; ++s)
        {
            const auto type = slots[(size_t) s].first;
            auto* unit = f.processor.getRack (rack).getCurrentUnit (s);
            EXPECT_EQ (f.processor.getSlotType (rack, s), type) << s << ", restored at " << at;
            EXPECT_EQ (f.processor.getRack (rack).getUnitType (s), type) << s << ", restored at " << at;
            EXPECT_EQ (rackView.getUnitType (s), type) << s << ", restored at " << at;
            EXPECT_EQ (unit->isBypassed(), slots[(size_t) s].second[6] > 0.5f) << s << ", restored at " << at;

            for (int p = 0; p < unit->getNumParameters(); ++p)
                EXPECT_EQ (unit->getParameter (p), heldValue (type, p, slots[(size_t) s].second[(size_t) p])) << s << ", restored at " << at;

            // Automation of the slot reaches its unit, bypass both ways.
            for (float bypass : { 1.0f, 0.0f })
            {
                setParameter (f.processor, PL::slotBypass (rack, s), bypass);
                setParameter (f.processor, PL::slotParameter (rack, s, 0), 0.45f - 0.2f * bypass);
                f.runBlocks (1);
                EXPECT_EQ (unit->isBypassed(), bypass > 0.5f) << s << ", restored at " << at;
                EXPECT_EQ (unit->getParameter (0), heldValue (type, 0, 0.45f - 0.2f * bypass)) << s << ", restored at " << at;
            }
        }
    });

    // Before the swap, both holds, seven times two gestured values, both types.
    EXPECT_GE (points, 1 + 2 + 7 * 2 * 3 + 2);
}

TEST (UnitChoiceTiming, AHostRestoreOnItsOwnThreadAtAnyPointOfAPickOrASwapLeavesTheHostWithTheProcessorsValues)
{
    // A Chorus at 0.3 and a bypassed Reverb at 0.7 run in the first two
    // slots; the user picks a Distortion (its defaults) for the first, or
    // swaps the two, while the host, on a thread of its own, restores a
    // state in which they run a Booster at 1.0 and a bypassed Distortion at
    // 0.6: just before the change, then at every write and gesture of it in
    // turn. After each change the host has the value the processor holds of
    // every parameter, and every value it was told came inside a gesture.
    // Once the restore has ended the change, the host hears no picked or
    // swapped value, but for one that was on its way to the host as the
    // restore came (the listeners of a parameter hear of its value first),
    // which the processor's value then follows.
    TimingFixture f;
    f.restart();
    f.setSlot (0, fxBooster, 1.0f);
    f.setSlot (1, fxDistortion, 0.6f, true);
    f.processor.getStateInformation (f.restoreState);

    auto& rackView = f.editor->getRackView (rack);
    const auto setup = [&]
    {
        f.setSlot (0, fxChorus, 0.3f);
        f.setSlot (1, fxReverb, 0.7f, true);
    };

    struct Change
    {
        const char* name;
        std::function<void()> make;
        int points; // before it, its holds, three calls to the host per value told, its types
    };

    const Change changes[] {
        { "pick", [&] { rackView.getSlot (0)->getUnitChooser().setSelectedId (fxDistortion + 1, juce::sendNotificationSync); }, 1 + 1 + 7 * 3 + 1 },
        { "swap", [&]
          {
              drag (rackView, { 100, 100 }, { 100 + 231, 100 });
              rackView.finishSlotAnimations();
          },
          1 + 2 + 7 * 2 * 3 + 2 },
    };

    for (const auto& change : changes)
    {
        const int points = f.restoreAtEveryPoint (nullptr, nullptr, setup, change.make, [&] (int at)
        {
            EXPECT_EQ (f.hostValues.differences(), "") << change.name << ", restored at its write or gesture " << at;
            EXPECT_LE (f.hostValues.valuesNotHeld(), f.restoredBeforeTheHostHearsAValue ? 1 : 0) << change.name << ", restored at " << at;
            EXPECT_EQ (f.hostValues.valuesOutsideGestures(), 0) << change.name << ", restored at " << at;
            EXPECT_EQ (f.editor->getNumOpenGestures(), 0) << change.name << ", restored at " << at;
        });

        EXPECT_GE (points, change.points) << change.name;
    }
}

TEST (UnitChoiceTiming, SwapsWhileTheHostRestoresOnItsThreadLeaveNoSlotHeldAndRunNoUnitOnAnothersValues)
{
    // Three threads as in a host: the audio thread renders under the callback
    // lock, as the plug-in wrappers do; the host's thread restores states in
    // which every slot runs a unit on its own values and bypass; the message
    // thread swaps neighbouring slots through the editor and polls as its
    // timer does. Every write of the slot table, and every call to the host,
    // lets the other threads in. After every swap no slot is held and the
    // host has the values the processor holds; after every block each unit
    // of the rack runs on its own values and bypass.
    constexpr int swapRack = rackPre;
    const auto own = ownValuesAsHeld();
    const auto states = statesOnOwnValues (swapRack, 6, true);

    EditorFixture f;
    prepare (f.processor, 48000.0, 16);
    f.processor.setStateInformation (states[0].getData(), (int) states[0].getSize());
    f.editor->timerCallback();
    f.processor.getSlotTypeTable().setWriteHook ([] { std::this_thread::yield(); });
    HostValues hostValues (f.processor);
    YieldingHost yieldingHost (f.processor);
    std::mutex restoring; // the host's thread, from a restore to its reading back; the message thread, while it compares

    std::atomic<bool> done { false };
    std::atomic<int> restores { 0 }, blocks { 0 }, foreign { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 16);
        juce::MidiBuffer midi;

        while (! done)
        {
            const juce::ScopedLock callback (f.processor.getCallbackLock());
            buffer.clear();
            f.processor.processBlock (buffer, midi);
            ++blocks;
            foreign += slotsOnForeignValues (f.processor, swapRack, own, true);
        }
    });

    std::thread host ([&]
    {
        for (size_t k = 1; ! done; ++k)
        {
            {
                const auto& state = states[k % states.size()];
                const std::lock_guard<std::mutex> whole (restoring);
                f.processor.setStateInformation (state.getData(), (int) state.getSize());
                hostValues.readBack();
            }

            ++restores;

            // Room for whole swaps between the restores, some of which land in the middle of one.
            std::this_thread::sleep_for (std::chrono::microseconds (100));
        }
    });

    auto& rackView = f.editor->getRackView (swapRack);
    int swapsLeavingAHold = 0, swapsLeavingTheHostBehind = 0;
    std::string firstDifference;

    for (int i = 0; i < 3000; ++i)
    {
        const int s = i % 3;
        f.editor->rackSlotsSwapped (&rackView, rackView.getSlot (s), rackView.getSlot (s + 1));

        for (int slot = 0; slot < 4; ++slot)
            if (f.processor.getSlotTypeTable().isHeld (swapRack, slot))
            {
                ++swapsLeavingAHold;
                break;
            }

        {
            const std::lock_guard<std::mutex> noRestore (restoring);
            const auto difference = hostValues.differences();

            if (! difference.empty() && swapsLeavingTheHostBehind++ == 0)
                firstDifference = difference;
        }

        f.editor->timerCallback();
        std::this_thread::sleep_for (std::chrono::microseconds (20));
    }

    done = true;
    audio.join();
    host.join();
    f.processor.getSlotTypeTable().setWriteHook (nullptr);

    EXPECT_GT (blocks.load(), 0);
    EXPECT_GT (restores.load(), 0);
    EXPECT_EQ (f.editor->getNumOpenGestures(), 0);
    EXPECT_EQ (swapsLeavingAHold, 0) << restores.load() << " restores";
    EXPECT_EQ (swapsLeavingTheHostBehind, 0) << restores.load() << " restores; the first: " << firstDifference;
    EXPECT_EQ (hostValues.valuesOutsideGestures(), 0);
    EXPECT_EQ (foreign.load(), 0) << restores.load() << " restores, " << blocks.load() << " blocks";
}
