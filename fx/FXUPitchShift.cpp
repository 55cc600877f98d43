/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "FXUPitchShift.h"
#include "UnitParameters.h"
#include "../dsp/SimdAlignedStorage.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double grainSeconds = 0.02;
    constexpr float highestRate = 1.0e7f;   // keeps the grain allocation sane
    constexpr int rampFrames = 256;
    constexpr int spareFrames = 11;         // the ring and the window hold grainLength + 11 frames
    constexpr float inputCutoffHz = 45.0f;

    constexpr float log2Of3 = 1.5849625f;   // p = 0.5 gives exactly a third of 1.5: ratio 1
    constexpr float makeUpGain = 2.2387211f; // +7 dB = exp (0.805904806)
    constexpr float decibelsToExponent = 0.115129255f;

    /** Pitch moved towards its centre 0.5 by the span of Range. */
    float effectivePitch (float pitch, float range) noexcept
    {
        const float r = FXUPitchShift::spanFor (range);
        return (1.0f - r) * 0.5f + r * pitch;
    }
}

// Virtual calls made here run this class's own versions. The rate comes first, then the parameter
// defaults.
FXUPitchShift::FXUPitchShift()
    : FXUnit (description)
{
    setSampleRate (44100.0f);
    initialise();
}

FXUPitchShift::~FXUPitchShift()
{
    releaseBuffers();
}

void FXUPitchShift::releaseBuffers() noexcept
{
    // Both pointers are nulled after freeing because process, reset and makeBuffers test them to
    // tell whether the ring exists.
    simdAlignedFree (buffer);
    simdAlignedFree (window);
    buffer = nullptr;
    window = nullptr;
}

float FXUPitchShift::ratioFor (float pitchValue, float rangeValue) noexcept
{
    // p = 0 gives 0.5 and p = 1 gives 2. At Range 0 a full Pitch has p = 0.525 and a ratio of only
    // about 1.04.
    return 1.5f * std::pow (effectivePitch (pitchValue, rangeValue), log2Of3) + 0.5f;
}

void FXUPitchShift::initialise()
{
    pitch = defaults[pitchIndex];
    gainValue = defaults[gainIndex];

    ratio.setRampLength (rampFrames);
    gain.setRampLength (rampFrames);
    range.setRampLength (rampFrames);

    // The defaults 0.5, 0.5 and 1 work out as ratio 1 and 0 dB.
    ratio.setImmediate (ratioFor (defaults[pitchIndex], defaults[rangeIndex]));
    gain.setImmediate (gainDecibelsFor (defaults[gainIndex]));
    range.setImmediate (defaults[rangeIndex]);
}

void FXUPitchShift::reset()
{
    // Both positions at 0 put tap 0 on the write position, where the window is 0, and tap 1 half a
    // grain away, where it peaks.
    writeIndex = 0;
    readPosition = 0.0f;

    if (buffer != nullptr)
        std::fill (buffer, buffer + grainLength + spareFrames, SimdFloat4());

    // a unit selected again starts from silence, its input filter included
    inputFilter.reset();

    ratio.snap();
    gain.snap();
    range.snap();
}

void FXUPitchShift::setSampleRate (float rate)
{
    // A refused rate leaves the previous rate and ring in use. The upper limit holds the grain to
    // 200000 frames.
    if (! (std::isfinite (rate) && rate > 0.0f && rate <= highestRate))
        return;

    // makeBuffers reads sampleRate, so the base class takes the new rate first. With the buffers
    // off nothing is allocated until makeBuffers is called.
    FXUnit::setSampleRate (rate);

    if (buffersOn)
        makeBuffers();
}

void FXUPitchShift::freeBuffers()
{
    releaseBuffers();
    // A grain length of 0 also makes getStartupFrames report 0, and clearing bufferRate leaves no
    // stale rate for makeBuffers to match.
    grainLength = 0;
    bufferRate = 0.0f;
}

void FXUPitchShift::makeBuffers()
{
    const float rate = sampleRate;

    // Returning here keeps the ring's contents and positions, so naming the same rate again does
    // not interrupt the sound.
    if (rate == bufferRate && buffer != nullptr)
        return;

    bufferRate = rate;
    releaseBuffers();

    // 48000 Hz gives 960 frames. The minimum of 2 keeps the two taps on different frames and lets
    // one subtraction wrap the read position, which moves by at most 2.
    grainLength = std::max (2, (int) ((double) rate * grainSeconds));
    buffer = simdAlignedAlloc ((size_t) (grainLength + spareFrames));
    window = simdAlignedAlloc ((size_t) (grainLength + spareFrames));

    if (buffer == nullptr || window == nullptr)
    {
        // without its buffers the unit stays silent
        releaseBuffers();
        grainLength = 0;
        // With bufferRate cleared, a later makeBuffers call tries the allocation again, even at
        // the same rate.
        bufferRate = 0.0f;
        return;
    }

    // Must follow the allocation, as reset clears the ring over the new grainLength; positions
    // from the old grain could lie outside the new one.
    reset();
    fillHalfSineWindow (grainLength);
    inputFilter.setCoefficients (SimdBiquadCoefficients::makeButterworthHighPass (SimdFloat4 (rate), SimdFloat4 (inputCutoffHz)));
}

