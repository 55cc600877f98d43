/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "EditorPreview.h"
#include "Palette.h"

using juce::Colour;
namespace Colours = juce::Colours;
using juce::Point;
using juce::Rectangle;

namespace
{
    // One control of a unit as the preview shows it. The table below fills it by position: { 1,
    // "Speed", 57, 116, 0.3f } is a big knob centred at (57, 116) and turned to 0.3.
    struct Control
    {
        int kind; // 0 small knob, 1 big knob, 2 two-way switch
        const char* name;
        // The centre is relative to the area under the slot's header, 34 px below the panel's top.
        // value runs from 0 to 1, and a switch counts as on from 0.5.
        float cx, cy, value;
    };

    // The name is both the lookup key and the text that racks pass in for the title.
    struct Unit
    {
        const char* name;
        std::vector<Control> controls;
    };

    // Returns a reference into a table built on the first call and kept until the program ends, so
    // callers may hold on to it.
    const Unit& unitByName (const juce::String& name)
    {
        static const std::vector<Unit> units {
            { "", {} },
            { "Chorus", { { 1, "Speed", 57, 116, 0.3f }, { 1, "Amount", 169, 116, 0.62f }, { 0, "Stereo", 77, 28, 0.8f }, { 0, "Mix", 149, 28, 0.5f } } },
            { "Delay", { { 0, "Time", 45, 132, 0.4f }, { 0, "Feedback", 112, 132, 0.55f }, { 0, "HP", 112, 60, 0.1f }, { 0, "LP", 45, 60, 0.85f },
                         { 2, "Sync", 164, 25, 1.0f }, { 0, "Mix", 179, 132, 0.5f } } },
            { "Compressor", { { 1, "Sustain", 73, 116, 0.45f }, { 0, "Output", 163, 126, 0.6f }, { 2, "Type", 112, 38, 0.0f } } },
            { "Booster", { { 1, "Boost", 112, 116, 0.35f }, { 0, "Bass", 62, 28, 0.5f }, { 0, "Treble", 162, 28, 0.7f } } },
            { "Distortion", { { 1, "Drive", 112, 116, 0.72f }, { 0, "Tone", 62, 28, 0.4f }, { 0, "Output", 162, 28, 0.5f } } },
            { "Reverb", { { 1, "Width", 57, 116, 0.8f }, { 0, "Damping", 77, 28, 0.3f }, { 1, "Size", 169, 116, 0.66f }, { 0, "Mix", 149, 28, 0.35f } } },
            { "Tape Saturation", { { 0, "Input", 45, 120, 0.5f }, { 0, "Output", 179, 120, 0.5f }, { 0, "Gloss", 179, 28, 0.2f },
                                   { 0, "Quality", 45, 28, 0.9f }, { 0, "Mix", 112, 80, 1.0f } } },
            { "Pitcher", { { 1, "Pitch", 112, 121, 0.5f }, { 0, "Gain", 173, 45, 0.6f }, { 0, "Range", 51, 45, 0.25f } } },
            { "Flanger", { { 1, "Speed", 57, 116, 0.2f }, { 1, "Amount", 169, 116, 0.5f }, { 0, "Feedback", 46, 28, 0.7f },
                           { 0, "Tone", 114, 28, 0.5f }, { 0, "Mix", 181, 28, 0.5f } } },
            { "Tremolo", { { 0, "Depth", 175, 124, 0.7f }, { 1, "Frequency", 51, 124, 0.4f }, { 0, "Duty", 51, 31, 0.5f },
                           { 0, "Phase", 115, 76, 0.25f }, { 2, "Sync", 164, 31, 0.0f } } },
        };

        // The comparison is exact, including case, and the first match wins.
        for (const auto& u : units)
            if (name == u.name)
                return u;
        // An unknown name gets the first entry, the one without controls. That entry must
        // therefore stay in front. The slot still shows the name it was given, just over an empty
        // panel.
        return units.front();
    }

    // Assembles a picture of the editor from the generated images plus text and shapes drawn
    // directly. Coordinates are logical pixels, and the canvas is created with the scale. The
    // object keeps references to the images and fonts, so both must outlive it.
    class Preview
    {
    public:
        // Only compactView selects the 1024 x 460 canvas. The preset panel and the save dialogue
        // are shown over the full view and use its 1224 x 720.
        Preview (const ImageSet& set, const ArtFonts& f, PreviewKind previewKind, int s)
            : images (set), fonts (f), kind (previewKind), compact (previewKind == PreviewKind::compactView), scale (s),
              canvas (compact ? 1024 : 1224, compact ? 460 : 720, (float) s), g (canvas.g())
        {
        }

