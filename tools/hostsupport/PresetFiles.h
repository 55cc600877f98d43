/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "processor/StateChunk.h"

#include <juce_core/juce_core.h>

/**
    Tarvex's presets as a host-side tool sees them, through the plug-in's own
    PresetLibrary (same folders, names, order and acceptance test): presets by
    "Category/Name" and the body of a preset file.
*/
namespace PresetFiles
{
    struct Entry
    {
        juce::String category; // display name, "User Presets" for the user's own
        juce::String name;     // display name
        juce::File file;

        juce::String getPath() const { return category + "/" + name; }
    };

    /** The folder that holds "Factory Presets" and "User Presets". */
    juce::File getRootFolder();

    /** Every listed preset: factory categories in their order, then the user's. */
    juce::Array<Entry> listPresets();

    /** The preset called "Category/Name" (letter case ignored); false when there is none. */
    bool findPreset (const juce::String& path, Entry& result);

    /** Reads a preset file (16-byte header and body, or a bare body) and
        decodes its body; false with a reason when the file is refused. */
    bool readPresetBody (const juce::File& file, StateChunk& body, juce::String& error);

    /** The name hash the processor's state stores for a category or preset name. */
    int hashName (const juce::String& name);
}
