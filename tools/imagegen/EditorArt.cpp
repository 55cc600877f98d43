/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "Artwork.h"
#include "DrawingHelpers.h"
#include "Palette.h"

#include <cmath>

using juce::Colour;
using juce::ColourGradient;
namespace Colours = juce::Colours;
using juce::Path;
using juce::Point;
using juce::Rectangle;

namespace
{
    //==============================================================================
    // Editor surface

    constexpr float consoleSeam = 978.0f; // left edge of the right-hand control column, in the full view

    // Widens the 8-bit channels to floats on the same 0 to 255 scale, so that mix can land between
    // two steps and leave the rounding for later. Alpha is dropped, so a translucent colour would
    // count as opaque.
    Canvas::SmoothColour smooth (Colour c)
    {
        return { (float) c.getRed(), (float) c.getGreen(), (float) c.getBlue() };
    }

    // Interpolates linearly per channel: t = 0 gives a, t = 1 gives b, and 100 to 200 at t = 0.25
    // gives 125. t is not clamped here, so callers keep it within 0 to 1.
    Canvas::SmoothColour mix (const Canvas::SmoothColour& a, const Canvas::SmoothColour& b, float t)
    {
        return { a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t };
    }

    /** 1 at the centre falling linearly to 0 at the radius, as a radial gradient does. */
    float radialFalloff (float x, float y, Point<float> centre, float radius)
    {
        // Halfway to the radius this gives 0.5. Beyond the radius the difference turns negative,
        // and the clamp keeps a light from darkening distant pixels. The radius must not be zero.
        return juce::jmax (0.0f, 1.0f - centre.getDistanceFrom ({ x, y }) / radius);
    }

    // Builds each pixel in layers: a vertical base gradient, a light, the console's shadow in the
    // rack area, and the vignette. The fixed positions assume the full view's 1224 x 720 canvas,
    // because consoleSeam is an absolute x.
    void drawBackground (Canvas& c)
    {
        auto& g = c.g();
        const float w = c.getWidth(), h = c.getHeight();
        // Converted once outside the lambda, which copies them and then runs for each pixel.
        const auto white = smooth (Colours::white), black = smooth (Colours::black);

        // The slow gradients of the surface, computed per pixel and dithered.
        c.paintSmooth ([=] (float x, float y)
        {
            Canvas::SmoothColour colour;

            // A hard split at the seam, without blending, keeps the console's edge crisp. Both
            // branches must assign colour, since the vignette below reads it.
            if (x < consoleSeam)
            {
                // The rack area, with a broad faint light from above.
                colour = mix (smooth (Palette::surfaceTop), smooth (Palette::surfaceBottom), y / h);
                // The light adds at most 5 % white, at its centre. 410 px away, half the radius,
                // that has dropped to 2.5 %.
                colour = mix (colour, white, 0.05f * radialFalloff (x, y, { 470.0f, 40.0f }, 820.0f));

                // The console's soft shadow (a blurred edge 3 px left of the seam, sigma 9 px).
                const float shadow = 0.5f * std::erfc ((consoleSeam - 3.0f - x) / (9.0f * juce::MathConstants<float>::sqrt2));
                // At x = 975 erfc (0) is 1, so shadow is 0.5 and the pixel goes 20 % towards
                // black. At the seam itself it is about 25 %, and 18 px further left of 975 it is
                // below 1 %.
                colour = mix (colour, black, 0.4f * shadow);
            }
            else
            {
                // The control column: a raised console.
                colour = mix (smooth (Palette::consoleTop), smooth (Palette::consoleBottom), y / h);
                // The light sits on the top edge near the middle of the column, which runs from
                // 978 to 1224 in the full view.
                colour = mix (colour, white, 0.035f * radialFalloff (x, y, { consoleSeam + 120.0f, 0.0f }, 420.0f));
            }

            // Vignette towards the corners.
            const Point<float> centre (w * 0.5f, h * 0.5f);
            // Measured to a point 60 px above the top left corner, so the reach goes slightly
            // beyond the corners. At 1224 x 720 it is about 742 px, while a corner is about 710 px
            // from the centre.
            const float reach = centre.getDistanceFrom ({ 0.0f, -60.0f });
            // The darkening grows linearly from nothing at the centre to roughly 29 % in the
            // corners (0.3 * 710 / 742). The cap of 1 matters only for points further out than the
            // reach.
            return mix (colour, black, 0.3f * juce::jmin (1.0f, centre.getDistanceFrom ({ x, y }) / reach));
        });

        // A dark line on the seam with a light one right beside it reads as a cut edge. Both come
        // after paintSmooth, so the vignette does not tint them.
        g.setColour (Colours::black.withAlpha (0.6f));
        g.fillRect (consoleSeam, 0.0f, 1.0f, h);
        g.setColour (Colours::white.withAlpha (0.07f));
        g.fillRect (consoleSeam + 1.0f, 0.0f, 1.0f, h);
    }

