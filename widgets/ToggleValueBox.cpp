/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "ToggleValueBox.h"

void ToggleValueBox::setTexts (const juce::String& newOnText, const juce::String& newOffText)
{
    onText = newOnText;
    offText = newOffText;
    repaint();
}

juce::String ToggleValueBox::getText() const
{
    return value < 0.5f ? offText : onText;
}

juce::Colour ToggleValueBox::getColour (int index) const
{
    const auto colour = ValueBox::getColour (index);

    if (pressed && index == textColourIndex)
        return colour.withAlpha ((juce::uint8) 0xb2);

    return colour;
}

void ToggleValueBox::mouseDown (const juce::MouseEvent&)
{
    if (! isEnabled())
        return;

    pressed = true;
    beginGesture();
    repaint();
}

void ToggleValueBox::mouseUp (const juce::MouseEvent&)
{
    const bool wasPressed = pressed;
    pressed = false;

    // A press that a disabled box ignored is not followed by a toggle either.
    if (wasPressed && isEnabled() && ! isPressCut())
    {
        value = value >= 0.5f ? 0.0f : 1.0f;
        reportValue();
    }

    endGesture();
    repaint();
}

void ToggleValueBox::pressCutShort()
{
    pressed = false;
    repaint();
}
