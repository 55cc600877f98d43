/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    The embedded faces as typefaces, each made once per process on first use:
    the light monospaced face ("overpassmonolight_otf") for values and the
    light proportional face ("OverpassLight_ttf") for captions.
*/
namespace WidgetFonts
{
    juce::Typeface::Ptr getMonoTypeface();
    juce::Typeface::Ptr getCaptionTypeface();

    /** The monospaced face at a height, with extra kerning. */
    juce::Font makeMonoFont (float height, float extraKerning = 0.0f);

    /** The caption face at a height. */
    juce::Font makeCaptionFont (float height);
}
