/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "support/TestProcessor.h"

#include <dsp/VMInsertsDelayLine.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace
{
    namespace PL = ParameterLayout;

    constexpr double rate = 48000.0;

    /** Time for a delay of the given frames at 48 kHz (Time 1 is 4 s). */
    float timeForFrames (double frames)
    {
        // 4 s at 48 kHz is 192000 frames, so 600 frames become a Time of 0.003125.
        return (float) (frames / (4.0 * rate));
    }

    // One scenario for renderCase. A null before keeps the default settings, and a null change
    // leaves the settings alone for the whole render.
    struct Case
    {
        const char* name;
        std::function<void (TarvexAudioProcessor&)> before; // before prepareToPlay
        std::function<void (TarvexAudioProcessor&)> change; // a quarter of the way in, or nullptr
    };

    // Common starting point of the cases. It sets the modulation depth to 0, so a case that wants
    // modulation must set the depth after this call, or it would be wiped out again.
    void withFeedback (TarvexAudioProcessor& p, float feedback)
    {
        setParameter (p, PL::sync, 0.0f);
        setParameter (p, PL::feedback, feedback);
        setParameter (p, PL::mix, 1.0f);
        setParameter (p, PL::modulationDepth, 0.0f);
    }

    // Fills slots 0 to 2; the case that empties the rack walks over the same three, so both must
    // change together.
    void fillLoopRack (TarvexAudioProcessor& p)
    {
        p.setSlotType (rackLoop, 0, fxEqualizer, false);
        p.setSlotType (rackLoop, 1, fxDistortion, false);
        p.setSlotType (rackLoop, 2, fxPhaser, false);
    }

    // Call it after withFeedback, which resets the depth.
    void modulated (TarvexAudioProcessor& p, float depth)
    {
        setParameter (p, PL::modulationMix, 1.0f);
        setParameter (p, PL::modulationFreq, 0.6f);
        setParameter (p, PL::modulationDepth, depth);
    }

    // Renders one case on a processor of its own, so nothing carries over from one render to the
    // next. Two calls that differ only in frameByFrame get the same input, settings and block
    // size, which leaves the delay path as the only possible source of a difference.
    std::vector<std::vector<float>> renderCase (const Case& c, int block, bool frameByFrame)
    {
        TarvexAudioProcessor p;
        p.setFrameByFrameDelay (frameByFrame);

        if (c.before != nullptr)
            c.before (p);

        prepare (p, rate, block);

        // Noise with loud bursts, so that the saturation works in its curved range.
        constexpr int frames = 40000;
        auto left = noise (frames, 0.4f, 7);
        auto right = noise (frames, 0.4f, 8);

        // The single-frame bursts hit both channels with opposite signs. A spacing of 3001 shares
        // no factor with the block sizes used below, so the bursts fall at changing places within
        // a block.
        for (int n = 0; n < frames; n += 3001)
        {
            left[(size_t) n] = 1.5f;
            right[(size_t) n] = -2.0f;
        }

        // The change comes early enough for a glide of Time (half a second) to end.
        const int half = (frames / 4 / block) * block;
        auto out = render (p, { std::vector<float> (left.begin(), left.begin() + half),
                                std::vector<float> (right.begin(), right.begin() + half) },
                           block);

        // Applied between two renders of the same processor, so the delay still holds the audio
        // from before the change.
        if (c.change != nullptr)
            c.change (p);

        const auto rest = render (p, { std::vector<float> (left.begin() + half, left.end()),
                                       std::vector<float> (right.begin() + half, right.end()) },
                                  block);

        // Joins both parts, so that the comparison covers all 40000 frames, including the step at
        // the change.
        for (size_t ch = 0; ch < out.size(); ++ch)
            out[ch].insert (out[ch].end(), rest[ch].begin(), rest[ch].end());

        return out;
    }
}

