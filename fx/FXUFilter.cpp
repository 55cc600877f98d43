/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "FXUFilter.h"
#include "UnitParameters.h"

namespace
{
    // These lengths count frames, not time: 2048 frames last about 46 ms at 44100 Hz and half that
    // at 88200 Hz.
    constexpr int restingRampFrames = 256;
    constexpr int frequencyRampFrames = 2048;
    constexpr int resonanceRampFrames = 1024;
    constexpr int typeRampFrames = 2048;
    constexpr int ordersRampFrames = 2048;

    /** The float nearest the square root of 0.5 (what sqrtf (0.5f) gives). */
    constexpr float butterworthQ() noexcept { return 0.707106769f; }

    // Puts a ramp at a value with no glide; the 256-frame length it leaves behind is replaced by
    // the first glideTo on that ramp.
    void restAt (ParameterSmoother& ramp, float value) noexcept
    {
        ramp.setImmediate (value);
        ramp.setRampLength (restingRampFrames);
    }

    // Gives the ramp its own length again on every call, since restAt leaves a different one.
    void glideTo (ParameterSmoother& ramp, float value, int frames) noexcept
    {
        ramp.setRampLength (frames);
        ramp.setTarget (value);
    }
}

// Squaring the value spreads the low Q settings over more of the control: 0.5 gives 0.25 * 5.293 +
// 0.707, about 2.03, while 1 gives 6.
float FXUFilter::resonanceToQ (float value) noexcept
{
    constexpr float span = 6.0f - butterworthQ();
    return std::fma (std::pow (value, 2.0f), span, butterworthQ());
}

// The cube leaves most of the control's travel to the lower frequencies: 0.5 gives 0.125 * 19980 +
// 20 = 2517.5 Hz.
float FXUFilter::valueToFrequency (float value) noexcept
{
    return std::fma (std::pow (value, 3.0f), 19980.0f, 20.0f);
}

// Exactly 0.33 and 0.66 both count as band-pass. The results are positions on the type ramp, so
// process can stop between two of them.
float FXUFilter::valueToTypeState (float value) noexcept
{
    if (value < 0.33f)
        return 0.0f;

    return value > 0.66f ? 2.0f : 1.0f;
}

// Rests the ramps on the converted defaults, so processing starts without a glide: Frequency 1
// becomes 20000 Hz and Orders 0 becomes one stage. Filter memories are left to reset().
void FXUFilter::initialise()
{
    restAt (frequencyRamp, valueToFrequency (defaults[frequencyParameter]));
    restAt (qRamp, resonanceToQ (defaults[resonanceParameter]));
    restAt (typeRamp, defaults[typeParameter]);
    restAt (ordersRamp, 1.0f + 3.0f * defaults[ordersParameter]);
    restAt (orderBlendRamp, defaults[ordersParameter]);

    for (int i = 0; i < numParameters; ++i)
        values[i] = defaults[i];
}

// Clears the memories of all twelve biquads and ends running glides at their targets; the stored
// values stay as they are.
void FXUFilter::reset()
{
    for (int k = 0; k < maxStages; ++k)
    {
        highPassStages[k].reset();
        lowPassStages[k].reset();
        bandPassStages[k].reset();
    }

    for (auto* ramp : { &frequencyRamp, &qRamp, &typeRamp, &ordersRamp, &orderBlendRamp })
        ramp->snap();
}

void FXUFilter::setSampleRate (float rate)
{
    FXUnit::setSampleRate (rate);
    rateInLanes = SimdFloat4 (rate);
}

float FXUFilter::getParameter (int index)
{
    return parameterValue (values, index);
}

// Stores the normalised value for getParameter and starts a glide in the unit process works in
// (Hz, Q, type position or stage count). An index out of range changes nothing.
void FXUFilter::setParameter (int index, float value)
{
    if (! isParameterIndex (index, numParameters))
        return;

    value = normalisedParameter (value);
    values[index] = value;

    switch (index)
    {
        case frequencyParameter: glideTo (frequencyRamp, valueToFrequency (value), frequencyRampFrames); break;
        case resonanceParameter: glideTo (qRamp, resonanceToQ (value), resonanceRampFrames); break;
        case typeParameter:      glideTo (typeRamp, valueToTypeState (value), typeRampFrames); break;

        // Orders drives two ramps, the stage count (1 to 4) and the plain value that scales the
        // resonance. They share one length so that slope and resonance arrive together.
        case ordersParameter:
            glideTo (ordersRamp, 1.0f + 3.0f * value, ordersRampFrames);
            glideTo (orderBlendRamp, value, ordersRampFrames);
            break;

        default: break;
    }
}

