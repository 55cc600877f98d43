/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "EComponent.h"

// Holds a control's value and carries it between the control and its owner's callback. setValue()
// only stores and repaints; reportValue() and the gesture methods are what reach the owner, so
// subclasses call them from their mouse handling. A gesture opens only while a callback is set.
void EComponent::setCallback (VMUICallback* newCallback)
{
    callback = newCallback;
}

void EComponent::setValue (float newValue, bool shouldRepaint)
{
    value = newValue;

    if (shouldRepaint)
        repaint();
}

void EComponent::setValue (float newValue)
{
    setValue (newValue, true);
}

float EComponent::getValue() const
{
    return value;
}

void EComponent::setParameterIndex (int index)
{
    parameterIndex = index;
}

int EComponent::getParameterIndex() const
{
    return parameterIndex;
}

float EComponent::getNormalisedValue() const
{
    return getValue();
}

void EComponent::setNormalisedValue (float newValue)
{
    setValue (newValue);
}

void EComponent::refreshFromCallback (bool notify)
{
    if (callback == nullptr)
        return;

    const float ownerValue = callback->getValue (parameterIndex);

    if (ownerValue == value)
        return;

    setValue (ownerValue);

    if (notify && callback != nullptr)
        callback->valueChanged (this, parameterIndex, value);
}

void EComponent::reloadImages()
{
}

void EComponent::enablementChanged()
{
    if (isEnabled() || ! gestureOpen)
        return;

    // Set before the hook and the gesture's end, so code run by either already sees the press as
    // cut.
    pressCut = true;
    pressCutShort();
    endGesture();
}

void EComponent::beginGesture()
{
    pressCut = false;

    if (callback == nullptr || gestureOpen)
        return;

    gestureOpen = true;
    callback->gestureBegan (this, parameterIndex);
}

void EComponent::endGesture()
{
    if (! gestureOpen)
        return;

    // Cleared before the owner is told, so a call that comes back here from gestureEnded cannot
    // end the gesture twice.
    gestureOpen = false;

    if (callback != nullptr)
        callback->gestureEnded (this, parameterIndex);
}

void EComponent::reportValue()
{
    if (callback != nullptr)
        callback->valueChanged (this, parameterIndex, value);
}