        juce::Image render()
        {
            // Painting runs strictly from back to front: surface, view, then a dimming layer and
            // the panel. Nothing is cleared in between, so changing the order would hide parts.
            drawBackground();
            compact ? drawCompactView() : drawFullView();

            if (kind == PreviewKind::presetPanel || kind == PreviewKind::saveAsDialogue)
            {
                // Black at 0x99, or 60 %, dims the complete view. It has to come before the panel,
                // which should stay bright.
                g.setColour (juce::Colour (0x99000000));
                g.fillRect (canvas.getBounds());
                drawPresetPanel ({ 610.0f, 45.0f, 370.0f, 335.0f }, kind == PreviewKind::saveAsDialogue);
            }

            return canvas.getImage();
        }

    private:
        // Finds an image by file name: "sockets" becomes "sockets.png" at scale 1 and
        // "sockets2x.png" at scale 2. A missing entry gives a null image, which JUCE skips when
        // drawing, so a wrong name shows up as a gap and not as an error.
        juce::Image get (const juce::String& base, int forcedScale = 0) const
        {
            // Any scale above 1 uses the double-size images, so a preview at 3 enlarges them.
            // forcedScale overrides this for artwork that has to come from the 2x set.
            const int s = forcedScale != 0 ? forcedScale : (scale > 1 ? 2 : 1);
            const auto it = images.find (base + (s == 1 ? "" : juce::String (s) + "x") + ".png");
            return it != images.end() ? it->second : juce::Image();
        }

        /** Draws an image at its logical size with its top-left corner at (x, y). */
        void drawAt (const juce::String& base, float x, float y, float opacity = 1.0f)
        {
            // Must make the same choice as get, because dividing by it turns image pixels back
            // into logical ones: a 42 px knob is 84 px wide at 2x, and 84 / 2 = 42.
            const int s = scale > 1 ? 2 : 1;
            const auto image = get (base);
            // JUCE draws images with the current opacity, which an earlier setColour with a
            // translucent colour also changes. Setting it first keeps that from leaking into the
            // image.
            g.setOpacity (opacity);
            g.drawImage (image, { x, y, (float) image.getWidth() / (float) s, (float) image.getHeight() / (float) s });
            g.setOpacity (1.0f);
        }

        void drawCentred (const juce::Image& image, float pixelRatio, Point<float> centre, float angle)
        {
            const float w = (float) image.getWidth(), h = (float) image.getHeight();
            g.setOpacity (1.0f);
            // Rotates about the image's own middle, then scales, then moves, and this order
            // matters. An 84 px image at ratio 2 has its middle at 21 after scaling. For a centre
            // at x = 100 it is moved by 100 - 84 / 4 = 79, and 21 + 79 = 100.
            g.drawImageTransformed (image, juce::AffineTransform::rotation (angle, w * 0.5f, h * 0.5f)
                                               .scaled (1.0f / pixelRatio)
                                               .translated (centre.x - w / (2.0f * pixelRatio), centre.y - h / (2.0f * pixelRatio)));
        }

        void drawBackground()
        {
            const auto image = get ("background");
            g.setOpacity (1.0f);
            // Covers the canvas without distortion. The full view fits exactly. In the compact
            // view the 1224 x 720 image shrinks to about 1024 x 602, and the surplus height falls
            // outside the 460 px canvas.
            g.drawImage (image, canvas.getBounds(), juce::RectanglePlacement::fillDestination);
        }

        void drawTicks (Point<float> centre, float radius, float length, Colour colour)
        {
            g.setColour (colour);
            // With cosine for x and sine for y pointing down, angles start at 3 o'clock and run
            // clockwise. The three ticks are at the lower left, the top and the lower right, where
            // a knob points at 0, 0.5 and 1.
            for (float a : { 0.75f, 1.5f, 2.25f })
            {
                const float angle = a * juce::MathConstants<float>::pi;
                const Point<float> dir (std::cos (angle), std::sin (angle));
                g.drawLine ({ centre + dir * radius, centre + dir * (radius + length) }, 0.5f);
            }
        }

        void drawScale (Point<float> centre, float radius, float shortLength, float longLength)
        {
            g.setColour (Colours::black);
            for (int i = 0; i <= 40; ++i)
            {
                // 41 marks in steps of 6.75 degrees cover the same 270 degrees as the knob's
                // travel: 40 * 0.0375 = 1.5. Each fifth mark is long, which puts one at both ends
                // and one at the top.
                const float angle = (0.75f + (float) i * 0.0375f) * juce::MathConstants<float>::pi;
                const Point<float> dir (std::cos (angle), std::sin (angle));
                g.drawLine ({ centre + dir * radius, centre + dir * (radius + (i % 5 == 0 ? longLength : shortLength)) }, 0.5f);
            }
        }

