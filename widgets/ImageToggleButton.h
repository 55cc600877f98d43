/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

/**
    A button of two images: images[0] while toggleState is false, images[1]
    while it is true, stretched to the button (drawn at opacity 0.7 while
    pressed). A release anywhere flips the state and calls onClick, enabled
    or not.
*/
class ImageToggleButton : public juce::Component
{
public:
    ImageToggleButton() = default;
    ~ImageToggleButton() override = default;

    /** images[1] = onImage, images[0] = offImage. */
    void setImages (const juce::Image& onImage, const juce::Image& offImage);

    /** The image drawn for the current state. */
    const juce::Image& getCurrentImage() const noexcept { return images[toggleState ? 1 : 0]; }
    bool isPressed() const noexcept { return pressed; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    bool toggleState = false;
    std::array<juce::Image, 2> images;
    std::function<void()> onClick;

private:
    bool pressed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageToggleButton)
};
