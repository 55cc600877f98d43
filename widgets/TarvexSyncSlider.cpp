/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "TarvexSyncSlider.h"

#include "dsp/TempoDivision.h"

// Lets one slider hold either a time in milliseconds or a position among the tempo divisions.
// setSynced swaps the range and skew and converts the value, while the text, typing and
// double-click methods branch on the same flag. Slider positions and division numbers run in
// opposite directions, so a division passes through TempoDivision::reverseIndex on its way into
// the slider. Setting the bpm alone converts nothing; the next conversion uses it.
TarvexSyncSlider::TarvexSyncSlider()
{
    setSkewFactor (millisecondsSkew, false);
}

int TarvexSyncSlider::getDivisionIndexForValue (double sliderValue) const
{
    const double minimum = getMinimum();
    const double span = juce::jmax (getMaximum(), minimum) - minimum;
    // An empty range gives 0 instead of a division by zero. In the range 0 to 20, position 5
    // becomes 0.25.
    const double normalised = span > 0.0 ? juce::jlimit (0.0, 1.0, (sliderValue - minimum) / span) : 0.0;
    return TempoDivision::indexFromNormalisedTime ((float) normalised);
}

void TarvexSyncSlider::setNormalisedValue (float x)
{
    if (! synced)
    {
        TarvexSlider::setNormalisedValue (x);
        return;
    }

    const double newValue = (double) TempoDivision::reverseIndex (TempoDivision::indexFromNormalisedTime (x));

    if (newValue != getValue())
    {
        setValue (newValue, juce::dontSendNotification);
        updateText();
    }
}

void TarvexSyncSlider::updateDoubleClickValue()
{
    if (synced)
        setDoubleClickReturnValue (true, (double) defaultSyncedIndex, juce::ModifierKeys());
    else
        TarvexSlider::updateDoubleClickValue();
}

juce::String TarvexSyncSlider::getTextFromValue (double sliderValue)
{
    if (! synced)
        return juce::Slider::getTextFromValue (sliderValue);

    return TempoDivision::fromIndex (getDivisionIndexForValue (sliderValue)).getName();
}

int TarvexSyncSlider::nearestDivision (double milliseconds) const noexcept
{
    // The reciprocal is a frequency, 2 Hz for 500 ms, and the test keeps 0 ms from dividing by
    // zero.
    return milliseconds > 0.0 ? TempoDivision::findNearestIndex (1.0 / (milliseconds * 0.001), bpm) : 0;
}

double TarvexSyncSlider::getValueFromText (const juce::String& text)
{
    if (synced)
    {
        // Names are tried before numbers, because a name such as "4th" also starts with a digit.
        const int named = TempoDivision::indexFromName (text);

        if (named >= 0)
            return (double) TempoDivision::reverseIndex (named);
    }

    double number = 0.0;
    juce::String unit;

    if (! readNumberAndUnit (text, number, unit))
        return getValue();

    double milliseconds = 0.0;

    if (unit.isEmpty() || unit.equalsIgnoreCase ("ms"))
        milliseconds = number;
    else if (unit.equalsIgnoreCase ("s"))
        milliseconds = number * 1000.0;
    else
        return getValue();

    if (! synced)
        return constrainValue (milliseconds);

    // The whole milliseconds the unsynced slider would take, then its nearest division.
    milliseconds = juce::jlimit (0.0, maximumMilliseconds, std::floor (milliseconds + 0.5));
    return (double) TempoDivision::reverseIndex (nearestDivision (milliseconds));
}

void TarvexSyncSlider::setSynced (bool shouldBeSynced, bool pushToParameter)
{
    // A repeated call must stop here, or a position such as 10 would be converted again as if it
    // were 10 ms.
    if (synced == shouldBeSynced)
        return;

    synced = shouldBeSynced;

    if (synced)
    {
        // Read before setRange, which would pull 500 ms down to the new maximum of 20.
        const double milliseconds = getValue();
        int division = 0;

        if (pushToParameter)
            division = nearestDivision (milliseconds);
        else
            division = juce::jlimit (0, 20, 20 - juce::roundToInt (milliseconds));

        setRange (0.0, 20.0, 1.0);
        setSkewFactor (1.0, false);
        setValue ((double) TempoDivision::reverseIndex (division), juce::dontSendNotification);
    }
    else
    {
        // Must run while the range is still 0 to 20: position 10 is 0.5 of that range but 0.0025
        // of 0 to 4000.
        const int division = getDivisionIndexForValue (getValue());
        double milliseconds = TempoDivision::getPeriodSeconds (TempoDivision::factorOfIndex (division), bpm) * 1000.0;

        if (! std::isfinite (milliseconds))
            milliseconds = maximumMilliseconds;

        // The wider range has to come before setValue, which would otherwise limit the time to 20.
        // A time above 4000 ms ends at 4000.
        setRange (0.0, maximumMilliseconds, 1.0);
        setSkewFactor (millisecondsSkew, false);
        setValue (milliseconds, juce::dontSendNotification);
    }

    // Runs once the new range and value are in place, so the normalised value written belongs to
    // the new mode.
    if (pushToParameter && parameter != nullptr)
    {
        beginGestureOnParameter();
        writeParameter (getNormalisedValue());
        endGestureOnParameter();
    }

    updateText();
    updateDoubleClickValue();
}
