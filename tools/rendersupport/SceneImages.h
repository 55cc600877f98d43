/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    Drawing a scene into an image and keeping it as a PNG: what the
    screenshot tools and the reference-image tests share.
*/

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace RenderScenes
{
    /** A named part of a scene, in the scene's own (scale 1) coordinates. */
    struct Region
    {
        juce::String name;
        juce::Rectangle<int> area;
    };

    /** Every visible component below root that shows within area, named by its class and
        place, in coordinates relative to area's top left: the parts a comparison judges one by one. */
    std::vector<Region> componentRegions (juce::Component& root, juce::Rectangle<int> area);

    /** A preset name longer than the caption bar and a list row have room for. */
    inline constexpr const char* longPresetName = "My favourite long delay preset name for the chorus part";

    /** An area of a component drawn at a scale (JUCE's software renderer). */
    juce::Image snapshot (juce::Component& c, juce::Rectangle<int> area, float scale);

    /** The image as an opaque RGB image (transparent parts on black), the form the PNGs keep. */
    juce::Image flattened (const juce::Image& image);

    /** Writes the flattened image to file as a PNG, replacing it; false when it cannot. */
    bool writePng (const juce::Image& image, const juce::File& file);
}
