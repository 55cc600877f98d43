/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "VMSwitch.h"

// Keeps the pressed and dragged flags and the gesture in step for switches that derive from it.
// Nothing here changes the value or sets dragged to true; that is left to the derived class.
void VMSwitch::mouseEnter (const juce::MouseEvent&)
{
    if (reportsToOwner())
        callback->mouseEntered (this, parameterIndex);
}

void VMSwitch::mouseExit (const juce::MouseEvent&)
{
    if (reportsToOwner())
        callback->mouseExited (this, parameterIndex);
}

void VMSwitch::mouseDown (const juce::MouseEvent& e)
{
    pressed = true;
    dragged = false;
    lastMousePosition = e.getPosition();

    if (reportsToOwner())
        beginGesture();
    else
        startPress();

    repaint();
}

void VMSwitch::mouseUp (const juce::MouseEvent&)
{
    finishPress();
}

bool VMSwitch::isInside (juce::Point<int> position) const noexcept
{
    // The right and bottom edges are outside: a width of 40 accepts x from 0 to 39.
    return position.x >= 0 && position.x < getWidth() && position.y >= 0 && position.y < getHeight();
}

// Clears dragged, so a caller that tells a click from a drag must read it first.
void VMSwitch::finishPress()
{
    pressed = false;
    dragged = false;
    endGesture();
    repaint();
}

void VMSwitch::pressCutShort()
{
    pressed = false;
    dragged = false;
    repaint();
}
