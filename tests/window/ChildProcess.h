/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    A program the window tests start (the Standalone, jackd, jalv), known by
    its process id so that its windows can be found; it is stopped when the
    test ends, and nothing else is ever signalled.
*/

#pragma once

#include <juce_core/juce_core.h>

#include <sys/types.h>

class ChildProcess
{
public:
    ChildProcess() = default;
    ~ChildProcess() { kill(); }

    /** Starts the command (the first word found on PATH unless it is a path), with
        settings added to the test's environment; its output goes nowhere. */
    bool start (const juce::StringArray& command, const juce::StringPairArray& settings = {});

    int getPid() const { return (int) pid; }

    bool isRunning();

    /** Its exit code once it has ended within the time, else -1. */
    int waitForExit (int timeoutMilliseconds);

    /** Asks it to end (SIGTERM), then ends it (SIGKILL) after two seconds. */
    void stop();

    /** Ends it at once (SIGKILL) if it still runs. */
    void kill();

    /** True when a program of that name is on PATH. */
    static bool isOnPath (const juce::String& program);

private:
    pid_t pid = 0;
    int exitCode = -1;

    JUCE_DECLARE_NON_COPYABLE (ChildProcess)
};
