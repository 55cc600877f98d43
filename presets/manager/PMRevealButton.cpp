/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "PMRevealButton.h"

// Draws the current preset's name across a bar and turns mouse input into delegate calls. The
// constructor makes this object the delegate of both arrows, so an arrow click comes back through
// buttonClicked, while a click on the bar itself goes through mouseDown and mouseUp. After
// construction the shown entry changes only through setCurrentPreset, so a step to another preset
// has to be followed by that call to update the caption. The delegate must not be null.
PMRevealButton::PMRevealButton (Delegate* d, const PresetManagerStyle& s)
    : style (s), delegate (d)
{
    currentPreset.isValid = false;
    currentPreset.name = "Unknown";

    if (style.showArrows)
    {
        previousButton.setImages (style.previousNormalImage, style.previousPressedImage, style.previousDisabledImage,
                                  this, style.arrowSize);
        nextButton.setImages (style.nextNormalImage, style.nextPressedImage, style.nextDisabledImage,
                              this, style.arrowSize);
        addAndMakeVisible (previousButton);
        addAndMakeVisible (nextButton);
    }

    style.font.setHeight (style.fontHeight);
}

void PMRevealButton::setArrowsEnabled (bool previousEnabled, bool nextEnabled)
{
    if (previousButton.enabled != previousEnabled)
    {
        previousButton.enabled = previousEnabled;
        previousButton.repaint();
    }

    if (nextButton.enabled != nextEnabled)
    {
        nextButton.enabled = nextEnabled;
        nextButton.repaint();
    }
}

void PMRevealButton::setCurrentPreset (const PresetEntry& entry)
{
    currentPreset = entry;
    const bool previous = delegate->hasPreviousPreset();
    const bool next = delegate->hasNextPreset();
    setArrowsEnabled (previous, next);
    repaint();
}

void PMRevealButton::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds();

    if (style.captionBackground.isValid())
        g.drawImage (style.captionBackground, bounds.toFloat(), juce::RectanglePlacement::stretchToFit);

    g.setColour (currentPreset.isValid ? style.validColour : style.otherColour);
    g.setFont (style.font);

    // Comes after setColour, which would replace the reduced alpha with the colour's own.
    if (pressed)
        g.setOpacity (0.7f);

    // Centred on the whole bar, but no wider than the room between the arrows:
    // a longer name is shortened there with an ellipsis. JUCE keeps a line
    // whole while it overruns its width by up to a pixel, hence the pixel less.
    const auto room = style.showArrows ? (float) (nextButton.getX() - previousButton.getRight()) - 1.0f
                                       : (float) bounds.getWidth();

    juce::GlyphArrangement text;
    // Laid out at the origin first, then moved into place by justifyGlyphs. In a 200 x 20 bar the
    // arrows take 0 to 20 and 180 to 200, so room is 180 - 20 - 1 = 159; a full line centred on
    // 200 spans 20.5 to 179.5 and clears both.
    text.addCurtailedLineOfText (style.font, currentPreset.name, 0.0f, 0.0f, room, true);
    text.justifyGlyphs (0, text.getNumGlyphs(), 0.0f, 0.0f, (float) bounds.getWidth(), (float) bounds.getHeight(), justification);
    text.draw (g);
}

void PMRevealButton::resized()
{
    const int w = getWidth(), h = getHeight();
    previousButton.setBounds (0, 0, h, h);
    nextButton.setBounds (w - h, 0, h, h);
}

void PMRevealButton::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    repaint();
}

void PMRevealButton::mouseUp (const juce::MouseEvent& e)
{
    if (! pressed)
        return;

    pressed = false;
    const auto p = e.position;

    // The release is sent here even when the mouse was dragged off the bar, hence the test;
    // letting go outside cancels the click.
    if (p.x >= 0.0f && p.y >= 0.0f && p.x < (float) getWidth() && p.y < (float) getHeight())
        delegate->revealPresetPanel();

    repaint();
}

void PMRevealButton::buttonClicked (PMSimpleButton* button)
{
    if (button == &previousButton)
        delegate->loadPreviousPreset();
    else if (button == &nextButton)
        delegate->loadNextPreset();
}
