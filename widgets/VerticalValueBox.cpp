/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "VerticalValueBox.h"

// Stacks the characters of the text down the box, using the same line height to centre the block
// and to step from line to line. The colours are read straight from the array, so overriding
// getColour does not affect this box.
float VerticalValueBox::getLineHeight() const
{
    return font.getHeight() + 1.0f;
}

float VerticalValueBox::getFirstLineTop() const
{
    // With height 100, four characters and a line height of 13 this gives (100 - 52) / 2 = 24;
    // text taller than the box starts above it.
    return ((float) getHeight() - (float) getText().length() * getLineHeight()) / 2.0f;
}

void VerticalValueBox::paint (juce::Graphics& g)
{
    paintBox (g, colours[fillColourIndex], colours[outlineColourIndex]);

    g.setFont (font);
    g.setColour (colours[textColourIndex]);

    const auto toDraw = getText();
    const float lineHeight = getLineHeight();
    float y = getFirstLineTop();

    for (auto character = toDraw.getCharPointer(); ! character.isEmpty(); ++character)
    {
        g.drawText (juce::String::charToString (*character),
                    juce::Rectangle<int> (0, (int) y, getWidth(), (int) lineHeight),
                    juce::Justification::centred, false);
        // y stays a float and is cut to whole pixels only for drawing, so fractions do not add up.
        y += lineHeight;
    }
}
