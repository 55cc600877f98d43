/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "support/OwnUnitValues.h"
#include "support/TestProcessor.h"

#include <dsp/Diagnostics.h>
#include <dsp/ParameterSmoother.h>
#include <fx/FXDelayLine.h>
#include <fx/FXUBooster.h>
#include <fx/FXUEqualizer.h>
#include <dsp/TempoDivision.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <thread>

namespace
{
    namespace PL = ParameterLayout;

    constexpr double pi = 3.14159265358979323846;

    /** The wet signal is the Pre and Post racks' output: Mix 1, Time 0, no
        feedback or modulation, Sync off, limiter at +10 dB (far above these levels). */
    void setRacksOnly (TarvexAudioProcessor& p)
    {
        setParameter (p, PL::mix, 1.0f);
        setParameter (p, PL::time, 0.0f);
        setParameter (p, PL::sync, 0.0f);
        setParameter (p, PL::feedback, 0.0f);
        setParameter (p, PL::modulationDepth, 0.0f);
        setParameter (p, PL::limiterThreshold, 1.0f);
    }

    std::vector<float> sine (int frames, float amplitude, double hz, double rate)
    {
        std::vector<float> x ((size_t) frames);

        for (int n = 0; n < frames; ++n)
            x[(size_t) n] = amplitude * (float) std::sin (2.0 * pi * hz * n / rate);

        return x;
    }

    float largestStep (const std::vector<float>& x, int from, int to)
    {
        float step = 0.0f;

        for (int n = juce::jmax (1, from); n < juce::jmin (to, (int) x.size()); ++n)
            step = juce::jmax (step, std::abs (x[(size_t) n] - x[(size_t) n - 1]));

        return step;
    }

    /** The largest change of the frame-to-frame step: small for any smooth
        signal, large wherever the output jumps. */
    float largestKink (const std::vector<float>& x, int from, int to)
    {
        float kink = 0.0f;

        for (int n = juce::jmax (2, from); n < juce::jmin (to, (int) x.size()); ++n)
            kink = juce::jmax (kink, std::abs (x[(size_t) n] - 2.0f * x[(size_t) n - 1] + x[(size_t) n - 2]));

        return kink;
    }

    /** A unit value whose synced division has the given factor. */
    float valueForFactor (double factor, double minFactor, double maxFactor)
    {
        for (int k = 0; k <= 1000; ++k)
        {
            const float v = (float) k / 1000.0f;

            if (TempoDivision::fromValueInRange (v, minFactor, maxFactor).factor == factor)
                return v;
        }

        ADD_FAILURE() << "no value for factor " << factor;
        return 0.0f;
    }

    /** Renders one block through processBlockBypassed, as a host's bypass does. */
    std::vector<std::vector<float>> renderBypassed (TarvexAudioProcessor& p, const std::vector<std::vector<float>>& input)
    {
        const int frames = (int) input[0].size();
        juce::AudioBuffer<float> buffer (2, frames);
        juce::MidiBuffer midi;

        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, input[(size_t) ch].data(), frames);

        p.processBlockBypassed (buffer, midi);

        std::vector<std::vector<float>> out (2);

        for (int ch = 0; ch < 2; ++ch)
            out[(size_t) ch].assign (buffer.getReadPointer (ch), buffer.getReadPointer (ch) + frames);

        return out;
    }
}

//==============================================================================
TEST (AudioPath, NonFiniteHostSamplesAreSilenceAndNeverStick)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr double rate = 48000.0;

    for (float bad : { nan, inf, -inf })
    {
        // Time 0 passes the input into the feedback path at once.
        TarvexAudioProcessor p, reference;

        for (auto* q : { &p, &reference })
        {
            setRacksOnly (*q);
            setParameter (*q, PL::feedback, 0.25f);
            setParameter (*q, PL::limiterThreshold, 0.5f);
            prepare (*q, rate);
        }

        auto in = sine (9600, 0.3f, 220.0, rate);
        auto clean = in;
        in[1000] = bad;
        clean[1000] = 0.0f;

        // The sample is silence, dry and wet: the same output as a zero there.
        const auto out = render (p, { in, in });
        const auto expected = render (reference, { clean, clean });

        for (size_t ch = 0; ch < 2; ++ch)
            for (size_t n = 0; n < out[ch].size(); ++n)
                ASSERT_EQ (out[ch][n], expected[ch][n]) << "bad " << bad << " frame " << n;

        // Then silence with Time raised to 10 ms: the echoes die away instead
        // of sitting on a constant level.
        setParameter (p, PL::time, 0.01f / 4.0f);
        const auto tail = render (p, { std::vector<float> (96000, 0.0f) });
        EXPECT_TRUE (allFinite (tail[0]) && allFinite (tail[1]));

        for (size_t n = 48000; n < tail[0].size(); ++n)
            ASSERT_LT (std::abs (tail[0][n]), 1.0e-5f) << "bad " << bad << " frame " << n;
    }
}