void FXUPitchShift::fillHalfSineWindow (int length) noexcept
{
    const double pi = 3.14159265358979323846;

    // For 882 frames the values are 0 at 0, 1 at 441 and about 0.0036 at 881, so a tap fades out
    // on either side of the write position.
    for (int i = 0; i < length; ++i)
        window[i] = SimdFloat4 (std::sin ((float) ((double) i / (double) length * pi)));

    std::fill (window + length, window + grainLength + spareFrames, SimdFloat4());
}

void FXUPitchShift::updateRatio() noexcept
{
    // Uses the target of Range, not a gliding value, so a change of Pitch or Range is smoothed
    // once, by the ratio's own ramp.
    ratio.setTarget (ratioFor (pitch, range.target));
}

float FXUPitchShift::getParameter (int index)
{
    switch (index)
    {
        case pitchIndex: return pitch;
        case gainIndex:  return gainValue;
        case rangeIndex: return range.target;
        default:         return 0.0f;
    }
}

void FXUPitchShift::setParameter (int index, float value)
{
    const float x = normalisedParameter (value);

    switch (index)
    {
        case pitchIndex:
            pitch = x;
            updateRatio();
            break;

        case gainIndex:
            gainValue = x;
            gain.setTarget (gainDecibelsFor (x));
            break;

        case rangeIndex:
            // The target has to be stored before updateRatio, which reads it back.
            range.setTarget (x);
            updateRatio();
            break;

        default:
            break;
    }
}

float FXUPitchShift::toDisplayValue (int index, float value)
{
    switch (index)
    {
        // Shows the pitch after Range has narrowed it: full Pitch reads 100 at Range 1 but 5 at
        // Range 0.
        case pitchIndex: return (2.0f * effectivePitch (value, range.target) - 1.0f) * 100.0f;
        case gainIndex:  return gainDecibelsFor (value);
        case rangeIndex: return spanFor (value) * 100.0f;
        default:         return 0.0f;
    }
}

void FXUPitchShift::process (SimdFloat4* frames, int count)
{
    if (frames == nullptr || count <= 0)
        return;

    if (buffer == nullptr || window == nullptr || grainLength < 2)
    {
        std::fill (frames, frames + count, SimdFloat4());
        return;
    }

    const int n0 = grainLength;
    const float length = (float) n0;

    for (int n = 0; n < count; ++n)
    {
        // the taps read before the current input is written
        SimdFloat4 sum;

        for (int k = 0; k < numTaps; ++k)
        {
            // Tap 1 starts n0 / 2 frames on. Offset and readPosition are each below the grain
            // length, so one subtraction wraps the sum.
            float l = (float) ((k * n0) / numTaps) + readPosition;

            if (l >= length)
                l -= length;

            const int i = std::clamp ((int) l, 0, n0 - 1);
            // The neighbour for linear interpolation wraps at the grain length; the spare frames
            // are not part of the ring.
            const int j = i + 1 >= n0 ? 0 : i + 1;
            const float f = l - (float) i;

            // The distance counts forward from the oldest frame. In a grain of 882, writing at 800
            // and reading at 100 gives -700 + 882 = 182, a frame written 700 frames ago.
            int distance = i - writeIndex;   // from the write position, 0 <= distance < grainLength
            if (distance < 0)
                distance += n0;

            sum += (buffer[i] + f * (buffer[j] - buffer[i])) * window[distance];
        }

        // The write position moves one frame per frame, so a tap drifts against it by ratio - 1.
        // At ratio 1 the taps keep their distances: after a reset tap 0 stays muted and tap 1
        // plays the input half a grain late.
        readPosition += ratio.getNextValue();

        if (readPosition >= length)
            readPosition -= length;

        // The test is negated so that a NaN position, which fails every comparison, also returns
        // to 0.
        if (! (readPosition >= 0.0f && readPosition < length))
            readPosition = 0.0f;

        buffer[writeIndex] = inputFilter.processSample (frames[n]);

        const float g = gain.getNextValue();

        // The exponential is worked out only when the gain moves. derivedGainDb starts at 0, which
        // is also the default gain in dB, so an outputScale of 0 forces the first calculation.
        if (g != derivedGainDb || outputScale == 0.0f)
        {
            derivedGainDb = g;
            outputScale = makeUpGain * std::exp (g * decibelsToExponent);
        }

        frames[n] = (sum / (float) numTaps) * outputScale;

        if (++writeIndex >= n0)
            writeIndex = 0;
    }
}
