/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "../dsp/SoftKneeCurve.h"

/**
    Attack and release times of a 4-lane envelope and their one-pole
    coefficients, 1 - exp (-1 / (time * sampleRate)), per lane.
*/
struct CompressorEnvelope
{
    SimdFloat4 sampleRate { 44100.0f };
    SimdFloat4 attackTime { 0.001f };   // seconds
    SimdFloat4 releaseTime { 0.05f };   // seconds
    SimdFloat4 attackCoefficient;
    SimdFloat4 releaseCoefficient;

    CompressorEnvelope() noexcept;

    /** Stores the rate and recomputes both coefficients from the stored times. */
    void setSampleRate (const SimdFloat4& rate) noexcept;

    void setAttackTime (const SimdFloat4& seconds) noexcept;
    void setReleaseTime (const SimdFloat4& seconds) noexcept;

    static SimdFloat4 coefficientFor (const SimdFloat4& seconds, const SimdFloat4& rate) noexcept;
};

/**
    The 4-lane gain engine of the compressor and of the multiband gate's
    bands: a soft-knee static curve (the shared SoftKneeCurve4) followed by a
    smoother of the squared gain change, each lane independent.

    Per lane, for a detector value d:
      c     = the curve's gain change in dB for |d|,
      level = one-pole smoothing of c^2 (the attack coefficient while level < c^2,
              the release coefficient otherwise),
      gain  = 10^((makeUp - sqrt (level)) / 20).
    The sign of the gain change is dropped by the squaring: sqrt (level) is the
    smoothed size of the reduction. There is no look-ahead.
*/
class CompressorCore
{
public:
    CompressorCore() noexcept = default;

    /** Stores the rate, recomputes both coefficients and clears the level. */
    void setSampleRate (const SimdFloat4& rate) noexcept;

    void setAttackTime (const SimdFloat4& seconds) noexcept { envelope.setAttackTime (seconds); }
    void setReleaseTime (const SimdFloat4& seconds) noexcept { envelope.setReleaseTime (seconds); }
    const CompressorEnvelope& getEnvelope() const noexcept { return envelope; }

    /** Ratio and knee width (dB) of the curve; the threshold is left as it is. */
    void setCurve (const SimdFloat4& ratio, const SimdFloat4& kneeDb) noexcept;
    void setThreshold (const SimdFloat4& thresholdDb) noexcept;
    const SoftKneeCurve4& getCurve() const noexcept { return curve; }

    /** Gain change below the knee (and for a level of 0), and the smallest level
        the logarithm sees. The compressor keeps both at 0.00001. */
    void setBelowKnee (const SimdFloat4& decibels) noexcept { belowKnee = decibels; }
    void setLevelFloor (const SimdFloat4& smallestLevel) noexcept { levelFloor = smallestLevel; }

    /** When on, the make-up gain follows the curve: 0.5 * threshold * slope dB. */
    void setAutoMakeUp (bool shouldFollow) noexcept;
    bool isAutoMakeUp() const noexcept { return autoMakeUp; }
    void setMakeUpDecibels (const SimdFloat4& decibels) noexcept { makeUpDb = decibels; }
    const SimdFloat4& getMakeUpDecibels() const noexcept { return makeUpDb; }

    void clearLevel() noexcept { level = SimdFloat4(); }

    /** The curve's gain change in dB (<= 0, or belowKnee) for linear levels. */
    SimdFloat4 gainForLevel (const SimdFloat4& linearLevel) const noexcept;

    /** Advances the smoothing by one frame and returns the linear gain. */
    SimdFloat4 computeGain (const SimdFloat4& detector) noexcept;

    /** frame *= computeGain (detector); returns the gain. */
    SimdFloat4 processFrame (SimdFloat4& frame, const SimdFloat4& detector) noexcept;

private:
    void updateMakeUp() noexcept;

    bool autoMakeUp = false;
    SimdFloat4 makeUpDb;
    CompressorEnvelope envelope;
    SimdFloat4 level;                   // smoothed square of the gain change, dB^2
    SoftKneeCurve4 curve;
    SimdFloat4 belowKnee { 0.00001f };
    SimdFloat4 levelFloor { 0.00001f };
};