TEST (AudioPath, NonFiniteUnitOutputIsSilenceAndTheUnitStartsAfresh)
{
    // An Equalizer at full Lo and Hi Gain in the Loop rack turns a huge but
    // finite sample into an infinity.
    constexpr double rate = 48000.0;
    TarvexAudioProcessor p;
    setRacksOnly (p);
    setParameter (p, PL::feedback, 0.25f);
    setParameter (p, PL::limiterThreshold, 0.5f);
    p.setSlotType (rackLoop, 0, fxEqualizer, false);
    const float eq[] = { 0.0f, 0.5f, 1.0f, 1.0f, 0.5f, 1.0f };

    for (int j = 0; j < 6; ++j)
        setParameter (p, PL::slotParameter (rackLoop, 0, j), eq[j]);

    prepare (p, rate);

    std::vector<float> in (9600, 0.0f);
    in[1000] = 3.0e38f;
    const auto out = render (p, { in, in });
    EXPECT_TRUE (allFinite (out[0]) && allFinite (out[1]));

    setParameter (p, PL::time, 0.01f / 4.0f);
    const auto tail = render (p, { std::vector<float> (96000, 0.0f) });
    EXPECT_TRUE (allFinite (tail[0]) && allFinite (tail[1]));

    for (size_t n = 48000; n < tail[0].size(); ++n)
        ASSERT_LT (std::abs (tail[0][n]), 1.0e-5f) << "frame " << n;

    // The unit works on: a sine comes through at its boosted level, not as NaN or silence.
    const auto after = render (p, { sine (9600, 0.01f, 1000.0, rate), sine (9600, 0.01f, 1000.0, rate) });
    EXPECT_TRUE (allFinite (after[0]));
    EXPECT_GT (largestStep (after[0], 4800, 9600), 1.0e-4f);
}

TEST (AudioPath, OutputLimiterNeverPassesANonFiniteValue)
{
    OutputLimiter limiter;
    constexpr float inf = std::numeric_limits<float>::infinity();

    for (float threshold : { -10.0f, 0.0f, 10.0f })
    {
        float frame[2] = { std::numeric_limits<float>::quiet_NaN(), -inf };
        limiter.processFrame (frame, threshold);
        EXPECT_EQ (frame[0], 0.0f);
        EXPECT_EQ (frame[1], 0.0f);
    }
}

//==============================================================================
TEST (AudioPath, SyncedEchoStandsAtItsLengthRightAfterPrepareToPlay)
{
    // 120 BPM at 48 kHz: Time 0.5 with Sync on is an 8th note, 12000 frames.
    TarvexAudioProcessor p;
    FakePlayHead head;
    p.setPlayHead (&head);
    setRacksOnly (p);
    setParameter (p, PL::sync, 1.0f);
    setParameter (p, PL::time, 0.5f);
    setParameter (p, PL::limiterThreshold, 0.5f);
    prepare (p, 48000.0);

    std::vector<float> in (30000, 0.0f);
    in[0] = 0.5f;
    const auto out = render (p, { in, in });

    for (size_t n = 0; n < out[0].size(); ++n)
    {
        if (n == 12000)
            EXPECT_FLOAT_EQ (out[0][n], std::tanh (0.5f));
        else
            ASSERT_EQ (out[0][n], 0.0f) << n;
    }

    p.setPlayHead (nullptr);
}

