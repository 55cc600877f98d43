/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include <TestEnvironment.h>
#include <presets/PresetLibrary.h>
#include <processor/StateChunkLayout.h>

#include <juce_core/juce_core.h>

#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <utility>

/** Helpers for the preset tests: a temporary preset root and preset files in it. */
namespace PresetTestSupport
{
    /** A fresh temporary folder, removed with everything in it at the end. */
    struct TempFolder
    {
        TempFolder()
            : root (TestEnvironment::makeUniqueTempFolder ("tarvex-preset-test"))
        {
            root.createDirectory();
        }

        ~TempFolder() { root.deleteRecursively(); }

        juce::File factory (const juce::String& category) const { return root.getChildFile ("Factory Presets").getChildFile (category); }
        juce::File user() const { return root.getChildFile ("User Presets"); }

        juce::File root;
    };

    /** A 424-byte preset body: every value 0 except the given (index, value) pairs. */
    inline juce::MemoryBlock makeBody (std::initializer_list<std::pair<int, float>> values = {})
    {
        juce::MemoryBlock body (StateChunkLayout::presetBodySize, true);

        for (const auto& [index, value] : values)
            std::memcpy (static_cast<char*> (body.getData()) + 4 * index, &value, 4);

        return body;
    }

    /** Float value i of a body. */
    inline float bodyValue (const juce::MemoryBlock& body, int index)
    {
        float v = 0.0f;
        std::memcpy (&v, static_cast<const char*> (body.getData()) + 4 * index, 4);
        return v;
    }

    inline juce::MemoryBlock withHeader (juce::MemoryBlock body)
    {
        PresetLibrary::addFileHeader (body);
        return body;
    }

    inline juce::File writeBytes (const juce::File& file, const juce::MemoryBlock& bytes)
    {
        file.getParentDirectory().createDirectory();
        file.replaceWithData (bytes.getData(), bytes.getSize());
        return file;
    }

    /** A valid preset file (header and body) whose Time value is time. */
    inline juce::File writePreset (const juce::File& folder, const juce::String& fileName, float time = 0.5f)
    {
        return writeBytes (folder.getChildFile (fileName), withHeader (makeBody ({ { 0, time } })));
    }

    /** The names of everything in a folder, hidden ones and links included
        (dangling or not), sorted; none for a folder that does not exist. */
    inline juce::StringArray entriesIn (const juce::File& folder)
    {
        juce::StringArray names;
        std::error_code error;

        for (const auto& entry : std::filesystem::directory_iterator (folder.getFullPathName().toStdString(), error))
            names.add (juce::String (entry.path().filename().string()));

        names.sort (false);
        return names;
    }

    /** Every file and folder below root, as relative paths. */
    inline juce::StringArray listTree (const juce::File& root)
    {
        juce::StringArray paths;

        for (const auto& entry : juce::RangedDirectoryIterator (root, true, "*", juce::File::findFilesAndDirectories))
            paths.add (entry.getFile().getRelativePathFrom (root));

        paths.sort (false);
        return paths;
    }
}
