/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    Saves where the file system lacks a rename that refuses to replace or hard
    links (exFAT and FAT through FUSE, sandboxes), and the folder sync after
    every save. The program's own renameat2, rename, link, fsync and syncfs
    below stand in front of the C library's: they log every call the saving
    code makes, can answer as such a file system does, and let a test put a
    file in the way at the moment a real rival would.
*/

#include "PresetTestSupport.h"
#include "UnprivilegedChild.h"
#include "support/ScratchFileSystem.h"

#include <presets/AppDataFolder.h>
#include <presets/PresetLibrary.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <functional>
#include <iostream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace PresetTestSupport;
using namespace ScratchFileSystems;
using SaveResult = PresetLibrary::SaveResult;
using WriteResult = AppDataFolder::WriteResult;

namespace
{
    // One value for each function that is replaced below. As a scoped enum its names do not clash
    // with the C functions of the same names.
    enum class Call
    {
        rename,
        renameat2,
        link,
        fsync,
        syncfs
    };

    /** One call as the saving code made it; for fsync and syncfs, what the descriptor was. */
    struct Event
    {
        Call call;
        // What the caller got back: -1 when the error was forced, otherwise the real call's
        // result.
        int result;
        // 0 after a success, otherwise the errno the caller saw, whether forced or real.
        int error;
        // Device and inode identify what was synced, because fsync is given only a descriptor and
        // no path. They stay 0 for the calls that work on paths.
        dev_t device;
        ino_t inode;
        bool isFolder;
    };

    /** What the stand-ins do while a test has armed them. */
    struct Script
    {
        int renameat2Error = 0;  // answered instead of the real call; 0: the real call
        int linkError = 0;       // likewise
        int folderSyncError = 0; // likewise, for fsync on a folder
        // Called twice for each logged call: first with before true and zeros, then with the
        // outcome. A file made in the first call is already there when the real function runs.
        std::function<void (Call, bool before, int result, int error)> hook;
    };

    std::atomic<bool> armed { false };
    Script script;
    std::vector<Event> events;

    /** Arms the stand-ins for one scope, with an empty log. */
    struct ScopedScript
    {
        explicit ScopedScript (Script s = {})
        {
            // The script and the empty log are in place before armed goes true, so no call is
            // answered by the script of an earlier test. Scopes must not be nested: the end of the
            // inner one would disarm the outer one too.
            script = std::move (s);
            events.clear();
            armed = true;
        }

        ~ScopedScript()
        {
            armed = false;
            // Dropping the script also drops its hook, which usually refers to local variables of
            // the test. The log is left as it is until the next scope clears it.
            script = {};
        }
    };

    template <typename Function>
    Function* nextDefinition (const char* name)
    {
        return reinterpret_cast<Function*> (dlsym (RTLD_NEXT, name));
    }

    /** Runs one call: forced to fail with forcedError, else the real one; logged and hooked while armed. */
    template <typename Real>
    int standIn (Call call, int forcedError, int descriptor, Real&& real)
    {
        if (! armed)
            return real();

        if (script.hook)
            script.hook (call, true, 0, 0);

        // The event starts out as the forced failure: result -1 with forcedError. Both are
        // overwritten below when the real call is made.
        Event event { call, -1, forcedError, 0, 0, false };

        // Only fsync and syncfs hand over a descriptor; the calls on paths pass -1. If fstat
        // fails, the event keeps its zeros and does not count as a folder.
        if (descriptor >= 0)
        {
            struct stat info;

            if (fstat (descriptor, &info) == 0)
            {
                event.device = info.st_dev;
                event.inode = info.st_ino;
                event.isFolder = S_ISDIR (info.st_mode);
            }
        }

        // The scripted fsync error is meant for folders only. Without this line the sync of the
        // file's own bytes would fail first, and the save would never get as far as its folder.
        if (call == Call::fsync && ! event.isFolder)
            forcedError = 0;

        if (forcedError == 0)
        {
            event.result = real();
            // errno is read straight after the call, before the log or a hook can change it.
            event.error = event.result == 0 ? 0 : errno;
        }

        events.push_back (event);

        if (script.hook)
            script.hook (call, false, event.result, event.error);

        // Set last, because the hook may open and write files and leave its own errno behind. The
        // saving code chooses its next step by this value.
        errno = event.error;
        return event.result;
    }
}

