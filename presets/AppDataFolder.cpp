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

AppDataFolder::WriteResult AppDataFolder::writeFile (const juce::String& relativeFolder, const juce::String& fileName,
                                                     const juce::MemoryBlock& data, bool mayReplace) const
{
    if (fileName.isEmpty() || fileName == "." || fileName == ".." || fileName.containsAnyOf ("/\\"))
        return WriteResult::failed;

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
            return WriteResult::failed;
        }

        if (! folder.exists())
            folder.createDirectory();
    }

    if (! folder.isDirectory())
        return WriteResult::failed;

    const auto target = folder.getChildFile (fileName);

    if (target.getParentDirectory() != folder)
        return WriteResult::failed;

    return writeFileSafely (target, data, mayReplace);
}

bool AppDataFolder::isPathTaken (const juce::File& path)
{
   #if JUCE_WINDOWS
    return path.exists();
   #else
    struct stat info;
    return ::lstat (path.getFullPathName().toRawUTF8(), &info) == 0;
   #endif
}

#if JUCE_WINDOWS
AppDataFolder::WriteResult AppDataFolder::writeFileSafely (const juce::File& target, const juce::MemoryBlock& data, bool mayReplace)
{
    if (! mayReplace && isPathTaken (target))
        return WriteResult::targetTaken;

    juce::TemporaryFile temp (target, juce::TemporaryFile::useHiddenFile);

    if (! temp.getFile().replaceWithData (data.getData(), data.getSize()))
        return WriteResult::failed;

    return temp.overwriteTargetFileWithTemporary() ? WriteResult::written : WriteResult::failed;
}
#else
namespace
{
    /** A new file of a fresh name in folder, opened for writing: created
        exclusively and without following a link, so it is never something that
        stood there before. -1 when none could be made. */
    int createFreshFile (const juce::File& folder, juce::File& created)
    {
        for (int attempt = 0; attempt < 16; ++attempt)
        {
            const auto candidate = folder.getChildFile (".tarvex-saving-" + juce::Uuid().toString() + ".tmp");
            const int fd = ::open (candidate.getFullPathName().toRawUTF8(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);

            if (fd >= 0)
            {
                created = candidate;
                return fd;
            }

            if (errno != EEXIST && errno != EINTR)
                break;
        }

        return -1;
    }

    bool writeAll (int fd, const juce::MemoryBlock& data)
    {
        const auto* bytes = static_cast<const char*> (data.getData());
        size_t done = 0;

        while (done < data.getSize())
        {
            const auto n = ::write (fd, bytes + done, data.getSize() - done);

            if (n < 0 && errno == EINTR)
                continue;

            if (n <= 0)
                return false;

            done += (size_t) n;
        }

        // On disk before the rename, so a crash never leaves an empty preset in place.
        return ::fsync (fd) == 0;
    }

    /** Renames from to to unless something stands at to; errno EEXIST when it does. */
    bool renameWithoutReplacing (const char* from, const char* to)
    {
        if (::renameat2 (AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
            return true;

        if (errno != EINVAL && errno != ENOSYS)
            return false;

        // A file system without that rename: a hard link refuses an existing name too.
        if (::link (from, to) != 0)
            return false;

        ::unlink (from);
        return true;
    }
}

AppDataFolder::WriteResult AppDataFolder::writeFileSafely (const juce::File& target, const juce::MemoryBlock& data, bool mayReplace)
{
    if (! mayReplace && isPathTaken (target))
        return WriteResult::targetTaken;

    juce::File temp;
    const int fd = createFreshFile (target.getParentDirectory(), temp);

    if (fd < 0)
        return WriteResult::failed;

    const bool written = writeAll (fd, data);
    const bool closed = ::close (fd) == 0;
    const auto tempPath = temp.getFullPathName();
    const auto targetPath = target.getFullPathName();

    if (written && closed)
    {
        if (mayReplace ? ::rename (tempPath.toRawUTF8(), targetPath.toRawUTF8()) == 0
                       : renameWithoutReplacing (tempPath.toRawUTF8(), targetPath.toRawUTF8()))
            return WriteResult::written;

        if (! mayReplace && errno == EEXIST)
        {
            ::unlink (tempPath.toRawUTF8());
            return WriteResult::targetTaken;
        }
    }

    ::unlink (tempPath.toRawUTF8());
    return WriteResult::failed;
}
#endif
