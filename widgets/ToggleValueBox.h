/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "ValueBox.h"

/**
    An on/off box that toggles when clicked, wherever the press is released;
    it shows onText from 0.5 and offText below. While pressed its text is
    drawn at alpha 0xb2. A disabled box ignores the mouse; a press cut short
    by disabling ends its gesture without toggling.
*/
class ToggleValueBox : public ValueBox
{
public:
    ToggleValueBox() = default;
    ~ToggleValueBox() override = default;

    void setTexts (const juce::String& newOnText, const juce::String& newOffText);

    juce::String getText() const override;
    juce::Colour getColour (int index) const override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    bool isPressed() const noexcept { return pressed; }
    const juce::String& getOnText() const noexcept { return onText; }
    const juce::String& getOffText() const noexcept { return offText; }

protected:
    void pressCutShort() override;

    juce::String onText { "ON" };
    juce::String offText { "OFF" };
    bool pressed = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToggleValueBox)
};
