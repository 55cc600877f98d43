/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "EditorTestsFixture.h"

#include <fx/FXCatalog.h>
#include <resources/SharedFonts.h>

#include <atomic>
#include <thread>

using namespace EditorTests;

namespace
{
    /** Another thread that renders audio blocks the way a plug-in wrapper does. */
    class AudioThread
    {
    public:
        // The processor is prepared before the thread starts, so run() never renders a block on an
        // unprepared processor. The sizes must match the buffer in run(): 2 channels of 256
        // samples.
        explicit AudioThread (TarvexAudioProcessor& p) : processor (p)
        {
            processor.setPlayConfigDetails (2, 2, 48000.0, 256);
            processor.prepareToPlay (48000.0, 256);
            thread = std::thread ([this] { run(); });
        }

        ~AudioThread()
        {
            // The flag has to be set before join(), which waits for run() to finish its current
            // block. A std::thread destroyed while still joinable would terminate the program.
            stop = true;
            thread.join();
        }

        std::atomic<int> blocks { 0 };

    private:
        void run()
        {
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            juce::Random random (1);

            while (! stop)
            {
                // Refilled for each block because processBlock works in place. The noise stays
                // within about -0.1 to 0.1: a random 0.75 gives 0.75 * 0.2 - 0.1 = 0.05.
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 256; ++i)
                        buffer.setSample (ch, i, random.nextFloat() * 0.2f - 0.1f);

                {
                    // The lock covers only the render call and is released before the yield, so a
                    // thread waiting for it can get in between blocks.
                    const juce::ScopedLock sl (processor.getCallbackLock());
                    processor.processBlock (buffer, midi);
                }

                ++blocks;
                std::this_thread::yield();
            }
        }

        TarvexAudioProcessor& processor;
        std::atomic<bool> stop { false };
        std::thread thread;
    };

    /** A host thread that automates parameters quietly and restores whole states now and then. */
    class HostThread
    {
    public:
        // stateSet must not be empty: run() draws an index below its size, and does so in its very
        // first pass.
        HostThread (TarvexAudioProcessor& p, std::vector<juce::MemoryBlock> stateSet)
            : processor (p), states (std::move (stateSet))
        {
            thread = std::thread ([this] { run(); });
        }

        ~HostThread()
        {
            stop = true;
            thread.join();
        }

        std::atomic<int> restores { 0 };

    private:
        void run()
        {
            juce::Random random (2);

            for (int n = 0; ! stop; ++n)
            {
                // Automation: 95 parameters, none of them notifying the editor directly.
                const int index = random.nextInt (ParameterLayout::numParameters);
                // setValue takes a normalised value from 0 to 1 and, unlike setValueNotifyingHost,
                // does not call the listeners itself.
                static_cast<juce::AudioProcessorParameter*> (processor.getParameterByIndex (index))->setValue (random.nextFloat());

                // True for n = 0, 50, 100 and so on, so one restore comes at once and then one
                // after every 50 parameter writes.
                if (n % 50 == 0)
                {
                    const auto& state = states[(size_t) random.nextInt ((int) states.size())];
                    processor.setStateInformation (state.getData(), (int) state.getSize());
                    ++restores;
                }

                std::this_thread::yield();
            }
        }

        TarvexAudioProcessor& processor;
        std::vector<juce::MemoryBlock> states;
        std::atomic<bool> stop { false };
        std::thread thread;
    };

    /** States with other units in every slot and both view modes. */
    std::vector<juce::MemoryBlock> makeStates()
    {
        std::vector<juce::MemoryBlock> states;
        juce::Random random (3);

        for (int n = 0; n < 6; ++n)
        {
            // A fresh processor for each state, so nothing carries over from the one before.
            TarvexAudioProcessor p;

            for (int r = 0; r < 3; ++r)
                for (int s = 0; s < 4; ++s)
                    p.setSlotType (r, s, random.nextInt (numFXTypes), false);

            for (int i = 0; i < ParameterLayout::numParameters; ++i)
                static_cast<juce::AudioProcessorParameter*> (p.getParameterByIndex (i))->setValue (random.nextFloat());

            // Six states cover each pair of view mode and rack once: n = 0 to 5 gives (0,0),
            // (1,1), (0,2), (1,0), (0,1), (1,2).
            p.compactView = n % 2;
            p.selectedRack = n % 3;
            juce::MemoryBlock block;
            p.getStateInformation (block);
            states.push_back (block);
        }

        return states;
    }
}

