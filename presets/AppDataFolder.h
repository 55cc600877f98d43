/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

/**
    The product's data folder on disk and the file access below it.

    The root is <application data>/Velmornad/<product>. Where the application
    data folder lies is decided here and nowhere else: on Windows it is the
    machine-wide ProgramData folder, elsewhere the user's own folder that JUCE
    reports (~/.config on Linux), since the machine-wide folders there cannot be
    written by a user. Nothing is created until something is written.

    Reads take regular files of at most maxFileSize bytes only; a folder, pipe,
    device or an oversized file counts as unreadable, so a stray special file
    can never block or flood the caller.
*/
class AppDataFolder
{
public:
    static constexpr const char* makerFolderName = "Velmornad";
    static constexpr size_t maxFileSize = 65536;

    /** The real folder of the product. */
    explicit AppDataFolder (const juce::String& productName);

    /** A folder on a given root (tests use a temporary folder). */
    AppDataFolder (const juce::String& productName, const juce::File& rootFolder);

    /** <application data>/Velmornad/<productName>. */
    static juce::File locateRootFolder (const juce::String& productName);

    const juce::File& getRootFolder() const noexcept { return rootFolder; }
    const juce::String& getProductName() const noexcept { return productName; }

    /** Sets result to that path below the user data folder (an absolute path is
        taken unchanged); true when a file or folder exists there. */
    bool getUserDataFile (const juce::String& relativePath, juce::File& result) const;

    /** The same below the factory data folder. */
    bool getFactoryDataFile (const juce::String& relativePath, juce::File& result) const;

    /** The whole file (a path relative to the user data folder, or absolute);
        null when it does not exist, is not a regular file, is larger than
        maxFileSize or cannot be read in full. */
    std::unique_ptr<juce::MemoryBlock> loadFile (const juce::String& path) const;

    /** Reads a regular file of at most maxBytes bytes in full; false otherwise. */
    static bool readRegularFile (const juce::File& file, juce::MemoryBlock& result, size_t maxBytes = maxFileSize);

    /** What a write did: the file is in place, something already stood at the
        target and was left alone, or the write failed (nothing changed). */
    enum class WriteResult
    {
        written,
        targetTaken,
        failed
    };

    /**
        Writes data as the whole contents of relativeFolder/fileName below the
        user data folder, creating the folders on the way ("/" separates them).
        fileName must be a plain name (no separators, not "." or ".."). A path
        part that exists as a file stops the write and prints
        "Invalid path (pathname is file)". See writeFileSafely for the rest.
    */
    WriteResult writeFile (const juce::String& relativeFolder, const juce::String& fileName,
                           const juce::MemoryBlock& data, bool mayReplace) const;

    /**
        Writes data as the whole contents of target, always as a regular file in
        target's folder: the bytes go to a temporary file of a fresh name there,
        created exclusively and never through a link, synced to disk, then
        renamed to target; then the folder is synced, so that a file reported
        as written survives a power cut. A failed write leaves target as it was
        and no temporary file; the one exception is a failed sync of the folder
        after the rename, where the new file is in place but not known to be on
        disk.

        Without mayReplace, anything already at target (a file, a folder, a link,
        even a dangling one) is left alone and targetTaken returned; the rename
        itself refuses to replace, so nothing that appears meanwhile is lost.
        Where the file system has no such rename and no hard links (exFAT and
        FAT through FUSE, some sandboxes), target itself is created exclusively
        and written, and removed again when the write fails. With mayReplace, a
        file or link at target is replaced (a link itself, never what it points
        to).
    */
    static WriteResult writeFileSafely (const juce::File& target, const juce::MemoryBlock& data, bool mayReplace);

    /** True when anything stands at that path, a dangling link included. */
    static bool isPathTaken (const juce::File& path);

   #if ! JUCE_WINDOWS
    /** A new file of a fresh name in folder (prefix, a random part, then
        extension, e.g. ".tmp"), opened for writing: created exclusively and
        without following a link, with the given permission bits (less the
        umask), so it is never something that stood there before. Returns its
        descriptor and sets created; -1 with errno set when none could be made
        (EEXIST when every name tried was taken). */
    static int createFreshFile (const juce::File& folder, const juce::String& prefix, const juce::String& extension,
                                int mode, juce::File& created);

    /** The same with any call that makes something at a path: create is
        handed fresh paths in folder until it returns 0 or more, or fails with
        errno other than EEXIST. Returns create's result and sets created; -1
        with errno set when nothing could be made. */
    static int createFreshName (const juce::File& folder, const juce::String& prefix, const juce::String& extension,
                                const std::function<int (const char* path)>& create, juce::File& created);
   #endif

private:
    juce::File rootFolder;
    juce::File userDataFolder;
    juce::File factoryDataFolder;
    juce::String productName;

    JUCE_LEAK_DETECTOR (AppDataFolder)
};