        void drawKnob (const juce::String& base, Point<float> topLeft, float size, float value)
        {
            const auto image = get (base);
            // The images have their pointer at 12 o'clock, so 0.5 means no rotation, 0 turns to
            // -135 degrees and 1 to +135. A value of 0.3 gives -0.3 pi, or -54 degrees.
            drawCentred (image, scale > 1 ? 2.0f : 1.0f, topLeft + Point<float> (size * 0.5f, size * 0.5f),
                         (value * 1.5f - 0.75f) * juce::MathConstants<float>::pi);
        }

        void caption (const juce::String& text, Rectangle<float> area, float height, Colour colour = Palette::caption)
        {
            g.setColour (colour);
            g.setFont (fonts.lightFont (height).withExtraKerningFactor (0.1f));
            // Text too wide for the area is shortened with an ellipsis instead of running into the
            // neighbouring control.
            g.drawText (text, area, juce::Justification::centred, true);
        }

        void valueBox (Rectangle<float> r, const juce::String& text)
        {
            g.setColour (Palette::valueBox);
            g.fillRect (r);
            g.setColour (Palette::ink);
            g.drawRect (r, 1.2f);
            // The shadow of a 1 px strip along the top edge falls into the box and makes it look
            // recessed. It comes after the fill, which would hide it, and before the text, which
            // it would darken.
            juce::DropShadow (Colour (0xe6000000), 3, { 0, 1 }).drawForRectangle (g, r.withHeight (1.0f).toNearestInt());
            g.setColour (Palette::mint);
            g.setFont (fonts.monoFont (16.0f).withExtraKerningFactor (0.05f));
            g.drawText (text, r.withTrimmedTop (1.0f), juce::Justification::centred, true);
        }

        // r covers the value box and the track together. The box has a fixed size at the top left,
        // and the track lies 16 px above the bottom.
        void slider (Rectangle<float> r, const juce::String& text, float position)
        {
            valueBox ({ r.getX(), r.getY(), 104.0f, 25.0f }, text);
            const float y = r.getBottom() - 16.0f;
            g.setColour (Colour (0xff2f2f2f));
            g.drawLine (r.getX() + 7.0f, y, r.getRight() - 7.0f, y, 2.0f);
            // The travel is inset by 7 px at each end, half the thumb's width, so the thumb stays
            // within r. For r from 1005, 182 px wide, at 0.62: 1005 + 7 + 168 * 0.62 = 1116.2.
            drawCentred (get ("slider_thumb"), scale > 1 ? 2.0f : 1.0f, { r.getX() + 7.0f + (r.getWidth() - 14.0f) * position, y }, 0.0f);
        }

        // p is the knob's top left corner, and the 21 px offsets lead to its middle. Ticks and
        // shadow are drawn before the knob so that it lies on top of them.
        void globalKnob (Point<float> p, const juce::String& name, float value)
        {
            drawTicks (p + Point<float> (21.0f, 21.0f), 24.0f, 4.0f, Colour (0xffededed));
            drawAt ("small_knob_shadow", p.x - 18.0f, p.y);
            drawKnob ("small_knob_white", p, 42.0f, value);
            // 80 px wide from 19 px left of the knob, which centres the name under the middle at
            // p.x + 21.
            caption (name, { p.x - 19.0f, p.y + 40.0f, 80.0f, 24.0f }, 13.2f);
        }

        void switchControl (Rectangle<float> r, bool on, Colour onColour, Colour offColour, Colour thumb)
        {
            const float h = r.getHeight(), w = r.getWidth();
            g.setGradientFill (juce::ColourGradient::vertical (Colours::black, r.getY(), Colour (0xff2a2a2a), r.getY() + 0.75f * h));
            g.fillRoundedRectangle (r, h * 0.5f);
            g.setColour (Colour (0xff2a2a2a));
            g.fillRoundedRectangle (r.reduced (1.0f), (h - 2.0f) * 0.5f);
            // Leaves 2 px above and below and rounds to whole pixels: a height of 20 gives a thumb
            // of 16, and 11 gives 7.
            const float t = std::round (h - 4.0f);
            // On is the left position and off the right one. In a 38 x 20 switch the thumb starts
            // 2 px in when on and 20 px in when off.
            const float x = on ? r.getX() + 2.0f : r.getX() + w - t - 2.0f;
            juce::Path circle;
            circle.addEllipse (x, r.getY() + 2.0f, t, t);
            juce::DropShadow (Colour (0xc2000000), 1, { 1, 1 }).drawForPath (g, circle);
            g.setColour (thumb);
            g.fillPath (circle);
            // The state's colour fills the thumb except for a 1 px ring. Where both colours are
            // the same, as for the switches inside a unit, the position alone shows the state.
            g.setColour (on ? onColour : offColour);
            g.fillEllipse (x + 1.0f, r.getY() + 3.0f, t - 2.0f, t - 2.0f);
        }

