/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "support/TestProcessor.h"

#include <processor/ParameterSpec.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
    namespace PL = ParameterLayout;

    // Comparing bit patterns tells -0.0f from 0.0f, which == treats as equal. The copy goes
    // through memcpy because reading a float through a uint32_t pointer would break the aliasing
    // rules.
    uint32_t bitsOf (float f)
    {
        uint32_t b;
        std::memcpy (&b, &f, 4);
        return b;
    }

    /** The saturation's formula from the standard library, in double. */
    float saturated (float x)
    {
        // Rounds to float once, at the end. The tests allow 2.0e-7 around it, a little over three
        // float steps for values between 0.5 and 1.
        return (float) std::tanh ((double) x);
    }

    /** The plain delay: Mix 1, no feedback, no modulation, Sync off. */
    void setPlainDelay (TarvexAudioProcessor& p, float time)
    {
        setParameter (p, PL::mix, 1.0f);
        setParameter (p, PL::feedback, 0.0f);
        setParameter (p, PL::modulationDepth, 0.0f);
        // A fresh instance starts with Sync at 1, which would turn Time into a note length that
        // depends on the tempo.
        setParameter (p, PL::sync, 0.0f);
        setParameter (p, PL::time, time);
    }

    // Gives -1 for an empty vector as well as for an all-zero one. A -0.0f counts as zero, a NaN
    // does not.
    int firstNonZero (const std::vector<float>& x)
    {
        for (size_t n = 0; n < x.size(); ++n)
            if (x[n] != 0.0f)
                return (int) n;

        return -1;
    }
}

TEST (Processor, HostSeesNinetyFiveUnsteppedParametersWithTheirIdsAndDefaults)
{
    TarvexAudioProcessor p;
    const auto& params = p.getParameters();
    ASSERT_EQ (params.size(), 95);

    struct Row { int index; const char* id; const char* name; float defaultValue; };
    // A sample of rows that pins the layout: a rack takes 28 places, 4 slots of 6 values and then
    // 4 bypasses. Pre runs from 10 to 37, Loop from 38 to 65 and Post from 66 to 93, which leaves
    // 94 for Feedback Mode and makes 95 in total.
    const Row rows[] = {
        { 0, "pid_time", "Time", 0.125f },
        { 1, "pid_sync", "Sync", 0.0f },
        { 2, "pid_feedback", "Feedback", 0.1f },
        { 5, "pid_modulation_mix", "Modulation Mix", 0.2f },
        { 6, "pid_modulation_freq", "Modulation Freq", 0.125f },
        { 7, "pid_modulation_depth", "Modulation Depth", 0.5f },
        { 8, "pid_limiter_threshold", "Limiter Threshold", 0.5f },
        { 9, "pid_mix", "Mix", 0.5f },
        { 10, "pid_pre_slot_1_param_1", "Pre Slot 1 param 1", 0.0f },
        { 37, "pid_pre_slot_4_bypass", "Pre Slot 4 bypass", 0.0f },
        { 38, "pid_loop_slot_1_param_1", "Loop Slot 1 param 1", 0.0f },
        { 65, "pid_loop_slot_4_bypass", "Loop Slot 4 bypass", 0.0f },
        { 93, "pid_post_slot_4_bypass", "Post Slot 4 bypass", 0.0f },
        { 94, "pid_feedback_mode", "Feedback Mode", 0.0f },
    };

    for (const auto& row : rows)
    {
        auto* param = dynamic_cast<juce::AudioParameterFloat*> (params[row.index]);
        ASSERT_NE (param, nullptr);
        EXPECT_EQ (param->getParameterID(), juce::String (row.id));
        EXPECT_EQ (param->getName (100), juce::String (row.name));
        // AudioParameterFloat declares getDefaultValue privately, so the call goes through the
        // base class, where it is public. It returns a normalised value, the same as the plain one
        // because the range is 0 to 1.
        EXPECT_FLOAT_EQ (static_cast<juce::AudioProcessorParameter*> (param)->getDefaultValue(), row.defaultValue) << row.id;
    }

    for (auto* raw : params)
    {
        auto* param = dynamic_cast<juce::AudioParameterFloat*> (raw);
        ASSERT_NE (param, nullptr);
        EXPECT_EQ (param->range.start, 0.0f);
        EXPECT_EQ (param->range.end, 1.0f);
        // An interval of 0 turns off snapping in a NormalisableRange. With a skew of 1 the
        // normalised and plain values are also identical.
        EXPECT_EQ (param->range.interval, 0.0f);
        EXPECT_EQ (param->range.skew, 1.0f);
        EXPECT_TRUE (param->getLabel().isEmpty());
        // Runs over all the parameters, so an ID that the table above leaves out must still match
        // its index.
        EXPECT_EQ (juce::String (PL::parameterId (param->getParameterIndex())), param->getParameterID());
    }

    // A value between JUCE's 0.01 steps survives.
    setParameter (p, PL::time, 0.123456f);
    // Snapped to 0.01 steps this would read back as 0.12.
    EXPECT_EQ (getParameter (p, PL::time), 0.123456f);
}

