/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "EComponent.h"

#include <array>

/**
    A filled, outlined box with a shadow under its top edge and a centred
    text. A plain box has no mouse behaviour.
*/
class ValueBox : public EComponent
{
public:
    enum ColourIndex
    {
        fillColourIndex = 0,
        outlineColourIndex = 1,
        textColourIndex = 2
    };

    ValueBox() = default;
    ~ValueBox() override = default;

    virtual juce::Colour getColour (int index) const;
    virtual juce::String getText() const;

    /** Stores the text and repaints. */
    void setText (const juce::String& newText);

    void paint (juce::Graphics&) override;

    std::array<juce::Colour, 3> colours { juce::Colour (0xff73694f), juce::Colour (0xff31312f), juce::Colour (0xff7dbfbe) };
    float outlineThickness = 1.0f;
    juce::DropShadow shadow { juce::Colour (0xe6000000), 3, { 0, 1 } };
    juce::Font font;

protected:
    /** Fill, outline and the shadow under the top edge, in the given colours. */
    void paintBox (juce::Graphics& g, juce::Colour fill, juce::Colour outline);

    juce::String text;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueBox)
};
