/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "VMInsertsDelayLine.h"

#include "Diagnostics.h"
#include "SimdAlignedStorage.h"

#include <cmath>
#include <cstring>

namespace
{
    // The buffer holds this many frames beyond size; the indices never reach them.
    constexpr int guardFrames = 21;
    constexpr int maxFadeLength = 8820;

    /** tanh through the exponential kernel: (e - 1) / (e + 1) with e = exp (2x). */
    SimdFloat4 saturate (const SimdFloat4& x) noexcept
    {
        const SimdFloat4 one { 1.0f };
        const SimdFloat4 two { 2.0f };
        const SimdFloat4 e = simdExp (two * x);
        return (e - one) / (e + one);
    }

    /** The feedback filters on one frame; a result out of range for them
        starts their state afresh and is silence. */
    inline SimdFloat4 filterOrSilence (SimdBiquad& highPass, SimdBiquad& lowPass, const SimdFloat4& x) noexcept
    {
        SimdFloat4 y = lowPass.processSample (highPass.processSample (x));

        if (! simdAllFinite (y))
        {
            highPass.reset();
            lowPass.reset();
            y = SimdFloat4();
        }

        return y;
    }

    /** Left and right limited by the fixed feedback computer, the other lanes silent. */
    inline SimdFloat4 limitPair (const GainComputer& computer, const SimdFloat4& x) noexcept
    {
        return SimdFloat4 (computer.apply (x.lane0()), computer.apply (x.lane1()), 0.0f, 0.0f);
    }
}

VMInsertsDelayLine::VMInsertsDelayLine()
{
    freezeGain.setRampLength (1024);
    timeRamp.setRampLength (256);
}

VMInsertsDelayLine::~VMInsertsDelayLine()
{
    simdAlignedFree (buffer);
}

void VMInsertsDelayLine::setSampleRate (float rate) noexcept
{
    // Called every block; the feedback filters only change with the rate.
    if (rate == sampleRate && lowPass.ready)
        return;

    sampleRate = rate;
    lowPass.setCoefficients (SimdBiquadCoefficients::makeButterworthLowPass (SimdFloat4 (rate), SimdFloat4 (18000.0f)));
    highPass.setCoefficients (SimdBiquadCoefficients::makeButterworthHighPass (SimdFloat4 (rate), SimdFloat4 (25.0f)));
    feedbackLimiter.prepare (rate);
}

void VMInsertsDelayLine::setBufferSize (int frames)
{
    if (buffer != nullptr && size == frames)
    {
        clear();
        return;
    }

    simdAlignedFree (buffer);
    buffer = nullptr;
    size = 0;
    pendingCount = 0;

    if (frames <= 0)
        return;

    buffer = simdAlignedAlloc ((size_t) frames + guardFrames - 1);

    if (buffer == nullptr)
        return;

    size = frames;

    if (delaySamples > (float) (size - 1))
        delaySamples = (float) (size - 1);

    clear();
}

void VMInsertsDelayLine::clear() noexcept
{
    if (buffer == nullptr)
        return;

    std::memset ((void*) buffer, 0, sizeof (SimdFloat4) * (size_t) (size + guardFrames - 1));
    pendingCount = 0;
    previousFeedback = SimdFloat4();
    previousFrame = SimdFloat4();
    highPass.reset();
    lowPass.reset();
    readIndex = 0;
    writeIndex = 0;
    timeRamp.snap();
    feedbackLimiter.reset();
    setReadPosition (timeRamp.target);
}

void VMInsertsDelayLine::setDelayTime (float normalised, bool snap) noexcept
{
    normalisedTime = normalised;
    setDelaySamples (normalised * 4.0f * sampleRate, snap);
}

void VMInsertsDelayLine::setDelaySamples (float frames, bool snap) noexcept
{
    if (std::isnan (frames))
        frames = 0.0f;

    timeRamp.setRampLength ((int) (sampleRate * 0.5f));
    timeRamp.setTarget (frames);

    if (snap)
    {
        flushPendingWrite();
        timeRamp.snap();

        if (size > 0)
            setReadPosition (timeRamp.target);
    }
}

int VMInsertsDelayLine::wrapIndex (int index) const noexcept
{
    return index < 0 ? index + size : index;
}

void VMInsertsDelayLine::reportInvalidReadIndex() noexcept
{
    if (! reportedInvalidIndex)
    {
        reportedInvalidIndex = true;
        Diagnostics::raise (Diagnostics::delayLineInvalidIndex);
    }
}

