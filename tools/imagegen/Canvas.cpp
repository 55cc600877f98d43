/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "Canvas.h"

#include <algorithm>
#include <cmath>

// Draws one image by two routes over the same pixels: a scaled Graphics context for shapes, and
// direct pixel work for dithered gradients and shadows. A shadow starts as a path drawn into a
// padded single-channel mask, is blurred by blurSingleChannel, cropped to the image size and then
// tinted on by fillMask. The order of calls is the stacking order: paintSmooth overwrites every
// pixel and so belongs first, and a drop shadow goes before the shape that casts it.
Canvas::Canvas (int w, int h, float s)
    : logicalWidth (w),
      logicalHeight (h),
      scale (s),
      image (juce::Image::ARGB, juce::roundToInt ((float) w * s), juce::roundToInt ((float) h * s), true, juce::SoftwareImageType())
{
    // The context draws into image, which is declared before graphics and therefore outlives it on
    // destruction.
    graphics = std::make_unique<juce::Graphics> (image);
    graphics->addTransform (juce::AffineTransform::scale (scale));
}

void Canvas::paintSmooth (const std::function<SmoothColour (float x, float y)>& colourAt)
{
    // 8 x 8 Bayer matrix: thresholds spread evenly over one level, in a fixed
    // pattern that compresses far better than noise.
    static const int bayer[8][8] = {
        { 0, 32, 8, 40, 2, 34, 10, 42 }, { 48, 16, 56, 24, 50, 18, 58, 26 },
        { 12, 44, 4, 36, 14, 46, 6, 38 }, { 60, 28, 52, 20, 62, 30, 54, 22 },
        { 3, 35, 11, 43, 1, 33, 9, 41 }, { 51, 19, 59, 27, 49, 17, 57, 25 },
        { 15, 47, 7, 39, 13, 45, 5, 37 }, { 63, 31, 55, 23, 61, 29, 53, 21 }
    };

    juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            // Samples at the pixel's centre: at scale 2, pixel 3 asks for logical 1.75.
            const auto colour = colourAt (((float) x + 0.5f) / scale, ((float) y + 0.5f) / scale);
            const float threshold = ((float) bayer[y & 7][x & 7] + 0.5f) / 64.0f;
            // Rounds up where fraction and threshold reach 1. A value of 10.25 becomes 11 at the
            // 16 of 64 cells with entries from 48 up, and 10 elsewhere; whole values stay as they
            // are, since the threshold is below 1.
            auto level = [threshold] (float v) { return (juce::uint8) juce::jlimit (0, 255, (int) std::floor (v + threshold)); };
            data.setPixelColour (x, y, juce::Colour (level (colour[0]), level (colour[1]), level (colour[2])));
        }
}

void Canvas::dropShadow (const juce::Path& path, juce::Colour colour, float blurRadius, juce::Point<float> offset)
{
    fillMask (renderBlurredMask (path, offset, blurRadius, false), colour);
}

void Canvas::innerShadow (const juce::Path& path, juce::Colour colour, float blurRadius, juce::Point<float> offset)
{
    // The mask covers what lies outside the moved path, and the blur lets it spill inwards across
    // the rim.
    auto shade = renderBlurredMask (path, offset, blurRadius, true);
    auto inside = renderBlurredMask (path, {}, 0.0f, false);

    // Keep the shade only where the path itself is.
    juce::Image::BitmapData shadeData (shade, juce::Image::BitmapData::readWrite);
    juce::Image::BitmapData insideData (inside, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < shade.getHeight(); ++y)
        for (int x = 0; x < shade.getWidth(); ++x)
        {
            auto* s = shadeData.getPixelPointer (x, y);
            // The product below is divided by 255 with rounding, so full coverage keeps the shade
            // (128 * 255 gives 128) and zero coverage clears it.
            const auto* m = insideData.getPixelPointer (x, y);
            *s = (juce::uint8) ((*s * *m + 127) / 255);
        }

    fillMask (shade, colour);
}

