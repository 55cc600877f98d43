/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "HorizontalSwitch3.h"

// Tracks a drag as a continuous position and derives the value from the zone it falls in.
// mouseDown starts the position at the stored value, mouseDrag adds to it and reports when the
// zone changes, and mouseUp snaps it if no drag changed the value.
int HorizontalSwitch3::zoneOf (float position) noexcept
{
    if (position < 0.33f)
        return 0;

    if (position > 0.66f)
        return 2;

    return 1;
}

float HorizontalSwitch3::snap (float position) noexcept
{
    return (float) zoneOf (position) * 0.5f;
}

void HorizontalSwitch3::setValue (float newValue)
{
    if (newValue == value)
        return;

    EComponent::setValue (newValue, true);
}

void HorizontalSwitch3::mouseDown (const juce::MouseEvent& e)
{
    VMSwitch::mouseDown (e);
    dragPosition = value;
}

void HorizontalSwitch3::mouseDrag (const juce::MouseEvent& e)
{
    if (isPressCut() || getWidth() <= 0)
        return;

    const auto position = e.getPosition();
    const int dx = position.x - lastMousePosition.x;
    // Advanced on each event because dragPosition adds up the steps; measuring from the press
    // point would count earlier movement again. On a width of 56, 19 px from 0 gives 0.34, which
    // is zone 1.
    lastMousePosition = position;
    dragPosition += (float) dx / (float) getWidth();

    const int zone = zoneOf (dragPosition);

    if (zone == zoneOf (value))
        return;

    value = (float) zone * 0.5f;
    dragged = true;
    reportValue();
    repaint();
}

void HorizontalSwitch3::mouseUp (const juce::MouseEvent& e)
{
    if (isPressCut())
        return;

    if (isInside (e.getPosition()))
    {
        if (! dragged)
            setValue (snap (dragPosition));

        reportValue();
    }

    finishPress();
}

int HorizontalSwitch3::getThumbX() const
{
    const float p = pressed ? dragPosition : value;
    const int t = getThumbDiameter();

    if (p < 0.33f)
        return 2;

    if (p > 0.66f)
        return getWidth() - t - 2;

    return juce::roundToInt ((float) getWidth() / 2.0f - (float) t / 2.0f);
}

void HorizontalSwitch3::paint (juce::Graphics& g)
{
    paintSwitch (g, getThumbX(), onColour);
}