// A definition in the program itself is found before the C library's, so the saving code linked
// into this program arrives here. The signature has to match the system header's declaration.
extern "C" int renameat2 (int oldFolder, const char* oldPath, int newFolder, const char* newPath, unsigned int flags) noexcept
{
    // Looked up once, at the first call, and kept from then on.
    static const auto real = nextDefinition<int (int, const char*, int, const char*, unsigned int)> ("renameat2");
    return standIn (Call::renameat2, script.renameat2Error, -1, [&] { return real (oldFolder, oldPath, newFolder, newPath, flags); });
}

extern "C" int rename (const char* oldPath, const char* newPath) noexcept
{
    static const auto real = nextDefinition<int (const char*, const char*)> ("rename");
    // No error is ever forced here: a plain rename that replaces its target is what the modelled
    // file systems still offer.
    return standIn (Call::rename, 0, -1, [&] { return real (oldPath, newPath); });
}

extern "C" int link (const char* oldPath, const char* newPath) noexcept
{
    static const auto real = nextDefinition<int (const char*, const char*)> ("link");
    return standIn (Call::link, script.linkError, -1, [&] { return real (oldPath, newPath); });
}

// Unlike its neighbours this one has no noexcept, since the C library declares fsync as a point
// where a thread may be cancelled.
extern "C" int fsync (int fd)
{
    static const auto real = nextDefinition<int (int)> ("fsync");
    return standIn (Call::fsync, script.folderSyncError, fd, [&] { return real (fd); });
}

extern "C" int syncfs (int fd) noexcept
{
    static const auto real = nextDefinition<int (int)> ("syncfs");
    // Never forced, only logged, so that a test can see when the whole file system was synced in
    // place of a folder.
    return standIn (Call::syncfs, 0, fd, [&] { return real (fd); });
}

namespace
{
    const char* errorName (int error)
    {
        switch (error)
        {
            case 0: return "success";
            case EINVAL: return "EINVAL";
            case EPERM: return "EPERM";
            case ENOSYS: return "ENOSYS";
            case EEXIST: return "EEXIST";
            case EIO: return "EIO";
            case EROFS: return "EROFS";
            default: return strerror (error);
        }
    }

    // The pointer leads into the log, so it is good only until the next logged call or
    // events.clear(). Null means the call was never made.
    const Event* firstCall (Call call)
    {
        for (const auto& event : events)
            if (event.call == call)
                return &event;

        return nullptr;
    }

    // Counts successes only: a renameat2 that was tried and refused did not give the file its
    // name.
    bool placedBy (Call call)
    {
        for (const auto& event : events)
            if (event.call == call && event.result == 0)
                return true;

        return false;
    }

    /** True when file's folder was synced after the last call that named the
        file or wrote its bytes to disk. */
    bool folderSyncedAfterPlacing (const juce::File& file)
    {
        struct stat placed, folder;

        // lstat looks at the entry itself, so a symbolic link in the file's place would not pass
        // for the file, while stat follows links on the way to the folder.
        if (lstat (file.getFullPathName().toRawUTF8(), &placed) != 0
            || stat (file.getParentDirectory().getFullPathName().toRawUTF8(), &folder) != 0)
            return false;

        // The file may have been synced under a temporary name. Its inode stays the same through a
        // rename or a link, so the match still holds afterwards.
        auto isFile = [&] (const Event& e) { return e.device == placed.st_dev && e.inode == placed.st_ino; };
        auto isFolder = [&] (const Event& e) { return e.isFolder && e.device == folder.st_dev && e.inode == folder.st_ino; };
        // One past the end stands for "nothing placed". The search below then starts beyond the
        // log, and the answer is false.
        size_t last = events.size();

        for (size_t i = 0; i < events.size(); ++i)
        {
            const auto& e = events[i];
            // Events hold no paths, so any successful naming call counts, whichever file it was
            // for. That is why the tests clear the log between two saves.
            const bool names = (e.call == Call::rename || e.call == Call::renameat2 || e.call == Call::link) && e.result == 0;

            // The sync of the file itself matters when the file was created directly under its
            // final name, as no naming call succeeds then. With the log "fsync file, renameat2,
            // fsync folder" last is 1 and the folder's sync at 2 counts; a folder sync before the
            // rename would not.
            if (names || (e.call == Call::fsync && isFile (e)))
                last = i;
        }

        for (size_t i = last + 1; i < events.size(); ++i)
            if (events[i].call == Call::fsync && isFolder (events[i]))
                return true;

        return false;
    }

    juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        AppDataFolder::readRegularFile (file, bytes);
        return bytes;
    }

    /** A file that someone else writes, the way a rival program would (no rename involved). */
    void writeRival (const juce::File& file, const juce::MemoryBlock& bytes)
    {
        // O_EXCL makes this fail if the name is already taken, so it also proves that the save had
        // not yet placed its file. None of the functions used here is replaced above, so the rival
        // leaves no trace in the log.
        const int fd = open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        ASSERT_GE (fd, 0) << file.getFullPathName();
        ASSERT_EQ (write (fd, bytes.getData(), bytes.getSize()), (ssize_t) bytes.getSize());
        close (fd);
    }

    /** Where a rival's file is put in the way of a save without Overwrite: just
        before the save's renameat2, just before its link (after renameat2 said
        it cannot), or just before it creates the file itself (after link said
        it cannot). */
    enum class RivalMoment
    {
        beforeRename,
        beforeLink,
        beforeCreate
    };

    const char* nameOf (RivalMoment moment)
    {
        switch (moment)
        {
            case RivalMoment::beforeRename: return "before renameat2";
            case RivalMoment::beforeLink: return "before link";
            case RivalMoment::beforeCreate: return "before the exclusive create";
        }

        return "";
    }

    bool isMoment (RivalMoment moment, Call call, bool before, int result, int error)
    {
        switch (moment)
        {
            case RivalMoment::beforeRename: return call == Call::renameat2 && before;
            case RivalMoment::beforeLink: return call == Call::link && before;
            // This moment has no call of its own to wait for, so it is taken from the end of a
            // failed link. EEXIST is left out because it means the name is taken, not that links
            // are unavailable: EPERM matches, EEXIST does not.
            case RivalMoment::beforeCreate: return call == Call::link && ! before && result != 0 && error != EEXIST;
        }

        return false;
    }

    /** Save As without Overwrite while a rival's file appears at that moment:
        refused, the rival's file byte for byte as it was, nothing else left.
        When the save never reaches that moment (an earlier call gave the file
        its name), it saves. True when the moment came. */
    bool checkRivalIsKept (PresetLibrary& library, const juce::File& folder, const juce::String& name, RivalMoment moment,
                           Script answers)
    {
        const auto file = folder.getChildFile (name + ".tarvexpreset");
        // The rival holds 0.7 and the save brings 0.9, so a replaced file shows up in the byte
        // comparison.
        const auto rivalBytes = withHeader (makeBody ({ { 0, 0.7f } }));
        const auto before = entriesIn (folder);
        bool reached = false;

        answers.hook = [&] (Call call, bool isBefore, int result, int error)
        {
            // The rival is written once only. A second attempt would fail on its own exclusive
            // create.
            if (! reached && isMoment (moment, call, isBefore, result, error))
            {
                reached = true;
                writeRival (file, rivalBytes);
            }
        };

        // Declared after the variables the hook refers to, so it is destroyed before them and no
        // call can reach a hook whose variables are gone.
        ScopedScript scope (answers);
        const auto result = library.savePreset (makeBody ({ { 0, 0.9f } }), name, library.getFirstUserCategoryIndex(), false);

        auto expected = before;
        // One new entry is expected either way, the rival's file or the saved one. A temporary
        // file left behind would make the lists differ.
        expected.add (file.getFileName());
        expected.sort (false);

        if (reached)
        {
            EXPECT_EQ (result, SaveResult::nameTaken);
            EXPECT_TRUE (bytesOf (file) == rivalBytes) << "the rival's file was changed";
        }
        else
        {
            EXPECT_EQ (result, SaveResult::saved);
        }

        EXPECT_EQ (entriesIn (folder).joinIntoString ("|"), expected.joinIntoString ("|")) << "something was left behind";
        return reached;
    }
}