TEST (DelayPairedPath, OutputIsBitIdenticalToTheFrameByFramePath)
{
    const Case cases[] = {
        { "default preset", nullptr, nullptr },
        { "no modulation", [] (auto& p) { withFeedback (p, 0.9f); }, nullptr },
        { "default modulation", [] (auto& p) { TarvexAudioProcessor d; withFeedback (p, 0.9f);
                                               // The default depth is read from a fresh processor,
                                               // because withFeedback has just set the one in p to
                                               // 0.
                                               setParameter (p, PL::modulationDepth, getParameter (d, PL::modulationDepth)); }, nullptr },
        { "time 1 frame, default modulation", [] (auto& p) { TarvexAudioProcessor d; withFeedback (p, 0.9f);
                                                             setParameter (p, PL::modulationDepth, getParameter (d, PL::modulationDepth));
                                                             setParameter (p, PL::time, timeForFrames (1.0)); }, nullptr },
        { "modulation on", [] (auto& p) { withFeedback (p, 0.9f); modulated (p, 0.8f); }, nullptr },
        { "modulation switched off", [] (auto& p) { withFeedback (p, 0.8f); modulated (p, 1.0f); },
          [] (auto& p) { setParameter (p, PL::modulationDepth, 0.0f); } },
        { "DIRECT", [] (auto& p) { withFeedback (p, 0.9f); setParameter (p, PL::feedbackMode, 1.0f); }, nullptr },
        { "DIRECT with Loop rack", [] (auto& p) { withFeedback (p, 0.9f); fillLoopRack (p); setParameter (p, PL::feedbackMode, 1.0f); },
          [] (auto& p) { setParameter (p, PL::feedbackMode, 0.0f); } },
        { "NORM to DIRECT", [] (auto& p) { withFeedback (p, 0.9f); }, [] (auto& p) { setParameter (p, PL::feedbackMode, 1.0f); } },
        { "freeze on", [] (auto& p) { withFeedback (p, 0.7f); setParameter (p, PL::time, 0.01f); },
          [] (auto& p) { setParameter (p, PL::freeze, 1.0f); } },
        { "freeze off, second mode", [] (auto& p) { withFeedback (p, 0.7f); setParameter (p, PL::time, 0.01f);
                                                     // The freeze is already on when rendering begins and
                                                     // is released by the change, so this case covers the
                                                     // way out of it.
                                                     setParameter (p, PL::freezeMode, 1.0f); setParameter (p, PL::freeze, 1.0f); },
          [] (auto& p) { setParameter (p, PL::freeze, 0.0f); } },
        { "time gliding down", [] (auto& p) { withFeedback (p, 0.9f); setParameter (p, PL::time, 0.05f); },
          [] (auto& p) { setParameter (p, PL::time, 0.002f); } },
        { "time gliding through 0", [] (auto& p) { withFeedback (p, 0.9f); setParameter (p, PL::time, timeForFrames (600.0)); },
          [] (auto& p) { setParameter (p, PL::time, 0.0f); } },
        { "time gliding up from 0", [] (auto& p) { withFeedback (p, 0.9f); setParameter (p, PL::time, 0.0f); },
          [] (auto& p) { setParameter (p, PL::time, timeForFrames (300.0)); } },
        { "time 0", [] (auto& p) { withFeedback (p, 0.9f); setParameter (p, PL::time, 0.0f); }, nullptr },
        { "time 1 frame", [] (auto& p) { withFeedback (p, 0.9f); setParameter (p, PL::time, timeForFrames (1.0)); }, nullptr },
        { "time 1.5 frames", [] (auto& p) { withFeedback (p, 0.9f); setParameter (p, PL::time, timeForFrames (1.5)); }, nullptr },
        { "time 2 frames", [] (auto& p) { withFeedback (p, 0.9f); setParameter (p, PL::time, timeForFrames (2.0)); }, nullptr },
        { "time 9 frames", [] (auto& p) { withFeedback (p, 0.9f); setParameter (p, PL::time, timeForFrames (9.0)); }, nullptr },
        { "time 17 frames gliding to 12", [] (auto& p) { withFeedback (p, 0.9f); setParameter (p, PL::time, timeForFrames (17.0)); },
          [] (auto& p) { setParameter (p, PL::time, timeForFrames (12.0)); } },
        { "time 3.3 frames modulated", [] (auto& p) { withFeedback (p, 0.9f); modulated (p, 1.0f);
                                                       // A fractional delay of a few frames, where the
                                                       // modulated read stays close to the frame being
                                                       // written.
                                                       setParameter (p, PL::time, timeForFrames (3.3)); }, nullptr },
        { "Loop rack filled", [] (auto& p) { withFeedback (p, 0.9f); fillLoopRack (p); modulated (p, 0.5f); }, nullptr },
        { "Loop rack emptied", [] (auto& p) { withFeedback (p, 0.9f); fillLoopRack (p); },
          [] (auto& p) { for (int s = 0; s < 3; ++s) p.setSlotType (rackLoop, s, fxEmpty, false); } },
        { "longest time, deepest modulation", [] (auto& p) { withFeedback (p, 1.0f); modulated (p, 1.0f); setParameter (p, PL::time, 1.0f); },
          nullptr },
        { "time 255 frames modulated", [] (auto& p) { withFeedback (p, 0.9f); modulated (p, 0.3f);
                                                       // 255 frames here and 257 in the next case lie on
                                                       // either side of 256.
                                                       setParameter (p, PL::time, timeForFrames (255.0)); }, nullptr },
        { "time 257 frames, Loop rack filled", [] (auto& p) { withFeedback (p, 0.9f); fillLoopRack (p);
                                                               setParameter (p, PL::time, timeForFrames (257.0)); }, nullptr },
        { "time 520 frames gliding to 300", [] (auto& p) { withFeedback (p, 0.9f); modulated (p, 0.4f);
                                                            // The glide takes 24000 frames from a change at
                                                            // about frame 10000, so it passes through fractional
                                                            // delays across many blocks and still settles at 300
                                                            // before the render ends.
                                                            setParameter (p, PL::time, timeForFrames (520.0)); },
          [] (auto& p) { setParameter (p, PL::time, timeForFrames (300.0)); } },
        { "modulation and feedback moving", [] (auto& p) { withFeedback (p, 0.9f); modulated (p, 0.5f); },
          [] (auto& p) { setParameter (p, PL::feedback, 0.6f); setParameter (p, PL::modulationMix, 0.3f);
                         // Four settings move at the same block boundary, which shows whether both
                         // paths take up new values on the same frame.
                         setParameter (p, PL::modulationFreq, 0.9f); setParameter (p, PL::modulationDepth, 0.7f); } },
        { "feedback above 1", [] (auto& p) { withFeedback (p, 1.0f); setParameter (p, PL::time, timeForFrames (40.0)); }, nullptr },
    };

    // Block 1 leaves no neighbouring frame to work with, 7 and 257 are odd and leave a remainder
    // in any even grouping, and 2048 is longer than many of the delays.
    for (const int block : { 1, 7, 64, 257, 512, 2048 })
    {
        for (const auto& c : cases)
        {
            const auto paired = renderCase (c, block, false);
            const auto reference = renderCase (c, block, true);

            for (size_t ch = 0; ch < 2; ++ch)
            {
                // Must stop the test on failure: the comparison below reads as many bytes from the
                // reference as the paired output has.
                ASSERT_EQ (paired[ch].size(), reference[ch].size());
                // Comparing bytes is stricter than comparing floats, since it tells 0.0 from -0.0.
                // A mismatch does not end the test, so the remaining cases still get reported.
                EXPECT_EQ (0, std::memcmp (paired[ch].data(), reference[ch].data(), sizeof (float) * paired[ch].size()))
                    << c.name << ", block " << block << ", channel " << ch;
            }
        }
    }
}

