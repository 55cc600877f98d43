/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "EComponent.h"

/**
    The base of the sliding switches: press and release bookkeeping and the
    colours. Hover and gesture reports need an owner and a parameter index.
    Mouse handling does not depend on being enabled; disabled switches are
    drawn dimmed.
*/
class VMSwitch : public EComponent
{
public:
    VMSwitch() = default;
    ~VMSwitch() override = default;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    bool isPressed() const noexcept { return pressed; }
    bool wasDragged() const noexcept { return dragged; }

    juce::Colour onColour { 0xff91c658 };
    juce::Colour offColour { 0xffcb6104 };
    juce::Colour thumbColour { 0xff838383 };

protected:
    bool reportsToOwner() const noexcept { return callback != nullptr && parameterIndex != -1; }

    /** The release point lies inside the switch. */
    bool isInside (juce::Point<int> position) const noexcept;

    /** Ends the press: pressed and dragged cleared, the gesture ended. */
    void finishPress();

    void pressCutShort() override;

    juce::Point<int> lastMousePosition;
    bool pressed = false;
    bool dragged = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VMSwitch)
};
