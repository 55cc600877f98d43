/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "UnitSheet.h"

#include <editor/FXRackSlotView.h>
#include <editor/units/UnitViews.h>
#include <fx/FXCatalog.h>

#include <cmath>

namespace RenderScenes
{
    namespace
    {
        // Constants for the sheet's grid; unitCellSpecs also uses columns to find the row of a
        // cell.
        constexpr int columns = 6, margin = 24, gap = 10;

        /** The index of the control that switches Sync, or -1. */
        int syncIndexOf (int type)
        {
            // The position of the Sync control differs between unit types, so it is listed for
            // each type that has one here.
            switch (type)
            {
                case fxPanner:  return 3;
                case fxDelay:   return 4;
                case fxTremolo: return 4;
                default:        return -1;
            }
        }

        /** Values away from the unit's defaults: knobs turned, two-way switches
            flipped (Sync off unless synced, so times show in ms), three-way
            switches moved. */
        void setShowcaseValues (TarvexInsertView& view, int syncIndex)
        {
            auto* unit = view.getUnit();

            for (int i = 0; i < view.getNumControls(); ++i)
            {
                const float d = unit->getDefaultValue (i);
                const int kind = view.getControlEntry (i)->kind;
                float v = 0.0f;

                // A two-way switch goes to the opposite of its default, except the Sync control,
                // which is forced to 0. A three-way switch goes from 0.5 to 1 and from other
                // defaults to 0.5. A knob moves by an amount that depends on its index and wraps
                // below 1: default 0.5 at index 2 gives 0.5 + 0.29 + 0.34 = 1.13, so 0.13.
                if (kind == TarvexInsertView::twoWaySwitch)
                    v = i == syncIndex ? 0.0f : (d >= 0.5f ? 0.0f : 1.0f);
                else if (kind == TarvexInsertView::threeWaySwitch)
                    v = d == 0.5f ? 1.0f : 0.5f;
                else
                    v = std::fmod (d + 0.29f + 0.17f * (float) i, 1.0f);

                view.setValue (i, v);
            }
        }
    }

    juce::Font noteFont (float height)
    {
        return WidgetFonts::makeMonoFont (height);
    }

    juce::String UnitCellSpec::getName() const
    {
        juce::String name (getFXTypeName (type));

        if (bypassed)
            name << " bypassed";

        if (synced)
            name << " synced";

        return name;
    }

    std::vector<UnitCellSpec> unitCellSpecs()
    {
        std::vector<UnitCellSpec> specs;

        // For these first entries the position in the list equals the type number.
        for (int type = 0; type < numFXTypes; ++type)
            specs.push_back ({ type, false, false });

        specs.push_back ({ fxFilter, true, false });
        specs.push_back ({ fxDelay, false, true });
        specs.push_back ({ fxTremolo, false, true });

        // The slot backgrounds change with each row of the sheet.
        const char* backgrounds[] { "pre_insert_background", "peri_insert_background", "post_insert_background" };

        // Runs after the list is complete, because the background depends on the final position:
        // cells 0 to 5 take the first, 6 to 11 the second, 12 to 17 the third, and cell 18 starts
        // again with the first.
        for (size_t i = 0; i < specs.size(); ++i)
            specs[i].background = backgrounds[(i / columns) % 3];

        return specs;
    }

    //==============================================================================
    UnitCell::UnitCell (const UnitCellSpec& spec)
        : type (spec.type),
          title (juce::String (getFXTypeName (spec.type)) + (spec.bypassed ? " - bypassed" : spec.synced ? " - Sync on" : "")),
          background (spec.background)
    {
        // The cast is unchecked, so createUnitView must return a TarvexInsertView for each type in
        // the list, fxEmpty included. The unique_ptr takes ownership.
        view.reset (static_cast<TarvexInsertView*> (createUnitView (type)));
        view->setUnitType (type);
        view->setUnit (createFXUnit (type));
        view->setBypassed (false);
        addAndMakeVisible (*view);

        // The switch reads the opposite way to the bypass flag: 1 means the unit is active, 0 that
        // it is bypassed.
        bypassSwitch.setValue (1.0f, false);
        bypassSwitch.setVisible (type != fxEmpty);
        // addChildComponent keeps the visibility set on the line before; addAndMakeVisible would
        // show the switch on an empty slot too.
        addChildComponent (bypassSwitch);

        // The height is 22 + 259 + 6 x 15 + 8 = 379, with room for six lines of value text. It is
        // the same for each type, which the sheet's grid relies on.
        setSize (width, titleHeight + slotHeight + lineHeight * 6 + 8);
        view->setBounds (0, titleHeight + 34, 225, 181);
        bypassSwitch.setBounds (16, titleHeight + 12, 21, 11);

        // With -1 no control is treated as Sync, so a synced cell's Sync switch is flipped from
        // its default like the others. Bypassed cells also pass -1.
        setShowcaseValues (*view, spec.synced || spec.bypassed ? -1 : syncIndexOf (type));

        // Overrides the active state set above, after the values are in place.
        if (spec.bypassed)
        {
            bypassSwitch.setValue (0.0f);
            view->setBypassed (true);
        }
    }