TEST (AudioPath, DelayUnitTakesItsSyncedLengthAtTheNewRate)
{
    // A synced quarter note (one beat, 0.5 s at 120 BPM) in a Pre-rack Delay
    // unit, prepared at 96 kHz and then at 44.1 kHz: the echo is 22050 frames late.
    TarvexAudioProcessor p;
    setRacksOnly (p);
    p.setSlotType (rackPre, 0, fxDelay, false);
    const float quarter = valueForFactor (1.0, 0.25, 4.0);
    const float bar = valueForFactor (0.25, 0.25, 4.0);
    const float unit[] = { quarter, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f }; // Time, Feedback, HP, LP, Sync, Mix

    for (int j = 0; j < 6; ++j)
        setParameter (p, PL::slotParameter (rackPre, 0, j), unit[j]);

    prepare (p, 96000.0);
    render (p, { std::vector<float> (4096, 0.0f) });

    prepare (p, 44100.0);
    std::vector<float> in (30000, 0.0f);
    in[0] = 1.0f;
    const auto out = render (p, { in, in });

    size_t loudest = 0;
    for (size_t n = 0; n < out[0].size(); ++n)
        if (std::abs (out[0][n]) > std::abs (out[0][loudest]))
            loudest = n;

    EXPECT_NEAR ((double) loudest, 22050.0, 1.0);
    EXPECT_GT (std::abs (out[0][loudest]), 0.3f);

    // One bar at 96 kHz is longer than the line at 44.1 kHz: nothing overflows.
    setParameter (p, PL::slotParameter (rackPre, 0, 0), bar);
    prepare (p, 96000.0);
    render (p, { std::vector<float> (4096, 0.0f) });
    Diagnostics::printPending();
    prepare (p, 44100.0);
    render (p, { std::vector<float> (4096, 0.0f) });
    EXPECT_EQ (Diagnostics::pending() & Diagnostics::unitDelayLineOverflow, 0u);
}

//==============================================================================
TEST (AudioPath, MonoOutputCarriesTheMeanOfBothChannels)
{
    TarvexAudioProcessor p;
    setParameter (p, PL::mix, 0.0f);
    prepare (p, 48000.0, 512, 2, 1);

    const auto out = render (p, { std::vector<float> (1024, 0.5f), std::vector<float> (1024, 0.0f) }, 512, 1);

    for (float v : out[0])
        ASSERT_EQ (v, 0.25f);
}

//==============================================================================
TEST (AudioPath, ChangesGlideWithoutAStepLargerThanTheSignalsOwn)
{
    // A 0.3 sine at 100 Hz through the racks; one change at frame 24576. The
    // output around the change may not jump: the largest change of its
    // frame-to-frame step there stays within a small multiple of that of the
    // steady output before and after it (a jump of a few hundredths would be
    // some ten times larger).
    constexpr double rate = 48000.0;
    constexpr int block = 512;
    constexpr int changeAt = 48 * block;
    const int pre = PL::rackBase (rackPre);
    const int post = PL::rackBase (rackPost);

    struct Case
    {
        const char* name;
        FXType slotBefore, slotAfter; // Pre rack slot 0
        int parameter;                // host index changed, or -1
        float before, after;
        FXType postSlot;              // Post rack slot 0
    };

    const Case cases[] = {
        { "Equalizer Lo Gain 0 to 1", fxEqualizer, fxEqualizer, pre + FXUEqualizer::loGainParameter, 0.0f, 1.0f, fxEmpty },
        { "Booster bypass on", fxEmpty, fxEmpty, post + 24, 0.0f, 1.0f, fxBooster },
        { "Booster bypass off", fxEmpty, fxEmpty, post + 24, 1.0f, 0.0f, fxBooster },
        { "Booster to Empty", fxBooster, fxEmpty, -1, 0.0f, 0.0f, fxEmpty },
        { "Booster to Equalizer", fxBooster, fxEqualizer, -1, 0.0f, 0.0f, fxEmpty },
    };

    for (const auto& c : cases)
    {
        TarvexAudioProcessor p;
        setRacksOnly (p);
        p.setSlotType (rackPre, 0, c.slotBefore, false);
        p.setSlotType (rackPost, 0, c.postSlot, false);

        // Equalizer: flat but for the Lo Gain; Booster: full boost, flat tone.
        const float eq[] = { 0.0f, 0.5f, 0.0f, 1.0f, 0.5f, 0.5f };
        const float booster[] = { 1.0f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f };

        for (int j = 0; j < 6; ++j)
        {
            setParameter (p, pre + j, c.slotBefore == fxBooster ? booster[j] : eq[j]);
            setParameter (p, post + j, booster[j]);
        }

        if (c.parameter >= 0)
            setParameter (p, c.parameter, c.before);

        prepare (p, rate, block);

        const auto x = sine (2 * changeAt, 0.3f, 100.0, rate);
        std::vector<float> out;

        for (int start = 0; start < (int) x.size(); start += block)
        {
            if (start == changeAt)
            {
                if (c.parameter >= 0)
                    setParameter (p, c.parameter, c.after);

                if (c.slotAfter != c.slotBefore)
                {
                    for (int j = 0; j < 6; ++j)
                        setParameter (p, pre + j, c.slotAfter == fxBooster ? booster[j] : eq[j]);

                    p.setSlotType (rackPre, 0, c.slotAfter, false);
                }
            }

            const std::vector<float> in (x.begin() + start, x.begin() + start + block);
            const auto y = render (p, { in, in }, block);
            out.insert (out.end(), y[0].begin(), y[0].end());
        }

        const float steady = juce::jmax (largestKink (out, changeAt - 8 * block, changeAt),
                                         largestKink (out, changeAt + 8 * block, changeAt + 24 * block));
        const float atChange = largestKink (out, changeAt - 2, changeAt + 4 * block);
        EXPECT_LE (atChange, 2.0f * steady) << c.name << ": steady " << steady;
    }
}