TEST (Processor, FreshInstanceHoldsTheDefaultPreset)
{
    TarvexAudioProcessor p;

    EXPECT_EQ (getParameter (p, PL::time), 0.65f);
    EXPECT_EQ (getParameter (p, PL::sync), 1.0f);
    EXPECT_EQ (getParameter (p, PL::feedback), 0.25f);
    EXPECT_EQ (getParameter (p, PL::freeze), 0.0f);
    EXPECT_EQ (bitsOf (getParameter (p, PL::modulationMix)), 0x3E23D736u);
    EXPECT_EQ (bitsOf (getParameter (p, PL::modulationFreq)), 0x3D4CCCCAu);
    EXPECT_EQ (bitsOf (getParameter (p, PL::modulationDepth)), 0x3E9EB868u);
    EXPECT_EQ (getParameter (p, PL::limiterThreshold), 0.5f);
    EXPECT_EQ (getParameter (p, PL::mix), 0.5f);

    // Rack and slot count from 0, so this is the third Pre slot. It holds values although the type
    // of every slot is 0, as checked below.
    const float preSlot3[] = { 0.5f, 0.4f, 0.5f, 0.0f, 0.5f, 0.5f };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (getParameter (p, PL::slotParameter (0, 2, i)), preSlot3[i]);

    EXPECT_EQ (getParameter (p, PL::feedbackMode), 0.0f);

    for (int rack = 0; rack < 3; ++rack)
        for (int slot = 0; slot < 4; ++slot)
            EXPECT_EQ (p.getSlotType (rack, slot), 0);

    EXPECT_EQ (p.selectedRack.load(), 1);
    EXPECT_EQ (p.compactView.load(), 0);
    EXPECT_EQ (p.mixLock.load(), 0);
    EXPECT_EQ (p.getBpm(), 120.0);
    EXPECT_TRUE (std::isinf (p.getTailLengthSeconds()));
    EXPECT_EQ (p.getName(), juce::String ("Tarvex"));
}

TEST (Processor, DelayBufferIsSizedForAtLeast44100Hz)
{
    struct Row { double rate; int frames; };
    // The frames come to 8.1 seconds: 8.1 * 48000 = 388800 and 8.1 * 44100 = 357210. At 22050 Hz
    // that would be 178605, but the rate used for sizing does not go below 44100. The longest
    // synced delay, 8 seconds, fits with 0.1 s to spare.
    for (const Row& row : { Row { 22050.0, 357210 }, Row { 44100.0, 357210 }, Row { 48000.0, 388800 } })
    {
        TarvexAudioProcessor p;
        prepare (p, row.rate);
        EXPECT_EQ (p.getDelayLine().getSize(), row.frames) << row.rate;
    }
}

TEST (Processor, BusLayouts)
{
    TarvexAudioProcessor p;
    using Set = juce::AudioChannelSet;
    struct Row { Set in, out; bool ok; };
    const Row rows[] = {
        { Set::stereo(), Set::stereo(), true }, { Set::mono(), Set::stereo(), true },
        { Set::stereo(), Set::mono(), true }, { Set::mono(), Set::mono(), true },
        { Set::create5point1(), Set::stereo(), false }, { Set::stereo(), Set::disabled(), false },
        { Set::disabled(), Set::stereo(), false },
    };

    for (const auto& row : rows)
    {
        // Built afresh for each row because add appends; the layout must have exactly one input
        // and one output bus.
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (row.in);
        layout.outputBuses.add (row.out);
        EXPECT_EQ (p.checkBusesLayoutSupported (layout), row.ok);
    }
}

TEST (Processor, MixZeroReturnsTheInputBitExactly)
{
    TarvexAudioProcessor p;
    setParameter (p, PL::mix, 0.0f);
    setParameter (p, PL::feedback, 1.0f);
    setParameter (p, PL::freeze, 0.0f);
    prepare (p, 44100.0);

    const std::vector<std::vector<float>> in = { noise (30000, 1.0f, 1), noise (30000, 1.0f, 2) };
    const auto out = render (p, in, 333);

    for (int ch = 0; ch < 2; ++ch)
        for (size_t n = 0; n < in[0].size(); ++n)
            ASSERT_EQ (bitsOf (out[(size_t) ch][n]), bitsOf (in[(size_t) ch][n])) << ch << ":" << n;
}

