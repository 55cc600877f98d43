/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "FXUDelay.h"
#include "UnitParameters.h"

#include <cmath>

namespace
{
    /** Delay in frames for a normalised Time: rate / (19 (1 - x^0.25) + 1), 50 ms .. 1 s. */
    float timeToFrames (float x, float rate) noexcept
    {
        // At 44100 Hz, x = 0 gives 44100 / 20 = 2205 frames and x = 1 gives 44100. The default
        // 0.05 has a fourth root of about 0.473, so the divisor is about 11.0 and the delay about
        // 4003 frames, or 91 ms.
        return rate / std::fma (1.0f - std::pow (x, 0.25f), 19.0f, 1.0f);
    }

    constexpr int rampFrames = 256;
}

void FXUDelay::initialise()
{
    // Only the length is noted here, and makeBuffers uses it now or when the buffers are switched
    // on. Both this length and the 1.5 s set by setSampleRate exceed the longest free Time of 1 s.
    lineFrames = (int) (2.0f * rateVector.lane0());

    if (buffersOn)
        makeBuffers();

    time = defaults[0];
    feedback = defaults[1];
    hp = defaults[2];
    lp = defaults[3];
    sync = defaults[4] >= 0.5f;
    syncedDelayValid = false;
    mix.setRampLength (rampFrames);
    mix.setImmediate (defaults[5]);

    // Comes last because it takes the delay, gains and cutoffs from the values set above and
    // clears the line at its new size.
    snapParameters();
}

void FXUDelay::makeBuffers()
{
    line.setSize (lineFrames);
}

void FXUDelay::freeBuffers()
{
    line.release();
}

// The parameters, their ramps and the delay glide are left as they are; snapParameters settles
// those.
void FXUDelay::reset()
{
    lowPass.reset();
    highPass.reset();
    line.clear();
}

void FXUDelay::setSampleRate (float rate)
{
    if (! (std::isfinite (rate) && rate >= 1.0f))
        return;

    // A synced length in frames holds for the rate it was computed at only.
    if (rate != rateVector.lane0())
        syncedDelayValid = false;

    FXUnit::setSampleRate (rate);
    rateVector = SimdFloat4 (rate);
    // The design cache compares cutoffs only. Without this, unchanged cutoffs would make
    // designFilters return early and keep coefficients made for the old rate.
    filterDesign.invalidate();
    lineFrames = (int) (1.5f * rate);

    if (buffersOn)
        makeBuffers();

    // The cutoffs jump to their targets first, so the design below is for the values the next
    // frames will use.
    lpFrequency.snap();
    hpFrequency.snap();
    designFilters (lpFrequency.target, hpFrequency.target);
}

float FXUDelay::getParameter (int index)
{
    switch (index)
    {
        case 0: return time;
        case 1: return feedback;
        case 2: return hp;
        case 3: return lp;
        case 4: return sync ? 1.0f : 0.0f;
        case 5: return mix.target;
        default: return 0.0f;
    }
}

void FXUDelay::setParameter (int index, float value)
{
    const float x = normalisedParameter (value);

    switch (index)
    {
        case 0: time = x; break;
        case 1: feedback = x; break;
        case 2: hp = x; break;
        case 3: lp = x; break;
        case 4:
        {
            const bool on = x >= 0.5f;

            // The block that switches Sync on has delivered Time as a free
            // value already: any synced length held from before is stale.
            if (on && ! sync)
                syncedDelayValid = false;

            sync = on;
            break;
        }
        case 5:
            // Mix is the one parameter here that starts its ramp at once; the others are stored
            // and picked up by the next process call.
            mix.setRampLength (rampFrames);
            mix.setTarget (x);
            break;
        default: break;
    }
}

float FXUDelay::toDisplayValue (int index, float value)
{
    switch (index)
    {
        // The curve of timeToFrames in milliseconds, without the rate: 0 shows 50 and 1 shows
        // 1000.
        case 0: return std::round (1000.0f / (19.0f * (1.0f - std::pow (value, 0.25f)) + 1.0f));
        case 1: return 100.0f * value;
        case 2: return highPassHzFor (value);
        case 3: return lowPassHzFor (value);
        case 4: return value < 0.5f ? 0.0f : 1.0f;
        case 5: return 100.0f * value;
        default: return value;
    }
}

