/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "FeedbackInsert.h"
#include "OutputLimiter.h"
#include "ParameterSmoother.h"
#include "SimdBiquad.h"
#include "VMWaveTableOscillator.h"

#include <juce_core/juce_core.h>

/**
    The plug-in's main delay: a circular buffer of 4-lane frames with a
    gliding fractional read position, a sine-modulated read, freeze, two
    feedback modes and the Loop rack inside its feedback path.

    Everything written is saturated with tanh; the feedback passes a 25 Hz
    high-pass, an 18 kHz low-pass and a fixed 10 dB limiter.

    NORM:   the Loop rack processes the delayed signal, which is the output.
    DIRECT: the Loop rack processes the saturated sum of input and feedback
            as it is written, and that is the output.
*/
class VMInsertsDelayLine
{
public:
    VMInsertsDelayLine();
    ~VMInsertsDelayLine();

    void setSampleRate (float rate) noexcept;

    /** Reallocates when the frame count changes, otherwise only clears. */
    void setBufferSize (int frames);
    void clear() noexcept;

    /** Time 0..1 covers 0..4 s. */
    void setDelayTime (float normalised, bool snap) noexcept;

    /** Glides to the delay over half a second, or jumps there with snap. */
    void setDelaySamples (float frames, bool snap) noexcept;
    void setReadPosition (float delay) noexcept;

    void setFreeze (bool on) noexcept;

    /** One frame, written to the buffer at once: the reference path. */
    SimdFloat4 processFrame (const SimdFloat4& in) noexcept;

    /** The same output as processFrame, bit for bit. While no read can reach
        them, the newest frames written are held back and saturated together,
        two frames to a pass. Call flushPendingWrite() after the last
        frame of a run and before switching to processFrame. */
    SimdFloat4 processFramePaired (const SimdFloat4& in) noexcept;
    void flushPendingWrite() noexcept;

    /** processFramePaired on each frame in turn, in place, with the same
        output. While the delay is longer than a run of frames and nothing
        glides, no read in the run can reach a frame written in it: the run
        is read, passed through the Loop rack, filtered and written in one
        pass each. The modulation settings must hold for all the frames. */
    void processFrames (SimdFloat4* frames, int count) noexcept;

    /** What runs inside the feedback path (the Loop rack), or nullptr. */
    void setLoopRack (FeedbackInsert* rack) noexcept { loopRack = rack; }

    // Modulation and feedback state, written by the processor per block or frame.
    void setFeedbackGain (float gain) noexcept { feedbackGain = SimdFloat4 (gain); }
    /** Hertz; the oscillator steps 65536 * hz / rate entries per frame. */
    void setModulationFrequency (float hz, float rate) noexcept;
    void setModulationMix (float m) noexcept { modulationMix = m; }
    /** Depth in frames; the modulated read is switched on while it is above 0. */
    void setModulationDepth (float frames) noexcept;
    void setFreezeMode (int mode) noexcept { freezeMode = mode; }
    void setDirect (bool on) noexcept { direct = on; }

    int getSize() const noexcept { return size; }
    float getDelaySamples() const noexcept { return delaySamples; }
    float getSampleRate() const noexcept { return sampleRate; }
    bool isFrozen() const noexcept { return frozen; }
    bool isDepthOn() const noexcept { return depthOn; }
    float getModulationDepth() const noexcept { return depthSamples; }
    float getFeedbackGain() const noexcept { return feedbackGain.lane0(); }
    float getNormalisedTime() const noexcept { return normalisedTime; }
    float getTimeTarget() const noexcept { return timeRamp.target; }
    int getFadeLength() const noexcept { return fadeLength; }
    const VMWaveTableOscillator& getOscillator() const noexcept { return oscillator; }

private:
    inline void readDelayedFrame (SimdFloat4& plain, SimdFloat4& modulated) noexcept;
    inline SimdFloat4 readModulated (int index) noexcept;
    inline SimdFloat4 filterFeedback (const SimdFloat4& out) noexcept;
    inline void advanceFrame (const SimdFloat4& feedback) noexcept;
    bool pendingWriteMayBeRead() const noexcept;
    bool modulatedReadMayWrap() const noexcept;
    bool canRunWhole (int count) const noexcept;
    void runWhole (SimdFloat4* frames, int count) noexcept;
    void saturateInto (const SimdFloat4* sums, int count, int start) noexcept;
    int wrapIndex (int index) const noexcept;
    void reportInvalidReadIndex() noexcept;

    SimdFloat4* buffer = nullptr;
    int size = 0;
    float delaySamples = 0.0f;
    int readIndex = 0, writeIndex = 0;
    VMWaveTableOscillator oscillator;
    float modulationFrequency = 0.0f;
    float modulationMix = 0.0f;
    float depthSamples = 0.0f;
    SimdFloat4 fraction, oneMinusFraction { 1.0f };
    SimdFloat4 previousFrame, previousFeedback, feedbackGain;
    bool frozen = false, depthOn = false;
    int freezeMode = 0;
    int freezeCounter = 0;
    ParameterSmoother freezeGain;
    int fadeLength = 0;
    FeedbackInsert* loopRack = nullptr;
    float sampleRate = 0.0f;
    float normalisedTime = 0.0f;
    ParameterSmoother timeRamp;
    SimdBiquad highPass, lowPass;
    OutputLimiter feedbackLimiter;
    bool direct = false;
    bool reportedInvalidIndex = false;

    // Saturation inputs of the newest frames, not yet in the buffer: they
    // belong at pendingStart and the frames after it.
    static constexpr int maxPendingWrites = 16;
    SimdFloat4 pendingSums[maxPendingWrites];
    int pendingStart = 0;
    int pendingCount = 0;

    // processFrames: the longest run done in one pass, and its inputs, then
    // its saturation inputs.
    static constexpr int maxRunFrames = 256;
    SimdFloat4 runSums[maxRunFrames];

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VMInsertsDelayLine)
};