TEST (Processor, HalfTimeIsTheSaturatedInputTwoSecondsLater)
{
    TarvexAudioProcessor p;
    setPlainDelay (p, 0.5f);
    prepare (p, 44100.0);

    // Two seconds at 44100 Hz. The input is 5000 frames longer than this, so its first 5000 frames
    // come out before the render ends.
    const int delay = 88200;
    const std::vector<std::vector<float>> in = { noise (delay + 5000, 0.6f, 3), noise (delay + 5000, 0.6f, 4) };
    const auto out = render (p, in, 512);

    for (int ch = 0; ch < 2; ++ch)
    {
        // With Mix at 1 no dry signal may come through, so the wait for the first delayed frame
        // must be exactly zero, not just quiet.
        for (int n = 0; n < delay; ++n)
            ASSERT_EQ (out[(size_t) ch][(size_t) n], 0.0f) << n;

        // tanh (0.6) is below the limiter's knee at 0 dB, so the limiter leaves it alone.
        for (int n = 0; n < 5000; ++n)
            ASSERT_NEAR (out[(size_t) ch][(size_t) (n + delay)], saturated (in[(size_t) ch][(size_t) n]), 2.0e-7f) << n;
    }
}

TEST (Processor, MonoInputFeedsBothLanes)
{
    TarvexAudioProcessor p;
    setPlainDelay (p, 0.01f);
    setParameter (p, PL::mix, 0.5f);
    prepare (p, 48000.0, 256, 1, 2);

    const auto out = render (p, { noise (10000, 0.5f, 5) }, 256, 2);
    EXPECT_EQ (out[0], out[1]);
    // Two silent channels would also be equal, so the output must contain some sound.
    EXPECT_NE (firstNonZero (out[0]), -1);
}

TEST (Processor, SyncedTimeFollowsTheHostTempoAndIsCappedAtEightSeconds)
{
    // Time and Sync keep the fresh instance's 0.65 and 1, which is one beat here: 0.5 s at 120
    // BPM, or 24000 samples at 48000 Hz.
    TarvexAudioProcessor p;
    FakePlayHead head;
    head.bpm = 120.0;
    p.setPlayHead (&head);
    prepare (p, 48000.0);

    // prepareToPlay puts the delay at the synced length at once.
    EXPECT_EQ (p.getDelayLine().getDelaySamples(), 24000.0f);
    render (p, { std::vector<float> (48000, 0.0f) });
    EXPECT_EQ (p.getDelayLine().getDelaySamples(), 24000.0f);
    EXPECT_FALSE (p.syncTimeCapped.load());

    head.bpm = 40.0;
    setParameter (p, PL::time, 1.0f); // "1 bar ." = 9 s at 40 BPM
    render (p, { std::vector<float> (48000, 0.0f) });
    // A beat at 40 BPM lasts 1.5 s and a dotted bar has six, hence 9 s. The cap makes it 384000
    // samples, inside the 388800 frames allocated at this rate. The comparison is exact, so the
    // delay must have fully arrived after the second of silence.
    EXPECT_EQ (p.getDelayLine().getDelaySamples(), 8.0f * 48000.0f);
    EXPECT_TRUE (p.syncTimeCapped.load());

    // Time stays at 1, so turning Sync off is what has to clear the flag.
    setParameter (p, PL::sync, 0.0f);
    render (p, { std::vector<float> (512, 0.0f) });
    EXPECT_FALSE (p.syncTimeCapped.load());
    // head is declared after p and so is destroyed first; p must not keep a pointer to it.
    p.setPlayHead (nullptr);
}

TEST (Processor, HostTempoIsTakenOnlyWhenItIsAFinitePositiveNumber)
{
    TarvexAudioProcessor p;
    FakePlayHead head;
    p.setPlayHead (&head);
    prepare (p, 44100.0);

    struct Row { juce::Optional<double> bpm; bool present; double expected; };
    // The order matters, because one processor runs through all the rows. The first sets 90 and
    // the rejected ones must leave it standing. The last two carry the same 135.5 and differ only
    // in present, so the tempo moves only at the end.
    const Row rows[] = {
        { 90.0, true, 90.0 },
        { std::numeric_limits<double>::quiet_NaN(), true, 90.0 },
        { std::numeric_limits<double>::infinity(), true, 90.0 },
        { 0.0, true, 90.0 },
        { -30.0, true, 90.0 },
        { {}, true, 90.0 },
        { 135.5, false, 90.0 },
        { 135.5, true, 135.5 },
    };

    for (const auto& row : rows)
    {
        head.bpm = row.bpm;
        head.present = row.present;
        // The new tempo is picked up while a block is processed, so a row needs one before getBpm
        // is read.
        render (p, { std::vector<float> (64, 0.0f) }, 64);
        EXPECT_EQ (p.getBpm(), row.expected);
    }

    p.setPlayHead (nullptr);
    render (p, { std::vector<float> (64, 0.0f) }, 64);
    // Without a play head the last accepted tempo stays; it does not fall back to the initial 120.
    EXPECT_EQ (p.getBpm(), 135.5);
}