void VMInsertsDelayLine::setReadPosition (float d) noexcept
{
    // Held to the buffer whatever the target: NaN and negative delays read as
    // 0, anything longer than the buffer as its last frame.
    if (! (d >= 0.0f))
        d = 0.0f;

    if (size > 0 && d > (float) (size - 1))
        d = (float) (size - 1);

    delaySamples = d;
    const int i = (int) delaySamples;

    if (buffer != nullptr)
    {
        readIndex = (int) ((float) writeIndex - (float) i);

        if (readIndex < 0)
            readIndex += size;

        if (readIndex < 0 || readIndex >= size)
        {
            reportInvalidReadIndex();
            readIndex = juce::jlimit (0, size - 1, readIndex);
        }

        previousFrame = buffer[wrapIndex (readIndex - 1)];
    }

    fraction = SimdFloat4 (delaySamples - (float) i);
    oneMinusFraction = SimdFloat4 (1.0f) - fraction;

    freezeCounter = 0;
    fadeLength = juce::jmin ((int) ((double) i * 0.5), maxFadeLength);
    freezeGain.setRampLength (fadeLength);
}

void VMInsertsDelayLine::setFreeze (bool on) noexcept
{
    if (frozen == on)
        return;

    frozen = on;
    freezeGain.setImmediate (on ? 0.0f : 1.0f);
    freezeGain.setTarget (on ? 1.0f : 0.0f);
}

void VMInsertsDelayLine::setModulationFrequency (float hz, float rate) noexcept
{
    modulationFrequency = hz;
    oscillator.setIncrement (rate > 0.0f ? 65536.0f * hz / rate : 0.0f);
}

void VMInsertsDelayLine::setModulationDepth (float frames) noexcept
{
    depthSamples = std::isfinite (frames) ? frames : 0.0f;
    depthOn = depthSamples > 0.0f;
}

inline SimdFloat4 VMInsertsDelayLine::readModulated (int index) noexcept
{
    const float v = oscillator.getNextSample();
    float o = v * modulationMix * depthSamples;

    if (! (o >= 0.0f))
        o = 0.0f;
    else if (o > (float) (size - 1))
        o = (float) (size - 1);

    const int k = (int) o;
    const float frac = o - (float) k;
    const int j = wrapIndex (index - k);
    const int jPrevious = wrapIndex (j - 1);

    return (1.0f - frac) * buffer[j] + frac * buffer[jPrevious];
}

inline void VMInsertsDelayLine::readDelayedFrame (SimdFloat4& plain, SimdFloat4& modulated) noexcept
{
    const SimdFloat4 f = buffer[readIndex];
    plain = oneMinusFraction * f + fraction * previousFrame;
    previousFrame = f;
    modulated = depthOn ? readModulated (readIndex) : plain;
}

SimdFloat4 VMInsertsDelayLine::processFrame (const SimdFloat4& in) noexcept
{
    if (buffer == nullptr)
        return in;

    if (timeRamp.isRamping())
        setReadPosition (timeRamp.getNextValue());

    SimdFloat4 plain, out;
    readDelayedFrame (plain, out);

    const int wholeDelay = (int) delaySamples;

    if (wholeDelay < 1)
        out = in;

    if (! direct && loopRack != nullptr)
        loopRack->processFeedbackFrame (out);

    const SimdFloat4 feedback = filterFeedback (out);

    if (! frozen)
    {
        const SimdFloat4 s = saturate (in + previousFeedback * feedbackGain);

        if (direct)
        {
            out = s;

            if (loopRack != nullptr)
                loopRack->processFeedbackFrame (out);

            buffer[writeIndex] = out;
        }
        else
        {
            buffer[writeIndex] = s;
        }
    }
    else
    {
        if (++freezeCounter >= wholeDelay)
        {
            freezeCounter = 0;
            freezeGain.setTarget (1.0f);
        }
        else if (freezeCounter == wholeDelay - fadeLength - 1)
        {
            freezeGain.setTarget (0.0f);
        }

        buffer[writeIndex] = buffer[readIndex];

        if (freezeMode == 0)
            out = plain;

        out *= SimdFloat4 (freezeGain.getNextValue());
    }

    advanceFrame (feedback);
    return out;
}

inline SimdFloat4 VMInsertsDelayLine::filterFeedback (const SimdFloat4& out) noexcept
{
    return filterOrSilence (highPass, lowPass, out);
}

inline void VMInsertsDelayLine::advanceFrame (const SimdFloat4& feedback) noexcept
{
    if (++readIndex >= size)
        readIndex = 0;

    if (++writeIndex >= size)
        writeIndex = 0;

    previousFeedback = limitPair (feedbackLimiter.getFixedComputer(), feedback);
}

void VMInsertsDelayLine::flushPendingWrite() noexcept
{
    saturateInto (pendingSums, pendingCount, pendingStart);
    pendingCount = 0;
}

void VMInsertsDelayLine::saturateInto (const SimdFloat4* sums, int count, int start) noexcept
{
    // The pairs are independent of each other, so their passes overlap.
    int index = start;
    int m = 0;

    for (; m + 1 < count; m += 2)
    {
        const SimdFloat4& first = sums[m];
        const SimdFloat4& second = sums[m + 1];
        const int next = index + 1 < size ? index + 1 : 0;

        // Lanes 2 and 3 carry no audio: when both frames hold +0 there, the
        // left and right lanes of both go through one pass.
        const __m128i upper = _mm_castps_si128 (_mm_movehl_ps (second.v, first.v));

        if (_mm_movemask_epi8 (_mm_cmpeq_epi32 (upper, _mm_setzero_si128())) == 0xffff)
        {
            const SimdFloat4 both = saturate (SimdFloat4 (_mm_movelh_ps (first.v, second.v)));
            // tanh (+0) is +0, so the upper lanes stay +0.
            buffer[index] = SimdFloat4 (_mm_movelh_ps (both.v, _mm_setzero_ps()));
            buffer[next] = SimdFloat4 (_mm_movehl_ps (_mm_setzero_ps(), both.v));
        }
        else
        {
            buffer[index] = saturate (first);
            buffer[next] = saturate (second);
        }

        index = next + 1 < size ? next + 1 : 0;
    }

    if (m < count)
        buffer[index] = saturate (sums[m]);
}