TEST (DelayPairedPath, ModulatedReadWrappingRoundTheBufferMatchesTooOnAShortLine)
{
    // A 64-frame line, the delay near its end and the modulation reaching
    // round to the newest frames: both paths, fed the same, give the same.
    for (const float delay : { 2.0f, 9.0f, 17.0f, 40.0f, 58.5f, 62.0f, 63.0f })
    {
        VMInsertsDelayLine paired, reference;

        // Both lines must get identical settings in the same order; any difference here would look
        // like a fault of the paired path.
        for (auto* line : { &paired, &reference })
        {
            line->setBufferSize (64);
            line->setSampleRate (48000.0f);
            line->setDelaySamples (delay, true);
            line->setFeedbackGain (0.95f);
            // 900 Hz at 48 kHz is a cycle of about 53 frames, so the 4000 frames below sweep the
            // read position through its whole range some 75 times.
            line->setModulationFrequency (900.0f, 48000.0f);
            line->setModulationMix (1.0f);
            line->setModulationDepth (30.0f);
        }

        const auto x = noise (4000, 1.2f, 3);

        for (size_t n = 0; n < x.size(); ++n)
        {
            // Lane 1 gets another level and sign than lane 0, so swapped or mixed lanes would
            // show.
            const SimdFloat4 in (x[n], -0.5f * x[n], 0.0f, 0.0f);
            const SimdFloat4 a = paired.processFramePaired (in);
            const SimdFloat4 b = reference.processFrame (in);
            // Only the two lanes that carry signal are copied out and compared.
            const float la[2] = { a.lane0(), a.lane1() };
            const float lb[2] = { b.lane0(), b.lane1() };
            // Stops at the first difference, because the feedback would spread it to later frames
            // and bury the frame where it began.
            ASSERT_EQ (0, std::memcmp (la, lb, sizeof (la))) << "delay " << delay << ", frame " << n;
        }
    }
}

namespace
{
    /** A Loop rack stand-in with memory: each frame's output depends on the
        frames before it, so a run passed in the wrong order shows. */
    struct OnePoleInsert final : FeedbackInsert
    {
        SimdFloat4 state;

