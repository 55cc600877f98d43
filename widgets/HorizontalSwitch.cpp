/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "HorizontalSwitch.h"

// Turns mouse movement into a value of 0 or 1 and draws the thumb at the matching end. A drag
// flips the value once the movement from the press point crosses half the width and marks the
// press as dragged; mouseUp toggles only when that mark is missing. Both skip a press that was cut
// short.
void HorizontalSwitch::setValue (float newValue)
{
    if (newValue == value)
        return;

    EComponent::setValue (newValue, true);
}

void HorizontalSwitch::mouseDrag (const juce::MouseEvent& e)
{
    if (isPressCut() || getWidth() <= 0)
        return;

    // Moving left raises the candidate: from 0 on a width of 38, 20 px to the left gives 20 / 38 =
    // 0.53, which flips the value to 1. lastMousePosition is not advanced here, so going back to 0
    // takes more than 19 px to the right of the press point.
    const float candidate = value - (float) (e.getPosition().x - lastMousePosition.x) / (float) getWidth();

    if ((value >= 0.5f) == (candidate >= 0.5f))
        return;

    value = candidate < 0.5f ? 0.0f : 1.0f;
    dragged = true;
    reportValue();
    repaint();
}

void HorizontalSwitch::mouseUp (const juce::MouseEvent& e)
{
    if (isPressCut())
        return;

    if (isInside (e.getPosition()))
    {
        if (! dragged)
            setValue (value >= 0.5f ? 0.0f : 1.0f);

        reportValue();
    }

    finishPress();
}

int HorizontalSwitch::getThumbDiameter() const
{
    return juce::roundToInt ((float) getHeight() - 4.0f);
}

int HorizontalSwitch::getThumbX() const
{
    return value >= 0.5f ? 2 : getWidth() - getThumbDiameter() - 2;
}

void HorizontalSwitch::paint (juce::Graphics& g)
{
    paintSwitch (g, getThumbX(), value >= 0.5f ? onColour : offColour);
}

void HorizontalSwitch::paintSwitch (juce::Graphics& g, int thumbX, juce::Colour indicator)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff000000), 0.0f, 0.0f,
                                             juce::Colour (0xff2a2a2a), 0.0f, 0.75f * h, false));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, h / 2.0f);

    g.setColour (juce::Colour (0xff2a2a2a));
    g.fillRoundedRectangle (1.0f, 1.0f, w - 2.0f, h - 2.0f, (h - 2.0f) / 2.0f);

    const auto t = (float) getThumbDiameter();
    const juce::Rectangle<float> thumb ((float) thumbX, 2.0f, t, t);

    juce::Path thumbPath;
    thumbPath.addEllipse (thumb);
    juce::DropShadow (juce::Colour (0xc2000000), 1, { 1, 1 }).drawForPath (g, thumbPath);

    const bool dimmed = ! isEnabled();

    // The layer fades thumb and indicator as one picture; faded separately, the thumb would show
    // through the indicator.
    if (dimmed)
        g.beginTransparencyLayer (0.35f);

    g.setColour (thumbColour);
    g.fillEllipse (thumb);

    g.setColour (indicator);
    g.fillEllipse ((float) thumbX + 1.0f, 3.0f, t - 2.0f, t - 2.0f);

    if (dimmed)
        g.endTransparencyLayer();
}