bool VMInsertsDelayLine::pendingWriteMayBeRead() const noexcept
{
    // The held frames sit 1 to pendingCount behind the write index. This
    // frame reads the frames wholeDelay and wholeDelay + 1 behind it.
    return (int) delaySamples <= pendingCount || modulatedReadMayWrap();
}

bool VMInsertsDelayLine::modulatedReadMayWrap() const noexcept
{
    // With modulation the read reaches up to the depth further back than the
    // delay; it must not wrap round to the frames written last.
    if (! depthOn)
        return false;

    const double reach = (double) (int) delaySamples + std::abs ((double) modulationMix) * (double) depthSamples * 1.001 + 3.0;
    return ! (reach < (double) size);
}

bool VMInsertsDelayLine::canRunWhole (int count) const noexcept
{
    // A frame of the run is read wholeDelay frames after it was written, so
    // with a longer delay no read reaches a frame written in the run.
    return buffer != nullptr && ! direct && ! frozen && size > 2 * maxPendingWrites
        && ! timeRamp.isRamping() && (int) delaySamples > count && ! modulatedReadMayWrap();
}

void VMInsertsDelayLine::runWhole (SimdFloat4* frames, int count) noexcept
{
    flushPendingWrite();
    const int start = writeIndex;

    // The delayed frames, the inputs kept for the sums.
    {
        int r = readIndex;
        SimdFloat4 previous = previousFrame;
        const SimdFloat4 f = fraction, g = oneMinusFraction;

        for (int i = 0; i < count; ++i)
        {
            runSums[i] = frames[i];
            const SimdFloat4 x = buffer[r];
            const SimdFloat4 plain = g * x + f * previous;
            previous = x;
            frames[i] = depthOn ? readModulated (r) : plain;

            if (++r >= size)
                r = 0;
        }

        readIndex = r;
        previousFrame = previous;
    }

    if (loopRack != nullptr)
        loopRack->processFeedbackFrames (frames, count);

    // Feedback: filtered and limited, added to the next frame's input. The
    // filters run on copies so that their state stays in registers.
    {
        SimdBiquad hp = highPass, lp = lowPass;
        SimdFloat4 fed = previousFeedback;
        const SimdFloat4 gain = feedbackGain;
        const auto& computer = feedbackLimiter.getFixedComputer();

        for (int i = 0; i < count; ++i)
        {
            const SimdFloat4 y = filterOrSilence (hp, lp, frames[i]);
            runSums[i] = runSums[i] + fed * gain;
            fed = limitPair (computer, y);
        }

        // The coefficients do not change within a run: the copies hold only newer state.
        highPass = hp;
        lowPass = lp;
        previousFeedback = fed;
    }

    saturateInto (runSums, count, start);
    writeIndex = (start + count) % size;
}

void VMInsertsDelayLine::processFrames (SimdFloat4* frames, int count) noexcept
{
    while (count > 0)
    {
        const int n = juce::jmin (count, maxRunFrames);

        if (canRunWhole (n))
            runWhole (frames, n);
        else
            for (int i = 0; i < n; ++i)
                frames[i] = processFramePaired (frames[i]);

        frames += n;
        count -= n;
    }
}

SimdFloat4 VMInsertsDelayLine::processFramePaired (const SimdFloat4& in) noexcept
{
    if (buffer == nullptr || direct || frozen || size <= 2 * maxPendingWrites)
    {
        flushPendingWrite();
        return processFrame (in);
    }

    if (timeRamp.isRamping())
    {
        const float target = timeRamp.getNextValue();

        // Moving the read position reads the frame before it.
        if (! (target >= (float) (pendingCount + 1)))
            flushPendingWrite();

        setReadPosition (target);
    }

    if (pendingCount > 0 && pendingWriteMayBeRead())
        flushPendingWrite();

    SimdFloat4 plain, out;
    readDelayedFrame (plain, out);

    if ((int) delaySamples < 1)
        out = in;

    if (loopRack != nullptr)
        loopRack->processFeedbackFrame (out);

    const SimdFloat4 feedback = filterFeedback (out);

    if (pendingCount == 0)
        pendingStart = writeIndex;

    pendingSums[pendingCount++] = in + previousFeedback * feedbackGain;

    if (pendingCount == maxPendingWrites)
        flushPendingWrite();

    advanceFrame (feedback);
    return out;
}