TEST (AudioPath, BypassedSlotEqualsAnEmptyOneOnceTheFadeIsOver)
{
    constexpr double rate = 44100.0;
    constexpr int block = 256;
    const int post = PL::rackBase (rackPost);
    TarvexAudioProcessor p, empty;

    for (auto* q : { &p, &empty })
    {
        setParameter (*q, PL::time, 0.01f);
        setParameter (*q, PL::sync, 0.0f);
        prepare (*q, rate, block);
    }

    p.setSlotType (rackPost, 0, fxBooster, false);
    setParameter (p, post, 1.0f);

    const auto x = noise (40 * block, 0.4f, 3);
    const int bypassAt = 10 * block;
    const int fadeOver = bypassAt + (int) (0.01 * rate);
    std::vector<float> out, reference;

    for (int start = 0; start < (int) x.size(); start += block)
    {
        if (start == bypassAt)
            setParameter (p, post + 24, 1.0f);

        const std::vector<float> in (x.begin() + start, x.begin() + start + block);
        const auto y = render (p, { in, in }, block);
        const auto r = render (empty, { in, in }, block);
        out.insert (out.end(), y[0].begin(), y[0].end());
        reference.insert (reference.end(), r[0].begin(), r[0].end());
    }

    EXPECT_NE (out[(size_t) bypassAt + 10], reference[(size_t) bypassAt + 10]); // fading
    for (size_t n = (size_t) fadeOver; n < out.size(); ++n)
        ASSERT_EQ (out[n], reference[n]) << n;
}

//==============================================================================
TEST (AudioPath, HostBypassPassesTheInputAndNoEchoComesLate)
{
    // Echo after 190 ms, no feedback; an impulse just before the host bypasses
    // for 0.5 s. The echo falls inside the bypass and is never heard late.
    // The engine runs on while bypassed: the echo of the first bypassed block
    // is due, and unheard, inside the bypass too.
    constexpr double rate = 48000.0;
    TarvexAudioProcessor p;
    setParameter (p, PL::mix, 1.0f);
    setParameter (p, PL::sync, 0.0f);
    setParameter (p, PL::feedback, 0.0f);
    setParameter (p, PL::modulationDepth, 0.0f);
    setParameter (p, PL::time, 0.19f / 4.0f);
    prepare (p, rate);

    std::vector<float> impulse (512, 0.0f);
    impulse[0] = 0.5f;
    render (p, { impulse, impulse });

    const auto noiseBlock = noise (512, 0.2f, 9);
    const std::vector<float> silence (512, 0.0f);

    for (int block = 0; block < 47; ++block)
    {
        const auto& input = block == 0 ? noiseBlock : silence;
        const auto y = renderBypassed (p, { input, input });
        ASSERT_EQ (y[0], input);
        ASSERT_EQ (y[1], input);
    }

    const auto after = render (p, { std::vector<float> (48000, 0.0f) });

    for (size_t n = 0; n < after[0].size(); ++n)
        ASSERT_EQ (after[0][n], 0.0f) << "frame " << n;
}

