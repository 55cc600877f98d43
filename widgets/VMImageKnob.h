/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "EComponent.h"

/**
    A rotary knob drawn as one image turned about its centre, from -135
    degrees at 0 to +135 degrees at 1. Dragging upwards raises the value
    (0.45 of the pixels moved per max (60, height), a tenth of that with Alt),
    the wheel moves it by deltaY x 0.2 (0.02 with Alt). With steps >= 2 it
    snaps to steps positions when released. A drag or wheel step that leaves
    the value as it was reports nothing.

    The image's centre lies at (width / 2, knobSize / 2), so the component may
    be taller than the knob. Mouse handling does not depend on being enabled.
*/
class VMImageKnob : public EComponent
{
public:
    VMImageKnob() = default;
    ~VMImageKnob() override = default;

    using EComponent::setValue;

    /** Does nothing when the value equals the stored one. */
    void setValue (float newValue) override;

    /** The image to draw. */
    virtual const juce::Image* getImage() const;

    /** The angle drawn for the current value, in radians (clockwise on screen). */
    float getAngle() const;

    /** The value snapped to the knob's steps (the value itself for a continuous knob). */
    float getSnappedValue() const;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

    /** Not owned; the owner keeps it and may replace its content. */
    const juce::Image* image = nullptr;

    /** Diameter in pixels. */
    int knobSize = 35;

    /** 0 or 1: continuous; n >= 2: snaps to 0, 1/(n - 1), ..., 1. */
    int steps = 0;

protected:
    juce::Point<float> getCentreInParent() const;

    juce::Point<int> lastMousePosition;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VMImageKnob)
};
