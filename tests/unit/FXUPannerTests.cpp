/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "ModulationUnitsTestRig.h"

#include <fx/FXUPanner.h>
#include <processor/TarvexAudioProcessor.h>

#include <gtest/gtest.h>

namespace
{
    constexpr double pi = 3.14159265358979323846;

    enum { widthIndex = 0, rateIndex = 1, waveformIndex = 2, syncIndex = 3, panIndex = 4 };

    /** Left and right gains of the raised-cosine panner for LFO angle a. */
    std::pair<double, double> cosineGains (double a, double w, double p)
    {
        double g0 = 1.0, g1 = 1.0;
        if (p > 0.5) g0 = 2.0 * (1.0 - p);
        if (p < 0.5) g1 = 2.0 * p;

        const double v = 0.5 * (std::cos (a) + 1.0);
        const double m = 0.5 + w * (v - 0.5);
        if (m > 0.5) g0 *= 2.0 * (1.0 - m);
        if (m < 0.5) g1 *= 2.0 * m;
        return { g0, g1 };
    }

    /** The LFO angle at every frame as the block renderer drives it: each
        block restarts at the host angle (while playing) and steps freely, a
        float accumulator of hz * 2 pi / rate per frame. */
    std::vector<double> lfoAngles (const HostTransport& start, double rate, double hz, double factor, size_t frames, int blockSize)
    {
        std::vector<double> a (frames);
        double ppq = start.ppqPosition;
        float angle = 0.0f;
        const float period = 6.2831855f;
        const float step = (float) hz * period / (float) rate;

        for (size_t n = 0; n < frames; ++n)
        {
            if (n % (size_t) blockSize == 0 && start.playing)
            {
                const double cycles = ppq * factor;
                angle = (float) ((cycles - std::floor (cycles)) * 2.0 * pi);
                ppq += (double) blockSize / rate * start.bpm / 60.0;
            }

            angle += step;
            if (angle > period)
                angle -= period;
            a[n] = angle;
        }

        return a;
    }
}

TEST (FXUPanner, GainLawOnDcFollowsTheTempoAndTheHostAngle)
{
    // Rate 0.5 is "4th " (one cycle per beat), 0 "16th " (4 per beat), 1 "1 bar ".
    struct Row { double rate, bpm; bool playing; double ppq; float division, width, pan; double factor; };
    const Row rows[] = {
        { 44100.0, 120.0, true, 0.0, 0.5f, 1.0f, 0.5f, 1.0 },
        { 48000.0, 97.0, true, 3.3, 0.5f, 0.8f, 0.5f, 1.0 },
        { 96000.0, 140.0, true, 511.7, 0.0f, 1.0f, 0.7f, 4.0 },   // the song position passes 512 smoothly
        { 192000.0, 120.0, true, 17.25, 1.0f, 0.6f, 0.3f, 0.25 },
        { 44100.0, 120.0, false, 0.0, 0.5f, 1.0f, 0.5f, 1.0 },    // stopped: runs on freely from phase 0
    };

    for (const auto& row : rows)
    {
        UnitRig rig (fxPanner, row.rate);
        rig.transport = { row.bpm, row.playing, row.ppq };
        rig.values = { row.width, row.division, 0.0f, 1.0f, row.pan, 0.0f };
        rig.settle();

        const double hz = row.factor * row.bpm / 60.0;
        auto* panner = static_cast<FXUPanner*> (rig.unit());
        EXPECT_FLOAT_EQ (panner->getRateHz(), (float) hz);

        const HostTransport start = rig.transport;
        const size_t frames = (size_t) (row.rate * 0.6);
        const auto out = rig.run (constantSignal (frames, 1.0f, 1.0f), 512);
        const auto angles = lfoAngles (start, row.rate, hz, row.factor, frames, 512);

        for (size_t n = 0; n < frames; ++n)
        {
            const auto g = cosineGains (angles[n], row.width, row.pan);
            ASSERT_NEAR (out[n].lane0(), g.first, 2.0e-4) << "rate " << row.rate << " frame " << n;
            ASSERT_NEAR (out[n].lane1(), g.second, 2.0e-4) << "rate " << row.rate << " frame " << n;
            ASSERT_EQ (out[n].lane2(), 0.0f);
        }
    }
}

TEST (FXUPanner, FreeRateAndSquareWaveWithSlewedEdges)
{
    UnitRig rig (fxPanner, 44100.0);
    rig.values = { 1.0f, 1.0f, 1.0f, 0.0f, 0.5f, 0.0f };
    rig.settle();
    EXPECT_FLOAT_EQ (static_cast<FXUPanner*> (rig.unit())->getRateHz(), 4.0f);

    // 4 Hz: 11025 frames per cycle, the left lane lowered in the first half
    // (to within the float slew's last step, below -100 dB).
    const auto out = rig.run (constantSignal (44100, 1.0f, 1.0f));
    const float slew = 400.0f / 44100.0f;

    for (size_t cycle = 1; cycle < 4; ++cycle)
    {
        const size_t start = cycle * 11025;
        EXPECT_LT (out[start + 2756].lane0(), 1.0e-5f);
        EXPECT_EQ (out[start + 2756].lane1(), 1.0f);
        EXPECT_EQ (out[start + 8268].lane0(), 1.0f);
        EXPECT_LT (out[start + 8268].lane1(), 1.0e-5f);
    }

    for (size_t n = 1; n < out.size(); ++n)
    {
        ASSERT_LE (std::abs (out[n].lane0() - out[n - 1].lane0()), 2.0f * slew + 1.0e-6f) << n;
        ASSERT_LE (std::abs (out[n].lane1() - out[n - 1].lane1()), 2.0f * slew + 1.0e-6f) << n;
    }
}

