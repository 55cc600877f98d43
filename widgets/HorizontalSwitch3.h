/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "HorizontalSwitch.h"

/**
    A three-position sliding switch, values 0, 0.5 and 1 from left to right.
    Only dragging moves it: below 33 % of the width the value is 0, above
    66 % it is 1, in between 0.5. A click leaves it where it is (a value set
    from outside between the positions snaps to the nearest zone).
*/
class HorizontalSwitch3 : public HorizontalSwitch
{
public:
    HorizontalSwitch3() = default;
    ~HorizontalSwitch3() override = default;

    using EComponent::setValue;

    /** Does nothing when the value equals the stored one. */
    void setValue (float newValue) override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    int getThumbX() const override;

    /** 0 below 0.33, 2 above 0.66, else 1 (0.33 and 0.66 lie in zone 1). */
    static int zoneOf (float position) noexcept;

    /** 0, 0.5 or 1 for the zone of a position. */
    static float snap (float position) noexcept;

    float getDragPosition() const noexcept { return dragPosition; }

protected:
    /** The unsnapped position a drag has reached; the value at each press. */
    float dragPosition = 0.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HorizontalSwitch3)
};