    // Uses just translucent white and black, so the plate lightens whatever it is laid over
    // instead of bringing its own surface colour.
    void drawSectionOverlay (Canvas& c)
    {
        auto& g = c.g();
        // A stroke is centred on its path. Insetting by half a pixel puts the 1 px outline exactly
        // on the outermost pixel row, where otherwise half of it would fall outside the image.
        const auto plate = c.getBounds().reduced (0.5f);
        const auto shape = roundedRectangle (plate, 6.0f);

        g.setGradientFill (ColourGradient::vertical (Colours::white.withAlpha (0.085f), 0.0f,
                                                     Colours::white.withAlpha (0.06f), c.getHeight()));
        g.fillPath (shape);
        g.setColour (Colours::black.withAlpha (0.28f));
        g.strokePath (shape, juce::PathStrokeType (1.0f));
        g.setColour (Colours::white.withAlpha (0.05f));
        // One pixel further in, the corner radius shrinks by one as well, from 6 to 5, which keeps
        // the two outlines concentric.
        g.strokePath (roundedRectangle (plate.reduced (1.0f), 5.0f), juce::PathStrokeType (1.0f));
    }

    //==============================================================================
    // Logos

    void drawProductLogo (Canvas& c, const ArtFonts& fonts)
    {
        auto& g = c.g();

        // Wordmark, centred over the version line below it.
        auto word = textPath (fonts.lightFont (40.0f), "TARVEX", 0.16f);
        // The box runs from y = 6 to 31, and the gradient below uses the same two values as its
        // stops. Move them together, or the letters show only part of the colour range.
        fitPath (word, { 4.0f, 6.0f, c.getWidth() - 8.0f, 25.0f });
        g.setGradientFill (ColourGradient::vertical (Colour (0xfff6f6f2), 6.0f, Colour (0xffc9cac4), 31.0f));
        g.fillPath (word);

        // Under it, an echo trail: one tap and its repeats fading out.
        const auto b = word.getBounds();
        const float y = 38.0f;
        // The bounds are read after fitPath, so the trail starts flush with the word's left edge
        // as drawn, not with the image margin.
        float x = b.getX();
        // The trail scales with the word. For a word 150 px wide the taps are about 51, 28, 15,
        // 8.5 and 4.7 px long. With four gaps of 4 px they end near 124 px, short of the word's
        // end.
        float length = b.getWidth() * 0.34f;
        float alpha = 1.0f;

        for (int i = 0; i < 5; ++i)
        {
            Path tap;
            tap.addRoundedRectangle (x, y, length, 2.0f, 1.0f);
            g.setColour (Palette::mint.withMultipliedAlpha (alpha));
            g.fillPath (tap);
            x += length + 4.0f;
            length *= 0.55f;
            // The opacities run 1, 0.62, 0.38, 0.24 and 0.15, so the last tap is faint but still
            // visible.
            alpha *= 0.62f;
        }
    }

    // The lettering becomes an outline and is fitted to the image less its margins, 58 x 8 px in
    // the 60 x 12 image.
    void drawMakerLogo (Canvas& c, const ArtFonts& fonts)
    {
        auto word = textPath (fonts.semiBoldFont (20.0f), "VELMORNAD", 0.2f);
        fitPath (word, c.getBounds().reduced (1.0f, 2.0f));
        c.g().setColour (Palette::caption.withAlpha (0.55f));
        c.g().fillPath (word);
    }

    //==============================================================================
    // Racks

    constexpr float slotPitch = 231.0f, slotPanelWidth = 225.0f, slotPanelHeight = 215.0f;