TEST (Processor, SwitchesTurnOnAtExactlyOneHalf)
{
    TarvexAudioProcessor p;
    setPlainDelay (p, 0.01f);
    setParameter (p, PL::feedbackMode, 0.5f);
    prepare (p, 44100.0);

    // DIRECT: the written signal comes out at once, no echo.
    const auto out = render (p, { [] { std::vector<float> x (2000, 0.0f); x[0] = 0.5f; return x; }() });
    EXPECT_NEAR (out[0][0], saturated (0.5f), 2.0e-7f);
    // Skips frame 0, which holds the impulse; -1 then means that the rest is silent.
    EXPECT_EQ (firstNonZero (std::vector<float> (out[0].begin() + 1, out[0].end())), -1);

    setParameter (p, PL::freeze, 0.5f);
    render (p, { std::vector<float> (64, 0.0f) });
    EXPECT_TRUE (p.getDelayLine().isFrozen());

    setParameter (p, PL::sync, 0.5f);
    setParameter (p, PL::freeze, 0.0f);
    render (p, { std::vector<float> (44100, 0.0f) });
    // A beat is 22050 samples, and 22050 / 16 = 1378.125. The length keeps its fraction, which a
    // float holds exactly, so the comparison needs no tolerance.
    EXPECT_EQ (p.getDelayLine().getDelaySamples(), 1378.125f); // Time 0.01 is "64th ": 1/16 of a beat at 120 BPM
}

// A choice passes through two places: setSlotType records it in the slot type table and raises the
// slot's flag, and the next processed block moves it into the rack and lowers the flag. Until then
// the rack still reports the old unit.
TEST (Processor, SlotChoicesApplyAtTheNextBlockAndClearTheirFlags)
{
    TarvexAudioProcessor p;
    prepare (p, 44100.0);

    p.setSlotType (2, 1, fxDelay, true);
    EXPECT_EQ (p.getRack (2).getUnitType (1), fxEmpty);
    EXPECT_TRUE (p.getSlotTypeTable().isChanged (2, 1));

    render (p, { std::vector<float> (64, 0.0f) }, 64);
    EXPECT_EQ (p.getRack (2).getUnitType (1), fxDelay);
    EXPECT_FALSE (p.getSlotTypeTable().isChanged (2, 1));

    p.setSlotType (2, 1, fxDelay, true); // the same type again: only the flag clears
    render (p, { std::vector<float> (64, 0.0f) }, 64);
    EXPECT_FALSE (p.getSlotTypeTable().isChanged (2, 1));

    // No block runs before the check, so the fallback to Empty does not wait for processing.
    p.setSlotType (0, 0, 42, false); // not a unit type: Empty
    EXPECT_EQ (p.getSlotType (0, 0), fxEmpty);
}

TEST (Processor, OutputStaysFiniteAcrossRatesAndBlockSizes)
{
    for (double rate : { 22050.0, 44100.0, 96000.0, 192000.0 })
    {
        TarvexAudioProcessor p;
        setParameter (p, PL::feedback, 1.0f);
        setParameter (p, PL::modulationDepth, 1.0f);
        setParameter (p, PL::modulationFreq, 1.0f);
        prepare (p, rate, 4096);

        // Seeded inside the rate loop, so the block lengths and noise repeat identically at each
        // rate and a failure can be reproduced.
        juce::Random random (11);
        juce::AudioBuffer<float> buffer (2, 4096);
        juce::MidiBuffer midi;

        for (int block = 0; block < 60; ++block)
        {
            // nextInt gives 0 to 4095, so a block has at least one frame and never more than the
            // 4096 announced to prepare.
            const int n = 1 + random.nextInt (4096);
            // The last argument reuses the existing allocation. Old contents are not preserved in
            // any useful form, so the loop below writes all n frames of both channels.
            buffer.setSize (2, n, false, false, true);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                    buffer.setSample (ch, i, 4.0f * (random.nextFloat() - 0.5f));

            // Freeze goes on at blocks 5, 25 and 45 and off at 15, 35 and 55, so both changes
            // happen in the middle of loud input, which reaches twice full scale.
            if (block % 10 == 5)
                setParameter (p, PL::freeze, block % 20 == 5 ? 1.0f : 0.0f);

            p.processBlock (buffer, midi);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                    ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i))) << rate;
        }
    }
}
