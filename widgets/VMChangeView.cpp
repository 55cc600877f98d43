/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "VMChangeView.h"

#include "WidgetFonts.h"
#include "resources/SharedFonts.h"

// Draws a text box whose opacity is moved step by step by its owner. show() changes only the
// content and the shown flag only the direction of the fade, so the opacity moves just when
// stepFade() is called. A full fade takes 13 steps: twelve reach 0.96 and the last is cut to 1.
VMChangeView::VMChangeView()
{
    setInterceptsMouseClicks (false, false);
    setAlpha (alpha);
}

void VMChangeView::show (float newValue, const juce::String& newText, const juce::String& newUnitText)
{
    value = newValue;
    text = newText;
    unitText = newUnitText;
    repaint();
}

void VMChangeView::stepFade()
{
    if (shown)
    {
        alpha = juce::jmin (alpha + fadeStep, 1.0f);
    }
    else
    {
        // The exact comparison works because the fade-out below ends at exactly 0.
        if (alpha == 0.0f)
            return;

        alpha = juce::jmax (alpha - fadeStep, 0.0f);

        // Sums of 0.08 in float miss 0 by a rounding error; the fade ends at 0.
        if (alpha < 1.0e-4f)
            alpha = 0.0f;
    }

    setAlpha (alpha);
}

juce::Font VMChangeView::getTextFont() const
{
    if (auto* fonts = SharedFonts::get())
    {
        // Sets the height on the holder's own font, not on a copy, so it stays 12 there until
        // something sets another.
        fonts->first.setHeight (12.0f);
        return fonts->first;
    }

    return WidgetFonts::makeMonoFont (12.0f);
}

void VMChangeView::paint (juce::Graphics& g)
{
    if (text.isEmpty())
        return;

    g.fillAll (juce::Colour::fromFloatRGBA (0.15f, 0.15f, 0.17f, 1.0f));

    g.setColour (juce::Colours::white.withAlpha (0.75f));
    g.drawRect (getLocalBounds().toFloat(), 1.0f);

    g.setFont (getTextFont());
    g.drawText (text, getLocalBounds(), juce::Justification::centred, true);
}
