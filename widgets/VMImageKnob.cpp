/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "VMImageKnob.h"

#include "ImageHelpers.h"

// Turns mouse movement into a value from 0 to 1 and draws the image at the matching angle. A press
// opens a gesture, drags store and report new values, and the release snaps a stepped knob before
// closing the gesture. During a drag the stored value stays continuous, while the angle comes from
// the snapped one, so a stepped knob turns in jumps. The mouse handlers store the value before
// calling reportValue, which is not passed one.
void VMImageKnob::setValue (float newValue)
{
    if (newValue == value)
        return;

    EComponent::setValue (newValue, true);
}

// paint() fetches the image through this method, so an override changes what is drawn; null draws
// nothing.
const juce::Image* VMImageKnob::getImage() const
{
    return image;
}

float VMImageKnob::getSnappedValue() const
{
    // Also keeps steps == 1 from dividing by zero below.
    if (steps < 2)
        return value;

    const float last = (float) (steps - 1);
    // Truncates rather than rounds: with 3 steps, 0.9 x 2 = 1.8 becomes 1 and gives 0.5, so only a
    // value of 1 reaches the last step.
    return std::trunc (value * last) / last;
}

float VMImageKnob::getAngle() const
{
    return getSnappedValue() * 1.5f * juce::MathConstants<float>::pi - 0.75f * juce::MathConstants<float>::pi;
}

juce::Point<float> VMImageKnob::getCentreInParent() const
{
    // The centre of the whole component, which lies below the image's centre when the component is
    // taller than knobSize.
    return getBounds().toFloat().getCentre();
}

void VMImageKnob::mouseEnter (const juce::MouseEvent&)
{
    if (callback != nullptr)
        callback->mouseEntered (this, parameterIndex);

    repaint();
}

void VMImageKnob::mouseExit (const juce::MouseEvent&)
{
    if (callback != nullptr)
        callback->mouseExited (this, parameterIndex);

    repaint();
}

void VMImageKnob::mouseDown (const juce::MouseEvent& e)
{
    lastMousePosition = e.getPosition();
    beginGesture();

    if (callback != nullptr)
        callback->controlPressed (this, parameterIndex, getCentreInParent());
}

void VMImageKnob::mouseDrag (const juce::MouseEvent& e)
{
    if (isPressCut())
        return;

    const auto position = e.getPosition();
    const double dy = (double) (position.y - lastMousePosition.y);
    const double d = dy * (e.mods.isAltDown() ? 0.045 : 0.45);
    const double travel = (double) juce::jmax (60, getHeight());
    // y grows downwards, hence the minus: 10 px up on a 35 px high knob adds 4.5 / 60 = 0.075.
    const float newValue = (float) juce::jlimit (0.0, 1.0, (double) value - d / travel);

    // Stored before the early return, so movement past either end does not pile up and turning
    // back acts at once.
    lastMousePosition = position;

    if (newValue == value)
        return;

    value = newValue;
    reportValue();
    repaint();
}

void VMImageKnob::mouseUp (const juce::MouseEvent&)
{
    if (isPressCut())
        return;

    if (steps >= 2)
    {
        // The snapped value is reported before controlReleased and endGesture, so it still belongs
        // to the drag's gesture.
        const float snapped = getSnappedValue();

        if (snapped != value)
        {
            value = snapped;
            repaint();
            reportValue();
        }
    }

    if (callback != nullptr)
        callback->controlReleased (this, parameterIndex);

    endGesture();
}

void VMImageKnob::mouseDoubleClick (const juce::MouseEvent&)
{
    if (callback == nullptr || isPressCut())
        return;

    // JUCE calls this after the second click's release: the return to the default is a gesture of its own.
    value = callback->getDefaultValue (parameterIndex);
    beginGesture();
    callback->controlPressed (this, parameterIndex, getCentreInParent());
    reportValue();
    callback->controlReleased (this, parameterIndex);
    endGesture();
    repaint();
}

void VMImageKnob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const double step = (double) wheel.deltaY * (e.mods.isAltDown() ? 0.02 : 0.2);
    const float newValue = (float) juce::jlimit (0.0, 1.0, (double) value + step);

    if (newValue == value)
        return;

    value = newValue;
    reportValue();
    repaint();
}

void VMImageKnob::paint (juce::Graphics& g)
{
    if (const auto* toDraw = getImage())
        drawImageCentred (g, *toDraw, (float) getWidth() / 2.0f, (float) knobSize / 2.0f, 1.0f, 1.0f, getAngle());
}
