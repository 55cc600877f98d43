/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "AppDataFolder.h"

#include <cstdio>
#include <utility>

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
    /** An open file, closed when it goes out of scope unless closed before. */
    struct OpenFile
    {
        explicit OpenFile (int descriptor) noexcept : fd (descriptor) {}
        ~OpenFile() { close(); }

        /** True when the file was open and closed without an error. */
        bool close() noexcept
        {
            const int descriptor = std::exchange (fd, -1);
            return descriptor >= 0 && ::close (descriptor) == 0;
        }

        int fd;

        JUCE_DECLARE_NON_COPYABLE (OpenFile)
    };

    /** Writes all of data and syncs it to disk. */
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

        // On disk before it gets its name, so a crash never leaves an empty preset in place.
        return ::fsync (fd) == 0;
    }

    /** How an attempt to give a complete file its name ended. */
    enum class Placement
    {
        done,
        targetTaken,
        unsupported, // the file system or a sandbox offers no such call
        failed
    };

    /** The answers of a file system or sandbox that does not offer a call at all
        (FUSE file systems without RENAME_NOREPLACE, FAT without hard links,
        seccomp filters), as opposed to a refusal for this file. */
    bool isUnsupported (int error) noexcept
    {
        return error == EINVAL || error == ENOSYS || error == EPERM || error == EOPNOTSUPP;
    }

    Placement placementAfterFailure (int error) noexcept
    {
        if (error == EEXIST)
            return Placement::targetTaken;

        return isUnsupported (error) ? Placement::unsupported : Placement::failed;
    }

    /** Gives the complete file at from the name to unless something stands
        there: a rename that refuses to replace, else a hard link (which refuses
        an existing name too). */
    Placement moveWithoutReplacing (const char* from, const char* to)
    {
        if (::renameat2 (AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
            return Placement::done;

        if (const auto placement = placementAfterFailure (errno); placement != Placement::unsupported)
            return placement;

        if (::link (from, to) != 0)
            return placementAfterFailure (errno);

        ::unlink (from);
        return Placement::done;
    }

    /** Removes path only while it still names the file open as fd, so that a
        file someone else put there meanwhile stays. */
    void removeOwnFile (const char* path, int fd)
    {
        struct stat opened, named;

        if (::fstat (fd, &opened) == 0 && ::lstat (path, &named) == 0
            && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino)
            ::unlink (path);
    }

    /**
        For a file system without either call above: creates to itself,
        exclusively and without following a link, and writes data into it.
        While the write runs the name holds a short file; after a crash it can
        keep one, which no reader takes for a preset (its header's size does
        not match) and which only Overwrite replaces. A failed write removes the
        file again.
    */
    Placement createWithoutReplacing (const char* to, const juce::MemoryBlock& data, OpenFile& created)
    {
        created.fd = ::open (to, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);

        if (created.fd < 0)
            return errno == EEXIST ? Placement::targetTaken : Placement::failed;

        if (writeAll (created.fd, data))
            return Placement::done;

        removeOwnFile (to, created.fd);
        return Placement::failed;
    }

    /**
        Syncs folder's entries to disk, so that a name given in it survives a
        power cut; file is an open file on the same file system. A file system
        that answers EINVAL has no folder sync (nothing was attempted, so no
        write error can hide behind it): that counts as synced. A folder that
        may be written but not read cannot be opened for this: the whole file
        system is synced instead. Any other error counts as a failed write.
    */
    bool syncFolder (const juce::File& folder, int file)
    {
        const int fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

        if (fd < 0)
            return errno == EACCES && ::syncfs (file) == 0;

        const bool synced = ::fsync (fd) == 0 || errno == EINVAL;
        ::close (fd);
        return synced;
    }
}

int AppDataFolder::createFreshFile (const juce::File& folder, const juce::String& prefix, const juce::String& extension,
                                    int mode, juce::File& created)
{
    return createFreshName (folder, prefix, extension, [mode] (const char* path)
                            { return ::open (path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, (mode_t) mode); },
                            created);
}

int AppDataFolder::createFreshName (const juce::File& folder, const juce::String& prefix, const juce::String& extension,
                                    const std::function<int (const char* path)>& create, juce::File& created)
{
    for (int attempt = 0; attempt < 16; ++attempt)
    {
        const auto candidate = folder.getChildFile (prefix + juce::Uuid().toString() + extension);
        const int result = create (candidate.getFullPathName().toRawUTF8());

        if (result >= 0)
        {
            created = candidate;
            return result;
        }

        if (errno != EEXIST && errno != EINTR)
            break;
    }

    return -1;
}

AppDataFolder::WriteResult AppDataFolder::writeFileSafely (const juce::File& target, const juce::MemoryBlock& data, bool mayReplace)
{
    if (! mayReplace && isPathTaken (target))
        return WriteResult::targetTaken;

    const auto folder = target.getParentDirectory();
    juce::File temp;
    OpenFile file (createFreshFile (folder, ".tarvex-saving-", ".tmp", 0644, temp));

    if (file.fd < 0)
        return WriteResult::failed;

    const auto tempPath = temp.getFullPathName();
    const auto targetPath = target.getFullPathName();
    auto placement = Placement::failed;

    if (writeAll (file.fd, data))
    {
        if (mayReplace)
            placement = ::rename (tempPath.toRawUTF8(), targetPath.toRawUTF8()) == 0 ? Placement::done : Placement::failed;
        else
            placement = moveWithoutReplacing (tempPath.toRawUTF8(), targetPath.toRawUTF8());
    }

    if (placement != Placement::done)
        ::unlink (tempPath.toRawUTF8());

    if (placement == Placement::unsupported)
    {
        file.close();
        placement = createWithoutReplacing (targetPath.toRawUTF8(), data, file);
    }

    if (placement == Placement::targetTaken)
        return WriteResult::targetTaken;

    if (placement != Placement::done)
        return WriteResult::failed;

    // The new name is on disk only once its folder is.
    const bool synced = syncFolder (folder, file.fd);
    return file.close() && synced ? WriteResult::written : WriteResult::failed;
}
#endif
