/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "VMSwitch.h"

/**
    A two-position sliding switch, values 0 and 1; 1 sits at the left end.
    A click released inside toggles it; dragging over half its width moves
    it (dragging left raises the value). A release outside changes nothing
    and reports no value, but ends the gesture.
*/
class HorizontalSwitch : public VMSwitch
{
public:
    HorizontalSwitch() = default;
    ~HorizontalSwitch() override = default;

    using EComponent::setValue;

    /** Does nothing when the value equals the stored one. */
    void setValue (float newValue) override;

    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** The thumb's diameter for the current height. */
    int getThumbDiameter() const;

    /** The thumb's left edge for the current value. */
    virtual int getThumbX() const;

    /** The margin of the inner track; drawing uses 1 px. */
    float inset = 1.0f;

protected:
    /** Track, inner track, thumb with its shadow and the indicator. */
    void paintSwitch (juce::Graphics& g, int thumbX, juce::Colour indicator);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HorizontalSwitch)
};
