/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    One of the stepper's two triangle buttons: direction 0 steps back (drawn
    pointing up at the top edge), 1 steps forward (pointing down at the
    bottom edge). A release anywhere clicks it; it ignores the mouse while
    disabled.
*/
class StepButton : public juce::Component
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void stepButtonClicked (StepButton* button) = 0;
    };

    enum Direction
    {
        back = 0,
        forward = 1
    };

    StepButton (Listener* listener, int direction);
    ~StepButton() override = default;

    int getDirection() const noexcept { return direction; }
    bool isPressed() const noexcept { return pressed; }

    /** The triangle for the current size. */
    juce::Path getTriangle() const;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    juce::DropShadow shadow { juce::Colour (0x40000000), 2, { 1, 1 } };

private:
    Listener* listener = nullptr;
    int direction = back;
    bool pressed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepButton)
};