juce::Image Canvas::renderBlurredMask (const juce::Path& path, juce::Point<float> offset, float blurRadius, bool outside) const
{
    const float radiusPixels = blurRadius * scale;
    // Leaves room for the blur to reach past the image edge, so shapes near the border are not
    // blurred against repeated edge values. A radius of 3 at scale 2 is 6 pixels and gives a pad
    // of 16.
    const int pad = (int) std::ceil (radiusPixels * 2.0f) + 4;
    const int w = image.getWidth() + 2 * pad;
    const int h = image.getHeight() + 2 * pad;

    juce::Image padded (juce::Image::SingleChannel, w, h, true, juce::SoftwareImageType());
    {
        juce::Graphics mg (padded);
        // Scale comes first, so the shift is in whole pixels and image pixel x lies at x + pad in
        // the mask.
        mg.addTransform (juce::AffineTransform::scale (scale).translated ((float) pad, (float) pad));
        mg.setColour (juce::Colours::white);
        mg.fillPath (path, juce::AffineTransform::translation (offset));
    }

    std::vector<float> values ((size_t) (w * h));
    {
        juce::Image::BitmapData data (padded, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const float a = *data.getPixelPointer (x, y) / 255.0f;
                // Inverted before the blur, so that the padding around the path counts as covered
                // too.
                values[(size_t) (y * w + x)] = outside ? 1.0f - a : a;
            }
    }

    // Radius 0 keeps the plain antialiased mask, which innerShadow uses for clipping.
    if (radiusPixels > 0.0f)
        blurSingleChannel (values, w, h, radiusPixels);

    juce::Image mask (juce::Image::SingleChannel, image.getWidth(), image.getHeight(), true, juce::SoftwareImageType());
    juce::Image::BitmapData data (mask, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < mask.getHeight(); ++y)
        for (int x = 0; x < mask.getWidth(); ++x)
        {
            const float v = values[(size_t) ((y + pad) * w + x + pad)];
            *data.getPixelPointer (x, y) = (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (v * 255.0f));
        }

    return mask;
}

void Canvas::fillMask (const juce::Image& mask, juce::Colour colour)
{
    // A context of its own without the logical scale, so the mask lands pixel
    // for pixel; the software renderer draws at once, so this interleaves
    // correctly with the main context.
    juce::Graphics direct (image);
    direct.setColour (colour);
    // With the last argument true the mask acts as opacity for the current colour, so the colour's
    // own alpha scales the whole shadow.
    direct.drawImageAt (mask, 0, 0, true);
}

namespace
{
    /** One horizontal or vertical box-blur pass with edge values repeated. */
    void boxBlurLine (const float* in, float* out, int count, int stride, int radius)
    {
        const float norm = 1.0f / (float) (2 * radius + 1);
        auto at = [&] (int i) { return in[std::clamp (i, 0, count - 1) * stride]; };

        // A double, since the sum is carried along the whole line and rounding errors would build
        // up in a float.
        double sum = 0.0;
        for (int i = -radius; i <= radius; ++i)
            sum += at (i);

        for (int i = 0; i < count; ++i)
        {
            out[i * stride] = (float) (sum * norm);
            // Slides the window by one: with radius 1, the step from 0 to 1 adds item 2 and drops
            // item -1. Items are read again after their output is written, so in and out must be
            // different buffers.
            sum += at (i + radius + 1) - at (i - radius);
        }
    }
}

void blurSingleChannel (std::vector<float>& values, int width, int height, float radiusPixels)
{
    // Box widths for three passes that together approximate a Gaussian of
    // sigma = radius / 2 (W. Jarosz, "Fast image convolutions").
    const double sigma = radiusPixels * 0.5;
    const int passes = 3;
    int lower = (int) std::floor (std::sqrt (12.0 * sigma * sigma / passes + 1.0));
    // An odd width has a centre pixel, so the blur does not shift the picture.
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    // Number of passes that use the narrower box. For a radius of 6 pixels sigma is 3, lower is 5
    // and upper 7; -36 / -24 = 1.5 rounds to 2, so the widths are 5, 5 and 7.
    const int lowerCount = (int) std::round ((12.0 * sigma * sigma - passes * lower * lower - 4.0 * passes * lower - 3.0 * passes)
                                             / (-4.0 * lower - 4.0));

    std::vector<float> scratch (values.size());

    for (int pass = 0; pass < passes; ++pass)
    {
        const int radius = ((pass < lowerCount ? lower : upper) - 1) / 2;
        // A box one pixel wide changes nothing. Skipping it is possible because each full pass
        // ends with its result back in values.
        if (radius <= 0)
            continue;

        // Rows go from values to scratch, then columns from scratch back to values, with the row
        // width as stride.
        for (int y = 0; y < height; ++y)
            boxBlurLine (values.data() + y * width, scratch.data() + y * width, width, 1, radius);

        for (int x = 0; x < width; ++x)
            boxBlurLine (scratch.data() + x, values.data() + x, height, width, radius);
    }
}

juce::Path textPath (const juce::Font& font, const juce::String& text, float tracking)
{
    juce::GlyphArrangement glyphs;
    // The text starts at x 0 with its baseline at y 0, so the caller moves the path into place.
    // Tracking is a proportion of the font height.
    glyphs.addLineOfText (font.withExtraKerningFactor (tracking), text, 0.0f, 0.0f);
    juce::Path path;
    glyphs.createPath (path);
    return path;
}