void FXUDelay::applyTempoSync (int index, float value, double periodSeconds, double hostRate)
{
    if (index != 0 || ! sync)
        return;

    // Stored even when the period turns out unusable, so getParameter reports it and the free
    // delay can fall back on it.
    time = normalisedParameter (value);

    // A period of 0.5 s at 48000 Hz gives 24000 frames.
    const float frames = (float) (periodSeconds * hostRate);

    // NaN fails both comparisons in the clamp below and would end up as a delay of 0, so it drops
    // back to the free Time instead.
    if (std::isnan (frames))
    {
        syncedDelayValid = false;
        return;
    }

    // A tempo of 0 gives an infinite period: the whole line.
    const float longest = (float) line.getLength();
    syncedDelayFrames = frames >= longest ? longest : (frames > 0.0f ? frames : 0.0f);
    syncedDelayValid = true;
}

float FXUDelay::freeDelayFrames() const noexcept
{
    return timeToFrames (time, rateVector.lane0());
}

float FXUDelay::targetDelayFrames() const noexcept
{
    return (sync && syncedDelayValid) ? syncedDelayFrames : freeDelayFrames();
}

void FXUDelay::designFilters (float lowPassFrequency, float highPassFrequency) noexcept
{
    // process calls this for every frame; once the cutoff ramps have settled the coefficients are
    // left alone.
    if (! filterDesign.changed ({ lowPassFrequency, highPassFrequency }))
        return;

    lowPass.setCoefficients (SimdBiquadCoefficients::makeLowPass (rateVector, SimdFloat4 (lowPassFrequency), SimdFloat4 (1.2f)));
    highPass.setCoefficients (SimdBiquadCoefficients::makeHighPass (rateVector, SimdFloat4 (highPassFrequency), SimdFloat4 (0.7f)));
}

void FXUDelay::snapParameters()
{
    reset();

    const float d = targetDelayFrames();
    // Places the delay directly at its target, with no glide and so no pitch bend. Only the first
    // two lanes carry a delay.
    delayGlide.snapTo (SimdFloat4 (d, d, 0.0f, 0.0f));
    line.setDelay (delayGlide.target);

    for (auto* r : { &feedbackGain, &lpFrequency, &hpFrequency, &mix })
        r->setRampLength (rampFrames);

    // Full Feedback stops at a gain of 0.9, so the repeats still die away.
    feedbackGain.setImmediate ((float) (0.9 * (double) feedback));
    lpFrequency.setImmediate (lowPassHzFor (lp));
    hpFrequency.setImmediate (highPassHzFor (hp));
    mix.snap();

    designFilters (lpFrequency.target, hpFrequency.target);
}

void FXUDelay::process (SimdFloat4* frames, int count)
{
    const float rate = rateVector.lane0();

    // The glide restarts every frame: the delay moves each frame by 1/N of the
    // remaining distance, a 0.2 s exponential approach, however long the call.
    const float d = targetDelayFrames();
    const SimdFloat4 glideTarget (d, d, 0.0f, 0.0f);
    // At 44100 Hz this is 8820, so each frame covers 1/8820 of the remaining distance and about 37
    // % of it is left after 0.2 s. The lower limit of 1 avoids a division by zero in Glide at very
    // low rates.
    const int glideFrames = juce::jmax (1, (int) (0.2f * rate));

    // These three ramps are sized by the call, whereas Mix keeps the 256 frames it was given in
    // setParameter.
    for (auto* r : { &feedbackGain, &lpFrequency, &hpFrequency })
        r->setRampLength (blockRampFrames (count));

    feedbackGain.setTarget ((float) (0.9 * (double) feedback));
    lpFrequency.setTarget (lowPassHzFor (lp));
    hpFrequency.setTarget (highPassHzFor (hp));

    for (int i = 0; i < count; ++i)
    {
        // The delay and the filters are brought up to date before the frame is processed, so each
        // frame uses its own ramp values.
        line.setDelay (delayGlide.next (glideTarget, glideFrames));
        designFilters (lpFrequency.getNextValue(), hpFrequency.getNextValue());

        const float m = mix.getNextValue();
        const float g = feedbackGain.getNextValue();

        const SimdFloat4 input = frames[i];
        // The feedback is closed inside the line, ahead of both filters, so the repeats do not get
        // darker or thinner each time round.
        const SimdFloat4 wet = highPass.processSample (lowPass.processSample (line.process (input, g)));
        frames[i] = (1.0f - m) * input + m * wet;
    }
}
