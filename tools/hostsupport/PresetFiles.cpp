/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "PresetFiles.h"

namespace
{
    constexpr uint32_t makerCode = 0x56656C6D;  // 'Velm'
    constexpr uint32_t pluginCode = 0x56756475; // 'Vudu'
    constexpr size_t headerSize = 16;
    constexpr size_t bareBodySize = (size_t) StateChunkLayout::presetBodySize;

    uint32_t readLittleEndian32 (const uint8_t* p) noexcept
    {
        return (uint32_t) p[0] | ((uint32_t) p[1] << 8) | ((uint32_t) p[2] << 16) | ((uint32_t) p[3] << 24);
    }

    juce::Array<juce::File> sortedChildren (const juce::File& folder, int whatToLookFor, const juce::String& pattern)
    {
        auto children = folder.findChildFiles (whatToLookFor, false, pattern);

        struct ByName
        {
            static int compareElements (const juce::File& a, const juce::File& b)
            {
                return a.getFileName().compareIgnoreCase (b.getFileName());
            }
        } comparator;

        children.sort (comparator);
        return children;
    }

    juce::String wildcard() { return juce::String ("*.") + PresetFiles::fileExtension; }
}

juce::Array<juce::File> PresetFiles::getRootFolders()
{
    juce::Array<juce::File> roots;
    roots.add (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                   .getChildFile ("Velmornad").getChildFile ("Tarvex"));
    return roots;
}

juce::String PresetFiles::displayName (const juce::String& name, bool isUserPreset)
{
    if (isUserPreset)
        return name;

    const int underscore = name.indexOfChar ('_');
    return underscore < 0 ? juce::String ("Unknown name") : name.substring (underscore + 1);
}

juce::Array<PresetFiles::Entry> PresetFiles::listPresets()
{
    juce::Array<Entry> entries;

    for (const auto& root : getRootFolders())
    {
        for (const auto& folder : sortedChildren (root.getChildFile (factoryFolderName), juce::File::findDirectories, "*"))
            for (const auto& file : sortedChildren (folder, juce::File::findFiles, wildcard()))
                entries.add ({ displayName (folder.getFileName(), false),
                               displayName (file.getFileNameWithoutExtension(), false), file });

        for (const auto& file : sortedChildren (root.getChildFile (userFolderName), juce::File::findFiles, wildcard()))
            entries.add ({ userFolderName, file.getFileNameWithoutExtension(), file });
    }

    return entries;
}

bool PresetFiles::findPreset (const juce::String& path, Entry& result)
{
    const int slash = path.lastIndexOfChar ('/');

    if (slash <= 0)
        return false;

    const auto category = path.substring (0, slash).trim();
    const auto name = path.substring (slash + 1).trim();

    for (const auto& entry : listPresets())
    {
        if (entry.category.equalsIgnoreCase (category) && entry.name.equalsIgnoreCase (name))
        {
            result = entry;
            return true;
        }
    }

    return false;
}

bool PresetFiles::acceptPresetData (const void* data, size_t size, size_t& bodyOffset, size_t& bodySize)
{
    const auto* bytes = static_cast<const uint8_t*> (data);

    if (bytes == nullptr || size < 4)
        return false;

    if (readLittleEndian32 (bytes) != makerCode)
    {
        // A bare body, without a header.
        if (size != bareBodySize)
            return false;

        bodyOffset = 0;
        bodySize = size;
        return true;
    }

    if (size <= headerSize
        || readLittleEndian32 (bytes + 4) != pluginCode
        || readLittleEndian32 (bytes + 12) != (uint32_t) size)
        return false;

    bodyOffset = headerSize;
    bodySize = size - headerSize;
    return true;
}

bool PresetFiles::readPresetBody (const juce::File& file, StateChunk& body, juce::String& error)
{
    if (! file.existsAsFile())
    {
        error = "the preset file " + file.getFullPathName() + " does not exist";
        return false;
    }

    juce::MemoryBlock data;

    if (! file.loadFileAsData (data))
    {
        error = "the preset file " + file.getFullPathName() + " cannot be read";
        return false;
    }

    size_t offset = 0, size = 0;

    if (! acceptPresetData (data.getData(), data.getSize(), offset, size))
    {
        error = file.getFullPathName() + " is not a Tarvex preset file";
        return false;
    }

    body = StateChunk::decode (static_cast<const char*> (data.getData()) + offset, (int) size, true);
    return true;
}
