/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "SoftKneeCurve.h"

#include <cmath>

/**
    The limiter's decision: a soft-knee curve with an infinite ratio (the
    largest float) and a 3 dB knee. Levels above threshold + 1.5 dB come out
    at exactly the threshold.
*/
struct GainComputer : SoftKneeCurve
{
    GainComputer (float thresholdDb = 0.0f, float kneeDb = 3.0f) noexcept;

    /** Gain in dB (<= 0) for a linear level >= 0. Silence, denormals,
        infinities and NaN give 0 dB. */
    float computeGainDecibels (float level) const noexcept
    {
        if (! (level >= minimumLevel) || level < quietBelow)
            return 0.0f;

        return gainDecibelsOfLoudLevel (level);
    }

    /** Multiplies x by the gain its own level asks for. */
    float apply (float x) const noexcept
    {
        const float level = std::abs (x);

        if (! (level >= minimumLevel) || level < quietBelow)
            return x; // most samples: well below the knee

        return applyToLoudSample (x, level);
    }

    void setThreshold (float thresholdDb) noexcept
    {
        if (thresholdDb != threshold)
        {
            threshold = thresholdDb;
            updateQuietLevel();
        }
    }

    /** Levels below this (and silence) are left alone. */
    static constexpr float minimumLevel = 1.1920929e-7f;

    /** Levels below this linear value pass unchanged too. */
    float getQuietLevel() const noexcept { return quietBelow; }

private:
    float gainDecibelsOfLoudLevel (float level) const noexcept;
    float applyToLoudSample (float x, float level) const noexcept;
    void updateQuietLevel() noexcept;

    // Levels below this linear value are certainly below the knee, so their
    // gain is 0 dB without taking a logarithm (a margin keeps the shortcut
    // from ever deciding differently from the full computation).
    float quietBelow = 0.0f;
};

/**
    A sample-by-sample soft-knee limiter with no look-ahead, attack or
    release: each sample's gain depends only on that sample. The processor
    limits its wet signal with its own computer; the delay line limits its
    feedback with the fixed 10 dB computer.
*/
class OutputLimiter
{
public:
    OutputLimiter() noexcept;

    /** Limits frame[0] (left) and frame[1] (right) to thresholdDb. */
    void processFrame (float* frame, float thresholdDb) noexcept
    {
        computer.setThreshold (thresholdDb);

        for (int c = 0; c < 2; ++c)
        {
            const float y = computer.apply (frame[c]);
            frame[c] = std::isfinite (y) ? y : 0.0f; // never passes an infinity or NaN
        }
    }

    /** processFrame on lanes 0 (left) and 1 (right) of a frame, with the same
        results; lanes 2 and 3 of the result are undefined. */
    SimdFloat4 processPair (const SimdFloat4& frame, float thresholdDb) noexcept
    {
        computer.setThreshold (thresholdDb);

        // Both channels below the knee (most frames): each passes unchanged,
        // or as silence where it is NaN (an infinity is never below the knee).
        const __m128 level = simdAbs (frame).v;
        const __m128 quiet = _mm_or_ps (_mm_cmpnge_ps (level, _mm_set1_ps (GainComputer::minimumLevel)),
                                        _mm_cmplt_ps (level, _mm_set1_ps (computer.getQuietLevel())));

        if ((_mm_movemask_ps (quiet) & 3) == 3)
            return simdZeroNonFinite (frame);

        float pair[2] = { frame.lane0(), frame.lane1() };
        processFrame (pair, thresholdDb);
        return SimdFloat4 (pair[0], pair[1], 0.0f, 0.0f);
    }

    /** The fixed 10 dB computer, used on the delay line's feedback. */
    const GainComputer& getFixedComputer() const noexcept { return fixedComputer; }

    void prepare (float rate) noexcept { sampleRate = rate; }
    void reset() noexcept {}

private:
    GainComputer fixedComputer;
    GainComputer computer; // both channels share the threshold, and nothing else is kept
    float sampleRate = 44100.0f;
};