TEST (FXUPanner, StaticPanWithoutWidth)
{
    struct Row { float pan, left, right; };
    for (const Row& row : { Row { 0.5f, 1.0f, 1.0f }, Row { 1.0f, 0.0f, 1.0f }, Row { 0.0f, 1.0f, 0.0f },
                            Row { 0.75f, 0.5f, 1.0f }, Row { 0.25f, 1.0f, 0.5f } })
    {
        UnitRig rig (fxPanner, 48000.0);
        rig.values = { 0.0f, 0.7f, 0.0f, 0.0f, row.pan, 0.0f };
        rig.settle();
        const auto out = rig.run (constantSignal (2000, 0.8f, -0.6f));

        for (const auto& v : out)
        {
            ASSERT_EQ (v.lane0(), 0.8f * row.left) << row.pan;
            ASSERT_EQ (v.lane1(), -0.6f * row.right) << row.pan;
        }
    }
}

TEST (FXUPanner, NamesAndDisplay)
{
    std::unique_ptr<FXUnit> unit (createFXUnit (fxPanner));
    unit->initialise();

    const char* names[] = { "Width", "Rate", "Waveform", "Sync", "Pan" };
    const char* labels[] = { "%", "Hz", "", "", "" };
    const float defaults[] = { 0.25f, 0.25f, 0.0f, 0.0f, 0.5f };

    for (int i = 0; i < 5; ++i)
    {
        EXPECT_STREQ (unit->getParameterName (i), names[i]);
        EXPECT_STREQ (unit->getParameterLabel (i), labels[i]);
        EXPECT_EQ (unit->getDefaultValue (i), defaults[i]);
        EXPECT_EQ (unit->getParameter (i), defaults[i]);
    }

    EXPECT_EQ (unit->toDisplayValue (1, 0.25f), 1.0f);
    EXPECT_EQ (unit->toDisplayValue (2, 0.5f), 1.0f);
    EXPECT_EQ (unit->toDisplayValue (4, 0.3f), 0.3f);
    EXPECT_EQ (unit->getMinSyncDivision(), 0.25);
    EXPECT_EQ (unit->getMaxSyncDivision(), 4.0);
    EXPECT_FALSE (unit->isParameterTempoSynced (1));
    unit->setParameter (3, 0.5f);
    EXPECT_TRUE (unit->isParameterTempoSynced (1));
    EXPECT_FALSE (unit->isParameterTempoSynced (0));
}

//==============================================================================
namespace
{
    class FakePlayHead : public juce::AudioPlayHead
    {
    public:
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setBpm (bpm);
            info.setIsPlaying (playing);
            info.setPpqPosition (ppq);
            return info;
        }

        double bpm = 120.0, ppq = 0.0;
        bool playing = true;
    };
}

TEST (FXUPanner, ThroughTheProcessorWithTheHostPosition)
{
    // Pre rack slot 1: Panner, Width 1, Sync on at "4th " (2 Hz at 120 BPM).
    // The wet path is the main delay (0.1 s, no feedback), which writes tanh
    // of its input; a small DC keeps tanh invertible and below the limiter's knee.
    constexpr double rate = 44100.0;
    constexpr int block = 512;
    constexpr float dc = 0.01f;
    constexpr size_t delayFrames = 4410;

    TarvexAudioProcessor processor;
    FakePlayHead head;
    head.ppq = 6.125;
    processor.setPlayHead (&head);

    auto set = [&] (int index, float value) { static_cast<juce::AudioProcessorParameter*> (processor.getParameterByIndex (index))->setValue (value); };

    for (int i = 0; i < 95; ++i)
        set (i, 0.0f);

    set (0, 0.025f);   // Time: 0.1 s
    set (8, 1.0f);     // Limiter Threshold +10 dB
    set (9, 1.0f);     // Mix: wet only
    set (10 + widthIndex, 1.0f);
    set (10 + rateIndex, 0.5f);
    set (10 + syncIndex, 1.0f);
    set (10 + panIndex, 0.5f);

    for (int rack = 0; rack < 3; ++rack)
        for (int slot = 0; slot < 4; ++slot)
            processor.setSlotType (rack, slot, rack == 0 && slot == 0 ? fxPanner : fxEmpty, false);

    processor.setPlayConfigDetails (2, 2, rate, block);
    processor.prepareToPlay (rate, block);

    const HostTransport start { head.bpm, true, head.ppq };
    std::vector<float> left, right;
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;

    for (int b = 0; b < 30; ++b)
    {
        for (int n = 0; n < block; ++n)
        {
            buffer.setSample (0, n, dc);
            buffer.setSample (1, n, dc);
        }

        processor.processBlock (buffer, midi);
        head.ppq += block / rate * head.bpm / 60.0;

        for (int n = 0; n < block; ++n)
        {
            left.push_back (buffer.getSample (0, n));
            right.push_back (buffer.getSample (1, n));
        }
    }

    // The first block is the one in which Sync switches on (the LFO ran free
    // at the knob's rate); compare from the second block on.
    const auto angles = lfoAngles (start, rate, 2.0, 1.0, left.size(), block);

    for (size_t n = delayFrames + (size_t) block; n < left.size(); ++n)
    {
        const auto g = cosineGains (angles[n - delayFrames], 1.0, 0.5);
        ASSERT_NEAR (std::atanh (left[n]) / dc, g.first, 2.0e-3) << "frame " << n;
        ASSERT_NEAR (std::atanh (right[n]) / dc, g.second, 2.0e-3) << "frame " << n;
    }

    processor.setPlayHead (nullptr);
}