//==============================================================================
TEST (AudioPath, TempoSyncedPhaseRunsOnAcrossBeat512ForEveryDivision)
{
    // A Panner synced to each division in the Post rack, DC in, the host
    // playing across beat 512: its gain moves no faster there than elsewhere.
    constexpr double rate = 48000.0, bpm = 120.0;
    constexpr int block = 512;
    const double beatsPerBlock = block / rate * bpm / 60.0;
    const int post = PL::rackBase (rackPost);

    std::set<double> factors;
    for (int k = 0; k <= 1000; ++k)
        factors.insert (TempoDivision::fromValueInRange ((float) k / 1000.0f, 0.25, 4.0).factor);

    EXPECT_GE (factors.size(), 10u);

    for (double factor : factors)
    {
        TarvexAudioProcessor p;
        FakePlayHead head;
        head.bpm = bpm;
        head.playing = true;
        p.setPlayHead (&head);
        setRacksOnly (p);
        p.setSlotType (rackPost, 0, fxPanner, false);
        const float panner[] = { 1.0f, valueForFactor (factor, 0.25, 4.0), 0.0f, 1.0f, 0.5f, 0.0f };

        for (int j = 0; j < 6; ++j)
            setParameter (p, post + j, panner[j]);

        prepare (p, rate, block);

        const int blocks = 64;
        const int crossing = blocks / 2;
        double ppq = 512.0 - crossing * beatsPerBlock + 0.5 * beatsPerBlock;
        std::vector<float> out;

        for (int b = 0; b < blocks; ++b)
        {
            head.ppq = ppq;
            const auto y = render (p, { std::vector<float> (block, 0.5f), std::vector<float> (block, 0.5f) }, block);
            out.insert (out.end(), y[0].begin(), y[0].end());
            ppq += beatsPerBlock;
        }

        const float elsewhere = juce::jmax (largestStep (out, 4 * block, (crossing - 1) * block),
                                            largestStep (out, (crossing + 2) * block, blocks * block));
        const float across = largestStep (out, (crossing - 1) * block, (crossing + 2) * block);
        EXPECT_LE (across, 1.05f * elsewhere + 1.0e-5f) << "factor " << factor;
        p.setPlayHead (nullptr);
    }
}

//==============================================================================
TEST (AudioPath, UnitDelayLineClearedInPlaceReadsSilenceAtEveryDelay)
{
    // Clearing takes constant time; what was written before reads as silence
    // until written anew, at every delay up to the whole ring.
    FXDelayLine line;
    line.setSize (64);

    for (int n = 0; n < 200; ++n)
        line.process (SimdFloat4 (1.0f), 0.0f);

    for (float d : { 1.0f, 7.5f, 63.0f, 63.25f, 64.0f })
    {
        line.setDelay (SimdFloat4 (d, 0.0f, 64.0f, 2.5f));
        line.clear();

        for (int n = 0; n < 64; ++n)
        {
            const auto y = line.process (SimdFloat4(), 0.0f);
            for (int lane = 0; lane < 4; ++lane)
                ASSERT_EQ (y.lane (lane), 0.0f) << "delay " << d << " frame " << n;
        }

        for (int n = 0; n < 200; ++n)
            line.process (SimdFloat4 (1.0f), 0.0f);
    }

    // Frames written after the clear are heard at their delay.
    line.setDelay (SimdFloat4 (3.0f));
    line.clear();
    std::vector<float> y;

    for (int n = 0; n < 8; ++n)
        y.push_back (line.process (SimdFloat4 (n == 0 ? 1.0f : 0.0f), 0.0f).lane0());

    EXPECT_EQ (y, (std::vector<float> { 0, 0, 0, 1, 0, 0, 0, 0 }));
}

