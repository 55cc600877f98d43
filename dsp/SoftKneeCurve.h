/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "SimdKernels.h"

/**
    The static soft-knee gain curve shared by the output limiter, the
    compressor, the multiband gate and the tape saturation.

    For a level L in dB the gain change in dB is
      - belowKnee            when L <  threshold - halfKnee,
      - (L - threshold) * slope                                when L >= threshold + halfKnee,
      - (L - threshold + halfKnee)^2 * slope / doubleKnee      inside the knee,
    with slope = 1 / ratio - 1. belowKnee is 0 for the limiter and the gate and
    a tiny positive value where a unit keeps it from being exactly 0.
*/
struct SoftKneeCurve
{
    float ratio = 1.0f;
    float inverseRatio = 1.0f;
    float slope = 0.0f;
    float threshold = 0.0f;
    float kneeWidth = 0.0f;
    float halfKnee = 0.0f;
    float doubleKnee = 0.0f;

    void setRatio (float r) noexcept
    {
        ratio = r;
        inverseRatio = 1.0f / r;
        slope = inverseRatio - 1.0f;
    }

    void setKnee (float widthDb) noexcept
    {
        kneeWidth = widthDb;
        halfKnee = widthDb * 0.5f;
        doubleKnee = widthDb * 2.0f;
    }

    float gainDecibels (float levelDb, float belowKnee = 0.0f) const noexcept
    {
        if (levelDb < threshold - halfKnee)
            return belowKnee;

        if (levelDb >= threshold + halfKnee)
            return (levelDb - threshold) * slope;

        const float d = levelDb - threshold + halfKnee;
        return d * d * slope / doubleKnee;
    }
};

/** The same curve on four lanes at once, each lane with its own settings. */
struct SoftKneeCurve4
{
    SimdFloat4 ratio { 1.0f };
    SimdFloat4 inverseRatio { 1.0f };
    SimdFloat4 slope { 0.0f };
    SimdFloat4 threshold { 0.0f };
    SimdFloat4 kneeWidth { 0.0f };
    SimdFloat4 halfKnee { 0.0f };
    SimdFloat4 doubleKnee { 0.0f };

    void setRatio (const SimdFloat4& r) noexcept
    {
        ratio = r;
        inverseRatio = 1.0f / r;
        slope = inverseRatio - 1.0f;
    }

    void setKnee (const SimdFloat4& widthDb) noexcept
    {
        kneeWidth = widthDb;
        halfKnee = widthDb * 0.5f;
        doubleKnee = widthDb * 2.0f;
    }

    /** Lane-wise gain change in dB for levels in dB, branch-free. */
    SimdFloat4 gainDecibels (const SimdFloat4& levelDb, const SimdFloat4& belowKnee) const noexcept
    {
        const SimdFloat4 inKneeOffset = levelDb - threshold + halfKnee;
        SimdFloat4 result = inKneeOffset * inKneeOffset * slope / doubleKnee;
        simdSelectGreaterEqual (result, levelDb, threshold + halfKnee, (levelDb - threshold) * slope);
        simdSelectLess (result, levelDb, threshold - halfKnee, belowKnee);
        return result;
    }

    /** Lane-wise gain change in dB for linear levels (>= 0).

        Levels below levelFloor (and NaN levels) are read as levelFloor before
        the logarithm, so the result is always finite; a level of 0 or below
        gives belowKnee whatever the floor.
    */
    SimdFloat4 gainDecibelsForLevel (const SimdFloat4& level, const SimdFloat4& levelFloor, const SimdFloat4& belowKnee) const noexcept
    {
        // 20 / ln 10: natural logarithm to decibels
        const SimdFloat4 levelDb = simdLog (simdMax (level, levelFloor)) * 8.68588963806503f;
        SimdFloat4 result = gainDecibels (levelDb, belowKnee);
        simdSelectLessEqual (result, level, SimdFloat4(), belowKnee);
        return result;
    }
};