    // The registered width of 932 px follows from the bays: 7 + 3 * 231 + 225 + 7. Changing the
    // pitch, the panel width or the number of slots means changing the image size too.
    void drawSockets (Canvas& c)
    {
        auto& g = c.g();
        const auto tray = roundedRectangle (c.getBounds().reduced (0.5f), 6.0f);

        g.setGradientFill (ColourGradient::vertical (Colour (0xff121311), 0.0f, Colour (0xff1b1c1a), c.getHeight()));
        g.fillPath (tray);
        // The inner shadow has to follow the fill, which would otherwise paint over it. The bays
        // below keep the same order.
        c.innerShadow (tray, Colours::black.withAlpha (0.8f), 8.0f, { 0.0f, 3.0f });
        g.setColour (Colours::white.withAlpha (0.06f));
        g.strokePath (roundedRectangle (c.getBounds().reduced (0.5f), 6.0f), juce::PathStrokeType (1.0f));

        for (int i = 0; i < 4; ++i)
        {
            // One bay per slot, under the slot's panel.
            const Rectangle<float> bay (7.0f + slotPitch * (float) i, 7.0f, slotPanelWidth, c.getHeight() - 14.0f);
            const auto bayShape = roundedRectangle (bay, 4.0f);
            g.setColour (Colour (0xff0d0e0c));
            g.fillPath (bayShape);
            c.innerShadow (bayShape, Colours::black.withAlpha (0.9f), 6.0f, { 0.0f, 2.0f });
            g.setColour (Colours::white.withAlpha (0.05f));
            // A light lower lip just under the bay. It starts and stops 4 px in, the corner
            // radius, so it covers only the straight part of the edge.
            g.drawLine (bay.getX() + 4.0f, bay.getBottom() + 0.5f, bay.getRight() - 4.0f, bay.getBottom() + 0.5f, 1.0f);

            // The connector the slot plugs into.
            const Rectangle<float> connector (bay.getCentreX() - 52.0f, bay.getCentreY() - 7.0f, 104.0f, 14.0f);
            const auto connectorShape = roundedRectangle (connector, 3.0f);
            g.setGradientFill (ColourGradient::vertical (Colour (0xff2e2f2c), connector.getY(), Colour (0xff20211f), connector.getBottom()));
            g.fillPath (connectorShape);
            g.setColour (Colours::black.withAlpha (0.7f));
            g.strokePath (connectorShape, juce::PathStrokeType (1.0f));

            for (int pin = 0; pin < 12; ++pin)
            {
                // Contacts are 4 px wide on an 8 px pitch. The last one starts 7 + 8 * 11 = 95 px
                // in and ends at 99, inside the 104 px connector.
                const Rectangle<float> contact (connector.getX() + 7.0f + 8.0f * (float) pin, connector.getCentreY() - 3.0f, 4.0f, 6.0f);
                g.setGradientFill (ColourGradient::vertical (Colour (0xff8c8a80), contact.getY(), Colour (0xff5a5851), contact.getBottom()));
                g.fillRoundedRectangle (contact, 1.0f);
            }

            // Four screws holding the bay.
            for (auto corner : { bay.getTopLeft() + Point<float> (9.0f, 9.0f), bay.getTopRight() + Point<float> (-9.0f, 9.0f),
                                 bay.getBottomLeft() + Point<float> (9.0f, -9.0f), bay.getBottomRight() + Point<float> (-9.0f, -9.0f) })
                drawScrew (c, corner, 3.2f);
        }
    }

    // Expects rack to be 0, 1 or 2, and it decides both the colour and the number of dots. The bar
    // takes whatever height the dots leave over.
    void drawInsertLabel (Canvas& c, int rack)
    {
        auto& g = c.g();
        const auto accent = Palette::rackAccent (rack);
        const auto pill = roundedRectangle (c.getBounds().reduced (0.5f), 5.0f);

        g.setColour (Palette::recess);
        g.fillPath (pill);
        c.innerShadow (pill, Colours::black.withAlpha (0.8f), 4.0f, { 0.0f, 1.5f });
        g.setColour (Colours::white.withAlpha (0.06f));
        g.strokePath (pill, juce::PathStrokeType (1.0f));

        // The rack's position in the signal path as one, two or three dots,
        // then a bar in the rack's colour.
        const float cx = c.getWidth() * 0.5f;
        float y = 8.0f;

        // The bound is inclusive, so rack 0 still gets one dot. After the loop y is one step below
        // the last dot: 14 for rack 0 and 26 for rack 2.
        for (int i = 0; i <= rack; ++i)
        {
            // The glow uses a slightly larger circle than the dot and is painted first, so it
            // shows as a halo around it.
            c.dropShadow (circlePath ({ cx, y }, 2.2f), accent.withAlpha (0.6f), 3.0f);
            g.setColour (accent.brighter (0.15f));
            g.fillPath (circlePath ({ cx, y }, 1.9f));
            y += 6.0f;
        }

        // The height cancels out y, so the bar ends 8 px above the image's bottom for each rack.
        // At 186 px, rack 0 gets a bar from 17 to 178 and rack 2 one from 29 to 178.
        const Rectangle<float> bar (cx - 1.5f, y + 3.0f, 3.0f, c.getHeight() - y - 11.0f);
        c.dropShadow (roundedRectangle (bar, 1.5f), accent.withAlpha (0.45f), 4.0f);
        g.setGradientFill (ColourGradient::vertical (accent.brighter (0.2f), bar.getY(), accent.darker (0.35f), bar.getBottom()));
        g.fillRoundedRectangle (bar, 1.5f);
    }

