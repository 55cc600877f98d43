/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    The real editor dressed for pictures: a home folder of its own, a
    processor with units and varied values, and the editor drawn at a scale.
    Shared by the screenshot tool, the editor benchmark and the
    reference-image tests.
*/

#pragma once

#include <editor/TarvexAudioProcessorEditor.h>
#include <processor/TarvexAudioProcessor.h>

#include "SceneImages.h"

#include <array>
#include <functional>

namespace EditorScenes
{
    /** Points HOME at a new temporary folder (removed on exit) so that no
        user preset folder is read or written. Call before JUCE starts. */
    bool isolateHome();

    /** Unit types per rack and slot. */
    using RackSet = std::array<std::array<int, 4>, 3>;

    /** The units of the image generator's mock-up, and the remaining units. */
    RackSet mockupUnits();
    RackSet otherUnits();

    /** Sets the units, varied parameter values (one slot per rack bypassed) and the view. */
    void dressProcessor (TarvexAudioProcessor& processor, const RackSet& units, bool compact, int selectedRack);

    /** Runs the editor's poll a number of times (the read-out fades in 13 ticks). */
    void tick (TarvexAudioProcessorEditor& editor, int times = 1);

    /** A mouse event on c at position (c's coordinates), pressed at down. */
    juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> position, juce::Point<float> down);

    using EditorAction = std::function<void (TarvexAudioProcessor&, TarvexAudioProcessorEditor&)>;

    /** The part of the editor a picture keeps; empty for the whole editor. */
    using Crop = std::function<juce::Rectangle<int> (TarvexAudioProcessorEditor&)>;

    /** A component's bounds in the editor, with a margin, within the editor. */
    juce::Rectangle<int> areaOf (TarvexAudioProcessorEditor& editor, juce::Component& c, int margin);

    /** One editor on a dressed processor, polled twice, then the action, drawn at a scale
        (whole, or the part crop gives); the components shown go to regions when given. */
    juce::Image renderEditor (const RackSet& units, bool compact, int selectedRack, float scale,
                              const EditorAction& action = {}, std::vector<RenderScenes::Region>* regions = nullptr,
                              const Crop& crop = {});

    /** The caption bar of a dressed editor in either view, with a margin, showing a preset
        name longer than it has room for (as after a Save As under it; nothing is written). */
    juce::Image renderLongNameCaption (bool compact, float scale, std::vector<RenderScenes::Region>* regions = nullptr);
}
