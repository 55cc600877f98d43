/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "PresetFiles.h"

#include "presets/PresetLibrary.h"

// Gives host-side tools the plug-in's presets by delegating to PresetLibrary. Listing and lookup
// each construct their own library and keep nothing between calls; the file in an Entry they
// return can go straight to readPresetBody.
juce::File PresetFiles::getRootFolder()
{
    return AppDataFolder::locateRootFolder (PresetLibrary::productName);
}

juce::Array<PresetFiles::Entry> PresetFiles::listPresets()
{
    juce::Array<Entry> entries;
    const PresetLibrary library;

    for (const auto& category : library.getCategories())
        for (const auto& preset : category.presets)
            entries.add ({ category.name, preset.name, preset.file });

    return entries;
}

bool PresetFiles::findPreset (const juce::String& path, Entry& result)
{
    // The last slash divides the path, so "A/B/C" means preset "C" in category "A/B".
    const int slash = path.lastIndexOfChar ('/');

    // Refuses a path without a slash (-1) and one with nothing before it (0).
    if (slash <= 0)
        return false;

    const auto categoryName = path.substring (0, slash).trim();
    const auto presetName = path.substring (slash + 1).trim();
    const PresetLibrary library;

    for (const auto& category : library.getCategories())
    {
        if (! category.name.equalsIgnoreCase (categoryName))
            continue;

        const auto preset = library.findPresetByName (presetName, category.index);

        if (preset.isValid)
        {
            // Takes the library's own spelling, not the caller's letter case. When nothing
            // matches, result stays unchanged.
            result = { category.name, preset.name, preset.file };
            return true;
        }
    }

    return false;
}

bool PresetFiles::readPresetBody (const juce::File& file, StateChunk& body, juce::String& error)
{
    if (! file.existsAsFile())
    {
        error = "the preset file " + file.getFullPathName() + " does not exist";
        return false;
    }

    const auto data = PresetLibrary::readPresetFile (file);

    if (data == nullptr)
    {
        error = file.getFullPathName() + " is not a Tarvex preset file (or cannot be read)";
        return false;
    }

    // The last argument is true for a preset body; TarvexHostState passes false for a full state.
    body = StateChunk::decode (data->getData(), (int) data->getSize(), true);
    return true;
}

int PresetFiles::hashName (const juce::String& name)
{
    return PresetLibrary::hashName (name);
}
