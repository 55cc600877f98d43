/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "AppDataFolder.h"

#include <juce_core/juce_core.h>

#include <memory>

/** One listed preset; also the library's current preset. */
struct PresetEntry
{
    bool isValid = false;
    juce::String name;     // display name
    int index = 0;         // position in its category
    int categoryIndex = 0; // position of its category
    bool isUserPreset = false;
    juce::File file;
};

/** One preset category: a factory folder or the user's presets. */
struct PresetCategory
{
    bool isUserCategory = false;
    juce::String name;       // display name
    juce::String folderName; // name of its folder on disk
    int index = 0;           // position in the category list
    juce::Array<PresetEntry> presets;
};

/**
    The display name of a preset file or category folder. A factory name drops
    its order prefix (everything up to the first "_"; "Unknown name" when there
    is none); a user name is kept whole. Then the last "." and what follows it
    go, which removes a file's extension.
*/
juce::String makePresetDisplayName (const juce::String& fileName, bool isUserPreset);

/**
    The direct children of folder of one kind (juce::File::findDirectories or
    juce::File::findFiles) whose names match the wildcard, ignoring letter case;
    hidden entries included. Sorted by name, code point by code point in upper
    case, so letter case is ignored on every file system: digits come before
    letters, "_" after them, and a space before ".". Names equal but for case
    keep a fixed order. Empty when folder is not a directory.
*/
juce::Array<juce::File> findSortedChildFiles (const juce::File& folder, int whatToLookFor, const juce::String& wildcard);

/**
    The presets on disk: factory categories below "Factory Presets" (one folder
    each, read only), then always one user category, "User Presets", that Save
    writes to. Keeps the current preset, selects by position, by names and by
    name hashes, steps through the list, saves and deletes user presets.

    Records are handed out as copies; a position outside a list gives the
    default (invalid, empty) record.

    Thread safety: used from the message thread (preset manager) and from the
    host's state calls on any thread, so every public operation holds the
    library's own lock. The audio thread never touches the library.
*/
class PresetLibrary
{
public:
    static constexpr juce::uint32 headerVersion = 0x01000000u;
    static constexpr const char* presetFileExtension = "tarvexpreset";
    static constexpr int presetBodySize = 424;
    static constexpr int maxPresetNameLength = 100;

    static constexpr const char* factoryFolderName = "Factory Presets";
    static constexpr const char* userFolderName = "User Presets";
    static constexpr const char* productName = "Tarvex";

    /** The product's real preset folders, scanned at once. */
    PresetLibrary();

    /** Preset folders below a given root (tests use a temporary folder), scanned at once. */
    explicit PresetLibrary (const juce::File& rootFolder);

    //==============================================================================
    /** Rebuilds the whole category list (done by the constructors). */
    void rescanAll();

    /** Rebuilds one category's list; false when the index names no category or its folder is missing. */
    bool rescanCategory (int categoryIndex);

    //==============================================================================
    juce::Array<PresetCategory> getCategories() const;
    PresetEntry getCurrentPreset() const;
    int getFirstUserCategoryIndex() const;
    juce::String getPresetName (int categoryIndex, int presetIndex) const;

    /** The first entry of that category whose name equals name, ignoring letter case. */
    PresetEntry findPresetByName (const juce::String& name, int categoryIndex) const;

    bool isValidPresetIndex (int categoryIndex, int presetIndex) const;
    bool hasNextPreset() const;

    /** The name hashes of the current preset's category and of the preset, as
        the full state stores them; false (and nothing set) without a valid current preset. */
    bool getCurrentPresetHashes (int& categoryHash, int& presetHash) const;

    /** JUCE's juce::String::hashCode of a name: h = 31 h + code point, wrapping. */
    static int hashName (const juce::String& name) noexcept;

    //==============================================================================
    bool selectPreset (int categoryIndex, int presetIndex);

    /** Exact names. When nothing matches the current preset becomes invalid and named presetName. */
    bool selectPresetByName (const juce::String& categoryName, const juce::String& presetName);