    // Paints a 225 x 215 panel into the top left of a larger 259 x 259 image and leaves the rest
    // untouched. Placing the image at a slot's origin therefore places the panel there as well.
    void drawSlotBackground (Canvas& c, int rack)
    {
        auto& g = c.g();
        const Rectangle<float> panel (0.0f, 0.0f, slotPanelWidth, slotPanelHeight);
        const auto shape = roundedRectangle (panel, 5.0f);
        const auto accent = Palette::rackAccent (rack);

        g.setGradientFill (ColourGradient::vertical (Palette::panelTop, 0.0f, Palette::panelBottom, panel.getBottom()));
        g.fillPath (shape);

        // Header band with the unit chooser and the bypass switch.
        {
            // The clip set next holds until this block closes. The outline after the block is then
            // stroked without it.
            juce::Graphics::ScopedSaveState state (g);
            // The band and its lines are plain rectangles. Without the clip their square ends
            // would stick out past the panel's rounded top corners.
            g.reduceClipRegion (shape);

            g.setGradientFill (ColourGradient::vertical (Colour (0xffdcd9d1), 0.0f, Colour (0xffd1cec6), 34.0f));
            g.fillRect (0.0f, 0.0f, panel.getWidth(), 34.0f);

            g.setGradientFill (ColourGradient::vertical (accent.brighter (0.1f), 0.0f, accent.darker (0.1f), 3.0f));
            g.fillRect (0.0f, 0.0f, panel.getWidth(), 3.0f);
            g.setColour (Colours::white.withAlpha (0.55f));
            g.fillRect (0.0f, 3.0f, panel.getWidth(), 1.0f);

            // A dark row at 33 and a light row at 34 form an engraved line that closes the 34 px
            // header. The preview measures its control positions from that same 34 px.
            g.setColour (Palette::ink.withAlpha (0.2f));
            g.fillRect (0.0f, 33.0f, panel.getWidth(), 1.0f);
            g.setColour (Colours::white.withAlpha (0.6f));
            g.fillRect (0.0f, 34.0f, panel.getWidth(), 1.0f);

            // A faint light from above over the controls.
            g.setGradientFill (ColourGradient (Colours::white.withAlpha (0.22f), panel.getCentreX(), 40.0f,
                                               Colours::white.withAlpha (0.0f), panel.getCentreX() + 190.0f, 40.0f, true));
            // Starts at 35 so as not to brighten the light row at 34. The glow is centred on the
            // panel and has faded out at 190 px, before it reaches the bottom corners about 208 px
            // away.
            g.fillRect (0.0f, 35.0f, panel.getWidth(), panel.getHeight() - 35.0f);
        }

        g.setColour (Colours::black.withAlpha (0.35f));
        g.strokePath (roundedRectangle (panel.reduced (0.5f), 4.5f), juce::PathStrokeType (1.0f));
    }

    //==============================================================================
    // Knobs

    struct KnobLook
    {
        // Looks are filled by position in braces. Six neighbouring members share the type Colour,
        // so swapping two of them still compiles and just gives a wrong-looking knob.
        Colour skirtCentre, skirtEdge, capCentre, capEdge, pointer, grooves;
        // The cap's radius as a fraction of the skirt's, so it should stay below 1 to leave a ring
        // for the grooves.
        float capRatio;
        int grooveCount;
    };

