/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    tarvex_editorshots [folder]: screenshots of the real editor (not the
    mock-ups), drawn headless: both views at scale 1 and 2, the racks with
    every unit, a slot lifted in the middle of a drag, the value read-out,
    the delay warning and the caption bar of both views with a long preset
    name. The folder defaults to the tool's build folder.
*/

#include "EditorScenes.h"
#include "SceneImages.h"

#include <fx/FXCatalog.h>

#include <iostream>

using namespace EditorScenes;

namespace
{
    juce::File outputFolder;

    bool save (const juce::Image& image, const juce::String& name)
    {
        const auto file = outputFolder.getChildFile (name + ".png");

        if (! RenderScenes::writePng (image, file))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            return false;
        }

        std::cout << file.getFullPathName() << "\n";
        return true;
    }

    /** One editor, dressed, polled and drawn at a scale, cropped when asked. */
    bool shoot (const juce::String& name, const RackSet& units, bool compact, int rack, float scale,
                const EditorAction& action = {}, const Crop& crop = {})
    {
        return save (renderEditor (units, compact, rack, scale, action, nullptr, crop), name);
    }
}

int main (int argc, char** argv)
{
    if (! isolateHome())
        return 1;

    juce::ScopedJuceInitialiser_GUI juce;
    outputFolder = juce::File (argc > 1 ? juce::String (argv[1]) : juce::String (TARVEX_SHOTS_DIR));
    outputFolder.createDirectory();

    bool ok = true;

    for (float scale : { 1.0f, 2.0f })
    {
        const juce::String suffix = scale > 1.0f ? "@2x" : "";
        ok &= shoot ("full" + suffix, mockupUnits(), false, 1, scale);
        ok &= shoot ("compact" + suffix, mockupUnits(), true, 1, scale);
        ok &= shoot ("full-other-units" + suffix, otherUnits(), false, 1, scale);
    }

    for (int rack = 0; rack < 3; ++rack)
        ok &= shoot ("compact-rack" + juce::String (rack), otherUnits(), true, rack, 1.0f);

    for (float scale : { 1.0f, 2.0f })
    {
        const juce::String suffix = scale > 1.0f ? "@2x" : "";

        // The global controls with Freeze Mode at 0 ("PRE") and at 1 ("POST").
        for (float mode : { 0.0f, 1.0f })
        {
            ok &= shoot ((mode < 0.5f ? "freeze-mode-0" : "freeze-mode-1") + suffix, mockupUnits(), false, 1, scale,
                         [mode] (TarvexAudioProcessor& processor, TarvexAudioProcessorEditor& editor)
            {
                static_cast<juce::AudioProcessorParameter*> (processor.getParameterByIndex (ParameterLayout::freezeMode))->setValue (mode);
                tick (editor);
            },
                         [] (TarvexAudioProcessorEditor& editor)
            {
                return areaOf (editor, editor.getFreezeBox(), 40).getUnion (areaOf (editor, editor.getFreezeModeBox(), 40))
                                                                 .getUnion (areaOf (editor, editor.getFeedbackSlider(), 30));
            });
        }

        // The Multiband Gate's slot: four threshold captions on one line each.
        ok &= shoot ("multiband-gate" + suffix, otherUnits(), false, 1, scale, {}, [] (TarvexAudioProcessorEditor& editor)
        {
            return areaOf (editor, *editor.getRackView (0).getSlot (3), 4);
        });

        // Empty chosen again in the Pre rack's empty third slot, beside a named one.
        ok &= shoot ("empty-chosen-again" + suffix, mockupUnits(), false, 1, scale,
                     [] (TarvexAudioProcessor&, TarvexAudioProcessorEditor& editor)
        {
            editor.getRackView (0).getSlot (2)->getUnitChooser().setSelectedId (fxEmpty + 1, juce::sendNotificationSync);
            tick (editor);
        },
                     [] (TarvexAudioProcessorEditor& editor)
        {
            auto& rack = editor.getRackView (0);
            return areaOf (editor, *rack.getSlot (1), 4).getUnion (areaOf (editor, *rack.getSlot (2), 4));
        });
    }

    // A preset saved under a name longer than the caption bar, in both views.
    for (float scale : { 1.0f, 2.0f })
        for (bool compact : { false, true })
            ok &= save (renderLongNameCaption (compact, scale),
                        juce::String (compact ? "caption-long-name-compact" : "caption-long-name-full") + (scale > 1.0f ? "@2x" : ""));

    // A slot lifted from the Loop rack's first place and held over its second.
    ok &= shoot ("drag", mockupUnits(), false, 1, 1.0f, [] (TarvexAudioProcessor&, TarvexAudioProcessorEditor& editor)
    {
        auto& rack = editor.getRackView (1);
        rack.mouseDown (mouseAt (rack, { 100, 120 }, { 100, 120 }));

        for (int x = 130; x <= 430; x += 50)
            rack.mouseDrag (mouseAt (rack, { (float) x, 112.0f }, { 100, 120 }));
    });

    // The read-out of the Mix knob in the middle of a turn, faded in.
    ok &= shoot ("readout", mockupUnits(), false, 1, 1.0f, [] (TarvexAudioProcessor&, TarvexAudioProcessorEditor& editor)
    {
        auto& knob = editor.getGlobalKnob (ParameterLayout::mix);
        knob.mouseDown (mouseAt (knob, { 21, 21 }, { 21, 21 }));
        knob.mouseDrag (mouseAt (knob, { 21, 1 }, { 21, 21 }));
        tick (editor, 13);
    });

    ok &= shoot ("readout-rack", mockupUnits(), true, 1, 2.0f, [] (TarvexAudioProcessor&, TarvexAudioProcessorEditor& editor)
    {
        auto* control = editor.getRackView (1).getSlot (0)->getUnitView()->getControl (1);
        control->mouseDown (mouseAt (*control, { 21, 21 }, { 21, 21 }));
        control->mouseDrag (mouseAt (*control, { 21, 11 }, { 21, 21 }));
        tick (editor, 13);
    });

    for (bool compact : { false, true })
    {
        ok &= shoot (compact ? "delay-warning-compact" : "delay-warning", mockupUnits(), compact, 1, 1.0f,
                     [] (TarvexAudioProcessor& processor, TarvexAudioProcessorEditor& editor)
        {
            // A synced whole bar and more at a slow tempo: the processor caps it and raises the flag.
            static_cast<juce::AudioProcessorParameter*> (processor.getParameterByIndex (ParameterLayout::sync))->setValue (1.0f);
            static_cast<juce::AudioProcessorParameter*> (processor.getParameterByIndex (ParameterLayout::time))->setValue (1.0f);
            processor.syncTimeCapped = true;
            tick (editor);
        });
    }

    return ok ? 0 : 1;
}