TEST (AudioPath, SlotTypeAndChangedFlagTravelAsOneValue)
{
    SlotTypeTable table;
    table.set (1, 2, fxChorus, true);
    auto choice = table.take (1, 2);
    EXPECT_EQ (choice.type, fxChorus);
    EXPECT_TRUE (choice.changed);

    choice = table.take (1, 2);
    EXPECT_EQ (choice.type, fxChorus);
    EXPECT_FALSE (choice.changed);

    table.set (1, 2, fxReverb, true);
    table.setType (1, 2, fxPhaser); // the state reader keeps the flag
    choice = table.take (1, 2);
    EXPECT_EQ (choice.type, fxPhaser);
    EXPECT_TRUE (choice.changed);
}

//==============================================================================
TEST (AudioPath, PrepareToPlaySetsTheLimiterThresholdAtOnce)
{
    // Threshold -10 dB: a 0.9 input comes out at the threshold from the first frame.
    TarvexAudioProcessor p;
    setRacksOnly (p);
    setParameter (p, PL::limiterThreshold, 0.0f);
    prepare (p, 48000.0);

    const auto out = render (p, { std::vector<float> (512, 0.9f), std::vector<float> (512, 0.9f) });
    const float threshold = std::pow (10.0f, -10.0f / 20.0f);

    for (float v : out[0])
        ASSERT_NEAR (v, threshold, 1.0e-5f);
}

TEST (AudioPath, ABlockOfNoFramesTakesTheBlocksSettings)
{
    TarvexAudioProcessor p;
    FakePlayHead head;
    head.bpm = 90.0;
    p.setPlayHead (&head);
    prepare (p, 48000.0);

    p.setSlotType (rackLoop, 3, fxPhaser, false);
    juce::AudioBuffer<float> buffer (2, 0);
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);

    EXPECT_EQ (p.getRack (rackLoop).getUnitType (3), fxPhaser);
    EXPECT_EQ (p.getBpm(), 90.0);
    p.setPlayHead (nullptr);
}

TEST (AudioPath, ARampOfLengthZeroSetsItsCurrentValue)
{
    ParameterSmoother ramp;
    ramp.setImmediate (1.0f);
    ramp.setRampLength (0);
    ramp.setTarget (0.25f);
    EXPECT_EQ (ramp.current, 0.25f);
    EXPECT_FALSE (ramp.isRamping());
    EXPECT_EQ (ramp.getNextValue(), 0.25f);
}

TEST (AudioPath, ASlotHeldOrWrittenWhileABlockReadsItsValuesStaysAsItIsForThatBlock)
{
    SlotTypeTable table;
    table.set (0, 1, fxChorus, false);

    // A hold, or a type written again with the same flag, between the
    // renderer's two reads: the slot is left as it is for that block.
    int seen = table.peek (0, 1);
    table.hold (0, 1);
    EXPECT_TRUE (table.take (0, 1, seen).held);
    EXPECT_TRUE (table.take (0, 1).held);

    seen = table.peek (0, 1);
    table.set (0, 1, fxReverb, true);
    EXPECT_TRUE (table.take (0, 1, seen).held);

    seen = table.peek (0, 1);
    table.set (0, 1, fxReverb, true);
    EXPECT_TRUE (table.take (0, 1, seen).held);

    const auto choice = table.take (0, 1);
    EXPECT_FALSE (choice.held);
    EXPECT_EQ (choice.type, fxReverb);
    EXPECT_TRUE (choice.changed);
    EXPECT_FALSE (table.isChanged (0, 1));
}

TEST (AudioPath, AHeldSlotKeepsItsUnitAndItsValuesUntilItsTypeIsWritten)
{
    TarvexAudioProcessor p;
    prepare (p, 48000.0, 64);
    p.setSlotType (rackPost, 0, fxBooster, false);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    buffer.clear();
    p.processBlock (buffer, midi);
    const float boosterGain = p.getRack (rackPost).getCurrentUnit (0)->getParameter (0);

    p.holdSlot (rackPost, 0);

    for (int i = 0; i < 6; ++i)
        setParameter (p, ParameterLayout::slotParameter (rackPost, 0, i), 0.25f);

    p.processBlock (buffer, midi);
    EXPECT_EQ (p.getRack (rackPost).getUnitType (0), fxBooster);
    EXPECT_EQ (p.getRack (rackPost).getCurrentUnit (0)->getParameter (0), boosterGain);

    p.setSlotType (rackPost, 0, fxDistortion, false);
    p.processBlock (buffer, midi);
    EXPECT_EQ (p.getRack (rackPost).getUnitType (0), fxDistortion);
    EXPECT_EQ (p.getRack (rackPost).getCurrentUnit (0)->getParameter (0), 0.25f);
}

