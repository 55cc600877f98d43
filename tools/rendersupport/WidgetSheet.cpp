/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "WidgetSheet.h"

#include "EditorScenes.h"
#include "UnitSheet.h"

#include <resources/SharedFonts.h>

namespace RenderScenes
{
    namespace
    {
        /** The colour of an embedded image at a relative position. */
        juce::Colour colourOfImage (const char* name, float rx, float ry, bool opaque = true)
        {
            const auto image = loadScaledImage (name, 1.0f);

            // An image that fails to load gives grey, so the panel still has a solid colour.
            if (! image.isValid())
                return juce::Colours::grey;

            // Relative positions are scaled and truncated to a pixel index, so rx 0.9 in an image
            // 1000 px wide reads column 900. Both must stay below 1, since 1.0 would land one
            // column or row past the last.
            const auto c = image.getPixelAt ((int) (rx * (float) image.getWidth()), (int) (ry * (float) image.getHeight()));
            // The overlay is read with opaque set to false: overlaidWith needs its real alpha to
            // blend it, and full alpha would hide the background colour.
            return opaque ? c.withAlpha (1.0f) : c;
        }
    }

    // Builds the scene at fixed pixel positions. own() hands back a base reference to the object
    // it was given, so each cast below names the type just created. Values are set before a press
    // or a disable.
    WidgetSheet::WidgetSheet()
    {
        // Set first because the background layer takes its bounds from it. The panels leave a 16
        // px margin: 16 + 1208 = 1224 of 1240 across and 490 + 254 = 744 of 760 down.
        setSize (1240, 760);
        const auto mono = WidgetFonts::makeMonoFont (16.0f, 0.05f);
        fonts = SharedFonts::getOrCreate (mono, mono, mono);

        // The panels take the colours of the images the widgets sit on in the editor.
        panels.push_back ({ { 16, 40, 1208, 430 }, colourOfImage ("background", 0.9f, 0.5f).overlaidWith (colourOfImage ("section_overlay", 0.5f, 0.5f, false)),
                            "Editor widgets (on the colour of the editor's right-hand section)" });
        // Must stay the second panel: paint() picks panels[0] or panels[1] by a widget's vertical
        // position.
        panels.push_back ({ { 16, 490, 1208, 254 }, colourOfImage ("peri_insert_background", 0.5f, 0.6f), "Unit view widgets (on the slot's colour)" });

        // Global knobs with their ticks and shadows.
        knobImage = loadScaledImage ("small_knob_white");
        backgroundDrawings.tickColour = juce::Colour (0xffededed);
        backgroundDrawings.lineColour = juce::Colour (0xff31312f);
        addAndMakeVisible (backgroundDrawings);

        const float knobValues[] { 0.0f, 0.5f, 1.0f };
        for (int i = 0; i < 3; ++i)
        {
            auto& k = own (std::make_unique<VMImageKnob>(), { 60 + 90 * i, 90, 42, 42 }, "VMImageKnob " + juce::String (knobValues[i], 1));
            auto& knob = static_cast<VMImageKnob&> (k);
            // Only a pointer is stored, so knobImage has to outlive the knobs; it is a member, and
            // the destructor clears the widgets first.
            knob.image = &knobImage;
            knob.knobSize = 42;
            knob.setValue (knobValues[i], false);
            // The raw pointer stays good while items grows, because each knob lives on the heap
            // and only its unique_ptr moves.
            backgroundDrawings.addKnob (&knob);
        }

        // Runs through the knobs' centres at 90 + 42 / 2 = 111, from the left edge of the first at
        // 60 to the right edge of the last at 240 + 42 = 282.
        backgroundDrawings.line = { 60.0f, 111.0f, 282.0f, 111.0f };
        backgroundDrawings.setBounds (getLocalBounds());
        backgroundDrawings.toBack();

        // Value boxes.
        auto styleBox = [&] (ValueBox& box)
        {
            box.font = mono;
            box.colours = { juce::Colour (0xff323729), juce::Colour (0xff31312f), juce::Colour (0xff9bd9c3) };
            box.outlineThickness = 1.2f;
        };

        auto& plain = static_cast<ValueBox&> (own (std::make_unique<ValueBox>(), { 380, 90, 192, 25 }, "ValueBox"));
        styleBox (plain);
        plain.setText ("Evolving Water");

        const char* toggleNotes[] { "ToggleValueBox on", "ToggleValueBox off", "ToggleValueBox pressed" };
        for (int i = 0; i < 3; ++i)
        {
            auto& box = static_cast<ToggleValueBox&> (own (std::make_unique<ToggleValueBox>(), { 600 + 130 * i, 90, 104, 25 }, toggleNotes[i]));
            styleBox (box);
            box.setValue (i == 1 ? 0.0f : 1.0f, false);

            // No mouseUp follows, so the box is still held when the sheet is drawn.
            if (i == 2)
                press (box, {});
        }

        auto& modeBox = static_cast<ToggleValueBox&> (own (std::make_unique<ToggleValueBox>(), { 990, 90, 104, 25 }, "ToggleValueBox texts"));
        styleBox (modeBox);
        modeBox.setTexts ("DIRECT", "NORM");

        // Read-out, faded in.
        auto& readout = static_cast<VMChangeView&> (own (std::make_unique<VMChangeView>(), { 1120, 93, 64, 18 }, "VMChangeView"));
        readout.show (0.5f, "1.20 kHz", "kHz");
        readout.setShown (true);
        for (int i = 0; i < 13; ++i)
            readout.stepFade();

        // Sliders.
        auto setUpSlider = [] (TarvexSlider& s, double maximum, const juce::String& suffix)
        {
            s.setSliderStyle (juce::Slider::LinearHorizontal);
            s.setTextBoxStyle (juce::Slider::TextBoxAbove, false, 104, 25);
            s.setRange (0.0, maximum, 1.0);
            s.setTextValueSuffix (suffix);
        };

        auto& feedback = static_cast<TarvexSlider&> (own (std::make_unique<TarvexSlider>(), { 60, 220, 182, 62 }, "TarvexSlider"));
        setUpSlider (feedback, 200.0, " %");
        feedback.setNormalisedValue (0.45f);

        auto& delayMs = static_cast<TarvexSyncSlider&> (own (std::make_unique<TarvexSyncSlider>(), { 290, 220, 182, 62 }, "TarvexSyncSlider ms"));
        setUpSlider (delayMs, 4000.0, " ms");
        delayMs.setNormalisedValue (375.0f / 4000.0f);

        auto& delaySynced = static_cast<TarvexSyncSlider&> (own (std::make_unique<TarvexSyncSlider>(), { 520, 220, 182, 62 }, "TarvexSyncSlider synced"));
        setUpSlider (delaySynced, 4000.0, " ms");
        delaySynced.setSynced (true, false);
        delaySynced.setNormalisedValue (0.6f);

        auto& disabledSlider = static_cast<TarvexSlider&> (own (std::make_unique<TarvexSlider>(), { 750, 220, 182, 62 }, "TarvexSlider disabled"));
        setUpSlider (disabledSlider, 200.0, " %");
        disabledSlider.setNormalisedValue (0.8f);
        disabledSlider.setEnabled (false);

        // Steppers.
        for (int i = 0; i < 3; ++i)
        {
            auto& stepper = static_cast<Stepper&> (own (std::make_unique<Stepper>(), { 940 + 80 * i, 170, 25, 142 },
                                                        i == 1 ? "down pressed" : "Stepper"));
            stepper.setIndex (i);

            // The press goes to the child button itself, in that button's own coordinates, not to
            // the stepper around it.
            if (i == 1)
                press (stepper.getStepButton (StepButton::forward), {});
        }

        // Zoom buttons, logo, the bypass switch of a slot.
        const char* zoomNotes[] { "zoom in", "zoom out", "zoom pressed" };
        for (int i = 0; i < 3; ++i)
        {
            auto& zoom = static_cast<ImageToggleButton&> (own (std::make_unique<ImageToggleButton>(), { 40 + 80 * i, 350, 30, 30 }, zoomNotes[i]));
            zoom.setImages (loadScaledImage ("zoom_in"), loadScaledImage ("zoom_out"));
            zoom.toggleState = i != 1;

            if (i == 2)
                press (zoom, { 15, 15 });
        }

        auto& logo = static_cast<VMImage&> (own (std::make_unique<VMImage>(), { 290, 340, 158, 52 }, "VMImage"));
        logo.setImage ("tarvex_logo");

        const char* bypassNotes[] { "slot switch on", "slot switch off", "disabled" };
        for (int i = 0; i < 3; ++i)
        {
            auto& s = static_cast<HorizontalSwitch&> (own (std::make_unique<HorizontalSwitch>(), { 480 + 110 * i, 360, 21, 11 }, bypassNotes[i]));
            // At 21 by 11 px the thumb is 7 px wide: it sits at x = 2 when on and at 21 - 7 - 2 =
            // 12 when off.
            s.setValue (i == 1 ? 0.0f : 1.0f, false);
            s.setEnabled (i != 2);
        }

        for (int i = 0; i < 2; ++i)
        {
            auto& s = static_cast<HorizontalSwitch&> (own (std::make_unique<HorizontalSwitch>(), { 820 + 90 * i, 356, 38, 20 },
                                                           i == 0 ? "switch 1" : "switch 0"));
            s.setValue (i == 0 ? 1.0f : 0.0f, false);
        }

        // Unit view widgets on the light panel.
        const int y = 540;
        const char* knobNotes[] { "small on", "small off", "big on", "big off" };
        for (int i = 0; i < 4; ++i)
        {
            const bool bigKnob = i >= 2;
            auto knob = bigKnob ? OnOffKnob::createBig() : OnOffKnob::createSmall();
            knob->setValue (0.2f + 0.2f * (float) i, false);
            knob->setEnabled (i % 2 == 0);
            // Read before the call below, where knob is moved away: the order in which arguments
            // are evaluated is not fixed, so reading it there could go through an empty pointer.
            const int s = knob->knobSize;
            // Centres big and small knobs on one row 65 px high: a size of 45 would start at 540 +
            // 10 = 550.
            own (std::move (knob), { 60 + 120 * i, y + (65 - s) / 2, s, s }, knobNotes[i]);
        }

        auto unitSwitch = [] (HorizontalSwitch& s)
        {
            s.onColour = s.offColour = s.thumbColour = juce::Colour (0xffeeeeee);
            s.inset = 2.0f;
        };

        const char* switchNotes[] { "two-way 1", "two-way 0", "two-way disabled" };
        for (int i = 0; i < 3; ++i)
        {
            auto& s = static_cast<HorizontalSwitch&> (own (std::make_unique<HorizontalSwitch>(), { 560 + 100 * i, y + 22, 38, 20 }, switchNotes[i]));
            unitSwitch (s);
            s.setValue (i == 1 ? 0.0f : 1.0f, false);
            s.setEnabled (i != 2);
        }

        const float positions[] { 0.0f, 0.5f, 1.0f, 0.5f };
        for (int i = 0; i < 4; ++i)
        {
            auto& s = static_cast<HorizontalSwitch&> (own (std::make_unique<HorizontalSwitch3>(), { 560 + 100 * i, y + 110, 56, 20 },
                                                           i == 3 ? "three-way disabled" : "three-way " + juce::String (positions[i], 1)));
            unitSwitch (s);
            // On a width of 56 the 16 px thumb lands at x = 2, 20 and 38 for 0, 0.5 and 1.
            s.setValue (positions[i], false);
            s.setEnabled (i != 3);
        }

        // A three-way switch held in the middle of a drag from 0.
        auto& dragged = static_cast<HorizontalSwitch&> (own (std::make_unique<HorizontalSwitch3>(), { 1000, y + 110, 56, 20 }, "three-way dragged"));
        unitSwitch (dragged);
        // Has to precede the press, because mouseDown copies the value into the drag position.
        dragged.setValue (0.0f, false);
        press (dragged, { 10, 10 });
        // Moves 12 px on a width of 56, which adds about 0.21 to the drag position. That is below
        // 0.33, so the switch is still in zone 0 and its value stays 0.
        dragged.mouseDrag (EditorScenes::mouseAt (dragged, { 22.0f, 10.0f }, { 10.0f, 10.0f }));

        // Steppers on light, where the step buttons' pressed and dimmed colours stand out.
        for (int i = 0; i < 2; ++i)
        {
            auto& stepper = static_cast<Stepper&> (own (std::make_unique<Stepper>(), { 1080 + 90 * i, y - 36, 25, 142 },
                                                        i == 0 ? "step pressed" : "step disabled"));
            stepper.setIndex (1);

            if (i == 0)
                press (stepper.getStepButton (StepButton::forward), {});
            else
                stepper.setEnabled (false);
        }

        // Two-colour switch (the rack slot's bypass look) on light.
        auto& slotSwitch = static_cast<HorizontalSwitch&> (own (std::make_unique<HorizontalSwitch>(), { 60, y + 150, 21, 11 }, "slot switch on light"));
        slotSwitch.setValue (1.0f, false);
    }

