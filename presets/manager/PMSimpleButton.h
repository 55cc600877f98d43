/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    An image button of the preset manager: a normal, a pressed and a disabled
    image drawn stretched into imageSize (centred) or the whole button. A click
    is a press and a release inside the button. While not enabled it shows the
    disabled image and ignores the mouse; enabled is a flag of its own, not the
    component's enablement, and the owner repaints the button after changing it.
*/
class PMSimpleButton : public juce::Component
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void buttonClicked (PMSimpleButton* button) = 0;
    };

    PMSimpleButton() = default;

    /** The images are shared, not copied. An imageSize of 0 x 0 fills the whole button. */
    void setImages (juce::Image normal, juce::Image pressedImg, juce::Image disabled, Delegate* newDelegate,
                    juce::Point<float> newImageSize);

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    juce::Image normalImage, pressedImage, disabledImage;
    juce::Point<float> imageSize;
    Delegate* delegate = nullptr;
    bool enabled = true;
    bool pressed = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PMSimpleButton)
};
