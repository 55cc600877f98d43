/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "WidgetFonts.h"

#include "resources/NamedResources.h"

namespace
{
    // Builds fonts from typefaces embedded as named resources. Each typeface is created on first
    // use and then shared, while every call returns a font of its own at the requested height. A
    // resource that is not found gives a null typeface, which fontFor replaces with JUCE's default
    // font.
    juce::Typeface::Ptr makeTypeface (const char* resourceName)
    {
        int size = 0;

        if (const void* data = findNamedResource (resourceName, size))
            return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);

        return nullptr;
    }

    juce::Font fontFor (juce::Typeface::Ptr typeface, float height)
    {
        if (typeface == nullptr)
            return juce::Font (height);

        return juce::Font (typeface).withHeight (height);
    }
}

juce::Typeface::Ptr WidgetFonts::getMonoTypeface()
{
    // Initialised once, so a null result is kept too and the lookup is not tried again.
    static const juce::Typeface::Ptr typeface = makeTypeface ("overpassmonolight_otf");
    return typeface;
}

juce::Typeface::Ptr WidgetFonts::getCaptionTypeface()
{
    static const juce::Typeface::Ptr typeface = makeTypeface ("OverpassLight_ttf");
    return typeface;
}

juce::Font WidgetFonts::makeMonoFont (float height, float extraKerning)
{
    auto font = fontFor (getMonoTypeface(), height);
    // Changes only this new font, not the shared typeface.
    font.setExtraKerningFactor (extraKerning);
    return font;
}

juce::Font WidgetFonts::makeCaptionFont (float height)
{
    return fontFor (getCaptionTypeface(), height);
}