//==============================================================================
/** How the file system or sandbox answers the two calls that refuse to replace. */
struct MissingCalls
{
    // Also the name of the test case, so it may hold only letters, digits and underscores and has
    // to be unique.
    const char* what;
    // 0 lets the real call run; any other value is the errno answered in its place.
    int renameat2Error;
    int linkError;
};

// GoogleTest finds this function by the argument's type and prints the row's name instead of its
// raw bytes.
void PrintTo (const MissingCalls& row, std::ostream* out)
{
    *out << row.what;
}

class SafeWriteWithout : public ::testing::TestWithParam<MissingCalls>
{
};

TEST_P (SafeWriteWithout, ANewNameSavesAndNothingIsReplacedOrLeftBehind)
{
    const auto& row = GetParam();
    Script answers;
    answers.renameat2Error = row.renameat2Error;
    answers.linkError = row.linkError;

    TempFolder temp;
    // An older preset is there from the start, so the folder listings also show whether a save
    // disturbs a neighbouring file.
    writePreset (temp.user(), "Old.tarvexpreset", 0.2f);
    PresetLibrary library (temp.root);
    const int user = library.getFirstUserCategoryIndex();
    const auto folder = temp.user();
    const auto body = makeBody ({ { 0, 0.3f } });

    {
        ScopedScript scope (answers);
        ASSERT_EQ (library.savePreset (body, "New", user, false), SaveResult::saved);
        ASSERT_NE (firstCall (Call::renameat2), nullptr) << "the test program's renameat2 was not called: no interposition";

        const auto file = folder.getChildFile ("New.tarvexpreset");
        EXPECT_TRUE (bytesOf (file) == withHeader (body));
        EXPECT_EQ (library.getCurrentPreset().file, file);
        EXPECT_EQ (entriesIn (folder).joinIntoString ("|"), "New.tarvexpreset|Old.tarvexpreset");
        EXPECT_TRUE (folderSyncedAfterPlacing (file));
        // The two checks pin down the route. With nothing refused renameat2 places the file; with
        // only renameat2 refused link does; with both refused neither has succeeded, and the file
        // was created directly.
        EXPECT_EQ (placedBy (Call::renameat2), row.renameat2Error == 0);
        EXPECT_EQ (placedBy (Call::link), row.renameat2Error != 0 && row.linkError == 0);
    }

    // A rival's file at the last moment before this file system's way of naming the file.
    const auto moment = row.renameat2Error == 0 ? RivalMoment::beforeRename
                                                : (row.linkError == 0 ? RivalMoment::beforeLink : RivalMoment::beforeCreate);
    // The moment must really come: a false result would mean the save took another route than this
    // row calls for.
    EXPECT_TRUE (checkRivalIsKept (library, folder, "Rival", moment, answers));

    // Overwrite, Save and an export replace through a plain rename, and sync the folder too.
    {
        ScopedScript scope (answers);
        ASSERT_EQ (library.savePreset (makeBody ({ { 0, 0.4f } }), "New", user, true), SaveResult::saved);
        EXPECT_EQ (bodyValue (*PresetLibrary::readPresetFile (folder.getChildFile ("New.tarvexpreset")), 0), 0.4f);
        EXPECT_TRUE (folderSyncedAfterPlacing (folder.getChildFile ("New.tarvexpreset")));

        // Without this the folder sync of the previous save could be taken for that of the next
        // one. The script stays armed; only the log is emptied.
        events.clear();
        // Writes to the current preset, which the overwrite above has left as "New", so the same
        // file is checked again.
        ASSERT_TRUE (library.saveCurrentPreset (makeBody ({ { 0, 0.5f } })));
        EXPECT_TRUE (folderSyncedAfterPlacing (folder.getChildFile ("New.tarvexpreset")));

        const auto exported = temp.root.getChildFile ("Exports/Mine.tarvexpreset");
        exported.getParentDirectory().createDirectory();

        for (int i = 0; i < 2; ++i) // a new file, then over it
        {
            events.clear();
            EXPECT_EQ (AppDataFolder::writeFileSafely (exported, withHeader (body), true), WriteResult::written);
            EXPECT_TRUE (folderSyncedAfterPlacing (exported));
        }

        EXPECT_EQ (entriesIn (exported.getParentDirectory()).joinIntoString ("|"), "Mine.tarvexpreset");
    }

    EXPECT_EQ (entriesIn (folder).joinIntoString ("|"), "New.tarvexpreset|Old.tarvexpreset|Rival.tarvexpreset");
}

