/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "processor/StateChunk.h"

#include <juce_core/juce_core.h>

/**
    Tarvex's preset files as a host-side tool sees them: the preset folders,
    presets by "Category/Name", and the body of a preset file.

    Folders: <root>/"Factory Presets"/<NN_Category>/<NN_Name>.tarvexpreset and
    <root>/"User Presets"/<Name>.tarvexpreset. Factory folder and file names
    carry an order prefix up to the first underscore, which the display name
    drops; user presets are named after the file alone.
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

    /** The folders that hold "Factory Presets" and "User Presets", in search order. */
    juce::Array<juce::File> getRootFolders();

    /** Every preset in the root folders: factory categories in folder order, then the user's. */
    juce::Array<Entry> listPresets();

    /** The preset called "Category/Name" (letter case ignored); false when there is none. */
    bool findPreset (const juce::String& path, Entry& result);

    /** Reads a preset file and applies the acceptance test: a 16-byte header
        ('Velm', 'Vudu', version, total size) in front of the body, or a bare
        424-byte body. false with a reason when the file is refused. */
    bool readPresetBody (const juce::File& file, StateChunk& body, juce::String& error);

    /** The acceptance test on bytes in memory; the body's offset and size on success. */
    bool acceptPresetData (const void* data, size_t size, size_t& bodyOffset, size_t& bodySize);

    /** A category or preset name as shown: the file or folder name without its
        order prefix ("01_Basic" -> "Basic"), "Unknown name" without one. */
    juce::String displayName (const juce::String& fileOrFolderName, bool isUserPreset);

    constexpr const char* fileExtension = "tarvexpreset";
    constexpr const char* factoryFolderName = "Factory Presets";
    constexpr const char* userFolderName = "User Presets";
}
