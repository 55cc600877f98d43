/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "FXDelayLine.h"

#include "../dsp/Diagnostics.h"

#include <cstring>

FXDelayLine::~FXDelayLine()
{
    simdAlignedFree (buffer);
}

void FXDelayLine::setSize (int n)
{
    // A ring needs at least one frame.
    n = juce::jmax (1, n);

    if (buffer == nullptr || n != length)
    {
        simdAlignedFree (buffer);
        length = n;
        lengthVector = SimdFloat4 ((float) n);
        buffer = simdAlignedAlloc ((size_t) n);
        delay = simdMin (delay, SimdFloat4 ((float) (n - 1)));

        if (buffer == nullptr)
            return;
    }

    std::memset (static_cast<void*> (buffer), 0, (size_t) length * sizeof (SimdFloat4));
    framesWritten = length; // every frame holds silence
    readPosition = SimdFloat4();
    writeIndex = 0;
    lastOutput = SimdFloat4();
    setDelay (delay);
}

void FXDelayLine::clear() noexcept
{
    // Nothing is zeroed here (a second of frames would cost the audio block
    // dearly): frames older than the last clear read as silence until written.
    framesWritten = 0;
    readPosition = SimdFloat4();
    writeIndex = 0;
    lastOutput = SimdFloat4();
    setDelay (delay);
}

SimdFloat4 FXDelayLine::gather (const SimdFloat4& positions) const noexcept
{
    SimdFloat4 frame = simdGatherLanes (buffer, positions);

    if (framesWritten < length)
    {
        // Frames written before the last clear are silence. A frame's age is
        // the calls since it was written: 1 for the newest, length for the oldest.
        for (int lane = 0; lane < 4; ++lane)
        {
            int age = writeIndex - (int) positions.lane (lane);

            if (age <= 0)
                age += length;

            if (age > framesWritten)
                frame.setLane (lane, 0.0f);
        }
    }

    return frame;
}

void FXDelayLine::setDelay (const SimdFloat4& delayFrames) noexcept
{
    if (delayFrames.lane0() > (float) length && ! reportedOverflow)
    {
        // Said once per line: the owners compute their delays every frame.
        reportedOverflow = true;
        Diagnostics::raise (Diagnostics::unitDelayLineOverflow);
    }

    // max returns its second operand for NaN, so NaN becomes 0; a delay of
    // exactly the length reads the oldest frame and stays allowed.
    delay = simdMin (simdMax (delayFrames, SimdFloat4()), lengthVector);

    const SimdFloat4 whole = simdTruncate (delay);

    readPosition = SimdFloat4 ((float) writeIndex) - whole;
    simdWrapBelow (readPosition, lengthVector);

    if (buffer != nullptr)
    {
        SimdFloat4 older = readPosition - 1.0f;
        simdWrapBelow (older, lengthVector);
        previous = gather (older);
    }

    fraction = delay - whole;
    oneMinusFraction = 1.0f - fraction;
}

SimdFloat4 FXDelayLine::readInterpolated() noexcept
{
    const SimdFloat4 current = gather (readPosition);
    const SimdFloat4 out = fraction * previous + oneMinusFraction * current;
    previous = current;
    return out;
}

void FXDelayLine::write (const SimdFloat4& frame) noexcept
{
    buffer[writeIndex] = frame;

    if (framesWritten < length)
        ++framesWritten;

    readPosition += 1.0f;
    simdWrapAbove (readPosition, lengthVector);

    if (++writeIndex >= length)
        writeIndex = 0;
}

SimdFloat4 FXDelayLine::process (const SimdFloat4& in, float fb) noexcept
{
    if (buffer == nullptr)
        return {};

    const SimdFloat4 out = readInterpolated();
    write (in + fb * lastOutput);
    lastOutput = out;
    return out;
}

SimdFloat4 FXDelayLine::processWithFeedback (const SimdFloat4& in) noexcept
{
    if (buffer == nullptr)
        return {};

    const SimdFloat4 out = readInterpolated();
    write (in + feedback * out);
    return out;
}

SimdFloat4 FXDelayLine::processAllPass (const SimdFloat4& in) noexcept
{
    if (buffer == nullptr)
        return {};

    const SimdFloat4 delayed = readInterpolated();
    const SimdFloat4 written = in + feedback * delayed;
    write (written);
    return delayed - feedback * written;
}
