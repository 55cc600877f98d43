/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "StepButton.h"

// Draws a small triangle and reports a completed press to its listener. mouseDown arms the button
// through pressed, mouseUp disarms it and makes the call, and paint shows the state.
StepButton::StepButton (Listener* newListener, int newDirection)
    : listener (newListener),
      direction (newDirection)
{
}

juce::Path StepButton::getTriangle() const
{
    // Centres the 14 px base: a width of 42 gives 14, so it spans 14 to 28 with the tip at 21.
    const float b = (float) (getWidth() - 14) / 2.0f;
    const float h = (float) getHeight();

    juce::Path triangle;

    if (direction == forward)
        triangle.addTriangle (b, h - 14.0f, b + 14.0f, h - 14.0f, b + 7.0f, h);
    else
        triangle.addTriangle (b, 14.0f, b + 14.0f, 14.0f, b + 7.0f, 0.0f);

    return triangle;
}

void StepButton::mouseDown (const juce::MouseEvent&)
{
    if (! isEnabled())
        return;

    pressed = true;
    repaint();
}

void StepButton::mouseUp (const juce::MouseEvent&)
{
    const bool wasPressed = pressed;
    pressed = false;
    repaint();

    // A press made while disabled was not armed, and disabling the button before the release
    // cancels the click.
    if (wasPressed && isEnabled() && listener != nullptr)
        listener->stepButtonClicked (this);
}

void StepButton::paint (juce::Graphics& g)
{
    const bool dimmed = ! isEnabled();

    // The layer fades the shadow and the triangle as one picture.
    if (dimmed)
        g.beginTransparencyLayer (0.4f);

    const auto triangle = getTriangle();
    shadow.drawForPath (g, triangle);

    g.setColour (pressed ? juce::Colour (0xb231312f) : juce::Colour (0xff31312f));
    g.fillPath (triangle);

    if (dimmed)
        g.endTransparencyLayer();
}