        // Draws one slot from its panel up to its controls. rack must be 0 to 2, as it indexes the
        // names, and origin is the panel's top left corner.
        void slot (int rack, Point<float> origin, const juce::String& unitName, bool bypassed)
        {
            const char* rackNames[] = { "pre", "peri", "post" };
            const auto& unit = unitByName (unitName);

            juce::DropShadow (Colour (0x80000000), 3, { 1, 0 }).drawForRectangle (g, Rectangle<float> (origin.x, origin.y, 225.0f, 215.0f).toNearestInt());
            drawAt (juce::String (rackNames[rack]) + "_insert_background", origin.x, origin.y);
            drawAt ("move_symbol", origin.x + 195.0f, origin.y + 198.0f);

            // An empty slot gets no bypass switch and no title. Its unit has no controls either,
            // so just the panel, the grip and the menu bars remain.
            if (unitName.isNotEmpty())
            {
                // The switch shows whether the unit is active, hence the negation: green when
                // running, orange when bypassed.
                switchControl ({ origin.x + 16.0f, origin.y + 12.0f, 21.0f, 11.0f }, ! bypassed, Palette::green, Palette::orange, Colour (0xff838383));
                g.setColour (Palette::ink);
                g.setFont (fonts.lightFont (24.0f).withExtraKerningFactor (0.025f));
                g.drawText (unitName.toUpperCase(), Rectangle<float> (origin.x + 46.0f, origin.y + 6.0f, 172.0f, 22.0f), juce::Justification::centred, true);
            }

            // The vertical middle of the title row, which starts at 6 and is 22 high. The three 2
            // px bars below cover -5 to +5 around it.
            const float c = origin.y + 6.0f + 11.0f;
            g.setColour (Palette::ink);
            for (float dy : { -5.0f, -1.0f, 3.0f })
                g.fillRect (origin.x + 46.0f + 172.0f - 19.0f, c + dy, 11.0f, 2.0f);

            const Point<float> view (origin.x, origin.y + 34.0f);
            for (const auto& control : unit.controls)
            {
                const Point<float> centre = view + Point<float> (control.cx, control.cy);
                if (control.kind == 2)
                {
                    // Cut to whole pixels like the knobs below, so that the edges stay sharp.
                    switchControl ({ std::trunc (centre.x - 19.0f), std::trunc (centre.y - 10.0f), 38.0f, 20.0f }, control.value >= 0.5f,
                                   Colour (0xffeeeeee), Colour (0xffeeeeee), Colour (0xffeeeeee));
                    caption (control.name, { centre.x - 95.0f, centre.y - 30.0f, 190.0f, 20.0f }, 14.0f, Palette::ink);
                    // A switch is finished at this point, and going on would draw a knob over it.
                    continue;
                }

                // Everything that is neither 0 nor 2 is treated as a big knob. The sizes must
                // equal those of the knob images, because the rotation centre is derived from
                // them.
                const float s = control.kind == 0 ? 42.0f : 65.0f;
                const Point<float> topLeft (std::trunc (centre.x - s * 0.5f), std::trunc (centre.y - s * 0.5f));
                // Taken from the truncated corner, not from centre, so that ticks and shadow
                // follow the knob. A 65 px knob at x = 99 starts at 66 instead of 66.5, and its
                // real middle is 98.5.
                const Point<float> knobCentre = topLeft + Point<float> (s * 0.5f, s * 0.5f);

                if (control.kind == 0)
                {
                    // Starts 3 px outside the knob, at 24 px from its centre, the same distance
                    // the global knobs use.
                    drawTicks (knobCentre, s * 0.5f + 3.0f, 4.0f, Colours::black);
                    drawAt ("small_knob_shadow", topLeft.x - 18.0f, topLeft.y);
                    drawKnob (bypassed ? "small_knob_off" : "small_knob_on", topLeft, s, control.value);
                }
                else
                {
                    drawScale (knobCentre, s * 0.5f, 4.0f, 8.0f);
                    drawAt ("big_knob_shadow", topLeft.x - 36.0f, topLeft.y);
                    drawKnob (bypassed ? "big_knob_off" : "big_knob_on", topLeft, s, control.value);
                }

                // Wider than the knob to give longer names room: 79 px for a small one and 123 px
                // for a big one.
                const float w = std::trunc (1.9f * s);
                caption (control.name, { std::trunc (centre.x - w * 0.5f), std::trunc (centre.y + s * 0.5f), w, 20.0f }, 14.0f, Palette::ink);
            }
        }

