/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "CompressorCore.h"
#include "../dsp/SimdKernels.h"

namespace
{
    // ln 10 / 20: decibels to the natural exponent
    constexpr float decibelsToExponent = 0.115129255f;
}

//==============================================================================
CompressorEnvelope::CompressorEnvelope() noexcept
{
    // The member defaults give only the rate and the times; this derives the two coefficients from
    // them.
    setSampleRate (sampleRate);
}

// Gives the share of the remaining distance covered per frame: 0.001 s at 44100 Hz is 44.1 frames,
// so 1 - exp (-1 / 44.1) is about 0.0224.
SimdFloat4 CompressorEnvelope::coefficientFor (const SimdFloat4& seconds, const SimdFloat4& rate) noexcept
{
    // simdExp clamps its exponent to +-88.37626, so a zero time gives 1
    return 1.0f - simdExp (-1.0f / (seconds * rate));
}

void CompressorEnvelope::setSampleRate (const SimdFloat4& rate) noexcept
{
    sampleRate = rate;
    attackCoefficient = coefficientFor (attackTime, sampleRate);
    releaseCoefficient = coefficientFor (releaseTime, sampleRate);
}

void CompressorEnvelope::setAttackTime (const SimdFloat4& seconds) noexcept
{
    attackTime = seconds;
    attackCoefficient = coefficientFor (attackTime, sampleRate);
}

void CompressorEnvelope::setReleaseTime (const SimdFloat4& seconds) noexcept
{
    releaseTime = seconds;
    releaseCoefficient = coefficientFor (releaseTime, sampleRate);
}

//==============================================================================
void CompressorCore::setSampleRate (const SimdFloat4& rate) noexcept
{
    envelope.setSampleRate (rate);
    clearLevel();
}

void CompressorCore::setCurve (const SimdFloat4& ratio, const SimdFloat4& kneeDb) noexcept
{
    curve.setRatio (ratio);
    curve.setKnee (kneeDb);
    // The automatic make-up depends on slope and threshold, so each setter that touches either
    // must refresh it.
    updateMakeUp();
}

void CompressorCore::setThreshold (const SimdFloat4& thresholdDb) noexcept
{
    curve.threshold = thresholdDb;
    updateMakeUp();
}

void CompressorCore::setAutoMakeUp (bool shouldFollow) noexcept
{
    autoMakeUp = shouldFollow;
    updateMakeUp();
}

void CompressorCore::updateMakeUp() noexcept
{
    // With the automatic off, makeUpDb keeps its last value, set by hand or computed, until
    // setMakeUpDecibels() replaces it.
    if (autoMakeUp)
        makeUpDb = 0.5f * curve.threshold * curve.slope;
}

SimdFloat4 CompressorCore::gainForLevel (const SimdFloat4& linearLevel) const noexcept
{
    return curve.gainDecibelsForLevel (linearLevel, levelFloor, belowKnee);
}

SimdFloat4 CompressorCore::computeGain (const SimdFloat4& detector) noexcept
{
    const SimdFloat4 change = gainForLevel (simdAbs (detector));
    const SimdFloat4 squared = change * change;

    SimdFloat4 k = envelope.releaseCoefficient;
    // Lanes still below their target take the attack coefficient, the others keep the release one,
    // so one lane can attack while another releases.
    simdSelectLess (k, level, squared, envelope.attackCoefficient);
    level = (1.0f - k) * level + k * squared;

    // A steady change of -6 dB settles at level 36, whose root 6 is subtracted: with no make-up
    // the gain is exp (-6 * 0.1151), about 0.5.
    return simdExp ((makeUpDb - simdSqrt (level)) * decibelsToExponent);
}

SimdFloat4 CompressorCore::processFrame (SimdFloat4& frame, const SimdFloat4& detector) noexcept
{
    // The gain is complete before the frame is scaled, so the detector may be the same object as
    // the frame.
    const SimdFloat4 gain = computeGain (detector);
    frame *= gain;
    return gain;
}
