/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "AppDataFolder.h"

#include <cstdio>

#if ! JUCE_WINDOWS
 #include <cerrno>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

AppDataFolder::AppDataFolder (const juce::String& product)
    : AppDataFolder (product, locateRootFolder (product))
{
}

AppDataFolder::AppDataFolder (const juce::String& product, const juce::File& root)
    : rootFolder (root),
      userDataFolder (root),
      factoryDataFolder (root),
      productName (product)
{
}

juce::File AppDataFolder::locateRootFolder (const juce::String& product)
{
   #if JUCE_WINDOWS
    const auto base = juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory);
   #else
    // The machine-wide folder (/opt on Linux) is not writable by a user, so
    // Save could never work there: the user's own application data folder it is.
    const auto base = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
   #endif

    return base.getChildFile (makerFolderName).getChildFile (product);
}

bool AppDataFolder::getUserDataFile (const juce::String& relativePath, juce::File& result) const
{
    result = userDataFolder.getChildFile (relativePath);
    return result.exists();
}

bool AppDataFolder::getFactoryDataFile (const juce::String& relativePath, juce::File& result) const
{
    result = factoryDataFolder.getChildFile (relativePath);
    return result.exists();
}

std::unique_ptr<juce::MemoryBlock> AppDataFolder::loadFile (const juce::String& path) const
{
    juce::File file;

    if (! getUserDataFile (path, file))
        return nullptr;

    auto block = std::make_unique<juce::MemoryBlock>();

    if (! readRegularFile (file, *block))
        return nullptr;

    return block;
}

bool AppDataFolder::readRegularFile (const juce::File& file, juce::MemoryBlock& result, size_t maxBytes)
{
    result.reset();

   #if JUCE_WINDOWS
    if (! file.existsAsFile() || file.getSize() < 0 || (juce::uint64) file.getSize() > (juce::uint64) maxBytes)
        return false;

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return false;

    const auto expected = (size_t) file.getSize();
    result.setSize (expected + 1);
    const auto got = in.read (result.getData(), (int) expected + 1);

    if (got < 0 || (size_t) got != expected)
    {
        result.reset();
        return false;
    }

    result.setSize (expected);
    return true;
   #else
    // Opened without blocking (a named pipe would otherwise wait for a writer),
    // then checked on the open descriptor, so the file cannot be swapped between
    // the check and the read.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);

    if (fd < 0)
        return false;

    bool ok = false;
    struct stat info;

    if (::fstat (fd, &info) == 0 && S_ISREG (info.st_mode) && info.st_size >= 0
        && (unsigned long long) info.st_size <= (unsigned long long) maxBytes)
    {
        // One byte more than allowed is asked for, to notice a file that grew.
        result.setSize (maxBytes + 1);
        auto* dest = static_cast<char*> (result.getData());
        size_t total = 0;
        ok = true;

        while (total <= maxBytes)
        {
            const auto n = ::read (fd, dest + total, maxBytes + 1 - total);

            if (n < 0 && errno == EINTR)
                continue;

            if (n < 0)
            {
                ok = false;
                break;
            }

            if (n == 0)
                break;

            total += (size_t) n;
        }

        ok = ok && total <= maxBytes;

        if (ok)
            result.setSize (total);
    }

    ::close (fd);

    if (! ok)
        result.reset();

    return ok;
   #endif
}

bool AppDataFolder::writeFile (const juce::String& relativeFolder, const juce::String& fileName, const juce::MemoryBlock& data) const
{
    if (fileName.isEmpty() || fileName == "." || fileName == ".." || fileName.containsAnyOf ("/\\"))
        return false;

    auto folder = userDataFolder;

    for (const auto& part : juce::StringArray::fromTokens (relativeFolder, "/", ""))
    {
        if (part.isEmpty())
            continue;

        folder = folder.getChildFile (part);

        if (folder.exists() && ! folder.isDirectory())
        {
            std::fputs ("Invalid path (pathname is file)\n", stdout);
            std::fflush (stdout);
            return false;
        }

        if (! folder.exists())
            folder.createDirectory();
    }

    if (! folder.isDirectory())
        return false;

    const auto target = folder.getChildFile (fileName);

    if (target.getParentDirectory() != folder)
        return false;

    // The temporary file carries no preset extension, so a scan never lists a
    // half-written preset, and a failed write leaves the older file in place.
    const auto temp = folder.getNonexistentChildFile (".tarvex-saving", ".tmp", false);
    bool written = false;

    {
        juce::FileOutputStream out (temp);

        if (out.openedOk())
        {
            written = out.write (data.getData(), data.getSize());
            out.flush();
            written = written && out.getStatus().wasOk();
        }
    }

    // The stream does not report a failed final flush, so the size is checked too.
    written = written && temp.existsAsFile() && temp.getSize() == (juce::int64) data.getSize();

    if (written)
        written = temp.replaceFileIn (target); // a rename over the older file

    if (! written)
        temp.deleteFile();

    return written;
}