        // Lays out four slots 231 px apart, which leaves 6 px between the 225 px panels. Passing
        // -1 as bypassedSlot matches no slot. Names beyond the end of the array read as empty
        // strings and give empty slots.
        void rack (int index, Point<float> origin, const juce::StringArray& units, int bypassedSlot)
        {
            for (int i = 0; i < 4; ++i)
                slot (index, origin + Point<float> (231.0f * (float) i, 0.0f), units[i], i == bypassedSlot);
        }

        // frame is the visible box and bar the wider area that also holds the arrows. In the full
        // view the arrow centres are at 989.5 and 1203.5, just outside the frame from 1000 to
        // 1192.
        void presetBar (Rectangle<float> frame, Rectangle<float> bar)
        {
            valueBox (frame, {});
            // Both arrows are requested at scale 2, the only size the disabled one has. The pixel
            // ratio passed to drawCentred is fixed at 2 to match.
            const auto left = get ("button_preset_left", 2), right = get ("button_preset_right_disabled", 2);
            const float h = bar.getHeight();
            drawCentred (left, 2.0f, { bar.getX() + h * 0.5f, bar.getCentreY() }, 0.0f);
            drawCentred (right, 2.0f, { bar.getRight() - h * 0.5f, bar.getCentreY() }, 0.0f);
            g.setColour (Palette::mint);
            g.setFont (fonts.monoFont (16.0f));
            g.drawText ("Evolving Water", bar, juce::Justification::centred, true);
        }

        void mixLock (Rectangle<float> r)
        {
            g.setColour (Colours::white.withAlpha (0.9f));
            g.drawRoundedRectangle (r.getX() + 2.0f, r.getY() + 4.0f, 12.0f, 12.0f, 3.0f, 1.0f);
            g.setFont (juce::Font (fonts.regular).withHeight (10.0f));
            g.drawText ("MIX LOCK", r.withTrimmedLeft (17.0f), juce::Justification::centredLeft, true);
        }

        void drawFullView()
        {
            drawAt ("section_overlay", 989.0f, 167.0f);
            drawAt ("tarvex_logo", 1019.0f, 17.0f);
            g.setColour (Palette::caption);
            g.setFont (fonts.monoFont (11.0f).withExtraKerningFactor (0.05f));
            g.drawText ("v1.1.2", Rectangle<float> (1019.0f, 63.0f, 158.0f, 14.0f), juce::Justification::centred, true);
            drawAt ("velmor_logo", 1067.0f, 691.0f);

            const char* labels[] = { "pre_insert_label", "peri_insert_label", "post_insert_label" };
            for (int r = 0; r < 3; ++r)
            {
                // Trays and labels go down before the racks, whose panels then cover the trays.
                drawAt ("sockets", 35.0f, 19.0f + 245.0f * (float) r);
                drawAt (labels[r], 12.0f, 19.0f + 245.0f * (float) r);
            }

            rack (0, { 42.0f, 12.0f }, { "Chorus", "Compressor", "", "Booster" }, -1);
            // Slot 2, the reverb, is bypassed, so this row shows the disabled knobs and the orange
            // switch as well.
            rack (1, { 42.0f, 252.0f }, { "Delay", "Tape Saturation", "Reverb", "Pitcher" }, 2);
            rack (2, { 42.0f, 492.0f }, { "Distortion", "Tremolo", "Flanger", "" }, -1);

            caption ("PRESET", { 1000, 91, 192, 24 }, 18.0f);
            presetBar ({ 1000, 114, 192, 25 }, { 977, 114, 239, 25 });
            mixLock ({ 1140, 91, 60, 20 });

            caption ("DELAY TIME", { 1005, 172, 104, 24 }, 18.0f);
            // The area is 182 px wide for the track, but its box takes only 104 px and ends at
            // 1109. That leaves room above the track for the SYNC box at 1113.
            slider ({ 1005, 195, 182, 62 }, "375 ms", 0.62f);
            caption ("SYNC", { 1113, 172, 70, 24 }, 18.0f);
            valueBox ({ 1113, 195, 70, 25 }, "OFF");
            caption ("FEEDBACK", { 1005, 269, 104, 24 }, 18.0f);
            slider ({ 1005, 292, 182, 62 }, "45 %", 0.22f);
            caption ("MODE", { 1113, 269, 70, 24 }, 18.0f);
            valueBox ({ 1113, 292, 70, 25 }, "NORM");
            caption ("FREEZE", { 1005, 365, 72, 24 }, 18.0f);
            valueBox ({ 1005, 388, 72, 25 }, "OFF");
            caption ("MODE", { 1112, 365, 72, 24 }, 18.0f);
            valueBox ({ 1112, 388, 72, 25 }, "PRE");
            g.setColour (Palette::ink);
            // Joins the two boxes: it runs from the first one's right edge, 1005 + 72 = 1077, to
            // the second one's left edge at 1112.
            g.drawLine (1077.0f, 400.0f, 1112.0f, 400.0f, 1.0f);

            caption ("MODULATION", { 1005, 440, 182, 24 }, 18.0f);
            globalKnob ({ 1004, 480 }, "MIX", 0.3f);
            globalKnob ({ 1076, 480 }, "DEPTH", 0.5f);
            globalKnob ({ 1148, 480 }, "FREQ", 0.2f);
            caption ("LIMITER", { 1002, 569, 96, 24 }, 18.0f);
            caption ("MASTER", { 1097, 569, 96, 24 }, 18.0f);
            globalKnob ({ 1029, 600 }, "THRESHOLD", 1.0f);
            globalKnob ({ 1124, 600 }, "MIX", 0.5f);

            // 42 is the button's 30 px plus a margin of 12 to the right and bottom edges.
            drawAt ("zoom_out", 1224.0f - 42.0f, 720.0f - 42.0f);
        }