TEST (AudioPath, AHeldWriteThatFailsLeavesNoHoldStanding)
{
    // Whatever ends a choice or a swap before its types, no hold it took
    // stays: the slots take automation again at the next block.
    TarvexAudioProcessor p;
    prepare (p, 48000.0, 64);
    p.setSlotType (rackPre, 0, fxBooster, false);
    p.setSlotType (rackPre, 1, fxChorus, false);
    auto& table = p.getSlotTypeTable();

    const auto nothingHeld = [&]
    {
        for (int slot = 0; slot < FXRack::slotCount; ++slot)
            if (table.isHeld (rackPre, slot))
                return false;

        return true;
    };

    // A choice's write of a value that is not the slot's.
    const int hold = p.holdSlot (rackPre, 1);
    EXPECT_FALSE (p.setHeldSlotValue (rackPre, 1, hold, FXRack::bypassParameter + 1, 0.5f));
    EXPECT_TRUE (nothingHeld());

    // A swap's, and a swap one of whose slots something else wrote meanwhile.
    auto swap = p.holdSlotsForSwap (rackPre, 0, 1);
    ASSERT_TRUE (swap.has_value());
    EXPECT_FALSE (p.setSwappedSlotValues (*swap, -1));
    EXPECT_TRUE (nothingHeld());

    swap = p.holdSlotsForSwap (rackPre, 0, 1);
    ASSERT_TRUE (swap.has_value());
    p.setSlotType (rackPre, 0, fxReverb, false);
    EXPECT_FALSE (p.setSwappedSlotValues (*swap, 0));
    EXPECT_TRUE (nothingHeld());

    swap = p.holdSlotsForSwap (rackPre, 0, 1);
    ASSERT_TRUE (swap.has_value());
    p.setSlotType (rackPre, 1, fxPhaser, false);
    EXPECT_FALSE (p.setSwappedSlotTypes (*swap));
    EXPECT_TRUE (nothingHeld());
    EXPECT_EQ (p.getSlotType (rackPre, 0), fxReverb);
    EXPECT_EQ (p.getSlotType (rackPre, 1), fxPhaser);

    // One slot twice, or a slot out of range: nothing is held.
    EXPECT_FALSE (p.holdSlotsForSwap (rackPre, 1, 1).has_value());
    EXPECT_FALSE (p.holdSlotsForSwap (rackPre, 3, 4).has_value());
    EXPECT_FALSE (p.holdSlotsForSwap (3, 0, 1).has_value());
    EXPECT_TRUE (nothingHeld());

    // Automation reaches both units.
    setParameter (p, PL::slotBypass (rackPre, 0), 1.0f);
    setParameter (p, PL::slotBypass (rackPre, 1), 1.0f);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    buffer.clear();
    p.processBlock (buffer, midi);
    EXPECT_TRUE (p.getRack (rackPre).getCurrentUnit (0)->isBypassed());
    EXPECT_TRUE (p.getRack (rackPre).getCurrentUnit (1)->isBypassed());
}