    /** A knob seen from above: a ridged skirt, a slightly domed cap and a pointer
        at 12 o'clock. All shading is concentric, so the knob looks the same lit at
        every angle the editor turns it to. */
    void drawKnob (Canvas& c, const KnobLook& look)
    {
        auto& g = c.g();
        const Point<float> centre (c.getWidth() * 0.5f, c.getHeight() * 0.5f);
        // One pixel is kept free around the knob for its smoothed edge. A 42 px image gives a
        // radius of 20 and a 65 px one 31.5, the same radii the knob shadows are registered with.
        const float radius = c.getWidth() * 0.5f - 1.0f;
        const float capRadius = radius * look.capRatio;

        const auto skirt = circlePath (centre, radius);
        // In a radial gradient the second point only sets the radius. The colour depends on the
        // distance from the centre alone, so turning the image leaves the shading unchanged.
        g.setGradientFill (ColourGradient (look.skirtCentre, centre, look.skirtEdge, centre + Point<float> (radius, 0.0f), true));
        g.fillPath (skirt);

        // Grip ridges around the skirt.
        for (int i = 0; i < look.grooveCount; ++i)
        {
            // The half step keeps the ridges clear of 12 o'clock. With 40 of them, 9 degrees
            // apart, the nearest lie 4.5 degrees to either side of the pointer. A count of zero
            // skips the loop, so nothing is divided by it.
            const float angle = juce::MathConstants<float>::twoPi * ((float) i + 0.5f) / (float) look.grooveCount;
            // Ridges start 35 % of the way from the cap to the rim. For radius 20 and a cap of
            // 14.4 that is from about 16.4 to 19.8.
            const auto inner = centre.getPointOnCircumference (capRadius + (radius - capRadius) * 0.35f, angle);
            const auto outer = centre.getPointOnCircumference (radius - 0.2f, angle);
            g.setColour (look.grooves);
            g.drawLine ({ inner, outer }, juce::jmax (0.6f, radius * 0.045f));
        }

        g.setColour (Colours::black.withAlpha (0.45f));
        // Pulled in by half the stroke width, so the line's outer side ends exactly at the radius.
        g.strokePath (circlePath (centre, radius - 0.35f), juce::PathStrokeType (0.7f));

        // The cap sits on the skirt with a soft contact shadow all round.
        const auto cap = circlePath (centre, capRadius);
        // Painted before the cap and without an offset. A shadow falling to one side would swing
        // around with the knob when the editor turns the image.
        c.dropShadow (cap, Colours::black.withAlpha (0.55f), radius * 0.16f);
        g.setGradientFill (ColourGradient (look.capCentre, centre, look.capEdge, centre + Point<float> (capRadius, 0.0f), true));
        g.fillPath (cap);
        g.setColour (Colours::white.withAlpha (0.16f));
        g.strokePath (circlePath (centre, capRadius - 0.6f), juce::PathStrokeType (0.8f));
        g.setColour (Colours::black.withAlpha (0.35f));
        g.strokePath (circlePath (centre, capRadius + 0.2f), juce::PathStrokeType (0.5f));

        // Pointer from the cap's middle over its edge onto the skirt.
        const float width = juce::jmax (1.8f, radius * 0.1f);
        // y grows downwards, so subtracting moves up. At radius 20 the line runs from y = 15.96 to
        // 2.8 and its round end adds half the width, up to 1.8. The tip thus stays 0.8 px inside
        // the rim at y = 1.
        const juce::Line<float> pointer (centre.x, centre.y - capRadius * 0.35f, centre.x, centre.y - radius + width * 0.9f);
        Path pointerLine, pointerPath;
        pointerLine.startNewSubPath (pointer.getStart());
        pointerLine.lineTo (pointer.getEnd());
        // Turns the stroked line into an outline, so the glow and the fill use exactly the same
        // shape, round ends included.
        juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
            .createStrokedPath (pointerPath, pointerLine);
        c.dropShadow (pointerPath, look.pointer.withAlpha (0.35f), width * 1.4f);
        g.setColour (look.pointer);
        g.fillPath (pointerPath);
    }

    KnobLook darkKnob (float size, bool enabled)
    {
        // Larger knobs get more ridges to keep the spacing similar: 56 at 65 px and 40 at 42 px.
        // The size has no other effect here.
        const int grooves = size > 50.0f ? 56 : 40;

        // The disabled look is a separate set of pale greys with a grey pointer rather than a
        // faded copy, so the knob stays opaque over its shadow.
        if (enabled)
            return { Colour (0xff43443f), Colour (0xff23241f), Colour (0xff4d4e49), Colour (0xff363733),
                     Palette::mint, Colours::black.withAlpha (0.35f), 0.72f, grooves };

        return { Colour (0xffa4a49e), Colour (0xff8a8a84), Colour (0xffaeaea8), Colour (0xff9b9b95),
                 Colour (0xffe2e2dc), Colours::black.withAlpha (0.13f), 0.72f, grooves };
    }

    // Shares the cap ratio and ridge count of the small dark knob, so the two differ in colour but
    // not in shape.
    KnobLook whiteKnob()
    {
        return { Colour (0xffd2d2cc), Colour (0xffa9a9a2), Colour (0xfff4f4f0), Colour (0xffdadad4),
                 Palette::ink, Colours::black.withAlpha (0.16f), 0.72f, 40 };
    }

    /** The soft shadow a knob casts downwards; knob centre and radius in the image's coordinates. */
    void drawKnobShadow (Canvas& c, Point<float> knobCentre, float radius)
    {
        // A wide soft shadow first, then a tight dark one close under the knob. For radius 20 they
        // are shifted 9 and 2.4 px down. They live in an image of their own because the knob's
        // image is rotated while its shadow must keep pointing down.
        c.dropShadow (circlePath (knobCentre + Point<float> (0.0f, radius * 0.45f), radius * 0.98f),
                      Colours::black.withAlpha (0.32f), radius * 0.75f);
        c.dropShadow (circlePath (knobCentre + Point<float> (0.0f, radius * 0.12f), radius * 0.98f),
                      Colours::black.withAlpha (0.5f), radius * 0.16f);
    }

    //==============================================================================
    // Small controls