        void drawCompactView()
        {
            g.setOpacity (1.0f);
            g.drawImage (get ("section_overlay"), { 40.0f, 250.0f, 480.0f, 200.0f }, juce::RectanglePlacement::fillDestination);
            drawAt ("tarvex_logo", 848.0f, 334.0f);
            g.setColour (Palette::caption);
            g.setFont (fonts.monoFont (11.0f).withExtraKerningFactor (0.05f));
            g.drawText ("v1.1.2", Rectangle<float> (848.0f, 378.0f, 158.0f, 14.0f), juce::Justification::centred, true);

            drawAt ("sockets", 35.0f, 19.0f);
            drawAt ("peri_insert_label", 12.0f, 19.0f);
            // The same units as the middle rack of the full view, with the same slot bypassed.
            // Edit both calls together to keep the two previews consistent.
            rack (1, { 42.0f, 12.0f }, { "Delay", "Tape Saturation", "Reverb", "Pitcher" }, 2);

            // Rack stepper.
            valueBox ({ 987, 68, 25, 104 }, {});
            g.setColour (Palette::mint);
            g.setFont (fonts.monoFont (16.0f));
            // Centres four 17 px lines in the 104 px box: 68 px of text leave 18 px above and
            // below, so the first line starts at 86. The 4 is the length of the word drawn below.
            float y = 68.0f + (104.0f - 4.0f * 17.0f) * 0.5f;
            for (auto ch : juce::String ("LOOP"))
            {
                g.drawText (juce::String::charToString (ch), Rectangle<float> (987.0f, std::trunc (y), 25.0f, 17.0f), juce::Justification::centred, false);
                y += 17.0f;
            }
            g.setColour (Palette::ink);
            juce::Path up, down;
            // Both arrows are centred on x = 999.5, the middle of the 25 px box, and their bases
            // keep 5 px from its top at 68 and its bottom at 172.
            up.addTriangle (992.5f, 49.0f + 14.0f, 1006.5f, 49.0f + 14.0f, 999.5f, 49.0f);
            down.addTriangle (992.5f, 191.0f - 14.0f, 1006.5f, 191.0f - 14.0f, 999.5f, 191.0f);
            g.fillPath (up);
            g.fillPath (down);

            caption ("PRESET", { 604, 261, 192, 24 }, 18.0f);
            presetBar ({ 604, 284, 192, 25 }, { 581, 284, 238, 25 });
            mixLock ({ 744, 261, 60, 20 });

            caption ("DELAY TIME", { 70, 262, 104, 24 }, 18.0f);
            slider ({ 70, 285, 182, 62 }, "375 ms", 0.62f);
            caption ("SYNC", { 179, 262, 70, 24 }, 18.0f);
            valueBox ({ 179, 285, 70, 25 }, "OFF");
            caption ("FEEDBACK", { 70, 349, 104, 24 }, 18.0f);
            slider ({ 70, 372, 182, 62 }, "45 %", 0.22f);
            caption ("MODE", { 179, 349, 70, 24 }, 18.0f);
            valueBox ({ 179, 372, 70, 25 }, "NORM");
            caption ("FREEZE", { 289, 262, 72, 24 }, 18.0f);
            valueBox ({ 289, 285, 72, 25 }, "OFF");
            caption ("MODE", { 396, 262, 72, 24 }, 18.0f);
            valueBox ({ 396, 285, 72, 25 }, "PRE");
            g.setColour (Palette::ink);
            g.drawLine (361.0f, 297.0f, 396.0f, 297.0f, 1.0f);

            caption ("MODULATION", { 272, 324, 216, 24 }, 18.0f);
            globalKnob ({ 287, 364 }, "MIX", 0.3f);
            globalKnob ({ 359, 364 }, "DEPTH", 0.5f);
            globalKnob ({ 431, 364 }, "FREQ", 0.2f);
            caption ("LIMITER", { 604, 334, 96, 24 }, 18.0f);
            caption ("MASTER", { 699, 334, 96, 24 }, 18.0f);
            globalKnob ({ 631, 364 }, "THRESHOLD", 1.0f);
            globalKnob ({ 726, 364 }, "MIX", 0.5f);

            drawAt ("zoom_in", 1024.0f - 42.0f, 460.0f - 42.0f);
        }

