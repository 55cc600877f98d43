/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "ValueBox.h"

// Paints the box in layers: fill, outline, top shadow, then text. paint() takes its colours and
// text through the virtual getters, so a derived box can change them without painting itself. An
// index outside 0 to 2 is clamped, so 7 gives the text colour.
juce::Colour ValueBox::getColour (int index) const
{
    return colours[(size_t) juce::jlimit (0, 2, index)];
}

juce::String ValueBox::getText() const
{
    return text;
}

void ValueBox::setText (const juce::String& newText)
{
    text = newText;
    repaint();
}

void ValueBox::paintBox (juce::Graphics& g, juce::Colour fill, juce::Colour outline)
{
    g.fillAll (fill);

    if (outlineThickness > 0.0f)
    {
        g.setColour (outline);
        g.drawRect (getLocalBounds().toFloat(), outlineThickness);
    }

    // Only a 1 px strip casts the shadow, which keeps it to the top edge.
    juce::Path topEdge;
    topEdge.addRectangle (0.0f, 0.0f, (float) getWidth(), 1.0f);
    shadow.drawForPath (g, topEdge);
}

void ValueBox::paint (juce::Graphics& g)
{
    paintBox (g, getColour (fillColourIndex), getColour (outlineColourIndex));

    g.setFont (font);
    g.setColour (getColour (textColourIndex));
    g.drawText (getText(), juce::Rectangle<int> (0, 1, getWidth(), getHeight()), juce::Justification::centred, true);
}