    void drawSliderThumb (Canvas& c)
    {
        auto& g = c.g();
        // Centred in the 14 x 32 image, with its middle at (7, 16). The preview places the thumb
        // by the image's centre, so the value mark lands exactly on the slider position.
        const Rectangle<float> body (1.5f, 2.0f, 11.0f, 28.0f);
        const auto shape = roundedRectangle (body, 3.0f);

        c.dropShadow (shape, Colours::black.withAlpha (0.7f), 2.0f, { 0.0f, 1.0f });
        g.setGradientFill (ColourGradient::vertical (Colour (0xfff1f1ed), body.getY(), Colour (0xffb9bab3), body.getBottom()));
        g.fillPath (shape);
        g.setColour (Colours::white.withAlpha (0.7f));
        g.strokePath (roundedRectangle (body.reduced (0.75f), 2.4f), juce::PathStrokeType (0.6f));
        g.setColour (Colours::black.withAlpha (0.55f));
        g.strokePath (roundedRectangle (body.expanded (0.25f), 3.2f), juce::PathStrokeType (0.6f));

        // The centre line marks the value.
        const Rectangle<float> mark (body.getCentreX() - 0.75f, body.getY() + 6.0f, 1.5f, body.getHeight() - 12.0f);
        g.setColour (Palette::ink);
        g.fillRoundedRectangle (mark, 0.75f);
        g.setColour (Colours::white.withAlpha (0.6f));
        g.fillRect (mark.translated (1.25f, 0.0f).withWidth (0.6f));
    }

    void drawMoveSymbol (Canvas& c)
    {
        auto& g = c.g();

        // Two rows of engraved grip dots.
        for (int row = 0; row < 2; ++row)
            for (int i = 0; i < 5; ++i)
            {
                // Dots lie from 3.5 to 19.5 across and at 4 and 8 down, which centres the pattern
                // in the 23 x 12 image.
                const Point<float> centre (3.5f + 4.0f * (float) i, 4.0f + 4.0f * (float) row);
                g.setColour (Colours::white.withAlpha (0.75f));
                // The light copy goes down first, 0.7 px lower. The dark dot then covers all but
                // its lower rim, which makes the dot look pressed in.
                g.fillPath (circlePath (centre + Point<float> (0.0f, 0.7f), 1.15f));
                g.setColour (Palette::ink.withAlpha (0.6f));
                g.fillPath (circlePath (centre, 1.15f));
            }
    }

    // The shadow reaches outside face, so callers pass a rectangle smaller than the image.
    void drawRoundButton (Canvas& c, Rectangle<float> face)
    {
        auto& g = c.g();
        const auto shape = roundedRectangle (face, 5.0f);
        c.dropShadow (shape, Colours::black.withAlpha (0.6f), 3.0f, { 0.0f, 1.0f });
        g.setGradientFill (ColourGradient::vertical (Colour (0xff43443f), face.getY(), Colour (0xff2d2e2a), face.getBottom()));
        g.fillPath (shape);
        g.setColour (Colours::white.withAlpha (0.1f));
        g.strokePath (roundedRectangle (face.reduced (0.75f), 4.3f), juce::PathStrokeType (0.8f));
        g.setColour (Colours::black.withAlpha (0.6f));
        g.strokePath (shape, juce::PathStrokeType (0.8f));
    }

    /** The view-size button: corner marks pointing outwards (to the full view) or inwards (to the compact view). */
    void drawZoomButton (Canvas& c, bool outwards)
    {
        auto& g = c.g();
        drawRoundButton (c, c.getBounds().reduced (2.0f));

        // A fixed centre that fits only the 30 x 30 size the button is registered with.
        const Point<float> centre (15.0f, 15.0f);
        const float near = 2.5f, far = 7.0f, arm = 3.6f;
        Path marks;

        for (auto dir : { Point<float> (-1.0f, -1.0f), Point<float> (1.0f, -1.0f), Point<float> (1.0f, 1.0f), Point<float> (-1.0f, 1.0f) })
        {
            // The corner of the L sits outside for "outwards", inside for "inwards".
            const auto corner = centre + dir * (outwards ? far : near);
            // The arms point back to the centre for "outwards" and away from it for "inwards". For
            // the top left mark, "outwards" puts the corner at (8, 8) with arms to (11.6, 8) and
            // (8, 11.6). "Inwards" puts it at (12.5, 12.5) with arms to (8.9, 12.5) and (12.5,
            // 8.9).
            const float sx = outwards ? -dir.x : dir.x, sy = outwards ? -dir.y : dir.y;
            marks.startNewSubPath (corner + Point<float> (sx * arm, 0.0f));
            marks.lineTo (corner);
            marks.lineTo (corner + Point<float> (0.0f, sy * arm));
        }

        Path stroked;
        juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (stroked, marks);
        c.dropShadow (stroked, Colours::black.withAlpha (0.7f), 1.5f, { 0.0f, 0.6f });
        g.setColour (Palette::caption.withAlpha (0.9f));
        g.fillPath (stroked);
    }

