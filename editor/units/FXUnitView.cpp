/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "FXUnitView.h"

// Holds the effect unit behind a view, turns parameter values into read-out text and passes
// control events on to the registered listeners. Text and defaults come from the unit, so without
// one they fall back to an empty string and 0. Value changes and gesture starts and ends take one
// shared path, which adds this view as the sender.
FXUnitView::FXUnitView() = default;

FXUnitView::~FXUnitView() = default;

EComponent* FXUnitView::getControl (int)
{
    return nullptr;
}

juce::String FXUnitView::getValueText (int index, float value)
{
    if (unit == nullptr)
        return {};

    return juce::String (unit->toDisplayValue (index, value)) + " " + unit->getParameterLabel (index);
}

juce::String FXUnitView::getHostValueText (int index, float value, bool reducedDrive)
{
    // Must come before the text is made, since the option is set on the same unit that then
    // converts the value.
    if (unit != nullptr)
        unit->setParameterOption (index, reducedDrive);

    return getValueText (index, value);
}

juce::String FXUnitView::getCurrentValueText (int index, bool reducedDrive)
{
    return getHostValueText (index, getValue (index), reducedDrive);
}

int FXUnitView::getUnitType()
{
    return unitType;
}

void FXUnitView::setUnit (FXUnit* newUnit)
{
    // Resetting to the pointer already held would delete the unit and leave it dangling; null
    // drops the current unit.
    if (newUnit != unit.get())
        unit.reset (newUnit);
}

bool FXUnitView::isBypassed()
{
    return bypassed;
}

void FXUnitView::setBypassed (bool shouldBeBypassed)
{
    bypassed = shouldBeBypassed;
}

float FXUnitView::getValue (int)
{
    return 0.0f;
}

void FXUnitView::setValue (int, float)
{
}

void FXUnitView::setOwnedUnit (FXUnit* newUnit)
{
    if (newUnit != unit.get())
        unit.reset (newUnit);
}

void FXUnitView::addListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere (listener);
}

void FXUnitView::removeListener (Listener* listener)
{
    listeners.removeAllInstancesOf (listener);
}

template <typename Callback>
void FXUnitView::callListeners (Callback&& callback)
{
    // A callback may add or remove listeners, so the loop walks a copy, last added first. With A,
    // B and C, if C removes A, the check against the live list skips A.
    const auto snapshot = listeners;

    for (int i = snapshot.size(); --i >= 0;)
        if (listeners.contains (snapshot.getUnchecked (i)))
            callback (*snapshot.getUnchecked (i));
}

void FXUnitView::valueChanged (EComponent*, int index, float value)
{
    callListeners ([this, index, value] (Listener& l) { l.unitValueChanged (this, index, value); });
}

float FXUnitView::getDefaultValue (int index)
{
    return unit != nullptr ? unit->getDefaultValue (index) : 0.0f;
}

void FXUnitView::gestureBegan (EComponent*, int index)
{
    callListeners ([this, index] (Listener& l) { l.unitGestureBegan (this, index); });
}

void FXUnitView::gestureEnded (EComponent*, int index)
{
    callListeners ([this, index] (Listener& l) { l.unitGestureEnded (this, index); });
}
