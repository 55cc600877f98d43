/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "PMSimpleButton.h"

// Paints one of three images and reports clicks to a delegate. mouseDown sets pressed; mouseUp
// clears it and calls buttonClicked if the release falls inside, while paint picks the image from
// the enabled and pressed flags.
void PMSimpleButton::setImages (juce::Image normal, juce::Image pressedImg, juce::Image disabled, Delegate* newDelegate,
                                juce::Point<float> newImageSize)
{
    normalImage = normal;
    pressedImage = pressedImg;
    disabledImage = disabled;
    delegate = newDelegate;
    imageSize = newImageSize;
}

void PMSimpleButton::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    juce::Rectangle<float> target (0.0f, 0.0f, w, h);

    // A 10 x 10 image size in a 40 x 20 button gives a target at x 15, y 5. If either side is 0,
    // the whole button is filled.
    if (imageSize.x > 0.0f && imageSize.y > 0.0f)
        target = { w / 2.0f - imageSize.x / 2.0f, h / 2.0f - imageSize.y / 2.0f, imageSize.x, imageSize.y };

    // Disabled wins over pressed.
    const auto& image = ! enabled ? disabledImage : (pressed ? pressedImage : normalImage);

    if (image.isNull())
        return;

    g.drawImageTransformed (image, juce::RectanglePlacement (juce::RectanglePlacement::stretchToFit)
                                       .getTransformToFit (image.getBounds().toFloat(), target));
}

void PMSimpleButton::mouseDown (const juce::MouseEvent&)
{
    if (! enabled)
        return;

    pressed = true;
    repaint();
}

void PMSimpleButton::mouseUp (const juce::MouseEvent& e)
{
    if (! enabled || ! pressed)
        return;

    // Cleared before the delegate runs, because the button may no longer exist afterwards.
    pressed = false;
    const auto p = e.position;
    juce::Component::SafePointer<PMSimpleButton> self (this);

    if (p.x >= 0.0f && p.y >= 0.0f && p.x < (float) getWidth() && p.y < (float) getHeight() && delegate != nullptr)
        delegate->buttonClicked (this);

    // The click may have closed or rebuilt what holds this button.
    if (self != nullptr)
        repaint();
}