float FXUFilter::getDefaultValue (int index)
{
    return parameterValue (defaults, index);
}

float FXUFilter::toDisplayValue (int index, float value)
{
    switch (index)
    {
        case frequencyParameter: return valueToFrequency (value);
        case resonanceParameter: return 100.0f * value;
        case typeParameter:      return valueToTypeState (value);
        // Truncation shows the last whole stage reached: 0.5 gives 2.5 stages and reads 24 dB/oct,
        // although process then blends stages 2 and 3 equally.
        case ordersParameter:    return 12.0f * std::trunc (1.0f + 3.0f * value);
        default:                 return value;
    }
}

const char* FXUFilter::getParameterName (int index)
{
    static const char* const names[numParameters] { "Frequency", "Resonance", "Type", "Orders" };
    return parameterText (names, index);
}

const char* FXUFilter::getParameterLabel (int index)
{
    static const char* const labels[numParameters] { "Hz", "%", "", "dB/oct" };
    return parameterText (labels, index);
}

void FXUFilter::process (SimdFloat4* frames, int count)
{
    if (frames == nullptr || count <= 0)
        return;

    const float sqrtHalf = butterworthQ();

    for (int i = 0; i < count; ++i)
    {
        // Every ramp has to advance exactly once per frame, whichever type is heard, because the
        // glide lengths are counted in frames.
        const float o = ordersRamp.getNextValue();
        const float q = qRamp.getNextValue();
        // The plain Orders value sets how much of the excess Q remains. With Q 6, one stage (b =
        // 0) keeps 6, while four stages (b = 1) get 0.707 + 5.293 * 0.15, about 1.5, in each
        // stage.
        const float b = orderBlendRamp.getNextValue();

        // resonance above the Butterworth Q, reduced as stages are added
        const float qe = std::fma (q - sqrtHalf, 1.0f - 0.85f * b, sqrtHalf);

        const SimdFloat4 f (frequencyRamp.getNextValue()), qv (qe);
        const auto lowPass = SimdBiquadCoefficients::makeLowPass (rateInLanes, f, qv);
        const auto highPass = SimdBiquadCoefficients::makeHighPass (rateInLanes, f, qv);
        const auto bandPass = SimdBiquadCoefficients::makeBandPass (rateInLanes, f, qv);

        const float t = typeRamp.getNextValue();

        // entry 0 the input, entry k the output of stage k, entry 5 silence
        SimdFloat4 low[maxStages + 2], high[maxStages + 2], band[maxStages + 2];
        low[0] = high[0] = band[0] = frames[i];

        // Stage k reads the entry that the stage before it has just written, so every intermediate
        // slope is available for the blend below.
        for (int k = 0; k < maxStages; ++k)
        {
            lowPassStages[k].setCoefficients (lowPass);
            highPassStages[k].setCoefficients (highPass);
            bandPassStages[k].setCoefficients (bandPass);

            low[k + 1] = lowPassStages[k].processSample (low[k]);
            high[k + 1] = highPassStages[k].processSample (high[k]);
            band[k + 1] = bandPassStages[k].processSample (band[k]);
        }

        // the stage count stays within the cascades whatever the ramp holds (NaN gives 1)
        const float stages = std::fmin (std::fmax (o, 1.0f), (float) maxStages);
        // Splits the count into a whole stage and a weight for the next: 2.5 gives n = 2 and w =
        // 0.5. At 4, n + 1 is entry 5, which is why the arrays have two spare entries; its weight
        // is then 0.
        const int n = (int) stages;
        const float w = stages - (float) n;

        SimdFloat4 x, y;
        float blend;

        // Type positions 0, 1 and 2 are low, band and high, and only neighbours are mixed: 1.5 is
        // half band and half high. Exactly 1 takes the other branch with blend 1, which is pure
        // band-pass too, so there is no jump at the border. A change from low to high passes
        // through band-pass.
        if (t > 1.0f)
        {
            x = band[n] * (1.0f - w) + band[n + 1] * w;
            y = high[n] * (1.0f - w) + high[n + 1] * w;
            blend = t - 1.0f;
        }
        else
        {
            x = low[n] * (1.0f - w) + low[n + 1] * w;
            y = band[n] * (1.0f - w) + band[n + 1] * w;
            blend = t;
        }

        frames[i] = x * (1.0f - blend) + y * blend;
    }
}
