/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "Artwork.h"
#include "DrawingHelpers.h"
#include "Palette.h"

using juce::Colour;
using juce::ColourGradient;
namespace Colours = juce::Colours;
using juce::Path;
using juce::Point;
using juce::Rectangle;

namespace
{
    // Button colours: deep enough for white labels, in the family of the editor's accents.
    const Colour buttonGreen { 0xff5a9a3c };
    const Colour buttonBlue { 0xff3b75ad };
    const Colour buttonRed { 0xffb9493b };
    const Colour buttonYellow { 0xffd6a42e };
    const Colour buttonGrey { 0xff474845 };
    const Colour labelDark { 0xff2a2a26 };
    const Colour labelDisabled { 0xff2b2b2a };

    const Colour panelBody { 0xff232421 };
    const Colour captionGrey { 0xffb3b4ae };

    // Height of a flat capital's outline at this font size. Labels and captions are centred by it
    // rather than by their own bounds, so a descender such as the p in Export doesn't shift the
    // baseline.
    float capHeight (const juce::Font& font)
    {
        return textPath (font, "H").getBounds().getHeight();
    }

    /** The largest button text size at which every label keeps 4 px on each side of its button. */
    float buttonTextHeight (const ArtFonts& fonts)
    {
        const float preferred = 12.0f;
        // Labels and widths repeat those passed to button() in addPresetManagerArtworks and have
        // to be kept in step with them: a label missing here has no say in the size and may
        // overrun its button. Save is listed at both its widths.
        const struct { const char* label; float width; } sizes[] = {
            { "Save as\xe2\x80\xa6", 72.0f }, { "Save", 53.0f }, { "Load\xe2\x80\xa6", 60.0f }, { "Export\xe2\x80\xa6", 68.0f },
            { "Cancel", 48.0f }, { "Save", 56.0f }, { "Overwrite", 56.0f }, { "Delete", 48.0f }
        };

        float height = preferred;
        for (const auto& s : sizes)
        {
            const float w = textPath (fonts.semiBoldFont (preferred), juce::String::fromUTF8 (s.label)).getBounds().getWidth();
            // Width is taken as proportional to size. A 53 px button allows 44 px of text, so a
            // label 48 px wide at 12 would bring the size down to 12 * 44 / 48 = 11. Short labels
            // can't raise it above 12.
            height = juce::jmin (height, preferred * (s.width - 9.0f) / w);
        }
        return height;
    }

    enum class ButtonState { normal, pressed, disabled };

    // Paints from back to front: face, edge shading, outline, label shadow, label. The state
    // changes the shading and the label's offset but not the colours' choice, so a disabled
    // button's grey base and label colour must come from the caller.
    void drawButton (Canvas& c, const ArtFonts& fonts, const char* labelUtf8, Colour base, Colour text, ButtonState state)
    {
        auto& g = c.g();
        // The inset keeps the outline inside the image: its 0.7 stroke reaches 0.35 outwards from
        // the face, which leaves 0.15 to the border.
        const auto face = c.getBounds().reduced (0.5f);
        const auto shape = roundedRectangle (face, 4.0f);

        if (state == ButtonState::pressed)
        {
            // Darkest at the top, the reverse of the raised face below, so the button looks pushed
            // in.
            g.setGradientFill (ColourGradient::vertical (base.darker (0.45f), face.getY(), base.darker (0.25f), face.getBottom()));
            g.fillPath (shape);
            c.innerShadow (shape, Colours::black.withAlpha (0.55f), 3.0f, { 0.0f, 1.2f });
        }
        else
        {
            const float lift = state == ButtonState::disabled ? 0.04f : 0.14f;
            g.setGradientFill (ColourGradient::vertical (base.brighter (lift), face.getY(), base.darker (lift), face.getBottom()));
            g.fillPath (shape);
            // The light line fades out at mid-height, so it shows along the upper half alone. Its
            // radius is the face's less the inset, 4 - 0.6 = 3.4, which keeps the corners
            // concentric.
            g.setGradientFill (ColourGradient::vertical (Colours::white.withAlpha (state == ButtonState::disabled ? 0.06f : 0.22f), face.getY(),
                                                         Colours::white.withAlpha (0.0f), face.getCentreY()));
            g.strokePath (roundedRectangle (face.reduced (0.6f), 3.4f), juce::PathStrokeType (0.7f));
        }

        g.setColour (base.darker (0.8f).withAlpha (0.9f));
        g.strokePath (shape, juce::PathStrokeType (0.7f));

        const auto font = fonts.semiBoldFont (buttonTextHeight (fonts));
        auto label = textPath (font, juce::String::fromUTF8 (labelUtf8), 0.01f);
        const auto bounds = label.getBounds();
        // With a 24 px image the centre is at 12, so capitals 8 px high put the baseline at 16, or
        // 16.5 when pressed. Using this as the vertical shift relies on textPath setting the text
        // on a baseline at y = 0.
        const float baseline = face.getCentreY() + capHeight (font) * 0.5f + (state == ButtonState::pressed ? 0.5f : 0.0f);
        label.applyTransform (juce::AffineTransform::translation (face.getCentreX() - bounds.getCentreX(), baseline));

        // Bright text gets a shadow; the dark label, with a brightness of about 0.16, goes
        // without. It has to be drawn before the label, or it would darken the letters.
        if (state != ButtonState::disabled && text.getPerceivedBrightness() > 0.5f)
            c.dropShadow (label, Colours::black.withAlpha (0.35f), 1.0f, { 0.0f, 0.5f });

        g.setColour (text);
        g.fillPath (label);
    }

