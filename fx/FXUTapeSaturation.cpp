/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "FXUTapeSaturation.h"

#include <cmath>

namespace
{
    constexpr float lowCrossoverHz = 419.6f;
    constexpr float midCrossoverHz = 1818.2001f;
    constexpr float highCrossoverHz = 5015.0f;
    constexpr int rampFrames = 256;

    // ln 10 / 20: decibels to the natural exponent
    constexpr float decibelsToExponent = 0.115129255f;

    // Levels at or below 1e-5 (-100 dB) are read as 1e-5; under the knee the
    // curve leaves a band at +0.00001 dB.
    constexpr float levelFloor = 0.00001f;
    constexpr float belowKneeDb = 0.00001f;

    const char* const parameterNames[] = { "Input", "Output", "Gloss", "Quality", "Mix" };

    // Tone chain, lanes: low shelf, high shelf, high-pass, low-pass.
    SimdFloat4 toneFrequencies() noexcept { return { 195.99998f, 4600.0f, 71.377144f, 12800.0f }; }

    SimdFloat4 toneQ() noexcept { return { 0.227686f, 0.459f, 0.146157f, 0.818f }; }

    // Per band (bass, low mid, high mid, treble): gain into and out of the curve.
    SimdFloat4 bandPreGains() noexcept { return { 1.5135610f, 0.75857699f, 1.1481529f, 2.6302681f }; }

    SimdFloat4 bandPostGains() noexcept { return { 0.47863001f, 1.1530880f, 1.6595870f, 0.41686901f }; }
}

FXUTapeSaturation::FXUTapeSaturation()
{
    // The lanes of the curve are the bands in the order of the band gains: bass, low mid, high
    // mid, treble.
    saturationCurve.setRatio (SimdFloat4 (2.98f, 6.94f, 4.96f, 6.94f));
    saturationCurve.threshold = SimdFloat4 (-13.200001f, -4.7999992f, -25.200001f, -23.399998f);
    saturationCurve.setKnee (SimdFloat4 (30.0f, 30.0f, 30.0f, 5.35f));

    // Must be set before setSampleRate, which designs the tone filters for designedQuality.
    designedQuality = defaults[qualityIndex];
    setSampleRate (44100.0f);

    // ready to run straight away; the rack initialises again after creation
    initialise();
}

void FXUTapeSaturation::initialise()
{
    smoothers.initialise (defaults, rampFrames);

    // -1 lies outside the normalised range, so the next call recomputes all three gains.
    derivedInput = derivedOutput = derivedGloss = -1.0f;
    updateDerivedValues (defaults[inputIndex], defaults[outputIndex], defaults[glossIndex], defaults[qualityIndex]);
    // updateDerivedValues leaves the filters alone when the quality already equals
    // designedQuality, so they are designed here in any case.
    designFilters (defaults[qualityIndex]);
}

// The registers carry signal from one frame to the next, so they are cleared together with the
// splitter and filters; otherwise old samples would come out first.
void FXUTapeSaturation::reset()
{
    splitter.clear();

    for (int c = 0; c < 2; ++c)
    {
        wetFilters[c].reset();
        wetRegisters[c] = SimdFloat4();
        dryRegisters[c] = SimdFloat4();
    }
}

void FXUTapeSaturation::snapParameters()
{
    reset();
}

void FXUTapeSaturation::setSampleRate (float rate)
{
    if (! (std::isfinite (rate) && rate > 0.0f))
        return;

    // designFilters reads sampleRate, so the base class is told first. The filters are redesigned
    // for the quality last used, and the crossovers are set again for the new rate.
    FXUnit::setSampleRate (rate);
    designFilters (designedQuality);
    splitter.prepare (rate, lowCrossoverHz, midCrossoverHz, highCrossoverHz);
}

void FXUTapeSaturation::designFilters (float quality) noexcept
{
    designedQuality = quality;
    // At q 0.5 the low shelf gain is 3.0008781 * 0.7 + 7.5, about 9.6. The fourth power keeps the
    // low-pass low for most of the range: q 0.5 adds only 562.5 Hz to 12.8 kHz.
    const float q = quality;

    // low shelf from +4 dB (q 0) to +25 dB (q 1), high shelf from -21 to -4 dB
    const SimdFloat4 shelfGains (3.0008781f * (q + 0.2f) + 15.0f * q,
                                 0.46131799f * (1.5f * q + 0.2f),
                                 1.0f,
                                 1.1220180f);

    // the low-pass opens from 12.8 kHz (q 0) to 21.8 kHz (q 1)
    const SimdFloat4 frequencies = toneFrequencies() + SimdFloat4 (0.0f, 0.0f, 0.0f, 9000.0f * q * q * q * q);

    const auto set = SimdBiquadCoefficients::makeFourBandSet (SimdFloat4 (sampleRate), frequencies, toneQ(), shelfGains, false, false);

    // Both channels share the coefficients, while each filter keeps its own state.
    for (auto& f : wetFilters)
        f.setCoefficients (set);
}