    WidgetSheet::~WidgetSheet()
    {
        // Members would otherwise be destroyed only after this body, so the widgets would outlive
        // the release of the shared fonts. Deleting a component also takes it out of its parent.
        items.clear();
        SharedFonts::release();
    }

    void WidgetSheet::paint (juce::Graphics& g)
    {
        g.fillAll (sheetColour);
        g.setFont (noteFont (16.0f));
        g.setColour (noteColour);
        g.drawText ("Widgets", 24, 10, 400, 24, juce::Justification::centredLeft, true);

        for (const auto& p : panels)
        {
            g.setColour (p.colour);
            g.fillRect (p.area);
            g.setColour (p.colour.contrasting (0.6f));
            g.setFont (noteFont (12.0f));
            g.drawText (p.title, p.area.getX() + 8, p.area.getY() + 4, 600, 16, juce::Justification::centredLeft, true);
        }

        for (const auto& item : items)
        {
            const auto b = item.component->getBounds();
            // The limit of 480 lies in the gap between the panels, which end at 470 and start at
            // 490. It is compared with the widget's top edge, so a widget moved across it takes
            // its note colour from the other panel.
            const auto& panel = item.component->getY() > 480 ? panels[1] : panels[0];
            g.setColour (panel.colour.contrasting (0.5f));
            g.setFont (noteFont (11.0f));
            g.drawText (item.note, noteArea (b), juce::Justification::centred, true);
        }
    }

