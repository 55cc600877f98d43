/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    Every unit type's view as a rack slot shows it, with values away from
    the defaults, plus one view bypassed and the synced Delay and Tremolo:
    the cells of the unit view sheet.
*/

#pragma once

#include "SceneImages.h"

#include <editor/units/TarvexInsertView.h>
#include <widgets/Widgets.h>

#include <memory>
#include <vector>

namespace RenderScenes
{
    const juce::Colour sheetColour (0xff1e1e1e);
    const juce::Colour noteColour (0xffb8b8b0);

    /** The font of the sheets' own notes. */
    juce::Font noteFont (float height);

    /** One cell of the unit view sheet. */
    struct UnitCellSpec
    {
        int type = 0;
        bool bypassed = false;
        bool synced = false;
        const char* background = "";

        /** E.g. "Reverb", "Filter bypassed", "Delay synced". */
        juce::String getName() const;
    };

    /** The cells in sheet order: every unit type, then the bypassed and the synced views. */
    std::vector<UnitCellSpec> unitCellSpecs();

    /** The view of one unit as a rack slot shows it: slot background, bypass
        switch, unit name and the unit view below, with the current value text
        of each control listed under the slot. */
    class UnitCell : public juce::Component
    {
    public:
        static constexpr int width = 262, titleHeight = 22, slotHeight = 259, lineHeight = 15;

        explicit UnitCell (const UnitCellSpec& spec);

        void paint (juce::Graphics& g) override;

    private:
        int type;
        juce::String title;
        ScaledImage background;
        HorizontalSwitch bypassSwitch;
        std::unique_ptr<TarvexInsertView> view;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UnitCell)
    };

    /** All cells on the sheet's colour, six to a row. */
    class UnitSheet : public juce::Component
    {
    public:
        UnitSheet();

        void paint (juce::Graphics& g) override;

    private:
        std::vector<std::unique_ptr<UnitCell>> cells;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UnitSheet)
    };

    /** One cell alone on the sheet's colour, drawn at a scale (the images follow the scale);
        the cell's components go to regions when given. */
    juce::Image renderUnitCell (const UnitCellSpec& spec, float scale, std::vector<Region>* regions = nullptr);
}