    // Coordinates are fixed for an 18 x 18 image and symmetrical about x = 9, so another image
    // size would need new ones. Pressing changes the colour alone.
    void drawWasteBin (Canvas& c, bool pressed)
    {
        auto& g = c.g();
        const Colour colour = pressed ? Colour (0xff9c3b30) : Colour (0xffdd5e4c);

        Path lid;
        lid.addRoundedRectangle (4.0f, 4.4f, 10.0f, 1.5f, 0.75f);
        lid.addRoundedRectangle (7.3f, 2.9f, 3.4f, 2.0f, 0.8f);

        Path body;
        // Tapers from 7.4 wide at the top to 6 at the base. The 1.1 stroke reaches up to y 6.35,
        // which leaves a gap of 0.45 under the lid's bar.
        body.startNewSubPath (5.3f, 6.9f);
        body.lineTo (12.7f, 6.9f);
        body.lineTo (12.0f, 15.0f);
        body.lineTo (6.0f, 15.0f);
        body.closeSubPath();
        body = body.createPathWithRoundedCorners (1.2f);

        Path outline;
        juce::PathStrokeType (1.1f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (outline, body);

        Path ribs;
        for (float x : { 7.9f, 10.1f })
        {
            Path rib;
            rib.startNewSubPath (x, 8.9f);
            rib.lineTo (x, 13.0f);
            // JUCE lets source and result be the same path here. The rounded ends add 0.45 each,
            // so a rib runs from y 8.45 to 13.45.
            juce::PathStrokeType (0.9f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (rib, rib);
            ribs.addPath (rib);
        }

        g.setColour (colour);
        g.fillPath (lid);
        g.fillPath (outline);
        g.fillPath (ribs);
    }

    /** Light grey capitals, left-aligned and vertically centred in the image. */
    void drawCaption (Canvas& c, const ArtFonts& fonts, const char* text)
    {
        // One size for all three captions: the one at which "PRESET NAME" fills its 53 px.
        const float tracking = 0.1f;
        const auto reference = textPath (fonts.semiBoldFont (10.0f), "PRESET NAME", tracking).getBounds();
        // The smaller of two limits wins: the reference width, and capitals 5.2 high in an image
        // of 7. If the reference were 75 wide with capitals 7 high at size 10, they would give 7.0
        // and 7.43, so 7.0 is used.
        const float height = juce::jmin (10.0f * 52.5f / reference.getWidth(), 10.0f * 5.2f / capHeight (fonts.semiBoldFont (10.0f)));
        const auto font = fonts.semiBoldFont (height);

        auto caption = textPath (font, text, tracking);
        const auto bounds = caption.getBounds();
        // Subtracting the outline's own left edge removes the first letter's side bearing, so the
        // caption starts at x 0.25.
        caption.applyTransform (juce::AffineTransform::translation (0.25f - bounds.getX(), c.getHeight() * 0.5f + capHeight (font) * 0.5f));
        c.g().setColour (captionGrey);
        c.g().fillPath (caption);
    }

    /** One ninth of the preset panel's frame: a dark rounded panel with a soft
        shadow around it, cut from one large drawing so the pieces join. */
    void drawFramePiece (Canvas& c, int column, int row)
    {
        auto& g = c.g();
        const float piece = c.getWidth();          // 16
        const float margin = 12.0f;                // shadow outside the panel
        const float virtualSize = 2.0f * piece + 192.0f;
        const Rectangle<float> panel (margin, margin, virtualSize - 2.0f * margin, virtualSize - 2.0f * margin);

        // Start of a piece in the large drawing, which is 224 square with the panel from 12 to
        // 212: 0, 104 or 208. A corner arc of radius 4 ends at 12 + 4 = 16, just where a corner
        // piece ends, so the edge pieces hold straight edge alone.
        auto origin = [&] (int index) { return index == 0 ? 0.0f : (index == 2 ? virtualSize - piece : (virtualSize - piece) * 0.5f); };
        const auto shift = juce::AffineTransform::translation (-origin (column), -origin (row));

        // The middle square, 104 to 120, lies 92 px inside the panel's edges, away from the rim,
        // so a flat fill is enough.
        if (column == 1 && row == 1)
        {
            g.fillAll (panelBody);
            return;
        }

        auto shape = roundedRectangle (panel, 4.0f);
        shape.applyTransform (shift);

        c.dropShadow (shape, Colours::black.withAlpha (0.7f), 9.0f, { 0.0f, 1.5f });
        g.setColour (panelBody);
        g.fillPath (shape);

        // Half a pixel of inset with a stroke of 1 covers just the panel's outermost pixel.
        auto rim = roundedRectangle (panel.reduced (0.5f), 3.5f);
        rim.applyTransform (shift);
        g.setColour (Colours::white.withAlpha (0.09f));
        g.strokePath (rim, juce::PathStrokeType (1.0f));
    }
}

//==============================================================================
void addPresetManagerArtworks (std::vector<Artwork>& list, const ArtFonts& fonts)
{
    const std::vector<int> doubleOnly { 2 };
    const juce::String group ("Preset manager");

    auto button = [&] (const char* name, int width, const char* label, Colour base, Colour text, ButtonState state)
    {
        // The drawing function is stored and can run after this function has returned, so what it
        // refers to must live that long: fonts is held by reference and label as a bare pointer,
        // which suits the string literals passed below.
        list.push_back ({ name, width, 24, doubleOnly,
                          [&fonts, label, base, text, state] (Canvas& c) { drawButton (c, fonts, label, base, text, state); }, group });
    };

    // The panel's row of buttons.
    button ("pm_save_as", 72, "Save as\xe2\x80\xa6", buttonGreen, Colours::white, ButtonState::normal);
    button ("pm_save_as_pressed", 72, "Save as\xe2\x80\xa6", buttonGreen, Colours::white, ButtonState::pressed);
    button ("pm_save", 53, "Save", buttonGreen, Colours::white, ButtonState::normal);
    button ("pm_save_pressed", 53, "Save", buttonGreen, Colours::white, ButtonState::pressed);
    button ("pm_save_disabled", 53, "Save", buttonGrey, labelDisabled, ButtonState::disabled);
    button ("pm_load", 60, "Load\xe2\x80\xa6", buttonBlue, Colours::white, ButtonState::normal);
    button ("pm_load_pressed", 60, "Load\xe2\x80\xa6", buttonBlue, Colours::white, ButtonState::pressed);
    button ("pm_export", 68, "Export\xe2\x80\xa6", buttonRed, Colours::white, ButtonState::normal);
    button ("pm_export_pressed", 68, "Export\xe2\x80\xa6", buttonRed, Colours::white, ButtonState::pressed);

    list.push_back ({ "pm_delete", 18, 18, doubleOnly, [] (Canvas& c) { drawWasteBin (c, false); }, group });
    list.push_back ({ "pm_delete_pressed", 18, 18, doubleOnly, [] (Canvas& c) { drawWasteBin (c, true); }, group });

    // The two dialogues.
    button ("pm_dialog_cancel", 48, "Cancel", buttonRed, Colours::white, ButtonState::normal);
    button ("pm_dialog_cancel_pressed", 48, "Cancel", buttonRed, Colours::white, ButtonState::pressed);
    button ("pm_dialog_save", 56, "Save", buttonGreen, Colours::white, ButtonState::normal);
    button ("pm_dialog_save_pressed", 56, "Save", buttonGreen, Colours::white, ButtonState::pressed);
    button ("pm_dialog_save_disabled", 56, "Save", buttonGrey, labelDisabled, ButtonState::disabled);
    button ("pm_dialog_overwrite", 56, "Overwrite", buttonYellow, labelDark, ButtonState::normal);
    button ("pm_dialog_overwrite_pressed", 56, "Overwrite", buttonYellow, labelDark, ButtonState::pressed);
    button ("pm_dialog_delete", 48, "Delete", buttonGreen, Colours::white, ButtonState::normal);
    button ("pm_dialog_delete_pressed", 48, "Delete", buttonGreen, Colours::white, ButtonState::pressed);

    // Captions.
    list.push_back ({ "pm_caption_preset_name", 53, 7, doubleOnly, [&fonts] (Canvas& c) { drawCaption (c, fonts, "PRESET NAME"); }, group });
    // The text size comes from PRESET NAME alone, so a new caption needs an image wide enough for
    // its text at that size.
    list.push_back ({ "pm_caption_category", 41, 7, doubleOnly, [&fonts] (Canvas& c) { drawCaption (c, fonts, "CATEGORY"); }, group });
    list.push_back ({ "pm_caption_preset", 30, 7, doubleOnly, [&fonts] (Canvas& c) { drawCaption (c, fonts, "PRESET"); }, group });

    // The panel frame, as nine pieces.
    const struct { const char* name; int column, row; } frame[] = {
        { "pm_frame_top_left", 0, 0 }, { "pm_frame_top", 1, 0 }, { "pm_frame_top_right", 2, 0 },
        { "pm_frame_left", 0, 1 }, { "pm_frame_centre", 1, 1 }, { "pm_frame_right", 2, 1 },
        { "pm_frame_bottom_left", 0, 2 }, { "pm_frame_bottom", 1, 2 }, { "pm_frame_bottom_right", 2, 2 }
    };
    for (const auto& f : frame)
    {
        // Copies for the lambda: a reference to f would dangle once the local table is gone.
        const int column = f.column, row = f.row;
        list.push_back ({ f.name, 16, 16, doubleOnly, [column, row] (Canvas& c) { drawFramePiece (c, column, row); }, group });
    }
}
