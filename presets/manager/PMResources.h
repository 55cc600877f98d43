/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    The preset manager's embedded images and fonts. The images are double-size
    PNGs decoded straight from their bytes (JUCE's image cache keeps one copy)
    and drawn at half their pixel size.
*/
namespace PMResources
{
    /** A "pm_..." image by its base name, e.g. "pm_save" for pm_save2x.png; a null image when unknown. */
    juce::Image getImage (const char* baseName);

    /** An image from the named resource table, e.g. "button_preset_left2x_png"; a null image when unknown. */
    juce::Image getNamedImage (const char* resourceName);

    /** Overpass SemiBold (the lists) at JUCE's default height. */
    juce::Font makeListFont();

    /** Overpass Regular (the dialogues) at JUCE's default height. */
    juce::Font makeDialogueFont();

    /** A dialogue button with a text label, drawn at double size in the look of
        the embedded dialogue buttons (for labels that have no image). */
    juce::Image drawDialogueButton (const juce::String& label, juce::Colour base, bool pressed,
                                    int width, int height);
}
