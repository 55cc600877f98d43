/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A component filled with one colour (the rack view's drop highlight). */
class VMFillComponent : public juce::Component
{
public:
    VMFillComponent() { setInterceptsMouseClicks (false, false); }

    void setFillColour (juce::Colour newColour)
    {
        colour = newColour;
        repaint();
    }

    juce::Colour getFillColour() const noexcept { return colour; }

    void paint (juce::Graphics& g) override { g.fillAll (colour); }

private:
    juce::Colour colour { 0xffffffff };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VMFillComponent)
};