INSTANTIATE_TEST_SUITE_P (SafeWrite, SafeWriteWithout,
                          ::testing::Values (MissingCalls { "NothingMissing", 0, 0 },
                                             MissingCalls { "RenameNoReplaceEINVAL", EINVAL, 0 },
                                             MissingCalls { "RenameNoReplaceEPERM", EPERM, 0 },
                                             MissingCalls { "RenameNoReplaceENOSYS", ENOSYS, 0 },
                                             MissingCalls { "RenameNoReplaceEINVALLinkEPERM", EINVAL, EPERM },
                                             MissingCalls { "RenameNoReplaceEPERMLinkEPERM", EPERM, EPERM },
                                             MissingCalls { "RenameNoReplaceENOSYSLinkENOSYS", ENOSYS, ENOSYS }),
                          [] (const auto& test) { return std::string (test.param.what); });

//==============================================================================
TEST (SafeWrite, AFailedWriteIntoTheNewNameRemovesItAgain)
{
    TempFolder temp;
    temp.user().createDirectory();
    PresetLibrary library (temp.root);
    const auto folder = temp.user();

    // Files may grow to 100 bytes at most from the moment the save creates the file itself.
    const auto oldHandler = std::signal (SIGXFSZ, SIG_IGN);
    // The limit applies to the whole process, so the old one is kept to be put back. With SIGXFSZ
    // ignored, a write beyond the limit fails with an error instead of ending the program.
    rlimit oldLimit {};
    ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &oldLimit), 0);
    bool limited = false;

    Script answers;
    // Both refusals together leave the save only the exclusive create, the one route on which it
    // writes its bytes under the final name.
    answers.renameat2Error = EINVAL;
    answers.linkError = EPERM;
    answers.hook = [&] (Call call, bool before, int, int)
    {
        // By the time link answers, the temporary file has been written. A limit set any earlier
        // would make that write fail and never test the one into the new name.
        if (call == Call::link && ! before)
        {
            rlimit limit = oldLimit;
            // Only the soft limit is lowered. The hard limit stays, so a process without special
            // rights may raise it again afterwards.
            limit.rlim_cur = 100;
            limited = setrlimit (RLIMIT_FSIZE, &limit) == 0;
        }
    };

    SaveResult result;

    {
        ScopedScript scope (answers);
        result = library.savePreset (makeBody(), "New", library.getFirstUserCategoryIndex(), false);
    }

    // Put back before any ASSERT, which would leave the test at once and keep the limit in force
    // for all the tests after it.
    setrlimit (RLIMIT_FSIZE, &oldLimit);
    std::signal (SIGXFSZ, oldHandler);

    // Shows that the hook ran and the limit took hold, so the failure expected below has the
    // intended cause.
    ASSERT_TRUE (limited);
    EXPECT_EQ (result, SaveResult::failed);
    // Neither the half-written preset nor the temporary file may remain in the folder.
    EXPECT_EQ (entriesIn (folder).joinIntoString ("|"), "");
    EXPECT_FALSE (library.getCurrentPreset().isValid);
}