    void drawPresetArrow (Canvas& c, bool left, bool enabled)
    {
        const Point<float> centre (c.getWidth() * 0.5f, c.getHeight() * 0.5f);
        // Mirrors the triangle: the tip lies 3.5 px from the centre on the dx side and the base
        // 2.5 px on the other.
        const float dx = left ? -1.0f : 1.0f;
        Path triangle;
        triangle.addTriangle (centre.x + dx * 3.5f, centre.y, centre.x - dx * 2.5f, centre.y - 4.5f, centre.x - dx * 2.5f, centre.y + 4.5f);
        triangle = triangle.createPathWithRoundedCorners (1.2f);

        c.g().setColour (enabled ? Palette::mint : Palette::mint.withAlpha (0.22f));
        c.g().fillPath (triangle);
    }

    //==============================================================================
    // Shadow pieces: the eight borders of a soft shadow around a box.

    void drawShadowPiece (Canvas& c, int dx, int dy)
    {
        // A box whose edges meet this piece's inner side; the shadow fades
        // outwards over the piece's 10 px.
        const float size = c.getWidth();
        // Much larger than the 10 px piece, so the box's far edges and corners stay too distant to
        // influence the fade.
        const float boxSize = 200.0f;
        // With dx < 0 the box begins at the piece's right side, with dx > 0 it ends at the left
        // side, and with 0 it spans the whole piece from -100 to 100. y works alike, so the
        // north-west piece has the box's corner at (10, 10).
        const float x = dx < 0 ? size : (dx > 0 ? -boxSize : -boxSize * 0.5f);
        const float y = dy < 0 ? size : (dy > 0 ? -boxSize : -boxSize * 0.5f);
        c.dropShadow (rectanglePath ({ x, y, boxSize, boxSize }), Colours::black.withAlpha (0.55f), size * 0.9f);
    }

    //==============================================================================
    // Product icon

    void drawIcon (Canvas& c)
    {
        auto& g = c.g();
        // Leaves a 64 px margin in the 1024 px image, more than the shadow's blur of 40 and its
        // downward offset of 14 together.
        const auto tile = Rectangle<float> (64.0f, 64.0f, 896.0f, 896.0f);
        const auto shape = roundedRectangle (tile, 200.0f);

        c.dropShadow (shape, Colours::black.withAlpha (0.5f), 40.0f, { 0.0f, 14.0f });
        g.setGradientFill (ColourGradient::vertical (Colour (0xff3a3b37), tile.getY(), Colour (0xff181917), tile.getBottom()));
        g.fillPath (shape);
        g.setGradientFill (ColourGradient (Colours::white.withAlpha (0.08f), 512.0f, 120.0f,
                                           Colours::white.withAlpha (0.0f), 512.0f, 760.0f, true));
        g.fillPath (shape);
        g.setColour (Colours::white.withAlpha (0.1f));
        g.strokePath (roundedRectangle (tile.reduced (3.0f), 197.0f), juce::PathStrokeType (6.0f));

        // An impulse and its echoes, each repeat quieter than the one before.
        const float baseline = 512.0f;
        float height = 500.0f;
        float alpha = 1.0f;

        for (int i = 0; i < 5; ++i)
        {
            // The bars stand at 232, 372, 512, 652 and 792, so the third one is on the icon's
            // centre line.
            const float x = 232.0f + 140.0f * (float) i;
            const Rectangle<float> bar (x - 34.0f, baseline - height * 0.5f, 68.0f, height);
            const auto barShape = roundedRectangle (bar, 34.0f);
            // Moves from pure mint at i = 0 to pure teal at i = 4. The divisor is the number of
            // bars less one and has to follow the loop's count.
            const auto colour = Palette::mint.interpolatedWith (Palette::teal, (float) i / 4.0f).withMultipliedAlpha (alpha);
            c.dropShadow (barShape, colour.withMultipliedAlpha (0.4f), 34.0f);
            g.setGradientFill (ColourGradient::vertical (colour.brighter (0.25f), bar.getY(), colour.darker (0.2f), bar.getBottom()));
            g.fillPath (barShape);
            // Heights run 500, 330, 218, 144 and 95. The last is still above the 68 px width, so
            // it keeps the pill shape with 34 px round ends.
            height *= 0.66f;
            alpha *= 0.78f;
        }
    }
}

