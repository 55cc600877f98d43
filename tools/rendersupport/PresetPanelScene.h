/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    The preset manager on a stand-in editor (the editor's background image,
    1224 x 720, the panel where the full view places it) over a temporary
    preset tree: the factory presets from a folder and a few user presets
    made from embedded bodies. Touches no real preset folder.
*/

#pragma once

#include "SceneImages.h"

#include <memory>
#include <vector>

class PresetLibrary;
class PresetManagerController;

namespace RenderScenes
{
    class PresetPanelScene
    {
    public:
        enum class State
        {
            caption,         // the caption bar alone, on a factory preset
            factory,         // the panel open on a factory category
            user,            // the user category, a preset current: waste bins and Save enabled
            saveAs,          // Save As with a new name typed
            saveAsOverwrite, // Save As with a taken name (Overwrite)
            deleteQuestion,  // the question before deleting a user preset
            error,           // the message after a failed import
            errorLongName,   // the same for a long file name: the name shortened in its middle, the reason whole
            imported,        // an imported preset: no row selected, Save disabled
            loadFailed,      // a user preset whose file has gone, clicked: the message, the list without it
            longName         // saved under a name longer than the caption and a list row: both shortened
        };

        /** Every state with its file name, e.g. "pm-factory". */
        static std::vector<std::pair<State, const char*>> states();

        /** A new scene over a temporary preset tree, with the factory presets copied from factoryFolder. */
        explicit PresetPanelScene (const juce::File& factoryFolder);
        ~PresetPanelScene();

        /** False when the preset tree could not be made. */
        bool isValid() const;

        /** Takes the fresh scene to a state, through the clicks a user makes. */
        void show (State state);

        /** Where the panel, its dialogues and the caption bar are, in the stand-in editor. */
        juce::Rectangle<int> getPanelArea() const;

        /** An area of the stand-in editor (all of it when empty) drawn at a scale, after pending
            messages; the components within it go to regions when given. */
        juce::Image render (float scale, juce::Rectangle<int> area = {}, std::vector<Region>* regions = nullptr);

    private:
        class StandInEditor;

        juce::File root;
        std::unique_ptr<PresetLibrary> library;
        std::unique_ptr<StandInEditor> editor;
        std::unique_ptr<PresetManagerController> controller;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetPanelScene)
    };
}