    /** The first preset whose category and preset name hashes match; false and no change otherwise. */
    bool selectPresetByHashes (int categoryHash, int presetHash);

    /** The next / previous preset; the error entry (invalid, named "error") when there is none. */
    PresetEntry selectNextPreset();
    PresetEntry selectPreviousPreset();

    /** After an import: the current preset becomes invalid, named after the file (without extension). */
    void setCurrentPresetName (const juce::String& fileName);

    /** Marks the current preset invalid; it keeps its name, category and index. */
    void markCurrentPresetInvalid();

    //==============================================================================
    /** The whole file of a listed preset; null for positions out of range or an unreadable file. */
    std::unique_ptr<juce::MemoryBlock> loadPresetFile (int categoryIndex, int presetIndex) const;

    /** The body of a listed preset (header removed); null when out of range, unreadable or rejected. */
    std::unique_ptr<juce::MemoryBlock> readPresetData (int categoryIndex, int presetIndex) const;

    /** The body of any preset file (import); null when unreadable or rejected. */
    static std::unique_ptr<juce::MemoryBlock> readPresetFile (const juce::File& file);

    /** True when the file is readable and passes the acceptance test. */
    static bool isValidPresetFile (const juce::File& file);

    /** The body inside preset file data or a bare body; null when rejected. */
    static std::unique_ptr<juce::MemoryBlock> parsePresetData (const void* data, int size);

    /** Puts the 16-byte header in front of a body, in place. */
    static void addFileHeader (juce::MemoryBlock& block);

    /**
        A name that may be typed for a user preset: not empty or blank, at most
        100 characters, no path separators or control characters, not "." or
        "..", no leading "~", and short enough as a file name. The editor checks
        typed names with this; savePreset refuses the rest.
    */
    static bool isValidPresetName (const juce::String& name);

    /** What a save did: written and listed (the saved preset is now current),
        refused because a file of that name is there and was not to be replaced,
        or failed. */
    enum class SaveResult
    {
        saved,
        nameTaken,
        failed
    };

    /**
        The file a save under name writes in the user folder, as the folder is
        on disk now: the file of exactly that name when anything stands there,
        else a preset file whose name equals name but for letter case, else a
        new file of that name. Invalid for a name that cannot be saved.
    */
    juce::File getSaveTarget (const juce::String& name) const;

    /** True when a save under name into that category would replace something
        on disk (the name dialogue then offers Overwrite instead of Save). */
    bool isSaveTargetTaken (const juce::String& name, int categoryIndex) const;

    /**
        Saves a preset body as a user preset named name (Save As) into the file
        getSaveTarget names, and makes it current. Only the user category is
        written, always directly in "User Presets". Without mayReplace nothing
        on disk is ever replaced: a file that stands at the target, also one
        that appeared a moment ago, gives nameTaken. The current preset changes
        only when saved is returned. The body is not changed.
    */
    SaveResult savePreset (const juce::MemoryBlock& presetBody, const juce::String& name, int categoryIndex, bool mayReplace);

    /** Save: rewrites the current preset's own file (a valid user preset) and
        keeps it current; false, with nothing changed, otherwise. */
    bool saveCurrentPreset (const juce::MemoryBlock& presetBody);

    /** Deletes a user preset's file and rescans; a deleted current preset becomes
        invalid (name kept). A failed delete changes nothing. */
    bool deletePreset (int categoryIndex, int presetIndex);

    const AppDataFolder& getFolders() const noexcept { return folders; }

private:
    PresetCategory getCategory (int categoryIndex) const;
    PresetEntry getEntry (int categoryIndex, int presetIndex) const;
    int presetCount (int categoryIndex) const;
    static PresetEntry makeErrorEntry();
    static bool isStorableBody (const juce::MemoryBlock& presetBody);
    juce::File getUserFolder() const;
    SaveResult writeUserPreset (const juce::MemoryBlock& presetBody, const juce::String& fileName, int categoryIndex, bool mayReplace);

    mutable juce::CriticalSection lock;
    PresetEntry currentPreset;
    juce::Array<PresetCategory> categories;
    AppDataFolder folders;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetLibrary)
};