//==============================================================================
void addEditorArtworks (std::vector<Artwork>& list, const ArtFonts& fonts)
{
    // Scale factors for the artworks. The preview picks between the single and the double size, so
    // whatever it looks up by its own scale needs both 1 and 2.
    const std::vector<int> single { 1 }, normal { 1, 2 }, doubleOnly { 2 }, withTriple { 1, 2, 3 };
    const juce::String group ("Editor");

    list.push_back ({ "background", 1224, 720, normal, drawBackground, group });
    list.push_back ({ "section_overlay", 212, 384, normal, drawSectionOverlay, group });
    // The lambda holds fonts by reference and runs when the artwork is drawn, so the ArtFonts
    // object has to outlive the list.
    list.push_back ({ "tarvex_logo", 158, 52, normal, [&fonts] (Canvas& c) { drawProductLogo (c, fonts); }, group });
    list.push_back ({ "velmor_logo", 60, 12, normal, [&fonts] (Canvas& c) { drawMakerLogo (c, fonts); }, group });
    list.push_back ({ "sockets", 932, 186, normal, drawSockets, group });

    // The order fixes the rack index, and the resulting names are lookup keys: the preview builds
    // the same strings. A change here has to be repeated there.
    const char* rackNames[] = { "pre", "peri", "post" };
    // rack is captured by value, since the loop variable is gone by the time the image is drawn.
    for (int rack = 0; rack < 3; ++rack)
        list.push_back ({ juce::String (rackNames[rack]) + "_insert_background", 259, 259, normal,
                          [rack] (Canvas& c) { drawSlotBackground (c, rack); }, group });
    for (int rack = 0; rack < 3; ++rack)
        list.push_back ({ juce::String (rackNames[rack]) + "_insert_label", 11, 186, normal,
                          [rack] (Canvas& c) { drawInsertLabel (c, rack); }, group });

    list.push_back ({ "small_knob_white", 42, 42, normal, [] (Canvas& c) { drawKnob (c, whiteKnob()); }, group });
    // The size leaves room for the fading shadow. The preview offsets the image by 18 px to the
    // left, so the centre at x = 39 falls on the middle of a 42 px knob (18 + 21).
    list.push_back ({ "small_knob_shadow", 77, 69, normal, [] (Canvas& c) { drawKnobShadow (c, { 39.0f, 21.0f }, 20.0f); }, group });
    // The same fit for the 65 px knob with an offset of 36 px: 36 + 32.5 = 68.5.
    list.push_back ({ "big_knob_shadow", 137, 115, normal, [] (Canvas& c) { drawKnobShadow (c, { 68.5f, 32.5f }, 31.5f); }, group });
    list.push_back ({ "small_knob_on", 42, 42, normal, [] (Canvas& c) { drawKnob (c, darkKnob (42.0f, true)); }, group });
    list.push_back ({ "small_knob_off", 42, 42, normal, [] (Canvas& c) { drawKnob (c, darkKnob (42.0f, false)); }, group });
    list.push_back ({ "big_knob_on", 65, 65, normal, [] (Canvas& c) { drawKnob (c, darkKnob (65.0f, true)); }, group });
    list.push_back ({ "big_knob_off", 65, 65, normal, [] (Canvas& c) { drawKnob (c, darkKnob (65.0f, false)); }, group });
    list.push_back ({ "slider_thumb", 14, 32, normal, drawSliderThumb, group });
    list.push_back ({ "move_symbol", 23, 12, normal, drawMoveSymbol, group });
    // This name goes with the outward marks. The preview shows it in the compact view and
    // "zoom_out" in the full view.
    list.push_back ({ "zoom_in", 30, 30, normal, [] (Canvas& c) { drawZoomButton (c, true); }, group });
    list.push_back ({ "zoom_out", 30, 30, normal, [] (Canvas& c) { drawZoomButton (c, false); }, group });

    list.push_back ({ "button_preset_left", 16, 16, normal, [] (Canvas& c) { drawPresetArrow (c, true, true); }, group });
    list.push_back ({ "button_preset_right", 16, 16, normal, [] (Canvas& c) { drawPresetArrow (c, false, true); }, group });
    // Made at double size only, which is why the preview's preset bar asks for scale 2 explicitly.
    list.push_back ({ "button_preset_left_disabled", 16, 16, doubleOnly, [] (Canvas& c) { drawPresetArrow (c, true, false); }, group });
    list.push_back ({ "button_preset_right_disabled", 16, 16, doubleOnly, [] (Canvas& c) { drawPresetArrow (c, false, false); }, group });

    // dx and dy give the side of the box a piece lies on, with y growing downwards, so north is
    // -1.
    const struct { const char* name; int dx, dy; } pieces[] = {
        { "shadow_N", 0, -1 }, { "shadow_NE", 1, -1 }, { "shadow_E", 1, 0 }, { "shadow_SE", 1, 1 },
        { "shadow_S", 0, 1 }, { "shadow_SW", -1, 1 }, { "shadow_W", -1, 0 }, { "shadow_NW", -1, -1 }
    };
    for (const auto& piece : pieces)
    {
        // Copied into locals because piece refers to an entry of the local table, which no longer
        // exists when the lambda runs.
        const int dx = piece.dx, dy = piece.dy;
        list.push_back ({ piece.name, 10, 10, withTriple, [dx, dy] (Canvas& c) { drawShadowPiece (c, dx, dy); }, group });
    }

    list.push_back ({ "tarvex_icon", 1024, 1024, single, drawIcon, group });
}