        // Takes these images from the 2x set at any preview scale and stretches them to the given
        // area. The frame's edges rely on this, as they are drawn at lengths that depend on the
        // panel.
        void drawPm (const juce::String& base, Rectangle<float> area)
        {
            g.setOpacity (1.0f);
            g.drawImage (get (base, 2), area, juce::RectanglePlacement::stretchToFit);
        }

        void drawPresetPanel (Rectangle<float> bounds, bool dialogue)
        {
            // Restores the origin on return, undoing both the shift below and the further one for
            // the dialogue.
            juce::Graphics::ScopedSaveState state (g);
            // From here on (0, 0) is the panel's corner. The position is converted to integers, so
            // bounds should start on whole pixels.
            g.setOrigin (bounds.getPosition().toInt());
            const float w = bounds.getWidth(), h = bounds.getHeight();

            // Nine pieces make up the frame: corners stay 16 x 16, edges stretch in one direction
            // and the centre in both. The panel must be more than 32 px wide and high for this to
            // work.
            drawPm ("pm_frame_top_left", { 0, 0, 16, 16 });
            drawPm ("pm_frame_top", { 16, 0, w - 32, 16 });
            drawPm ("pm_frame_top_right", { w - 16, 0, 16, 16 });
            drawPm ("pm_frame_right", { w - 16, 16, 16, h - 32 });
            drawPm ("pm_frame_bottom_right", { w - 16, h - 16, 16, 16 });
            drawPm ("pm_frame_bottom", { 16, h - 16, w - 32, 16 });
            drawPm ("pm_frame_bottom_left", { 0, h - 16, 16, 16 });
            drawPm ("pm_frame_left", { 0, 16, 16, h - 32 });
            drawPm ("pm_frame_centre", { 16, 16, w - 32, h - 32 });

            g.setColour (Colour (0xff141414));
            g.fillRoundedRectangle (12.0f, 12.0f, w - 24.0f, 44.0f, 2.0f);
            g.fillRect (12.0f, 40.0f, w - 24.0f, 12.0f);

            // Splits the width inside the frame 40 to 60 between categories and presets. At 370 px
            // split is 135.2, so the left list spans 19 to 164.2 and the right one 171.2 to 350.
            const float split = 0.4f * (w - 32.0f);
            drawPm ("pm_caption_category", { 19, 60, 41, 7 });
            drawPm ("pm_caption_preset", { split + 36.0f, 60, 30, 7 });
            g.setColour (Colour (0xff2b2b2b));
            g.fillRoundedRectangle (19.0f, 70.0f, split + 10.0f, h - 91.0f, 2.0f);
            g.fillRoundedRectangle (split + 36.0f, 70.0f, 0.6f * (w - 32.0f) - 24.0f, h - 91.0f, 2.0f);

            // Button row.
            const float px = 23.0f, py = 20.0f, pw = w - 45.0f;
            drawPm ("pm_save_disabled", { px, py, 53, 24 });
            drawPm ("pm_save_as", { px + 61.0f, py, 72, 24 });
            drawPm ("pm_export", { px + pw - 68.0f, py, 68, 24 });
            // Placed from the right: the export button starts at 280, and this one takes 60 px
            // plus a gap of 8 before it, from 212 to 272.
            drawPm ("pm_load_pressed", { px + pw - 68.0f - 60.0f - 8.0f, py, 60, 24 });

            // Draws rows of 24 px from the top of area. Rows from firstUser on get a delete
            // button, and a negative firstUser means none. The height of area is not checked, so
            // the names have to fit.
            auto list = [this] (Rectangle<float> area, const juce::StringArray& names, int selected, int firstUser)
            {
                for (int i = 0; i < names.size(); ++i)
                {
                    // 8 px narrower than the area, which keeps the selection clear of the 4 px
                    // scroll bar at its right edge.
                    const Rectangle<float> row (area.getX(), area.getY() + 24.0f * (float) i, area.getWidth() - 8.0f, 24.0f);
                    if (i == selected)
                    {
                        g.setColour (Colour (0xff555555));
                        g.fillRect (row);
                    }
                    g.setColour (Colours::white);
                    g.setFont (fonts.semiBoldFont (13.0f));
                    g.drawText (names[i], row.withTrimmedLeft (5.0f), juce::Justification::centredLeft, true);
                    if (firstUser >= 0 && i >= firstUser)
                        drawPm (i == firstUser + 1 ? "pm_delete_pressed" : "pm_delete", { row.getRight() - 19.0f, row.getY() + 3.0f, 18, 18 });
                }
            };

            list ({ 19.0f, 71.0f, split + 8.0f, h - 91.0f }, { "Basic", "Ambient", "Modulation", "Rhythmic", "Vintage", "User" }, 5, -1);
            // With firstUser 0 all four presets get a delete button, and the second one, right
            // after firstUser, shows the pressed image.
            list ({ split + 36.0f, 71.0f, 0.6f * (w - 32.0f) - 26.0f, h - 91.0f }, { "Long Shimmer", "My Slapback", "Night Drive", "Wide Tape" }, 1, 0);

            // Scroll bar of the category list.
            g.setColour (Colour (0xff4e4e4e));
            g.fillRoundedRectangle (19.0f + split + 8.0f - 4.0f, 71.0f, 4.0f, h - 93.0f, 2.0f);

            if (dialogue)
            {
                // setOrigin adds to the current origin, so this is 13 px inside the panel, not
                // inside the canvas. The sizes below shrink by 26 to match.
                g.setOrigin (13, 13);
                const float dw = w - 26.0f, dh = h - 26.0f;
                g.setColour (Colour (0xaa000000));
                // Dims the lists and buttons already drawn, so the dialogue has to come last.
                g.fillRect (0.0f, 0.0f, dw, dh);
                g.setColour (Colour (0xff333333));
                g.fillRoundedRectangle (dw / 2 - 107.0f, dh / 2 - 28.0f, 214.0f, 78.0f, 4.0f);
                // The text field is 200 px wide in a 214 px box, which leaves 7 px on either side.
                // The caption and the buttons are placed from this corner.
                const float x0 = dw / 2 - 100.0f, y0 = dh / 2 - 9.6f;
                g.setColour (Colour (0xffeeeeee));
                g.fillRoundedRectangle (x0, y0, 200.0f, 24.0f, 4.0f);
                drawPm ("pm_caption_preset_name", { x0, y0 - 11.0f, 53, 7 });
                g.setColour (Colour (0xff3d3d3d));
                g.setFont (fonts.regularFont (18.0f));
                g.drawText ("My Slapback", Rectangle<float> (x0 + 4.0f, y0, 192.0f, 24.0f), juce::Justification::centredLeft, true);
                drawPm ("pm_dialog_cancel", { std::trunc (x0 + 88.0f), std::trunc (y0 + 29.0f), 48, 24 });
                // Ends at x0 + 200, level with the text field's right edge, and starts 8 px after
                // the cancel button.
                drawPm ("pm_dialog_overwrite", { std::trunc (x0 + 144.0f), std::trunc (y0 + 29.0f), 56, 24 });
            }
        }

        const ImageSet& images;
        const ArtFonts& fonts;
        PreviewKind kind;
        // Members are initialised in the order declared here. canvas reads compact to choose its
        // size, so this has to stay above it.
        bool compact;
        int scale;
        Canvas canvas;
        // Refers to the context owned by canvas, so it must be declared after it. It also means a
        // copy of the object would keep drawing through the original's canvas.
        juce::Graphics& g;
    };
}

// The Preview lives only for this call, so the references it takes need to be valid no longer than
// that. juce::Image shares its pixels by reference counting, which keeps the result usable after
// the canvas is gone.
juce::Image renderEditorPreview (const ImageSet& images, const ArtFonts& fonts, PreviewKind kind, int scale)
{
    Preview preview (images, fonts, kind, scale);
    return preview.render();
}