    void UnitCell::paint (juce::Graphics& g)
    {
        g.setColour (noteColour);
        g.setFont (noteFont (13.0f));
        g.drawText (title, 0, 0, width, titleHeight - 4, juce::Justification::centredLeft, true);

        // Selects the image variant for the scale being drawn at, so it has to come before the
        // drawing.
        background.ensureScale (g);
        drawScaledImageAt (g, background, 0, titleHeight, 1.0f);
        g.setOpacity (1.0f);

        // An empty slot shows neither a unit name nor, from the constructor, a bypass switch.
        if (type != fxEmpty)
        {
            g.setColour (juce::Colour (TarvexInsertView::labelColour));
            g.setFont (WidgetFonts::makeCaptionFont (24.0f).withExtraKerningFactor (0.025f));
            g.drawText (juce::String (getFXTypeName (type)).toUpperCase(), 46, titleHeight + 6, 172, 22,
                        juce::Justification::centred, true);
        }

        g.setColour (noteColour);
        g.setFont (noteFont (12.0f));
        // Starts at 22 + 259 - 20 = 261, below the unit view, which ends at 22 + 34 + 181 = 237.
        // Six lines then reach 351 of the cell's 379.
        int y = titleHeight + slotHeight - 20;

        for (int i = 0; i < view->getNumControls(); ++i, y += lineHeight)
        {
            // Names and values are read from the view at each paint, so the list follows the
            // controls' current settings.
            const juce::String name = view->getUnit()->getParameterName (i);
            g.drawText (name + ": " + view->getCurrentValueText (i, false), 2, y, width - 4, lineHeight,
                        juce::Justification::centredLeft, true);
        }
    }

    //==============================================================================
    UnitSheet::UnitSheet()
    {
        for (const auto& spec : unitCellSpecs())
        {
            // Taken before the cell is added, so it is this cell's own index. Cell 7 is in column
            // 1 of row 1, at x = 24 + 272 = 296 and y = 54 + 389 = 443. The extra 30 leaves room
            // for the heading.
            const int n = (int) cells.size();
            auto cell = std::make_unique<UnitCell> (spec);
            cell->setTopLeftPosition (margin + (n % columns) * (UnitCell::width + gap),
                                      margin + 30 + (n / columns) * (cell->getHeight() + gap));
            addAndMakeVisible (*cell);
            cells.push_back (std::move (cell));
        }

        // Rounds up so that a part-filled last row counts: 21 cells give 26 / 6 = 4 rows.
        const int rows = ((int) cells.size() + columns - 1) / columns;
        // front() needs at least one cell, which the three fixed entries in unitCellSpecs
        // guarantee.
        setSize (2 * margin + columns * UnitCell::width + (columns - 1) * gap,
                 2 * margin + 30 + rows * (cells.front()->getHeight() + gap));
    }

    void UnitSheet::paint (juce::Graphics& g)
    {
        g.fillAll (sheetColour);
        g.setColour (noteColour);
        g.setFont (noteFont (16.0f));
        // Ends at y = 38, above the first row of cells at 54.
        g.drawText ("Unit views (each on its slot background; value texts below)", 24, 14, getWidth() - 48, 24,
                    juce::Justification::centredLeft, true);
    }

    //==============================================================================
    juce::Image renderUnitCell (const UnitCellSpec& spec, float scale, std::vector<Region>* regions)
    {
        // Forcing the scale makes every image load (and follow) its double-size variant at 2.
        ScopedForcedDisplayScale forced (scale);

        // UnitCell does not fill its own background, so the sheet's colour has to come from a
        // parent. The parent also brings the cell itself into the regions, since componentRegions
        // leaves out its root.
        struct Backdrop : public juce::Component
        {
            void paint (juce::Graphics& g) override { g.fillAll (sheetColour); }
        };

        // Declared before the cell, so the cell is destroyed first, while its parent still exists.
        Backdrop backdrop;
        UnitCell cell (spec);
        backdrop.setSize (cell.getWidth(), cell.getHeight());
        backdrop.addAndMakeVisible (cell);

        if (regions != nullptr)
            *regions = componentRegions (backdrop, backdrop.getLocalBounds());

        return snapshot (backdrop, backdrop.getLocalBounds(), scale);
    }
}