        void processFeedbackFrame (SimdFloat4& frame) noexcept override
        {
            // The state is updated first and then added to a quarter of the original input, so
            // frame may be overwritten only in the second line. From a state of 0, an input of 1
            // gives a state of 0.3 and an output of 0.55; an input of 0 after that still gives
            // 0.21.
            state = SimdFloat4 (0.7f) * state + SimdFloat4 (0.3f) * frame;
            frame = state + SimdFloat4 (0.25f) * frame;
        }

        void processFeedbackFrames (SimdFloat4* frames, int count) noexcept override
        {
            // Goes from the oldest frame to the newest through the single-frame method, so the
            // result does not depend on how a stream is cut into runs.
            for (int i = 0; i < count; ++i)
                processFeedbackFrame (frames[i]);
        }
    };
}

TEST (DelayPairedPath, RunsOfFramesMatchTheFrameByFramePath)
{
    // Delays on both sides of the run lengths, and modulation deep enough to
    // reach round the 1024-frame line, fed in runs of several lengths.
    struct LineCase
    {
        // Both are in frames, as setDelaySamples and setModulationDepth receive them unchanged.
        float delay, depth;
        bool withInsert;
    };

    // When the delay is shorter than a run, later frames of the run read what earlier ones have
    // just written: with delay 40 and run 100, frame 40 needs frame 0. The values from 99 to 101
    // and from 255 to 257 probe that border. At 900 with depth 140 the sum is 1040, beyond the
    // 1024 frames of the line.
    const LineCase cases[] = {
        { 40.0f, 0.0f, false }, { 99.0f, 0.0f, true }, { 100.0f, 0.0f, false }, { 100.5f, 0.0f, false },
        { 101.0f, 0.0f, true }, { 255.0f, 0.0f, false }, { 256.0f, 0.0f, true }, { 256.25f, 20.0f, false },
        { 257.0f, 0.0f, false }, { 300.0f, 40.0f, true }, { 600.0f, 200.0f, false }, { 700.0f, 300.0f, true },
        { 760.0f, 250.0f, false }, { 900.0f, 140.0f, false }, { 990.0f, 40.0f, true }, { 1000.0f, 0.0f, false },
        { 1020.0f, 3.0f, true },
    };

    for (const auto& c : cases)
    {
        for (const int run : { 1, 100, 255, 256, 300, 1000 })
        {
            VMInsertsDelayLine whole, reference;
            // Each line needs an insert of its own, since the insert keeps state; a shared one
            // would mix the two streams.
            OnePoleInsert wholeInsert, referenceInsert;

            for (auto* line : { &whole, &reference })
            {
                line->setBufferSize (1024);
                line->setSampleRate (48000.0f);
                line->setDelaySamples (c.delay, true);
                // Feedback above 1 with input up to 1.5 keeps the loop well inside the curved part
                // of the saturation.
                line->setFeedbackGain (1.3f);
                line->setModulationFrequency (300.0f, 48000.0f);
                line->setModulationMix (0.9f);
                line->setModulationDepth (c.depth);
            }

            if (c.withInsert)
            {
                whole.setLoopRack (&wholeInsert);
                reference.setLoopRack (&referenceInsert);
            }

            const auto x = noise (6000, 1.5f, 11);
            std::vector<SimdFloat4> a, b;

            for (size_t n = 0; n < x.size(); ++n)
                a.push_back (SimdFloat4 (x[n], -0.5f * x[n], 0.0f, 0.0f));

            // Copied before the runs are processed, because processFrames overwrites its frames in
            // place.
            b = a;

            // The last run is cut to what is left: with runs of 256, 23 full ones cover 5888
            // frames and the last has 112.
            for (size_t start = 0; start < a.size(); start += (size_t) run)
                whole.processFrames (a.data() + start, (int) std::min ((size_t) run, a.size() - start));

            // The reference takes the same stream one frame at a time, so it has no run borders at
            // all.
            for (auto& frame : b)
                frame = reference.processFrame (frame);

            for (size_t n = 0; n < a.size(); ++n)
            {
                const float la[2] = { a[n].lane0(), a[n].lane1() };
                const float lb[2] = { b[n].lane0(), b[n].lane1() };
                // Names the first differing frame. Taken modulo the run length, it tells where in
                // a run the two paths part.
                ASSERT_EQ (0, std::memcmp (la, lb, sizeof (la)))
                    << "delay " << c.delay << ", depth " << c.depth << ", run " << run << ", frame " << n;
            }
        }
    }
}