    void WidgetSheet::press (juce::Component& c, juce::Point<float> position)
    {
        c.mouseDown (EditorScenes::mouseAt (c, position, position));
    }

    juce::Rectangle<int> WidgetSheet::noteArea (juce::Rectangle<int> bounds)
    {
        // Shared by paint() and getItemRegions(), so a region covers the text as drawn. A widget
        // at x = 60 and 42 px wide has its centre at 81 and its note area from 1 to 161.
        return { bounds.getCentreX() - 80, bounds.getBottom() + 16, 160, 14 };
    }

    std::vector<Region> WidgetSheet::getItemRegions() const
    {
        std::vector<Region> regions;
        juce::StringArray names;

        for (const auto& item : items)
        {
            auto name = item.note;

            // Each try starts again from the plain note, so a third "Stepper" becomes "Stepper 3",
            // not "Stepper 2 3". Checking the names already given also catches a note that equals
            // a numbered one.
            for (int n = 2; names.contains (name); ++n)
                name = item.note + " " + juce::String (n);

            names.add (name);
            const auto b = item.component->getBounds();
            // Clipping matters near the edges: the 21 px switch at x = 60 has a note area starting
            // at -10, which the 4 px margin takes to -14 and the intersection brings back to 0.
            regions.push_back ({ name, b.getUnion (noteArea (b)).expanded (4).getIntersection (getLocalBounds()) });
        }

        return regions;
    }

    juce::Component& WidgetSheet::own (std::unique_ptr<juce::Component> c, juce::Rectangle<int> bounds, const juce::String& note)
    {
        c->setBounds (bounds);
        // Adding by reference leaves ownership with items, and has to come before c is moved from.
        addAndMakeVisible (*c);
        items.push_back ({ std::move (c), note });
        return *items.back().component;
    }
}
