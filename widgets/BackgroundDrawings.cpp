/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "BackgroundDrawings.h"

// Paints a connector line, then ticks and a shadow for each knob registered through addKnob(),
// reading the knob's position and size at paint time. As the result is kept in an image, a later
// change to the line, the colours or a knob's position needs a repaint to show. Mouse clicks pass
// through to what lies behind.
BackgroundDrawings::BackgroundDrawings()
{
    setBufferedToImage (true);
    setInterceptsMouseClicks (false, false);
}

void BackgroundDrawings::addKnob (VMImageKnob* knob)
{
    knobs.push_back (knob);
}

void BackgroundDrawings::reloadImages()
{
    shadowImage.load (getDisplayScale (this));
    repaint();
}

void BackgroundDrawings::paint (juce::Graphics& g)
{
    shadowImage.ensureScale (g);

    if (line.getLength() > 0.0f)
    {
        g.setColour (lineColour);
        g.drawLine (line, 1.0f);
    }

    for (auto* knob : knobs)
    {
        if (knob == nullptr)
            continue;

        // Positions in this layer's coordinates (the common parent's when both sit at its origin).
        const auto topLeft = getParentComponent() == knob->getParentComponent()
                                 ? knob->getPosition() - getPosition()
                                 : getLocalPoint (knob, juce::Point<int>());
        const auto x = (float) topLeft.x;
        const auto y = (float) topLeft.y;
        const auto size = (float) knob->knobSize;

        g.setColour (tickColour);
        // A 42 px knob at (60, 90) gets its ticks around (81, 111) at radius 24.
        drawKnobTicks (g, { x + (float) knob->getWidth() / 2.0f, y + size / 2.0f }, size / 2.0f + 3.0f, 4.0f);
        drawScaledImageAt (g, shadowImage.get(), topLeft.x - 18, topLeft.y, 1.0f);
        g.setOpacity (1.0f);
    }
}
