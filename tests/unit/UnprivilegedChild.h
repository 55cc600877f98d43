/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <grp.h>
#include <iostream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

/** Runs checks in a child process that gives up root's rights first (as
    "nobody"), so that folder permissions count. Each check the child
    writes back as one line: "FAIL what" or "SKIP why". */
struct UnprivilegedChild
{
    /** Runs body (which returns nothing and reports through fail and skip) and
        turns the child's lines into test failures and notes. */
    template <typename Body>
    static void run (const juce::File& folderForChild, Body&& body)
    {
        int fds[2];
        ASSERT_EQ (pipe (fds), 0);

        if (geteuid() == 0)
            chownTree (folderForChild, 65534, 65534);

        const pid_t pid = fork();
        ASSERT_GE (pid, 0);

        if (pid == 0)
        {
            close (fds[0]);
            output = fds[1];
            const bool dropped = geteuid() != 0
                                 || (setgroups (0, nullptr) == 0 && setgid (65534) == 0 && setuid (65534) == 0);
            body (dropped && geteuid() != 0);
            close (fds[1]);
            _exit (0);
        }

        close (fds[1]);
        const auto text = readToEnd (fds[0]);
        close (fds[0]);
        int status = 0;
        waitpid (pid, &status, 0);
        EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0) << "the child process did not finish";

        for (const auto& line : juce::StringArray::fromLines (juce::String (text)))
        {
            if (line.startsWith ("FAIL "))
                ADD_FAILURE() << line.substring (5);
            else if (line.isNotEmpty())
                std::cout << "[  NOTE    ] " << line << std::endl;
        }
    }

    /** Everything that can be read from fd, until its end or an error. */
    static std::string readToEnd (int fd)
    {
        std::string text;
        char buffer[256];

        for (ssize_t n; (n = read (fd, buffer, sizeof (buffer))) != 0;)
            if (n > 0)
                text.append (buffer, (size_t) n);
            else if (errno != EINTR)
                break;

        return text;
    }

    static void check (bool ok, const char* what)
    {
        if (! ok)
            say ("FAIL ", what);
    }

    static void say (const char* kind, const char* what)
    {
        const std::string line = std::string (kind) + what + "\n";
        (void) ! write (output, line.data(), line.size());
    }

    static void chownTree (const juce::File& root, uid_t uid, gid_t gid)
    {
        (void) ! lchown (root.getFullPathName().toRawUTF8(), uid, gid);

        for (const auto& entry : juce::RangedDirectoryIterator (root, true, "*", juce::File::findFilesAndDirectories))
            (void) ! lchown (entry.getFile().getFullPathName().toRawUTF8(), uid, gid);
    }

    static inline int output = -1;
};