//==============================================================================
TEST (SafeWrite, AFolderSyncThatFailsIsNoSuccess)
{
    struct Row
    {
        const char* what;
        bool replace;
        int renameat2Error, linkError;
        int folderSyncError;
        WriteResult expected;
    };

    // EINVAL from a folder's fsync means the file system has no such sync, and the save still
    // counts as written. EIO and EROFS are real failures and must be reported, on each route by
    // which the file can get its name.
    const Row rows[] = {
        { "a new name, a real I/O error", false, 0, 0, EIO, WriteResult::failed },
        { "a new name, no folder sync on this file system", false, 0, 0, EINVAL, WriteResult::written },
        { "a new name through link, a real I/O error", false, EINVAL, 0, EIO, WriteResult::failed },
        { "a new name created exclusively, a real I/O error", false, EINVAL, EPERM, EIO, WriteResult::failed },
        { "a new name created exclusively, no folder sync", false, EINVAL, EPERM, EINVAL, WriteResult::written },
        { "over a file, a real I/O error", true, 0, 0, EIO, WriteResult::failed },
        { "over a file, a file system gone read-only", true, 0, 0, EROFS, WriteResult::failed },
        { "over a file, no folder sync", true, 0, 0, EINVAL, WriteResult::written },
    };

    TempFolder temp;
    int n = 0;

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        // Each row has a file of its own, File0 to File7, so no row meets what another one left.
        const auto target = temp.root.getChildFile ("File" + juce::String (n++) + ".tarvexpreset");

        if (row.replace)
            writePreset (target.getParentDirectory(), target.getFileName(), 0.1f);

        Script answers;
        answers.renameat2Error = row.renameat2Error;
        answers.linkError = row.linkError;
        answers.folderSyncError = row.folderSyncError;

        WriteResult result;
        const auto data = withHeader (makeBody ({ { 0, 0.6f } }));

        {
            ScopedScript scope (answers);
            result = AppDataFolder::writeFileSafely (target, data, row.replace);
        }

        EXPECT_EQ (result, row.expected);
        EXPECT_TRUE (bytesOf (target) == data); // the file is in place either way; only its folder's sync failed
    }

    // Exactly one file for each row: a temporary file left by any of the eight writes would raise
    // the count.
    EXPECT_EQ (entriesIn (temp.root).size(), (int) std::size (rows));
}

TEST (SafeWrite, AFolderThatCannotBeReadIsSyncedWithItsFileSystem)
{
    // A drop folder (written, not read, by its user): the folder cannot be opened to sync it.
    TempFolder temp;
    // Another user has to pass through this folder to reach the one inside it.
    ASSERT_EQ (chmod (temp.root.getFullPathName().toRawUTF8(), 0755), 0);
    const auto folder = temp.root.getChildFile ("drop");
    ASSERT_TRUE (folder.createDirectory());
    // Write and search rights without read: files can be created and renamed in the folder, but it
    // cannot be opened for reading, which a sync of the folder itself would need.
    ASSERT_EQ (chmod (folder.getFullPathName().toRawUTF8(), 0333), 0);
    const auto data = withHeader (makeBody ({ { 0, 0.6f } }));

    // Root reads any folder: the checks run as "nobody".
    UnprivilegedChild::run (folder, [&] (bool unprivileged)
    {
        using C = UnprivilegedChild;
        C::check (unprivileged, "the child kept root's rights");
        // An empty script forces no error, so the real calls run and are only logged.
        ScopedScript scope;

        // The order matters: the first pass needs the name to be free, and the second replaces the
        // file that the first one made.
        for (const bool replace : { false, true })
        {
            events.clear();
            C::check (AppDataFolder::writeFileSafely (folder.getChildFile ("Mine.tarvexpreset"), data, replace) == WriteResult::written,
                      replace ? "the overwrite failed" : "the new name failed");
            C::check (firstCall (Call::syncfs) != nullptr && firstCall (Call::syncfs)->result == 0,
                      "the file system was not synced after the write");
        }
    });

    // Reading is allowed again before the folder is listed below.
    chmod (folder.getFullPathName().toRawUTF8(), 0755);
    EXPECT_TRUE (bytesOf (folder.getChildFile ("Mine.tarvexpreset")) == data);
    EXPECT_EQ (entriesIn (folder).joinIntoString ("|"), "Mine.tarvexpreset");
}

class SafeWriteOn : public ::testing::TestWithParam<FileSystemKind>
{
};

