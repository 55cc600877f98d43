/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "UnitValueTexts.h"
#include "DutySineControls.h"
#include "FXCatalog.h"
#include "FXUDelay.h"
#include "FXUDistortion.h"
#include "FXUFilter.h"
#include "FXUFlanger.h"
#include "FXUMBGate.h"
#include "FXUPhaser.h"
#include "FXUPitchShift.h"
#include "FXUTapeSaturation.h"
#include "../dsp/Decibels.h"

#include <cmath>

namespace
{
    /** x rounded to the nearest integer, halves to even, whatever the FPU's rounding mode. */
    double roundHalfToEven (double x) noexcept
    {
        // Rounds halves up first: 2.5 becomes 3, 3.5 becomes 4 and -1.5 becomes -1. The next step
        // corrects the ties that landed on an odd number.
        double r = std::floor (x + 0.5);

        // The difference is exactly 0.5 at a tie, so other values keep their result: 2.5 went to
        // 3, which is odd, and steps back to 2, while 3.5 stays at 4. The remainder is compared
        // with zero rather than one because fmod keeps the sign: -1.5 went to -1 with remainder
        // -1, and becomes -2. Infinities and NaN fail the test and pass through unchanged.
        if (r - x == 0.5 && std::fmod (r, 2.0) != 0.0)
            r -= 1.0;

        return r;
    }

    // Whole-number text without a decimal point. Going through an integer also drops the sign of a
    // negative zero, so -0.3 gives "0".
    juce::String roundedText (float x)
    {
        // Widening a float to double is exact, so whether x is a tie is decided on the very value
        // passed in.
        const double r = roundHalfToEven ((double) x);

        // The bound lies just under 2^53, well inside the 64-bit range, so the cast below is
        // defined. NaN fails the comparison, and finite values beyond the bound are left to the
        // floating-point text as well.
        if (std::abs (r) < 9.0e15)
            return juce::String ((juce::int64) r);

        return juce::String (r); // infinities and NaN
    }

    /** Fixed-point text; adding 0.0 turns a negative zero into "0.0" rather than "-0.0". */
    juce::String fixedText (double x, int decimals)
    {
        return juce::String (x + 0.0, decimals);
    }

    // Zero or negative decimals mean a rounded integer. They must not reach fixedText, because
    // JUCE reads a count of 0 as "no fixed number of places" and not as "round to a whole number".
    juce::String numberText (float x, int decimals)
    {
        return decimals > 0 ? fixedText ((double) x, decimals) : roundedText (x);
    }

    // Maps 0..1 to 0..100 with halves to even: 0.125 is 12.5 and shows "12 %", 0.375 is 37.5 and
    // shows "38 %".
    juce::String percentText (float value)
    {
        return formatNumberWithLabel (100.0f * value, "%", 0);
    }

    /** Duty in percent, shared by Vibrato and Tremolo. Their Phase text is the
        distance the unit really runs between the channels, from its own display map. */
    juce::String dutyText (float value) { return formatNumberWithLabel (DutySineControls::dutyPercentFor (value), "%", 0); }

    // Takes the number from the unit's display map but not its label: formatFrequency picks Hz or
    // kHz by size, which formatGenericUnitValue would not do.
    juce::String displayedFrequency (FXUnit* unit, int index, float value, int decimals)
    {
        return unit != nullptr ? formatFrequency (unit->toDisplayValue (index, value), decimals) : juce::String();
    }
}

//==============================================================================
juce::String formatDecibels (float decibels)
{
    // Negative infinity ends here too. The test runs before rounding, so -99.96 still shows as
    // "-100.0 dB".
    if (decibels <= -100.0f)
        return "-inf";

    return fixedText ((double) decibels, 1) + " dB";
}

juce::String formatFrequency (float hertz, int decimals)
{
    // Decided on the unrounded value, so 999.6 with no decimals stays below the limit and shows
    // "1000 Hz".
    if (hertz >= 1000.0f)
        return fixedText ((double) hertz * 0.001, decimals + 2) + " kHz";

    return numberText (hertz, decimals) + " Hz";
}

// Has no kHz step, so formatters whose text must stay in one unit come here instead of to
// formatFrequency.
juce::String formatNumberWithLabel (float x, const juce::String& label, int decimals)
{
    return numberText (x, decimals) + " " + label;
}

// The index goes to the unit unchecked; the formatters below pass on just the indices they list.
juce::String formatGenericUnitValue (FXUnit* unit, int index, float value, int decimals)
{
    if (unit == nullptr)
        return {};

    return formatNumberWithLabel (unit->toDisplayValue (index, value), unit->getParameterLabel (index), decimals);
}

