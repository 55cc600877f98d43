/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "ChildProcess.h"

#include "XSession.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

// Starts one program and follows it by its pid, where 0 means there is no child to wait for or
// signal. isRunning() collects an ended child and keeps its exit code; waitForExit(), stop() and
// kill() ask it first, so a pid already collected is never signalled. Waits with a time limit pump
// XSession meanwhile.
extern char** environ;

bool ChildProcess::start (const juce::StringArray& command, const juce::StringPairArray& settings)
{
    std::vector<std::string> args, env;

    for (const auto& a : command)
        args.push_back (a.toStdString());

    // An inherited "NAME=value" is left out when settings has NAME, so the child does not get
    // both.
    for (auto** e = environ; *e != nullptr; ++e)
        if (! settings.containsKey (juce::String (*e).upToFirstOccurrenceOf ("=", false, false)))
            env.emplace_back (*e);

    for (const auto& key : settings.getAllKeys())
        env.push_back ((key + "=" + settings[key]).toStdString());

    // These point into the strings' own buffers, so args and env must not change until the spawn
    // returns.
    std::vector<char*> argv, envp;

    for (auto& a : args)
        argv.push_back (a.data());

    for (auto& e : env)
        envp.push_back (e.data());

    argv.push_back (nullptr);
    envp.push_back (nullptr);

    // The closing null counts too: an empty command gives size 1 and no program name.
    if (argv.size() < 2)
        return false;

    // Its output goes nowhere: the programs print status lines the tests do not read.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const bool started = posix_spawnp (&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy (&actions);

    if (! started)
        pid = 0;

    return started;
}

bool ChildProcess::isRunning()
{
    int status = 0;

    if (pid > 0 && waitpid (pid, &status, WNOHANG) == pid)
    {
        // Once collected, the pid may be given to another process.
        pid = 0;
        // A child ended by a signal has no exit code, hence -1.
        exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    }

    return pid > 0;
}

int ChildProcess::waitForExit (int timeoutMilliseconds)
{
    XSession::pumpUntil ([this] { return ! isRunning(); }, timeoutMilliseconds);
    return isRunning() ? -1 : exitCode;
}

void ChildProcess::stop()
{
    if (! isRunning())
        return;

    ::kill (pid, SIGTERM);

    // 40 rounds of 50 ms; ends early once the child is collected.
    for (int i = 0; i < 40 && isRunning(); ++i)
        XSession::pump (50);

    kill();
}

void ChildProcess::kill()
{
    if (isRunning())
    {
        ::kill (pid, SIGKILL);
        // Collects the killed child, so no zombie remains.
        waitpid (pid, nullptr, 0);
        pid = 0;
    }
}

bool ChildProcess::isOnPath (const juce::String& program)
{
    // Empty and relative PATH entries are skipped.
    for (const auto& folder : juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", {}), ":", {}))
        if (juce::File::isAbsolutePath (folder) && juce::File (folder).getChildFile (program).existsAsFile())
            return true;

    return false;
}
