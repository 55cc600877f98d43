/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    The look of the preset caption bar: its font, the text colours for a valid
    and for any other current preset, an optional background and the images of
    the previous and next arrows. A plain record copied by value (fonts and
    images are shared, reference-counted objects).
*/
struct PresetManagerStyle
{
    PresetManagerStyle() = default;

    PresetManagerStyle (juce::Font captionFont, float captionFontHeight, juce::Image background,
                        juce::Colour colourForValid, juce::Colour colourForOther,
                        juce::Image previousNormal, juce::Image previousPressed, juce::Image previousDisabled,
                        juce::Image nextNormal, juce::Image nextPressed, juce::Image nextDisabled,
                        juce::Point<float> arrowImageSize)
        : font (captionFont),
          fontHeight (captionFontHeight),
          captionBackground (background),
          validColour (colourForValid),
          otherColour (colourForOther),
          previousNormalImage (previousNormal),
          previousPressedImage (previousPressed),
          previousDisabledImage (previousDisabled),
          nextNormalImage (nextNormal),
          nextPressedImage (nextPressed),
          nextDisabledImage (nextDisabled),
          arrowSize (arrowImageSize),
          showArrows (true)
    {
    }

    /** The editor's style: Overpass Mono Light at 16, mint for a valid preset,
        half-transparent white otherwise, the 2x arrow images drawn at 16 x 16. */
    static PresetManagerStyle createEditorStyle();

    juce::Font font;
    float fontHeight = 16.0f;
    juce::Image captionBackground;
    juce::Colour validColour;
    juce::Colour otherColour;
    juce::Image previousNormalImage, previousPressedImage, previousDisabledImage;
    juce::Image nextNormalImage, nextPressedImage, nextDisabledImage;
    juce::Point<float> arrowSize;
    bool showArrows = false;
};