//==============================================================================
juce::String formatPannerValue (FXUnit*, int index, float value)
{
    switch (index)
    {
        case 0: return percentText (value);
        // 0..1 covers 0 to 4 Hz: 0.5 shows "2.00 Hz".
        case 1: return formatNumberWithLabel (4.0f * value, "Hz", 2);

        // The distance from the centre is scaled so that either end reaches 100: 0.7 is 0.2 above
        // it and gives "L: 40", 0.3 gives "R: 40".
        case 4:
            // names the channel whose gain the Panner lowers, and by how many percent
            if (value < 0.5f)
                return "R: " + roundedText ((0.5f - value) * 200.0f);

            if (value > 0.5f)
                return "L: " + roundedText ((value - 0.5f) * 200.0f);

            // Needs exactly 0.5; a value close by, such as 0.499, has already returned as "R: 0".
            return "C";

        default: return {}; // 2 Waveform and 3 Sync are switches
    }
}

juce::String formatDelayValue (FXUnit* unit, int index, float value)
{
    switch (index)
    {
        case 0:  return formatGenericUnitValue (unit, index, value, 0);
        case 1:
        case 5:  return percentText (value);
        // This and the low-pass text ask FXUDelay's static maps, so they need no unit and follow
        // any change made to those maps.
        case 2:  return formatFrequency (FXUDelay::highPassHzFor (value), 0);
        case 3:  return formatFrequency (FXUDelay::lowPassHzFor (value), 0);
        default: return {}; // 4 Sync is a switch
    }
}

juce::String formatChorusValue (FXUnit*, int index, float value)
{
    switch (index)
    {
        // 0..1 covers 0 to 5 Hz: 0.25 shows "1.25 Hz".
        case 0:  return formatNumberWithLabel (5.0f * value, "Hz", 2);
        case 1:
        case 2:
        case 3:  return percentText (value);
        default: return {};
    }
}

juce::String formatFlangerValue (FXUnit*, int index, float value)
{
    switch (index)
    {
        // The normalised value is itself the frequency in hertz: 0.25 shows "0.25 Hz".
        case 0:  return formatFrequency (value, 2);
        case 3:  return formatFrequency (FXUFlanger::toneHzFor (value), 0);
        case 1:
        case 2:
        case 4:  return percentText (value);
        default: return {};
    }
}

juce::String formatPhaserValue (FXUnit* unit, int index, float value)
{
    switch (index)
    {
        // 0..1 covers 0 to 2 Hz: 0.75 shows "1.50 Hz".
        case 0:  return formatFrequency (2.0f * value, 2);
        case 2:  return formatFrequency (FXUPhaser::centerHzFor (value), 0);
        case 5:  return formatGenericUnitValue (unit, index, value, 0);
        case 1:
        case 3:
        case 4:  return percentText (value);
        default: return {};
    }
}

juce::String formatReverbValue (FXUnit* unit, int index, float value)
{
    // The four parameters share one rule, so a range check takes the place of a switch and keeps
    // other indices from reaching the unit.
    return index >= 0 && index < 4 ? formatGenericUnitValue (unit, index, value, 0) : juce::String();
}

juce::String formatVibratoValue (FXUnit* unit, int index, float value)
{
    switch (index)
    {
        case 0:  return percentText (value);
        case 1:  return formatFrequency (DutySineControls::frequencyHzFor (value), 2);
        case 2:  return dutyText (value);
        case 3:  return formatGenericUnitValue (unit, index, value, 0);
        default: return {};
    }
}

juce::String formatTremoloValue (FXUnit* unit, int index, float value)
{
    switch (index)
    {
        case 0:  return percentText (value);
        case 1:  return formatNumberWithLabel (DutySineControls::frequencyHzFor (value), "Hz", 2); // never in kHz
        case 2:  return dutyText (value);
        case 3:  return formatGenericUnitValue (unit, index, value, 0);
        default: return {}; // 4 Sync is a switch
    }
}

juce::String formatEqualizerValue (FXUnit* unit, int index, float value)
{
    switch (index)
    {
        case 2:
        case 5:  return formatGenericUnitValue (unit, index, value, 1);
        case 0:
        case 1:
        case 3:
        // Unlike the generic texts of 2 and 5, these change to kHz from 1000 Hz on.
        case 4:  return displayedFrequency (unit, index, value, 0);
        default: return {};
    }
}

juce::String formatCompressorValue (FXUnit*, int index, float value)
{
    switch (index)
    {
        case 0: return percentText (value);
        // The value is doubled before the conversion, so 0.5 stands for a gain of 1 and 1.0 for a
        // gain of 2.
        case 1: return formatDecibels (gainToDecibels (2.0f * value));

        // the compressor runs its shorter attack and release below 0.5
        case 2: return value < 0.5f ? "FAST" : "SLOW";

        default: return {};
    }
}

juce::String formatBoosterValue (FXUnit*, int index, float value)
{
    return index >= 0 && index < 3 ? roundedText (100.0f * value) + " %" : juce::String();
}

juce::String formatDistortionValue (FXUnit* unit, int index, float value)
{
    switch (index)
    {
        case 0:  return formatGenericUnitValue (unit, index, value, 0); // follows the reduced-drive option
        case 1:  return formatFrequency (FXUDistortion::toneFrequency (value), 0);
        // Here the value is the gain itself, without the doubling used for the Compressor.
        case 2:  return formatDecibels (gainToDecibels (value));
        default: return {};
    }
}

