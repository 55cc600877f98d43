/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include <TestEnvironment.h>

#include <juce_core/juce_core.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <linux/loop.h>
#include <ostream>
#include <string>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace ScratchFileSystems
{
    /** A program in the system's folders (a test's PATH may lack /sbin); empty when missing. */
    inline std::string findProgram (const char* name)
    {
        for (const auto* folder : { "/usr/sbin", "/sbin", "/usr/bin", "/bin" })
        {
            const auto path = std::string (folder) + "/" + name;

            if (access (path.c_str(), X_OK) == 0)
                return path;
        }

        return {};
    }

    /** Starts a program with its output discarded; it is sent SIGTERM should this
        process die first. -1 when it could not be started. */
    inline pid_t startProgram (const std::vector<std::string>& args)
    {
        std::vector<char*> argv;

        for (const auto& arg : args)
            argv.push_back (const_cast<char*> (arg.c_str()));

        argv.push_back (nullptr);
        const pid_t parent = getpid();
        const pid_t pid = fork();

        if (pid == 0)
        {
            prctl (PR_SET_PDEATHSIG, SIGTERM);

            if (getppid() != parent)
                _exit (127);

            const int null = open ("/dev/null", O_RDWR);
            dup2 (null, 0);
            dup2 (null, 1);
            dup2 (null, 2);
            execv (argv[0], argv.data());
            _exit (127);
        }

        return pid;
    }

    inline int waitForExit (pid_t pid)
    {
        int status = 0;

        while (waitpid (pid, &status, 0) < 0)
            if (errno != EINTR)
                return -1;

        return WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    }

    /** How a scratch file system is made and mounted. */
    struct FileSystemKind
    {
        const char* name;
        const char* mkfs;       // formats the image; nullptr: a file system without one (tmpfs)
        const char* kernelType; // mounted by the kernel, through a loop device when it has an image
        const char* fuseDriver; // else mounted by this FUSE driver
        bool driverNeedsLoop;   // the driver takes a block device (run as root)
        const char* options = nullptr; // the kernel's mount data (e.g. "size=1m"), or the driver's -o options (e.g. "direct_io")
    };

    inline void PrintTo (const FileSystemKind& kind, std::ostream* out)
    {
        *out << kind.name;
    }

    /**
        A small, freshly formatted file system in an image file below /tmp (or
        a tmpfs, which needs no image), mounted for one test and reached only through an open descriptor of its
        root: it is detached from the mount table as soon as it is up, so that
        nothing stays mounted whatever becomes of the test. Closing the
        descriptor ends it; its FUSE driver then exits (and is sent SIGTERM
        should this process die first), and its loop device clears itself.
        whyNot says why one could not be made here.
    */
    class ScratchFileSystem
    {
    public:
        explicit ScratchFileSystem (const FileSystemKind& kind)
        {
            if (geteuid() != 0)
            {
                whyNot = "mounting a file system needs root";
                return;
            }

            folder = TestEnvironment::makeUniqueTempFolder ("tarvex-fs-test");
            const auto mkfs = kind.mkfs != nullptr ? findProgram (kind.mkfs) : std::string();
            const auto driver = kind.fuseDriver != nullptr ? findProgram (kind.fuseDriver) : std::string();

            if ((kind.mkfs != nullptr && mkfs.empty()) || (kind.fuseDriver != nullptr && driver.empty()))
            {
                whyNot = std::string (mkfs.empty() ? kind.mkfs : kind.fuseDriver)
                         + " is not installed (tools/install-deps.sh test installs it)";
                return;
            }

            if (kind.kernelType != nullptr && ! kernelKnows (kind.kernelType))
            {
                whyNot = std::string ("this kernel has no ") + kind.kernelType + " file system (not in /proc/filesystems)";
                return;
            }

            const auto image = folder.getChildFile ("disk.img").getFullPathName().toStdString();
            mountPoint = folder.getChildFile ("mnt");

            if (! mountPoint.createDirectory())
            {
                whyNot = "no mount point could be made in " + folder.getFullPathName().toStdString();
                return;
            }

            if (kind.mkfs != nullptr && (! folder.getChildFile ("disk.img").create() || truncate (image.c_str(), 64 << 20) != 0 || waitForExit (startProgram ({ mkfs, image })) != 0))
            {
                whyNot = std::string (kind.mkfs) + " could not format an image in " + folder.getFullPathName().toStdString();
                return;
            }

            const auto target = mountPoint.getFullPathName().toStdString();
            std::string device = kind.mkfs != nullptr ? image : kind.kernelType;

            if (kind.mkfs != nullptr && (kind.kernelType != nullptr || kind.driverNeedsLoop) && ! attachLoopDevice (image, device))
                return;

            const std::string options = kind.options != nullptr ? kind.options : "";

            if (kind.kernelType != nullptr)
            {
                if (mount (device.c_str(), target.c_str(), kind.kernelType, MS_NOSUID | MS_NODEV, options.empty() ? nullptr : options.c_str()) != 0)
                {
                    whyNot = std::string ("the kernel cannot mount ") + kind.kernelType + ": " + strerror (errno);
                    return;
                }
            }
            else if (! startDriver (kind.fuseDriver == std::string ("fusefat")
                                        ? std::vector<std::string> { driver, "-f", "-o", options.empty() ? "rw+" : "rw+," + options, device, target }
                                    : options.empty() ? std::vector<std::string> { driver, "-d", device, target }
                                                      : std::vector<std::string> { driver, "-d", "-o", options, device, target }))
            {
                return;
            }

            rootFd = open (target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

            if (rootFd < 0 || umount2 (target.c_str(), MNT_DETACH) != 0)
                whyNot = std::string ("the mounted file system could not be detached: ") + strerror (errno);
        }

        ~ScratchFileSystem()
        {
            if (mountPoint != juce::File())
                umount2 (mountPoint.getFullPathName().toRawUTF8(), MNT_DETACH); // only where the detach above never ran

            if (rootFd >= 0)
                close (rootFd);

            if (driverPid > 0)
            {
                // The driver ends once its file system is gone; it is made to after 10 s.
                bool ended = false;

                for (int i = 0; i < 1000 && ! ended; ++i)
                {
                    ended = waitpid (driverPid, nullptr, WNOHANG) == driverPid;

                    if (! ended)
                        std::this_thread::sleep_for (std::chrono::milliseconds (10));
                }

                if (! ended && kill (driverPid, SIGKILL) == 0)
                    waitpid (driverPid, nullptr, 0);
            }

            if (loopFd >= 0)
                close (loopFd);

            if (folder != juce::File())
                folder.deleteRecursively();
        }

        bool isReady() const { return whyNot.empty() && rootFd >= 0; }

        /** The file system's root, reached through the open descriptor. */
        juce::File root() const { return juce::File ("/proc/self/fd/" + juce::String (rootFd)); }

        /** The same root for child processes (which reach it through this process's descriptor). */
        juce::File rootForChildren() const { return juce::File ("/proc/" + juce::String (getpid()) + "/fd/" + juce::String (rootFd)); }

        std::string whyNot;

    private:
        static bool kernelKnows (const char* type)
        {
            juce::StringArray lines;
            juce::File ("/proc/filesystems").readLines (lines);

            for (const auto& line : lines)
                if (line.fromLastOccurrenceOf ("\t", false, false).trim() == type)
                    return true;

            return false;
        }

        /** A loop device over the image that detaches itself once no one holds it. */
        bool attachLoopDevice (const std::string& image, std::string& device)
        {
            const int control = open ("/dev/loop-control", O_RDWR | O_CLOEXEC);
            const int imageFd = open (image.c_str(), O_RDWR | O_CLOEXEC);
            whyNot = std::string ("no loop device could be set up: ") + strerror (errno);

            for (int attempt = 0; attempt < 8 && control >= 0 && imageFd >= 0 && loopFd < 0; ++attempt)
            {
                const int number = ioctl (control, LOOP_CTL_GET_FREE);
                const auto candidate = "/dev/loop" + std::to_string (number);
                const int fd = number < 0 ? -1 : open (candidate.c_str(), O_RDWR | O_CLOEXEC);

                loop_config config {};
                config.fd = (__u32) imageFd;
                config.info.lo_flags = LO_FLAGS_AUTOCLEAR;

                if (fd >= 0 && ioctl (fd, LOOP_CONFIGURE, &config) == 0)
                {
                    loopFd = fd;
                    device = candidate;
                    whyNot.clear();
                    break;
                }

                const int error = errno;
                whyNot = "no loop device could be set up (" + (number < 0 ? std::string ("/dev/loop-control") : candidate)
                         + "): " + strerror (error);

                if (fd >= 0)
                    close (fd);

                if (error != EBUSY) // EBUSY: another program took that device first
                    break;
            }

            if (imageFd >= 0)
                close (imageFd);

            if (control >= 0)
                close (control);

            return loopFd >= 0;
        }

        /** Starts the FUSE driver in the foreground and waits until its file system is mounted. */
        bool startDriver (const std::vector<std::string>& args)
        {
            struct stat before;
            stat (folder.getFullPathName().toRawUTF8(), &before);
            driverPid = startProgram (args);

            for (int i = 0; i < 1000 && driverPid > 0; ++i)
            {
                struct stat now;

                if (stat (mountPoint.getFullPathName().toRawUTF8(), &now) == 0 && now.st_dev != before.st_dev)
                    return true;

                int status = 0;

                if (waitpid (driverPid, &status, WNOHANG) == driverPid)
                {
                    driverPid = -1;
                    whyNot = args[0] + " ended without mounting (exit status " + std::to_string (WEXITSTATUS (status))
                             + "; is /dev/fuse there and may this user mount?)";
                    return false;
                }

                std::this_thread::sleep_for (std::chrono::milliseconds (10));
            }

            whyNot = args[0] + " did not mount within 10 s";
            return false;
        }

        juce::File folder, mountPoint;
        int loopFd = -1, rootFd = -1;
        pid_t driverPid = -1;

        JUCE_DECLARE_NON_COPYABLE (ScratchFileSystem)
    };
}
