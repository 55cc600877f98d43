/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "Artwork.h"

namespace
{
    juce::Typeface::Ptr loadTypeface (const juce::File& file)
    {
        // The typeface keeps its own copy of the font data.
        juce::MemoryBlock data;
        if (! file.loadFileAsData (data) || data.getSize() == 0)
            return nullptr;

        return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    }
}

bool ArtFonts::load (const juce::File& folder)
{
    light = loadTypeface (folder.getChildFile ("Overpass-Light.ttf"));
    monoLight = loadTypeface (folder.getChildFile ("overpass-mono-light.otf"));
    regular = loadTypeface (folder.getChildFile ("Overpass-Regular.ttf"));
    semiBold = loadTypeface (folder.getChildFile ("Overpass-SemiBold.ttf"));
    return light != nullptr && monoLight != nullptr && regular != nullptr && semiBold != nullptr;
}

juce::Image Artwork::render (int scale) const
{
    Canvas canvas (width, height, (float) scale);
    draw (canvas);
    return canvas.getImage();
}
