/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

/**
    One image being drawn: an ARGB image of (logical size x scale) pixels and
    a juce::Graphics context that takes logical coordinates, so the same
    drawing code makes the 1x, 2x and 3x files. Soft effects (drop shadows,
    inner shadows, glows) are blurred at pixel resolution with a radius given
    in logical pixels, so they look the same at every scale.
*/
class Canvas
{
public:
    Canvas (int logicalWidth, int logicalHeight, float scale);

    juce::Graphics& g() { return *graphics; }
    const juce::Image& getImage() const { return image; }
    float getScale() const { return scale; }
    float getWidth() const { return (float) logicalWidth; }
    float getHeight() const { return (float) logicalHeight; }
    juce::Rectangle<float> getBounds() const { return { getWidth(), getHeight() }; }

    /** Linear red, green and blue in 0..255, kept in floating point until written. */
    using SmoothColour = std::array<float, 3>;

    /** Paints every pixel opaque from a colour function of logical coordinates,
        quantised with an ordered dither, so that slow dark gradients show no bands. */
    void paintSmooth (const std::function<SmoothColour (float x, float y)>& colourAt);

    /** Fills a blurred copy of the path, moved by offset, in colour (under whatever is drawn next). */
    void dropShadow (const juce::Path& path, juce::Colour colour, float blurRadius, juce::Point<float> offset = {});

    /** Darkens the inside of the path along its edges, as light falling past a rim moved by offset. */
    void innerShadow (const juce::Path& path, juce::Colour colour, float blurRadius, juce::Point<float> offset);

private:
    /** A coverage mask of the path at pixel resolution, blurred; outside set means the
        mask covers everything except the path. */
    juce::Image renderBlurredMask (const juce::Path& path, juce::Point<float> offset, float blurRadius, bool outside) const;
    void fillMask (const juce::Image& mask, juce::Colour colour);

    int logicalWidth, logicalHeight;
    float scale;
    juce::Image image;
    std::unique_ptr<juce::Graphics> graphics;
};

/** Three passes of a box blur approximating a Gaussian of the given radius (in pixels, about 2 sigma). */
void blurSingleChannel (std::vector<float>& values, int width, int height, float radiusPixels);

/** Text as a filled outline, so it takes gradients and sits exactly where it is placed. */
juce::Path textPath (const juce::Font& font, const juce::String& text, float tracking = 0.0f);
