/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "ImageHelpers.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Shows one embedded image, drawn into the whole component with placement,
    so a double-size image fills the area of the single-size one. The image
    follows the scale it is drawn at.
*/
class VMImage : public juce::Component
{
public:
    VMImage() = default;
    explicit VMImage (const char* name);
    ~VMImage() override = default;

    /** Replaces the image with loadScaledImage (name); does not repaint. */
    void setImage (const char* name);

    /** Reloads the image at the current scale and repaints. */
    void reloadImages();

    const juce::Image& getImage() const noexcept { return image.get(); }

    void paint (juce::Graphics&) override;

    juce::RectanglePlacement placement { juce::RectanglePlacement::stretchToFit };

private:
    ScaledImage image;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VMImage)
};
