/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "PMResources.h"
#include "PresetManagerStyle.h"

#include "../../resources/NamedResources.h"

namespace
{
    // Falls back to JUCE's default font when the resource is not found or no typeface can be made
    // from it, so callers always get a usable font. No height is chosen here; callers set their
    // own.
    juce::Font makeEmbeddedFont (const char* resourceName)
    {
        int size = 0;

        if (const void* data = findNamedResource (resourceName, size))
            if (auto typeface = juce::Typeface::createSystemTypefaceFor (data, (size_t) size))
                return juce::Font (typeface);

        return {};
    }
}

namespace PMResources
{
    juce::Image getNamedImage (const char* resourceName)
    {
        int size = 0;
        const void* data = findNamedResource (resourceName, size);
        // The image cache lets repeated requests for one resource share a decoded image. An
        // unknown name gives a null image rather than an error.
        return data != nullptr ? juce::ImageCache::getFromMemory (data, size) : juce::Image();
    }

    juce::Image getImage (const char* baseName)
    {
        // "pm_save" becomes "pm_save2x_png". The temporary string lives until the call returns,
        // which is as long as the raw pointer is needed.
        return getNamedImage ((juce::String (baseName) + "2x_png").toRawUTF8());
    }

    juce::Font makeListFont() { return makeEmbeddedFont ("OverpassSemiBold_ttf"); }
    juce::Font makeDialogueFont() { return makeEmbeddedFont ("OverpassRegular_ttf"); }

    juce::Image drawDialogueButton (const juce::String& label, juce::Colour base, bool pressed, int width, int height)
    {
        // The image starts out cleared, so the corners outside the rounded face stay transparent.
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);

        const float scale = 2.0f; // drawn at double size, shown at half
        // At 96 by 48 the face is inset by 1 px to 94 by 46. The 1.4 px outline reaches 0.7 px
        // beyond the face's edge, so the inset keeps it from being cut off.
        const auto face = image.getBounds().toFloat().reduced (0.5f * scale);
        const float corner = 4.0f * scale;

        // Lighter at the top looks raised; darker at the top looks pushed in.
        if (pressed)
            g.setGradientFill (juce::ColourGradient::vertical (base.darker (0.45f), face.getY(), base.darker (0.25f), face.getBottom()));
        else
            g.setGradientFill (juce::ColourGradient::vertical (base.brighter (0.14f), face.getY(), base.darker (0.14f), face.getBottom()));

        g.fillRoundedRectangle (face, corner);
        g.setColour (base.darker (0.8f).withAlpha (0.9f));
        g.drawRoundedRectangle (face, corner, 0.7f * scale);

        g.setColour (juce::Colours::white);
        g.setFont (makeListFont().withHeight (12.0f * scale));
        // A pressed label moves down 1 px in the image, half a pixel as shown.
        g.drawText (label, face.translated (0.0f, pressed ? 0.5f * scale : 0.0f), juce::Justification::centred, false);
        return image;
    }
}

PresetManagerStyle PresetManagerStyle::createEditorStyle()
{
    // These names already carry their full suffix, so they go to getNamedImage() and not
    // getImage(), which would append it again. Each arrow passes its plain image twice, followed
    // by its disabled one.
    return PresetManagerStyle (makeEmbeddedFont ("overpassmonolight_otf"), 16.0f, juce::Image(),
                               juce::Colour (0xff9bd9c3), juce::Colour::fromFloatRGBA (1.0f, 1.0f, 1.0f, 0.5f),
                               PMResources::getNamedImage ("button_preset_left2x_png"),
                               PMResources::getNamedImage ("button_preset_left2x_png"),
                               PMResources::getNamedImage ("button_preset_left_disabled2x_png"),
                               PMResources::getNamedImage ("button_preset_right2x_png"),
                               PMResources::getNamedImage ("button_preset_right2x_png"),
                               PMResources::getNamedImage ("button_preset_right_disabled2x_png"),
                               { 16.0f, 16.0f });
}
