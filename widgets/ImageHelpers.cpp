/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "ImageHelpers.h"

#include "resources/NamedResources.h"

namespace
{
    // Picks the single-size or double-size copy of an embedded image by scale and draws either one
    // over the same area. loadScaledImage turns a scale into a resource name and tags a
    // double-size result; the drawing functions read that tag to halve the size. ScaledImage keeps
    // one such image and reloads it during painting when the scale crosses 1. The forced value
    // below is shared by the scale functions and overrides their results while above 0.
    float forcedScale = 0.0f;

    const juce::Identifier& doubleSizeProperty()
    {
        static const juce::Identifier id ("tarvexDoubleSize");
        return id;
    }

    float pixelRatioOf (const juce::Image& image)
    {
        return isDoubleSizeImage (image) ? 2.0f : 1.0f;
    }
}

float getDisplayScale()
{
    if (forcedScale > 0.0f)
        return forcedScale;

    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return (float) display->scale;

    return 1.0f;
}

float getDisplayScale (const juce::Component* component)
{
    // Returned before the multiplication below, so a component's transforms don't change the
    // forced value.
    if (forcedScale > 0.0f)
        return forcedScale;

    const float displayScale = getDisplayScale();

    if (component == nullptr)
        return displayScale;

    return displayScale * juce::Component::getApproximateScaleFactorForComponent (component);
}

float getPaintScale (juce::Graphics& g)
{
    if (forcedScale > 0.0f)
        return forcedScale;

    return g.getInternalContext().getPhysicalPixelScaleFactor();
}

void setForcedDisplayScale (float scale)
{
    forcedScale = scale > 0.0f ? scale : 0.0f;
}

// The previous value is saved before the body replaces it, so scopes can nest, provided they end
// in reverse order of creation.
ScopedForcedDisplayScale::ScopedForcedDisplayScale (float scale)
    : previous (forcedScale)
{
    setForcedDisplayScale (scale);
}

ScopedForcedDisplayScale::~ScopedForcedDisplayScale()
{
    setForcedDisplayScale (previous);
}

juce::Image loadScaledImage (const char* name)
{
    return loadScaledImage (name, getDisplayScale());
}

juce::Image loadScaledImage (const char* name, float scale)
{
    if (name == nullptr || *name == 0)
        return {};

    const bool doubleSize = scale > 1.0f;
    const juce::String resourceName = juce::String (name) + (doubleSize ? "2x_png" : "_png");

    int size = 0;
    const void* data = findNamedResource (resourceName.toRawUTF8(), size);

    if (data == nullptr || size <= 0)
        return {};

    auto image = juce::ImageCache::getFromMemory (data, size);

    // The tag sits on the pixel data that copies of the image share, so a copy held in a
    // ScaledImage is still recognised as double-size.
    if (doubleSize && image.isValid())
        if (auto* properties = image.getProperties())
            properties->set (doubleSizeProperty(), true);

    return image;
}

bool isDoubleSizeImage (const juce::Image& image)
{
    if (! image.isValid())
        return false;

    if (auto* properties = image.getProperties())
        return (bool) properties->getWithDefault (doubleSizeProperty(), false);

    return false;
}

void drawImageCentred (juce::Graphics& g, const juce::Image& image, float centreX, float centreY,
                       float opacity, float scale, float angle)
{
    g.setOpacity (opacity);

    if (! image.isValid())
        return;

    // Image pixels per drawn unit: 2 for a double-size image at scale 1, but 1 at scale 2, where
    // the shortcut below draws it pixel for pixel.
    const float ratio = pixelRatioOf (image) / scale;
    const auto width = (float) image.getWidth();
    const auto height = (float) image.getHeight();

    if (ratio == 1.0f && angle == 0.0f)
    {
        // The cast drops the fraction: centre 50 and width 15 give 42.5, drawn at 42. The
        // transform below keeps fractions.
        g.drawImageAt (image, (int) (centreX - width / 2.0f), (int) (centreY - height / 2.0f));
        return;
    }

    // The rotation turns about the centre in image pixels, so it comes before the scaling. An 84
    // px wide double-size image at scale 1 has its centre at 42, scaled to 21, then moved by
    // centreX - 21 onto centreX.
    const auto transform = juce::AffineTransform::rotation (angle, width / 2.0f, height / 2.0f)
                               .scaled (1.0f / ratio)
                               .translated (centreX - width / (2.0f * ratio), centreY - height / (2.0f * ratio));

    g.drawImageTransformed (image, transform);
}

void drawScaledImageAt (juce::Graphics& g, const juce::Image& image, int x, int y, float opacity)
{
    g.setOpacity (opacity);

    if (! image.isValid())
        return;

    if (isDoubleSizeImage (image))
        g.drawImage (image, x, y, image.getWidth() / 2, image.getHeight() / 2,
                     0, 0, image.getWidth(), image.getHeight());
    else
        g.drawImageAt (image, x, y);
}

void drawKnobTicks (juce::Graphics& g, juce::Point<float> centre, float radius, float length)
{
    // Angles run clockwise from the right because y grows downwards: 1.5 pi gives (0, -1), the
    // top, and the others lie 0.75 pi to either side.
    const float angles[] = { 0.75f * juce::MathConstants<float>::pi,
                             1.5f * juce::MathConstants<float>::pi,
                             2.25f * juce::MathConstants<float>::pi };

    for (const float angle : angles)
    {
        const juce::Point<float> direction (std::cos (angle), std::sin (angle));
        g.drawLine (juce::Line<float> (centre + direction * radius, centre + direction * (radius + length)), 0.5f);
    }
}

//==============================================================================
ScaledImage::ScaledImage (const char* imageName)
    : name (imageName)
{
    load();
}

void ScaledImage::setName (const char* newName)
{
    name = newName;
    load();
}

void ScaledImage::load()
{
    load (getDisplayScale());
}

void ScaledImage::load (float scale)
{
    image = name.isEmpty() ? juce::Image() : loadScaledImage (name.toRawUTF8(), scale);
}

bool ScaledImage::ensureScale (juce::Graphics& g)
{
    if (name.isEmpty())
        return false;

    const float scale = getPaintScale (g);

    // A null image counts as not double-size, so validity is tested too; otherwise a missing image
    // would not be loaded at scale 1 or below.
    if ((scale > 1.0f) == isDoubleSizeImage (image) && image.isValid())
        return false;

    load (scale);
    return true;
}