TEST (AudioPath, ChoicesOnAnotherThreadWhileAudioRunsNeverRunAUnitOnAnotherUnitsValues)
{
    // Every type has values of its own; a thread chooses units as the editor
    // does (hold, the seven values, the type) while blocks run, and after
    // every block the running unit holds its own values, as a unit of its
    // type given them keeps them.
    const auto valueOf = ownValueOf;
    const auto expected = ownValuesAsHeld();
    TarvexAudioProcessor p;
    prepare (p, 48000.0, 16);
    p.setSlotType (rackPre, 1, fxEmpty, false);
    std::atomic<bool> done { false };

    std::thread choosing ([&]
    {
        juce::Random random (5);

        for (int i = 0; i < 20000; ++i)
        {
            const FXType type = random.nextInt (numFXTypes);
            p.holdSlot (rackPre, 1);

            for (int k = 0; k < 6; ++k)
                p.getParameterByIndex (ParameterLayout::slotParameter (rackPre, 1, k))->setValueNotifyingHost (valueOf (type, k));

            p.getParameterByIndex (ParameterLayout::slotBypass (rackPre, 1))->setValueNotifyingHost (0.0f);
            p.setSlotType (rackPre, 1, type, false);
        }

        done = true;
    });

    juce::AudioBuffer<float> buffer (2, 16);
    juce::MidiBuffer midi;
    int mismatches = 0, blocks = 0;

    while (! done)
    {
        buffer.clear();
        p.processBlock (buffer, midi);
        ++blocks;

        const FXType type = p.getRack (rackPre).getUnitType (1);
        auto* unit = p.getRack (rackPre).getCurrentUnit (1);

        for (int k = 0; k < unit->getNumParameters(); ++k)
            if (unit->getParameter (k) != expected[(size_t) type][(size_t) k])
                ++mismatches;
    }

    choosing.join();
    EXPECT_GT (blocks, 0);
    EXPECT_EQ (mismatches, 0);
}

TEST (AudioPath, ARestoreOnTheHostsThreadDuringChoicesWinsWholeAndNoUnitRunsOnAnothersValues)
{
    // Three threads as in a host: the audio thread renders under the callback
    // lock, as the plug-in wrappers do; a thread chooses units in a slot as
    // the editor does (hold, the seven values and the type, each naming the
    // hold); the host's thread restores states in which every slot runs a
    // unit on its own values. After every block each unit of the rack holds
    // its own values, whichever of the choice and the restore won.
    const auto own = ownValuesAsHeld();
    const auto states = statesOnOwnValues (rackPre, 6, false);

    TarvexAudioProcessor p;
    prepare (p, 48000.0, 16);
    p.setStateInformation (states[0].getData(), (int) states[0].getSize());
    std::atomic<bool> done { false };
    std::atomic<int> restores { 0 }, lostChoices { 0 };

    std::thread choosing ([&]
    {
        juce::Random random (11);

        for (int i = 0; i < 4000; ++i)
        {
            // Each write lets the other threads in, as the editor's host notifications do.
            const FXType type = random.nextInt (numFXTypes);
            const int hold = p.holdSlot (rackPre, 1);
            bool written = true;

            for (int q = 0; q <= FXRack::bypassParameter && written; ++q)
            {
                std::this_thread::yield();
                written = p.setHeldSlotValue (rackPre, 1, hold, q, q < FXRack::bypassParameter ? ownValueOf (type, q) : 0.0f);
            }

            if (! (written && p.setHeldSlotType (rackPre, 1, hold, type, false)))
                ++lostChoices;

            // Blocks run on the unit chosen.
            std::this_thread::sleep_for (std::chrono::microseconds (20));
        }

        done = true;
    });

    std::thread restoring ([&]
    {
        for (size_t k = 1; ! done; ++k)
        {
            const auto& state = states[k % states.size()];
            p.setStateInformation (state.getData(), (int) state.getSize());
            ++restores;

            // Room for whole choices between the restores, some of which land in the middle of one.
            std::this_thread::sleep_for (std::chrono::microseconds (100));
        }
    });

    juce::AudioBuffer<float> buffer (2, 16);
    juce::MidiBuffer midi;
    int foreign = 0, blocks = 0;

    while (! done)
    {
        const juce::ScopedLock callback (p.getCallbackLock());
        buffer.clear();
        p.processBlock (buffer, midi);
        ++blocks;
        foreign += slotsOnForeignValues (p, rackPre, own);
    }

    choosing.join();
    restoring.join();

    // Neither the choices nor the restores leave a slot held.
    for (int slot = 0; slot < FXRack::slotCount; ++slot)
        EXPECT_FALSE (p.getSlotTypeTable().isHeld (rackPre, slot)) << slot;

    EXPECT_GT (blocks, 0);
    EXPECT_GT (restores.load(), 0);
    EXPECT_EQ (foreign, 0) << restores.load() << " restores, " << lostChoices.load() << " choices lost to one";
}
