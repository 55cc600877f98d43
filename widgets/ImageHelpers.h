/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The editor's images exist at single and double size. Above a scale of 1
    the double-size image ("name2x_png") is loaded and drawn at half its pixel
    size, so it covers the area of the single-size one ("name_png").

    The scale is the main display's scale (1 without a display) times the
    scale of the transforms above a component (a host's content scale factor
    reaches a plug-in editor as such a transform). Tests force the scale with
    ScopedForcedDisplayScale. Message thread only.
*/

/** The main display's scale, 1 when there is no display; the forced scale while one is set. */
float getDisplayScale();

/** The scale a component is drawn at: the display scale times the scale of
    the component's transforms (and its parents'); the forced scale while one is set. */
float getDisplayScale (const juce::Component* component);

/** The scale a paint call draws at: the forced scale while one is set, else
    the graphics context's physical pixel scale. */
float getPaintScale (juce::Graphics& g);

/** Forces every scale above to the given value (> 0); 0 removes the forcing. For tests and sheet tools. */
void setForcedDisplayScale (float scale);

/** Forces the scale for its lifetime and restores the previous forcing afterwards. */
class ScopedForcedDisplayScale
{
public:
    explicit ScopedForcedDisplayScale (float scale);
    ~ScopedForcedDisplayScale();

private:
    float previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedForcedDisplayScale)
};

/** The embedded image "name2x_png" above the current display scale 1, else
    "name_png", decoded once through juce::ImageCache; a null image when the
    table has no such entry. */
juce::Image loadScaledImage (const char* name);

/** The same at a given scale. */
juce::Image loadScaledImage (const char* name, float scale);

/** True for a double-size image that loadScaledImage loaded. */
bool isDoubleSizeImage (const juce::Image& image);

/** Sets the opacity (it stays set for the rest of the paint) and draws the
    image at single size, centred on (centreX, centreY), rotated by angle
    radians (clockwise on screen) about its centre and scaled by scale. A
    double-size image is drawn at half its pixel size. Null images draw nothing. */
void drawImageCentred (juce::Graphics& g, const juce::Image& image, float centreX, float centreY,
                       float opacity, float scale, float angle);

/** Sets the opacity and draws the image at single size with its top-left corner at (x, y). */
void drawScaledImageAt (juce::Graphics& g, const juce::Image& image, int x, int y, float opacity);

/** Three radial strokes 0.5 px thick, in the current colour, from radius to
    radius + length: the minimum (lower left), middle (top) and maximum
    (lower right) of a knob turning from -0.75 pi to +0.75 pi. */
void drawKnobTicks (juce::Graphics& g, juce::Point<float> centre, float radius, float length);

/**
    An embedded image by name that follows the scale it is drawn at: load()
    takes the variant for a scale, ensureScale() swaps it when a paint call
    draws at the other step (1 or above 1).
*/
class ScaledImage
{
public:
    ScaledImage() = default;
    explicit ScaledImage (const char* name);

    void setName (const char* newName);
    const juce::String& getName() const noexcept { return name; }

    /** Loads the variant for the current display scale. */
    void load();
    void load (float scale);

    /** Reloads when the paint's scale asks for the other variant; true when it did. */
    bool ensureScale (juce::Graphics& g);

    const juce::Image& get() const noexcept { return image; }
    operator const juce::Image&() const noexcept { return image; }

private:
    juce::String name;
    juce::Image image;
};
