/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    Every widget kind in its states, on the editor's dark panel or on a unit
    slot's light panel, each with a note below: the widget sheet.
*/

#pragma once

#include "SceneImages.h"

#include <resources/SharedFonts.h>
#include <widgets/Widgets.h>

#include <memory>
#include <vector>

namespace RenderScenes
{
    class WidgetSheet : public juce::Component
    {
    public:
        WidgetSheet();
        ~WidgetSheet() override;

        void paint (juce::Graphics& g) override;

        /** Each widget with its note, named by the note (a number added where notes repeat). */
        std::vector<Region> getItemRegions() const;

    private:
        struct Item
        {
            std::unique_ptr<juce::Component> component;
            juce::String note;
        };

        struct Panel
        {
            juce::Rectangle<int> area;
            juce::Colour colour;
            juce::String title;
        };

        juce::Component& own (std::unique_ptr<juce::Component> c, juce::Rectangle<int> bounds, const juce::String& note);
        /** A press of the left button held at position (c's coordinates). */
        static void press (juce::Component& c, juce::Point<float> position);
        static juce::Rectangle<int> noteArea (juce::Rectangle<int> bounds);

        SharedFonts* fonts = nullptr;
        juce::Image knobImage;
        BackgroundDrawings backgroundDrawings;
        std::vector<Panel> panels;
        std::vector<Item> items;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WidgetSheet)
    };
}
