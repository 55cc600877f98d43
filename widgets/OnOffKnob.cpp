/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "OnOffKnob.h"

// Keeps one image for each enablement state and offers the fitting one through getImage. paint
// first brings that image to the paint's scale and then leaves the drawing to the base knob.
OnOffKnob::OnOffKnob (int size, const char* onName, const char* offName)
    : onImage (onName),
      offImage (offName),
      onImageName (onName),
      offImageName (offName)
{
    knobSize = size;
}

std::unique_ptr<OnOffKnob> OnOffKnob::createSmall()
{
    return std::make_unique<OnOffKnob> (smallKnobSize, smallOnName, smallOffName);
}

std::unique_ptr<OnOffKnob> OnOffKnob::createBig()
{
    return std::make_unique<OnOffKnob> (bigKnobSize, bigOnName, bigOffName);
}

void OnOffKnob::reloadImages()
{
    const float scale = getDisplayScale (this);
    onImage.load (scale);
    offImage.load (scale);
    repaint();
}

const juce::Image* OnOffKnob::getImage() const
{
    // The pointer refers to a member, so it must not outlive the knob.
    return isEnabled() ? &onImage.get() : &offImage.get();
}

void OnOffKnob::paint (juce::Graphics& g)
{
    (isEnabled() ? onImage : offImage).ensureScale (g);
    VMImageKnob::paint (g);
}

void OnOffKnob::enablementChanged()
{
    VMImageKnob::enablementChanged();
    // The choice of image depends on enablement, so a change needs a new paint.
    repaint();
}