juce::String formatMultibandGateValue (FXUnit*, int index, float value)
{
    switch (index)
    {
        case 0:
        case 1:
        case 2:
        case 3:  return fixedText ((double) FXUMBGate::thresholdDecibelsFor (value), 1) + " dB"; // thresholds, no "-inf"
        case 4:  return roundedText (100.0f * value) + " %";
        default: return {};
    }
}

juce::String formatPitcherValue (FXUnit* unit, int index, float value)
{
    switch (index)
    {
        case 0:  return formatGenericUnitValue (unit, index, value, 0);
        // Passes through formatDecibels, so a gain at or below -100 dB reads "-inf".
        case 1:  return formatDecibels (FXUPitchShift::gainDecibelsFor (value));
        case 2:  return formatNumberWithLabel (FXUPitchShift::spanFor (value) * 100.0f, "%", 0);
        default: return {};
    }
}

juce::String formatTapeSaturationValue (FXUnit*, int index, float value)
{
    switch (index)
    {
        case 0:
        // Goes around formatDecibels, so there is no "-inf" and low gains stay numbers.
        case 1:  return formatNumberWithLabel (FXUTapeSaturation::gainDecibelsFor (value), "dB", 1);
        case 2:
        case 3:
        case 4:  return percentText (value);
        default: return {};
    }
}

juce::String formatFilterValue (FXUnit* unit, int index, float value)
{
    switch (index)
    {
        case 2:
        {
            // Indexed by the number of the state that valueToTypeState returns, with no bounds
            // check: the order must match those states, and a new state needs its own entry here.
            static const char* const types[] { "Lowpass", "Bandpass", "Highpass" };
            return types[(int) FXUFilter::valueToTypeState (value)];
        }

        case 0:
        case 1:
        case 3:  return formatGenericUnitValue (unit, index, value, 0); // Frequency always in Hz

        default: return {};
    }
}

juce::String formatStereoidValue (FXUnit*, int index, float value)
{
    switch (index)
    {
        case 0:
        {
            // Rounds as the number text does, so the words replace exactly what would read "100 %"
            // or "0 %": 0.501 is 100.2 and shows "Stereo", 0.503 is 100.6 and shows "101 %".
            const double r = roundHalfToEven ((double) (200.0f * value));

            // Comparing doubles for equality works because r is already a whole number.
            if (r == 100.0)
                return "Stereo";

            if (r == 0.0)
                return "Mono";

            return formatNumberWithLabel (200.0f * value, "%", 0);
        }

        // 0..1 covers 0 to 50 ms in whole numbers: 0.25 is 12.5 and shows "12 ms".
        case 1:  return formatNumberWithLabel (50.0f * value, "ms", 0);
        case 2:
        case 3:  return formatNumberWithLabel (value < 0.5f ? 0.0f : 1.0f, "", 0); // switches: "0 " or "1 "
        default: return {};
    }
}

juce::String formatBitcrushValue (FXUnit* unit, int index, float value)
{
    return index == 0 ? formatGenericUnitValue (unit, index, value, 2) : juce::String();
}

//==============================================================================
juce::String formatUnitValueText (FXType type, FXUnit* unit, int index, float value)
{
    // Tested ahead of the dispatch, so the formatters and the fallback below get a unit that is
    // not null, and index 6 stays empty whatever the type.
    if (unit == nullptr || index == 6)
        return {};

    // The type alone picks the formatter and is not compared with the unit. A caller must pass the
    // pair that belongs together, or the text follows another type's scaling.
    switch (type)
    {
        case fxPanner:         return formatPannerValue (unit, index, value);
        case fxDelay:          return formatDelayValue (unit, index, value);
        case fxChorus:         return formatChorusValue (unit, index, value);
        case fxFlanger:        return formatFlangerValue (unit, index, value);
        case fxPhaser:         return formatPhaserValue (unit, index, value);
        case fxReverb:         return formatReverbValue (unit, index, value);
        case fxVibrato:        return formatVibratoValue (unit, index, value);
        case fxTremolo:        return formatTremoloValue (unit, index, value);
        case fxEqualizer:      return formatEqualizerValue (unit, index, value);
        case fxCompressor:     return formatCompressorValue (unit, index, value);
        case fxBooster:        return formatBoosterValue (unit, index, value);
        case fxDistortion:     return formatDistortionValue (unit, index, value);
        case fxMultibandGate:  return formatMultibandGateValue (unit, index, value);
        case fxPitcher:        return formatPitcherValue (unit, index, value);
        case fxTapeSaturation: return formatTapeSaturationValue (unit, index, value);
        case fxFilter:         return formatFilterValue (unit, index, value);
        case fxStereoid:       return formatStereoidValue (unit, index, value);
        case fxBitcrush:       return formatBitcrushValue (unit, index, value);
        default:               break;
    }

    // Types without a formatter have no switch to sort out foreign indices, so the unit's own
    // parameter count limits them before it is asked for a value or label.
    if (index < 0 || index >= unit->getNumParameters())
        return {};

    return juce::String (unit->toDisplayValue (index, value)) + " " + unit->getParameterLabel (index);
}