// Called for every frame. Each gain is recomputed only when its smoothed parameter has moved, so
// settled parameters cost little more than comparisons.
void FXUTapeSaturation::updateDerivedValues (float input, float output, float gloss, float quality) noexcept
{
    if (input != derivedInput)
    {
        derivedInput = input;
        inputGain = decibelsToGain (gainDecibelsFor (input));
    }

    if (output != derivedOutput)
    {
        derivedOutput = output;
        outputGain = decibelsToGain (gainDecibelsFor (output));
    }

    if (gloss != derivedGloss)
    {
        derivedGloss = gloss;
        // The gain runs from 0.15 at Gloss 0 to 0.35 at Gloss 1, rising mostly near the top.
        glossGain = SimdFloat4 (gloss * gloss * gloss * gloss * 0.2f + 0.15f);
    }

    // While Quality glides, the filters are redesigned on each frame whose value differs from the
    // last design.
    if (quality != designedQuality)
        designFilters (quality);

    // Runs from 1 with Gloss and Quality both at 1 to 15 with both at 0, so more Gloss means less
    // drive into the curves but a higher gain after them.
    drive = (1.0f - gloss) * 12.0f + 1.0f + (1.0f - quality) * 2.0f;
}

float FXUTapeSaturation::getParameter (int index)
{
    // Returns the value last set, not the point its ramp has reached.
    return smoothers.getTarget (index);
}

void FXUTapeSaturation::setParameter (int index, float value)
{
    smoothers.setTarget (index, value);
}

float FXUTapeSaturation::getDefaultValue (int index)
{
    return parameterValue (defaults, index);
}

float FXUTapeSaturation::toDisplayValue (int index, float value)
{
    if (index == inputIndex || index == outputIndex)
        return gainDecibelsFor (value);

    return isParameterIndex (index, numParameters) ? 100.0f * value : 0.0f;
}

const char* FXUTapeSaturation::getParameterName (int index)
{
    return parameterText (parameterNames, index);
}

const char* FXUTapeSaturation::getParameterLabel (int index)
{
    if (index == inputIndex || index == outputIndex)
        return "dB";

    return isParameterIndex (index, numParameters) ? "%" : "";
}

void FXUTapeSaturation::process (SimdFloat4* frames, int count)
{
    if (frames == nullptr || count <= 0)
        return;

    for (int n = 0; n < count; ++n)
    {
        // Each smoother advances once per frame, even when its value changes nothing, so the ramps
        // keep their length in frames.
        const float input = smoothers[inputIndex].getNextValue();
        const float output = smoothers[outputIndex].getNextValue();
        const float gloss = smoothers[glossIndex].getNextValue();
        const float quality = smoothers[qualityIndex].getNextValue();
        const float mix = smoothers[mixIndex].getNextValue();

        updateDerivedValues (input, output, gloss, quality);

        SimdFloat4 bands[MultibandSplitter::numBands];
        splitter.splitFrame (frames[n], bands);

        SimdFloat4 left, right;
        // Regroups the split frame into one vector per channel with a band in each lane, which
        // lets the band gains and curves work on four bands at once.
        MultibandSplitter::bandsOfChannels (bands, left, right);

        // drive every band into its own curve
        const SimdFloat4 bandGains = bandPreGains() * (inputGain * drive);
        const SimdFloat4 drivenLeft = bandGains * left;
        const SimdFloat4 drivenRight = bandGains * right;

        // The level is the absolute value of this one sample, with no envelope, so the curve
        // shapes the waveform itself. The floor keeps silence away from the logarithm of zero.
        const SimdFloat4 changeLeft = saturationCurve.gainDecibelsForLevel (simdAbs (drivenLeft), SimdFloat4 (levelFloor), SimdFloat4 (belowKneeDb));
        const SimdFloat4 changeRight = saturationCurve.gainDecibelsForLevel (simdAbs (drivenRight), SimdFloat4 (levelFloor), SimdFloat4 (belowKneeDb));

        // The change in decibels becomes a factor, -6 dB giving about 0.501, and multiplies the
        // signed signal, so the sample keeps its polarity.
        const SimdFloat4 saturatedLeft = simdExp (changeLeft * decibelsToExponent) * bandPostGains() * drivenLeft;
        const SimdFloat4 saturatedRight = simdExp (changeRight * decibelsToExponent) * bandPostGains() * drivenRight;

        const SimdFloat4 wetSums = MultibandSplitter::sumBandsOfChannels (saturatedLeft, saturatedRight) * glossGain;
        // The dry signal is summed from the untouched bands instead of taken from the input, so it
        // has passed the same crossovers as the wet one.
        const SimdFloat4 drySums = MultibandSplitter::sumBandsOfChannels (left, right);

        float result[2];

        for (int c = 0; c < 2; ++c)
        {
            // one lane down per frame: low-pass, high-pass, high shelf, low shelf
            simdShiftIn (simdBroadcastLane (wetSums, c), wetRegisters[c]);
            // The filtered lanes are stored back, so the next shift hands each stage's output to
            // the following stage. All four filters run in one call, and a sample leaves lane 0
            // three frames after it entered.
            wetRegisters[c] = wetFilters[c].processSample (wetRegisters[c]);

            // The dry sum moves through its own register without filtering, which delays it by the
            // same three frames and keeps it aligned with the wet signal in the mix.
            simdShiftIn (simdBroadcastLane (drySums, c), dryRegisters[c]);

            const float wet = wetRegisters[c].lane0();
            const float dry = dryRegisters[c].lane0();
            // The output gain applies to the wet part alone; at Mix 0 it has no effect.
            result[c] = wet * mix * outputGain + dry * (1.0f - mix);
        }

        frames[n] = SimdFloat4 (result[0], result[1], 0.0f, 0.0f);
    }
}