TEST_P (SafeWriteOn, ARealFileSystemSavesNewNamesKeepsRivalsAndSyncsTheFolder)
{
    const auto& kind = GetParam();
    ScratchFileSystem fs (kind);

    // Not every machine can make and mount each of these file systems, so the test is skipped
    // there and the reason is given.
    if (! fs.isReady())
        GTEST_SKIP() << kind.name << ": " << fs.whyNot;

    PresetLibrary library (fs.root());
    const int user = library.getFirstUserCategoryIndex();
    const auto folder = fs.root().getChildFile ("User Presets");
    const auto body = makeBody ({ { 0, 0.3f } });
    const auto file = folder.getChildFile ("First.tarvexpreset");

    {
        ScopedScript scope;
        ASSERT_EQ (library.savePreset (body, "First", user, false), SaveResult::saved);
        ASSERT_NE (firstCall (Call::renameat2), nullptr) << "the test program's renameat2 was not called: no interposition";

        // Both pointers lead into the log and are used up before the next events.clear().
        const auto* renamed = firstCall (Call::renameat2);
        const auto* linked = firstCall (Call::link);
        // Which call succeeds depends on the driver, so the answers are printed rather than
        // expected. The checks that follow hold for every route.
        std::cout << "[  NOTE    ] " << kind.name << ": renameat2 (RENAME_NOREPLACE) to a new name answered "
                  << errorName (renamed->error) << ", link " << (linked != nullptr ? errorName (linked->error) : "was not tried")
                  << std::endl;

        EXPECT_TRUE (bytesOf (file) == withHeader (body));
        EXPECT_EQ (library.getCurrentPreset().file, file);
        EXPECT_EQ (entriesIn (folder).joinIntoString ("|"), "First.tarvexpreset");
        EXPECT_TRUE (folderSyncedAfterPlacing (file));

        // Overwrite, Save and an export over an existing file.
        events.clear();
        ASSERT_EQ (library.savePreset (makeBody ({ { 0, 0.4f } }), "First", user, true), SaveResult::saved);
        EXPECT_EQ (bodyValue (*PresetLibrary::readPresetFile (file), 0), 0.4f);
        EXPECT_TRUE (folderSyncedAfterPlacing (file));

        events.clear();
        ASSERT_TRUE (library.saveCurrentPreset (makeBody ({ { 0, 0.5f } })));
        EXPECT_EQ (bodyValue (*PresetLibrary::readPresetFile (file), 0), 0.5f);
        EXPECT_TRUE (folderSyncedAfterPlacing (file));

        const auto exported = fs.root().getChildFile ("Export.tarvexpreset");

        // The first pass creates the export, the second one replaces it.
        for (int i = 0; i < 2; ++i)
        {
            events.clear();
            EXPECT_EQ (AppDataFolder::writeFileSafely (exported, withHeader (body), true), WriteResult::written);
            EXPECT_TRUE (folderSyncedAfterPlacing (exported));
        }
    }

    // A rival's file at each moment this file system reaches.
    int n = 0;

    for (const auto moment : { RivalMoment::beforeRename, RivalMoment::beforeLink, RivalMoment::beforeCreate })
    {
        SCOPED_TRACE (nameOf (moment));
        // The result is not a failure here, unlike in the scripted test: where renameat2 succeeds,
        // for example, link is never tried and the save simply goes through. Each moment gets a
        // name of its own, Rival1 to Rival3, so the files do not meet.
        if (! checkRivalIsKept (library, folder, "Rival" + juce::String (++n), moment, {}))
            std::cout << "[  NOTE    ] " << kind.name << ": a save never reaches the moment " << nameOf (moment) << std::endl;
    }

    // Nothing but the export and the preset folder may be left at the top of the file system.
    EXPECT_EQ (entriesIn (fs.root()).joinIntoString ("|"), "Export.tarvexpreset|User Presets");
}

INSTANTIATE_TEST_SUITE_P (SafeWrite, SafeWriteOn,
                          ::testing::Values (FileSystemKind { "FatInTheKernel", "mkfs.vfat", "vfat", nullptr, true },
                                             FileSystemKind { "ExfatInTheKernel", "mkfs.exfat", "exfat", nullptr, true },
                                             FileSystemKind { "ExfatThroughFuse", "mkfs.exfat", nullptr, "mount.exfat-fuse", true },
                                             FileSystemKind { "FatThroughFuse", "mkfs.vfat", nullptr, "fusefat", false }),
                          [] (const auto& test) { return std::string (test.param.name); });
