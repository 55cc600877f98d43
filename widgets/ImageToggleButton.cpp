/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "ImageToggleButton.h"

void ImageToggleButton::setImages (const juce::Image& onImage, const juce::Image& offImage)
{
    images[1] = onImage;
    images[0] = offImage;
    repaint();
}

void ImageToggleButton::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    repaint();
}

void ImageToggleButton::mouseUp (const juce::MouseEvent&)
{
    pressed = false;
    toggleState = ! toggleState;
    repaint();

    // Last: the owner may rebuild (and delete) this button from onClick.
    if (onClick != nullptr)
        onClick();
}

void ImageToggleButton::paint (juce::Graphics& g)
{
    const auto& image = getCurrentImage();

    if (! image.isValid())
        return;

    g.setOpacity (pressed ? 0.7f : 1.0f);
    g.drawImage (image, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}