TEST (EditorLifetime, OpenAndCloseWhileAudioRendersAndTheHostAutomatesAndRestores)
{
    // The order of these four matters. They are destroyed in reverse, so both threads are joined
    // before the recording host stops listening and before the processor goes.
    TarvexAudioProcessor processor;
    RecordingHost host (processor);
    AudioThread audio (processor);
    HostThread automation (processor, makeStates());

    for (int round = 0; round < 100; ++round)
    {
        auto* editor = processor.createEditorIfNeeded();
        ASSERT_NE (editor, nullptr);
        auto& e = dynamic_cast<TarvexAudioProcessorEditor&> (*editor);

        for (int tick = 0; tick < 3; ++tick)
        {
            // The test plays the message loop itself: it delivers pending messages and calls the
            // timer callback directly instead of waiting for a real timer.
            processor.dispatchPendingMessages();
            e.timerCallback();
        }

        // Leave controls in the middle of their gestures: a global knob, a rack control, the slider.
        switch (round % 4)
        {
            case 0:
            {
                auto& knob = e.getGlobalKnob (ParameterLayout::mix);
                knob.mouseDown (mouseAt (knob, { 21, 21 }));
                knob.mouseDrag (mouseAt (knob, { 21, 11 }, { 21, 21 }));
                break;
            }
            case 1:
            {
                // Presses the first control in each of the 12 slots, skipping slots without a unit
                // view or a control, so many gestures can be open at once.
                for (int r = 0; r < 3; ++r)
                    for (int s = 0; s < 4; ++s)
                        if (auto* view = e.getRackView (r).getSlot (s)->getUnitView())
                            if (auto* control = view->getControl (0))
                                control->mouseDown (mouseAt (*control, control->getLocalBounds().toFloat().getCentre()));

                // The host replaces the units under the held controls.
                processor.dispatchPendingMessages();
                // Whether a unit really changes here depends on what the automation thread has
                // restored by now; the next test forces the change.
                e.timerCallback();
                break;
            }
            case 2:
            {
                auto& slider = e.getFeedbackSlider();
                slider.mouseDown (mouseAt (slider, { 20, 46 }));
                slider.mouseDrag (mouseAt (slider, { 60, 46 }, { 20, 46 }));
                break;
            }
            default:
            {
                auto& rack = e.getRackView (1);
                rack.mouseDown (mouseAt (rack, { 100, 100 }));
                rack.mouseDrag (mouseAt (rack, { 400, 100 }, { 100, 100 }));
                break;
            }
        }

        // The processor must forget its active editor before the delete. Otherwise JUCE asserts in
        // the editor's destructor.
        processor.editorBeingDeleted (editor);
        delete editor;

        // No mouseUp was sent, so closing the editor has to end the gestures. This is a sum, in
        // which +1 and -1 on two parameters cancel out; gesturesBalanced() after the loop checks
        // each parameter.
        EXPECT_EQ (host.totalOpenGestures(), 0) << "round " << round;
        EXPECT_EQ (SharedFonts::get(), nullptr);
    }

    // Both threads are still running here. The counters prove that they did work during the
    // rounds, without which the test would show little.
    EXPECT_GT (audio.blocks.load(), 0);
    EXPECT_GT (automation.restores.load(), 0);
    EXPECT_TRUE (host.gesturesBalanced());
}

TEST (EditorLifetime, AHeldRackControlWhoseUnitTheHostReplacesHasItsGestureEnded)
{
    EditorFixture f;
    RecordingHost host (f.processor);
    f.processor.setSlotType (0, 0, fxDistortion, false);
    // The editor picks up the new slot type in its timer callback, so this has to run before the
    // unit view is fetched below.
    f.editor->timerCallback();

    auto* drive = f.editor->getRackView (0).getSlot (0)->getUnitView()->getControl (0);
    ASSERT_NE (drive, nullptr);
    drive->mouseDown (mouseAt (*drive, { 30, 30 }));
    drive->mouseDrag (mouseAt (*drive, { 30, 20 }, { 30, 30 }));
    // 10 is the index of the parameter this control edits; the host's last event is compared with
    // the same index below.
    EXPECT_TRUE (f.editor->isGestureOpen (10));
    EXPECT_TRUE (f.editor->getReadout().isShown());

    // The control is still held: no mouseUp comes, so only the replacement can end the gesture.
    // The old drive pointer must not be used after this.
    f.processor.setSlotType (0, 0, fxBooster, false);
    f.editor->timerCallback();

    EXPECT_FALSE (f.editor->isGestureOpen (10));
    EXPECT_FALSE (f.editor->getReadout().isShown());
    // The end must also be the last event, so no value may follow the closed gesture.
    EXPECT_EQ (host.events.back(), endOf (10));
    EXPECT_TRUE (host.gesturesBalanced());
}

TEST (EditorLifetime, ClosingInTheMiddleOfADragEndsEveryGesture)
{
    TarvexAudioProcessor processor;
    RecordingHost host (processor);

    {
        // Built directly in an inner scope, so its destructor runs, with both controls still held,
        // before the checks that follow.
        TarvexAudioProcessorEditor editor (processor);
        auto& knob = editor.getGlobalKnob (ParameterLayout::modulationDepth);
        knob.mouseDown (mouseAt (knob, { 21, 21 }));
        auto& slider = editor.getDelayTimeSlider();
        slider.mouseDown (mouseAt (slider, { 20, 46 }));
        slider.mouseDrag (mouseAt (slider, { 50, 46 }, { 20, 46 }));
        // The knob was only pressed and the slider also dragged, so a press alone is enough to
        // open a gesture.
        EXPECT_EQ (host.totalOpenGestures(), 2);
    }

    EXPECT_TRUE (host.gesturesBalanced());
    // Checks the kind only, so either of the two gestures may end last.
    EXPECT_EQ (host.events.back().kind, HostEvent::end);
}

TEST (EditorLifetime, TwoEditorsShareTheFonts)
{
    // Two processors, so the sharing is tested across plug-in instances and not just within one.
    TarvexAudioProcessor a, b;
    auto first = std::make_unique<TarvexAudioProcessorEditor> (a);
    auto* holder = SharedFonts::get();
    ASSERT_NE (holder, nullptr);

    {
        TarvexAudioProcessorEditor second (b);
        EXPECT_EQ (SharedFonts::get(), holder);
    }

    // Closing the second editor must not release the fonts while the first still uses them; only
    // the last one to close does.
    EXPECT_EQ (SharedFonts::get(), holder);
    first.reset();
    EXPECT_EQ (SharedFonts::get(), nullptr);
}
