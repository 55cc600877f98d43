/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "ImageHelpers.h"
#include "VMImageKnob.h"

#include <vector>

/**
    The layer behind the editor's global knobs: a connector line, three tick
    marks around each knob and the small knob shadow under it. Buffered to an
    image, so it is drawn again only when repainted. Keeps pointers to knobs
    its owner destroys after it.
*/
class BackgroundDrawings : public juce::Component
{
public:
    BackgroundDrawings();
    ~BackgroundDrawings() override = default;

    void addKnob (VMImageKnob* knob);
    const std::vector<VMImageKnob*>& getKnobs() const noexcept { return knobs; }

    /** Reloads the shadow at the current scale and repaints. */
    void reloadImages();

    void paint (juce::Graphics&) override;

    const juce::Image& getShadowImage() const noexcept { return shadowImage.get(); }

    juce::Line<float> line;
    juce::Colour lineColour { 0x00000000 };
    juce::Colour tickColour { 0x00000000 };

private:
    std::vector<VMImageKnob*> knobs;
    ScaledImage shadowImage { "small_knob_shadow" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BackgroundDrawings)
};
