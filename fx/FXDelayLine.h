/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "../dsp/SimdMath.h"

#include <juce_core/juce_core.h>

#include <cmath>

/**
    The fractional delay line of the effect units: a ring of 4-lane frames
    with a separate delay per lane, linear interpolation between neighbouring
    frames and an optional feedback from its output into its input.

    For a delay D + f (D whole, 1 <= D <= length, 0 <= f < 1) the output is
    (1 - f) times the input of D calls ago plus f times the input of D + 1
    calls ago. The read comes before the write, so a whole delay of 0 reads
    the frame written `length` calls earlier.

    Every lane's delay is held to 0..length (NaN counts as 0), so no read
    leaves the ring. A line without a buffer (never sized, or its allocation
    failed) outputs silence. Sized from the owner's initialise or
    setSampleRate; everything else is audio-thread safe (no allocation).
*/
class FXDelayLine
{
public:
    FXDelayLine() = default;
    ~FXDelayLine();

    /** Sizes (n frames, at least 1) and clears the ring; the same size only clears it.
        A larger delay is lowered to n - 1 frames. */
    void setSize (int n);

    /** Delay in frames per lane, held to 0..length. */
    void setDelay (const SimdFloat4& delayFrames) noexcept;

    /** Reads the delayed frame, then writes in + fb * the previous call's output
        (so the recirculation runs one frame longer than the delay). */
    SimdFloat4 process (const SimdFloat4& in, float fb) noexcept;

    /** Reads the delayed frame y, then writes in + feedback * y. */
    SimdFloat4 processWithFeedback (const SimdFloat4& in) noexcept;

    /** Schroeder all-pass with the feedback vector as its gains g: reads the
        delayed frame y, writes w = in + g * y and returns y - g * w. */
    SimdFloat4 processAllPass (const SimdFloat4& in) noexcept;

    /** Silences the frames, zeroes the positions and the last output; the
        current delay is applied again. Takes constant time: the frames are
        not written, they read as silence until written anew. */
    void clear() noexcept;

    /** Per-lane gain of processWithFeedback and processAllPass. */
    void setFeedback (const SimdFloat4& gains) noexcept { feedback = gains; }
    SimdFloat4 getFeedback() const noexcept { return feedback; }

    int getLength() const noexcept { return length; }
    SimdFloat4 getDelay() const noexcept { return delay; }
    bool hasBuffer() const noexcept { return buffer != nullptr; }

private:
    SimdFloat4 readInterpolated() noexcept;
    SimdFloat4 gather (const SimdFloat4& positions) const noexcept;
    void write (const SimdFloat4& frame) noexcept;

    SimdFloat4* buffer = nullptr;
    int length = 0;
    SimdFloat4 lengthVector;
    int writeIndex = 0;
    int framesWritten = 0; // since the last clear, up to length
    SimdFloat4 readPosition;
    SimdFloat4 previous;
    SimdFloat4 delay;
    SimdFloat4 fraction;
    SimdFloat4 oneMinusFraction { 1.0f };
    SimdFloat4 lastOutput;
    SimdFloat4 feedback;
    bool reportedOverflow = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FXDelayLine)
};

//==============================================================================
/**
    The sample rate of a unit whose delays are given in frames at 44100 Hz
    (the Chorus's and the Flanger's), in every lane, and the factor that turns
    those frames into frames at the current rate, so a delay keeps its time.
    Rates of 20 kHz and below keep the factor they find (1 after
    resetRatio) and run the frame counts as they are.
*/
struct DelayTimeScale
{
    SimdFloat4 rate { 44100.0f };
    SimdFloat4 ratio { 1.0f };

    /** False, and nothing changes, for a rate that is not finite or is below 1 Hz. */
    bool setSampleRate (float newRate) noexcept
    {
        if (! (std::isfinite (newRate) && newRate >= 1.0f))
            return false;

        rate = SimdFloat4 (newRate);

        if (newRate > 20000.0f)
            ratio = SimdFloat4 (newRate / 44100.0f);

        return true;
    }

    void resetRatio() noexcept { ratio = SimdFloat4 (1.0f); }
};
