/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "VMImage.h"

VMImage::VMImage (const char* name)
{
    setImage (name);
}

void VMImage::setImage (const char* name)
{
    image.setName (name);
}

void VMImage::reloadImages()
{
    image.load (getDisplayScale (this));
    repaint();
}

void VMImage::paint (juce::Graphics& g)
{
    image.ensureScale (g);

    if (image.get().isValid())
        g.drawImage (image.get(), getLocalBounds().toFloat(), placement);
}
