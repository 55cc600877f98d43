/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    The value texts of unit parameters, as the editor shows them beside a
    control and in its value read-out: "1.20 kHz", "-inf", "L: 40", "Stereo".

    Numbers are printed either with a fixed count of decimals or, with none,
    rounded to the nearest integer with halves to even ("2.5" shows "2",
    "3.5" shows "4"). Values are not clamped: a text follows its display map
    for whatever value comes. Message thread only; the texts allocate.
*/

#pragma once

#include "FXUnit.h"

#include <juce_core/juce_core.h>

/** The text of parameter index of a unit of the given type for a normalised value.
    Empty for a null unit, for the bypass (index 6) and for indices the unit does
    not have. Types outside 1..18 show the unit's display value in JUCE's default
    float format, a blank and the unit's label. */
juce::String formatUnitValueText (FXType type, FXUnit* unit, int index, float value);

/** "-inf" at or below -100 dB, else one decimal and " dB". */
juce::String formatDecibels (float decibels);

/** From 1000 Hz on in kHz with decimals + 2 decimals, below in Hz with the given
    decimals (rounded to an integer with none). */
juce::String formatFrequency (float hertz, int decimals);

/** The number with the given decimals (rounded with none), a blank and the label;
    with an empty label the text ends in the blank. */
juce::String formatNumberWithLabel (float x, const juce::String& label, int decimals);

/** The unit's display value and label of that parameter, as formatNumberWithLabel. */
juce::String formatGenericUnitValue (FXUnit* unit, int index, float value, int decimals);

// One formatter per unit type; each knows its type's parameter count and gives
// the empty text for other indices.
juce::String formatPannerValue (FXUnit* unit, int index, float value);
juce::String formatDelayValue (FXUnit* unit, int index, float value);
juce::String formatChorusValue (FXUnit* unit, int index, float value);
juce::String formatFlangerValue (FXUnit* unit, int index, float value);
juce::String formatPhaserValue (FXUnit* unit, int index, float value);
juce::String formatReverbValue (FXUnit* unit, int index, float value);
juce::String formatVibratoValue (FXUnit* unit, int index, float value);
juce::String formatTremoloValue (FXUnit* unit, int index, float value);
juce::String formatEqualizerValue (FXUnit* unit, int index, float value);
juce::String formatCompressorValue (FXUnit* unit, int index, float value);
juce::String formatBoosterValue (FXUnit* unit, int index, float value);
juce::String formatDistortionValue (FXUnit* unit, int index, float value);
juce::String formatMultibandGateValue (FXUnit* unit, int index, float value);
juce::String formatPitcherValue (FXUnit* unit, int index, float value);
juce::String formatTapeSaturationValue (FXUnit* unit, int index, float value);
juce::String formatFilterValue (FXUnit* unit, int index, float value);
juce::String formatStereoidValue (FXUnit* unit, int index, float value);
juce::String formatBitcrushValue (FXUnit* unit, int index, float value);
