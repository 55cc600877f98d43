/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "SceneImages.h"

namespace RenderScenes
{
    juce::Image snapshot (juce::Component& c, juce::Rectangle<int> area, float scale)
    {
        return c.createComponentSnapshot (area, true, scale);
    }

    juce::Image flattened (const juce::Image& image)
    {
        if (image.getFormat() == juce::Image::RGB)
            return image;

        juce::Image rgb (juce::Image::RGB, image.getWidth(), image.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g (rgb);
        g.drawImageAt (image, 0, 0);
        return rgb;
    }

    bool writePng (const juce::Image& image, const juce::File& file)
    {
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        return out.openedOk() && png.writeImageToStream (flattened (image), out);
    }
}
