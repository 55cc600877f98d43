/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "FXUStereoWidth.h"
#include "UnitParameters.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr int rampFrames = 256;
    // Masking also wraps negative positions: (3 - 5) & 32767 is 32766.
    constexpr int ringMask = FXUStereoWidth::ringSize - 1;
    static_assert ((FXUStereoWidth::ringSize & ringMask) == 0, "the ring wraps by masking");

    enum { widthIndex, offsetIndex, sideIndex, diffusionIndex };
}

int FXUStereoWidth::targetOffsetFrames() const noexcept
{
    // At 48000 Hz a full Offset is 2400 frames. The limit is ringMask because an offset of
    // ringSize would wrap round to no delay at all.
    const int frames = (int) (sampleRate * 0.05f * offset);
    return frames < 0 ? 0 : (frames > ringMask ? ringMask : frames);
}

void FXUStereoWidth::initialise()
{
    width.setRampLength (rampFrames);
    // Width is held as a side gain of 0 to 2, twice the normalised value, so the default 0.5
    // leaves the image unchanged.
    width.setImmediate (2.0f * defaults[widthIndex]);
    diffusionRamp.setRampLength (rampFrames);
    diffusionRamp.setImmediate (0.0f);
    offset = defaults[offsetIndex];

    // A working diffusion line before the host names its rate.
    if (buffersOn)
        makeBuffers();
}

void FXUStereoWidth::makeBuffers()
{
    // The ring has the same size at every rate, so a change of rate keeps it and its contents.
    if (offsetRing == nullptr)
        offsetRing.allocate ((size_t) ringSize, true);

    // The line holds 100 ms, well above the 7.7 and 5.1 ms delays. Lanes 0 and 1 serve the left
    // channel and lanes 2 and 3 the right, with the same times and feedback for both.
    diffusionLine.setSize ((int) std::ceil (0.1f * sampleRate));
    diffusionLine.setDelay (sampleRate * SimdFloat4 (0.0077f, 0.0051f, 0.0077f, 0.0051f));
    diffusionLine.setFeedback (SimdFloat4 (0.707f, -0.707f, 0.707f, -0.707f));
}

void FXUStereoWidth::freeBuffers()
{
    offsetRing.free();
    diffusionLine.release();
}

void FXUStereoWidth::reset()
{
    width.snap();
    diffusionRamp.snap();

    if (offsetRing != nullptr)
        std::fill (offsetRing.get(), offsetRing.get() + ringSize, 0.0f);

    // The offset jumps to its target here instead of gliding. writePointer can stay where it is,
    // since the ring has been cleared and only the distance between the pointers matters.
    offsetFrames = targetOffsetFrames();
    readPointer = (writePointer - offsetFrames) & ringMask;

    diffusionLine.clear();
    diffusionOutput = SimdFloat4();
}

void FXUStereoWidth::setSampleRate (float rate)
{
    // A rate of at least 1 Hz gives the diffusion line one frame or more.
    if (! (std::isfinite (rate) && rate >= 1.0f))
        return;

    FXUnit::setSampleRate (rate);

    if (buffersOn)
        makeBuffers();
}

float FXUStereoWidth::getParameter (int index)
{
    switch (index)
    {
        // Undoes the doubling made when the value was stored, and reports the target rather than
        // the gliding width.
        case widthIndex: return width.target * 0.5f;
        case offsetIndex: return offset;
        case sideIndex: return side ? 1.0f : 0.0f;
        case diffusionIndex: return diffusion ? 1.0f : 0.0f;
        default: return 0.0f;
    }
}

void FXUStereoWidth::setParameter (int index, float value)
{
    const float x = normalisedParameter (value);

    switch (index)
    {
        case widthIndex:
            width.setRampLength (rampFrames);
            width.setTarget (2.0f * x);
            break;
        case offsetIndex:
            offset = x;
            break;
        case sideIndex:
            side = x >= 0.5f;
            break;
        case diffusionIndex:
            diffusion = x >= 0.5f;
            // The 50 ms fade is counted in frames (2400 at 48000 Hz), so its length is taken from
            // the current rate at each switch.
            diffusionRamp.setRampLength ((int) (sampleRate * 0.05f));
            diffusionRamp.setTarget (diffusion ? 1.0f : 0.0f);
            break;
        default:
            break;
    }
}

float FXUStereoWidth::toDisplayValue (int index, float value)
{
    switch (index)
    {
        case widthIndex: return 200.0f * value;
        case offsetIndex: return 50.0f * value;
        case sideIndex: case diffusionIndex: return value < 0.5f ? 0.0f : 1.0f;
        default: return value;
    }
}

void FXUStereoWidth::process (SimdFloat4* frames, int count)
{
    const int target = targetOffsetFrames();
    float* ring = offsetRing.get();

    if (ring == nullptr)
        return; // no buffers: the frames pass

    for (int i = 0; i < count; ++i)
    {
        // Mid/side: w = 1 leaves the pair alone (bit for bit), 0 makes it mono,
        // 2 gives L - R/3, R - L/3.
        const float w = width.getNextValue();
        float l = frames[i].lane0(), r = frames[i].lane1();

        if (w != 1.0f)
        {
            // Above 1 the divisor grows with w, so each channel keeps its own signal at gain d *
            // (1 + w) = 1. Below 1 the pair blends: w = 0.5 gives 0.75 L + 0.25 R on the left.
            const float d = w > 1.0f ? 1.0f / (w + 1.0f) : 0.5f;
            const float m = (r + l) * d;
            const float s = (r - l) * d * w;
            l = m - s;
            r = s + m;
        }

        // The offset glides one frame per frame towards its target.
        if (target != offsetFrames)
        {
            // A growing offset reads the same ring frame twice and a shrinking one skips a frame,
            // so a change of 2400 frames takes 2400 frames to complete.
            offsetFrames += target > offsetFrames ? 1 : -1;
            readPointer = (writePointer - offsetFrames) & ringMask;
        }

        // A reference to the chosen channel, so the ring's output replaces it in place. Writing
        // before reading makes an offset of 0 return the current sample.
        float& delayed = side ? l : r;
        ring[writePointer] = delayed;
        delayed = ring[readPointer];
        writePointer = (writePointer + 1) & ringMask;
        readPointer = (readPointer + 1) & ringMask;

        // All-pass diffusion per channel, blended in by its ramp.
        diffusionOutput = diffusionLine.processAllPass (SimdFloat4 (l, l, r, r));
        const float blend = diffusionRamp.getNextValue();
        l = blend * diffusionOutput.lane0() + (1.0f - blend) * l;
        r = blend * diffusionOutput.lane2() + (1.0f - blend) * r;

        frames[i] = SimdFloat4 (l, r, frames[i].lane2(), frames[i].lane3());
    }
}
