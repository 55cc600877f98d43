/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    The shell scripts a new user runs first: the demo render that tools/run.sh
    ends with, the package install step, run with a fake apt on PATH, and the
    steps that tools/run.sh, tools/test.sh and tools/update-references.sh
    share (tools/script-support.sh).
*/

#include "HostTestSupport.h"
#include "PresetFiles.h"

namespace
{
    juce::File script (const char* name)
    {
        return juce::File (TARVEX_SOURCE_DIR).getChildFile ("tools").getChildFile (name);
    }

    juce::File freshFolder (const juce::String& name)
    {
        auto folder = getTestHome().getChildFile (name).getNonexistentSibling();
        folder.createDirectory();
        return folder;
    }

    juce::Array<juce::File> filesIn (const juce::File& folder)
    {
        auto files = folder.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no);
        files.sort();
        return files;
    }
}

//==============================================================================
TEST (DemoScript, KeepsOtherFilesAndRendersEachSoundOnce)
{
    // The factory presets where the plug-in and the render tool read them.
    const auto presetRoot = PresetFiles::getRootFolder();
    ASSERT_TRUE (juce::File (TARVEX_FACTORY_PRESET_DIR).copyDirectoryTo (presetRoot.getChildFile ("Factory Presets")));

    // A folder of the user's own, with a WAV file and another file in it.
    const auto folder = freshFolder ("demo");
    juce::AudioBuffer<float> take (2, 4800);
    take.clear();
    fillNoise (take, 0, 4800, 0.3f, 5);
    const auto ownWav = folder.getChildFile ("my take.wav");
    const auto ownText = folder.getChildFile ("notes.txt");
    ASSERT_TRUE (writeWav (ownWav, take, 48000.0));
    ASSERT_TRUE (ownText.replaceWithText ("mine"));

    juce::MemoryBlock ownWavBytes;
    ASSERT_TRUE (ownWav.loadFileAsData (ownWavBytes));

    const juce::StringArray command { "bash", script ("demo.sh").getFullPathName(), TARVEX_RENDER_TOOL,
                                      TARVEX_BUILT_VST3, folder.getFullPathName() };

    juce::StringArray firstNames;
    const juce::String digits ("0123456789");

    for (int round = 0; round < 2; ++round) // a second run replaces the demo's files, and only those
    {
        SCOPED_TRACE ("run " + juce::String (round + 1));
        const auto run = runCommand (command);
        ASSERT_EQ (run.exitCode, 0) << run.output;

        juce::MemoryBlock bytes;
        ASSERT_TRUE (ownWav.loadFileAsData (bytes));
        EXPECT_EQ (bytes, ownWavBytes);
        EXPECT_EQ (ownText.loadFileAsString(), "mine");

        juce::StringArray names;
        std::vector<juce::MemoryBlock> rendered;

        for (const auto& file : filesIn (folder))
        {
            if (file == ownWav || file == ownText)
                continue;

            names.add (file.getFileName());
            rendered.emplace_back();
            ASSERT_TRUE (file.loadFileAsData (rendered.back()));
        }

        // The dry demo, the default preset, and a factory preset of each category
        // except the one whose first preset is the default preset (no scratch files left).
        ASSERT_GE (names.size(), 4) << names.joinIntoString (", ");
        EXPECT_EQ (names[0], "00 dry.wav");
        EXPECT_EQ (names[1], "01 default preset.wav");

        for (int i = 2; i < names.size(); ++i)
            EXPECT_TRUE (names[i].startsWith (juce::String (i).paddedLeft ('0', 2) + " ")) << names[i];

        // Each sound once: no two files are the same.
        for (size_t i = 0; i < rendered.size(); ++i)
            for (size_t j = i + 1; j < rendered.size(); ++j)
                EXPECT_NE (rendered[i], rendered[j]) << names[(int) i] << " and " << names[(int) j];

        // The listing numbers the sounds in order, each number once, also where a sound is left out.
        int expectedNumber = 0;

        for (auto line : juce::StringArray::fromLines (run.output))
        {
            line = line.trimStart().trimCharactersAtStart ("(");

            if (line.length() > 2 && line.substring (0, 2).containsOnly (digits) && line[2] == ' ')
            {
                EXPECT_EQ (line.substring (0, 2).getIntValue(), expectedNumber++) << run.output;
            }
        }

        EXPECT_EQ (expectedNumber, names.size()) << run.output;

        if (round == 0)
            firstNames = names;
        else
            EXPECT_EQ (names, firstNames);
    }

    presetRoot.deleteRecursively();
}

//==============================================================================
namespace
{
    /**
        A bin folder with fake apt-get, dpkg-query, sudo and id. apt-get logs
        its arguments and, like the real one, fails at once while another
        process holds a lock: "update" on the lists' lock (it has no timeout),
        "install" on dpkg's lock unless given DPkg::Lock::Timeout, which it then
        waits for. The locks are flock files the test holds with flock(1).
    */
    struct FakeApt
    {
        FakeApt()
        {
            folder = freshFolder ("fake-apt");
            bin = folder.getChildFile ("bin");
            bin.createDirectory();

            write ("dpkg-query", "for p in \"$@\"; do :; done\n"
                                 "if [ -n \"${FAKE_MISSING:-}\" ] && [ \"$p\" = \"$FAKE_MISSING\" ]; then exit 1; fi\n"
                                 "printf 'install ok installed'\n");
            write ("id", "if [ \"${1:-}\" = -u ]; then echo 1000; else exec /usr/bin/id \"$@\"; fi\n");
            write ("sudo", "exec \"$@\"\n");
            write ("apt-get", "echo \"$*\" >> \"$FAKE_APT_LOG\"\n"
                              "case \" $* \" in\n"
                              "  *' update '*)\n"
                              "    flock -n \"$FAKE_LISTS_LOCK\" true && exit 0\n"
                              "    echo 'E: Could not get lock /var/lib/apt/lists/lock. It is held by process 1 (apt-get)' >&2\n"
                              "    exit 100 ;;\n"
                              "  *' install '*)\n"
                              "    wait=0\n"
                              "    for a in \"$@\"; do case \"$a\" in DPkg::Lock::Timeout=*) wait=\"${a#*=}\" ;; esac; done\n"
                              "    flock -w \"$wait\" \"$FAKE_DPKG_LOCK\" true && exit 0\n"
                              "    echo 'E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 1 (apt-get)' >&2\n"
                              "    exit 100 ;;\n"
                              "esac\n"
                              "exit 1\n");

            listsLock = folder.getChildFile ("lists.lock");
            dpkgLock = folder.getChildFile ("dpkg.lock");
            log = folder.getChildFile ("apt.log");
            listsLock.create();
            dpkgLock.create();
        }

        void write (const char* name, const char* body)
        {
            const auto file = bin.getChildFile (name);
            file.replaceWithText (juce::String ("#!/bin/bash\n") + body, false, false, "\n");
            file.setExecutePermission (true);
        }

        /** tools/install-deps.sh [packageSet] with the fakes first on PATH. */
        CommandRun runInstall (const juce::String& missingPackage, const juce::String& packageSet = {})
        {
            juce::StringArray command { "env",
                                        "PATH=" + bin.getFullPathName() + ":" + juce::SystemStats::getEnvironmentVariable ("PATH", {}),
                                        "FAKE_MISSING=" + missingPackage,
                                        "FAKE_APT_LOG=" + log.getFullPathName(),
                                        "FAKE_LISTS_LOCK=" + listsLock.getFullPathName(),
                                        "FAKE_DPKG_LOCK=" + dpkgLock.getFullPathName(),
                                        "TARVEX_APT_LOCK_TIMEOUT=60",
                                        "bash", script ("install-deps.sh").getFullPathName() };

            if (packageSet.isNotEmpty())
                command.add (packageSet);

            return runCommand (command);
        }

        /**
            Holds a lock file as another apt process would, until two seconds
            after the first call of the fake apt-get (at most a minute), so that
            this call meets it held however long the script took to get there;
            returns once it is held.
        */
        bool hold (const juce::File& lock, juce::ChildProcess& holder)
        {
            const auto waitForApt = "for i in $(seq 1200); do [ -s \"$0\" ] && break; sleep 0.05; done; sleep 2";

            if (! holder.start (juce::StringArray { "flock", lock.getFullPathName(), "bash", "-c", waitForApt, log.getFullPathName() }))
                return false;

            for (int i = 0; i < 200; ++i)
            {
                if (runCommand ({ "flock", "-n", lock.getFullPathName(), "true" }).exitCode != 0)
                    return true;

                juce::Thread::sleep (10);
            }

            return false;
        }

        juce::StringArray loggedCalls() const
        {
            juce::StringArray lines;
            lines.addLines (log.loadFileAsString().trimEnd());
            lines.removeEmptyStrings();
            return lines;
        }

        juce::File folder, bin, listsLock, dpkgLock, log;
    };
}

TEST (InstallDeps, RunsNoAptWhenEverythingIsInstalled)
{
    FakeApt apt;
    const auto run = apt.runInstall ({});

    EXPECT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (apt.loggedCalls().isEmpty()) << apt.loggedCalls().joinIntoString ("\n");
}

TEST (InstallDeps, WaitsForAnotherAptToFinish)
{
    for (const bool listsLock : { true, false })
    {
        SCOPED_TRACE (listsLock ? "the package lists' lock is held" : "dpkg's lock is held");
        FakeApt apt;
        juce::ChildProcess otherApt;
        ASSERT_TRUE (apt.hold (listsLock ? apt.listsLock : apt.dpkgLock, otherApt));

        const auto run = apt.runInstall ("calf-plugins");
        EXPECT_EQ (run.exitCode, 0) << run.output;
        EXPECT_FALSE (run.output.contains ("Could not get lock")) << run.output;

        const auto calls = apt.loggedCalls();
        ASSERT_GE (calls.size(), 2) << run.output;

        // "update" is tried again while the lists' lock is held; "install" asks apt to wait for dpkg's lock.
        EXPECT_TRUE (calls[0].contains ("update"));
        EXPECT_EQ (calls.size() > 2, listsLock) << calls.joinIntoString ("\n");
        EXPECT_TRUE (calls[calls.size() - 1].contains ("install")) << calls.joinIntoString ("\n");
        EXPECT_TRUE (calls[calls.size() - 1].contains ("DPkg::Lock::Timeout=")) << calls.joinIntoString ("\n");
        EXPECT_TRUE (calls[calls.size() - 1].endsWith (" calf-plugins"));

        if (listsLock)
        {
            EXPECT_TRUE (run.output.contains ("Waiting for another apt process")) << run.output;
        }

        otherApt.waitForProcessToFinish (10000);
    }
}

TEST (InstallDeps, TheRunSetLeavesTheTestToolsOut)
{
    struct Case
    {
        const char* packageSet;
        const char* missingPackage;
        bool installed;
    };

    // The run set: building and running the plug-in and the render tool. The
    // test set (also the default) adds the test tools.
    for (const auto& c : { Case { "run", "cmake", true },
                           Case { "run", "libflac-dev", true },
                           Case { "run", "xdotool", false },
                           Case { "run", "openbox", false },
                           Case { "run", "xvfb", false },
                           Case { "run", "libgtest-dev", false },
                           Case { "run", "libbenchmark-dev", false },
                           Case { "run", "clang", false },
                           Case { "run", "calf-plugins", false },
                           Case { "run", "jalv", false },
                           Case { "test", "openbox", true },
                           Case { "test", "jalv", true },
                           Case { "test", "jackd2", true },
                           Case { "test", "jack-tools", true },
                           Case { "", "libgtest-dev", true } })
    {
        SCOPED_TRACE (juce::String (c.packageSet) + " set, " + c.missingPackage + " missing");
        FakeApt apt;
        const auto run = apt.runInstall (c.missingPackage, c.packageSet);
        EXPECT_EQ (run.exitCode, 0) << run.output;

        const auto calls = apt.loggedCalls();

        if (c.installed)
        {
            ASSERT_FALSE (calls.isEmpty()) << run.output;
            EXPECT_TRUE (calls[calls.size() - 1].endsWith (juce::String (" install -y -qq --no-install-recommends ") + c.missingPackage))
                << calls.joinIntoString ("\n");
        }
        else
        {
            EXPECT_TRUE (calls.isEmpty()) << calls.joinIntoString ("\n");
        }
    }
}

TEST (InstallDeps, AnUnknownSetIsRefused)
{
    FakeApt apt;
    const auto run = apt.runInstall ({}, "everything");

    EXPECT_EQ (run.exitCode, 2) << run.output;
    EXPECT_TRUE (run.output.contains ("usage: install-deps.sh [run|test]")) << run.output;
    EXPECT_TRUE (apt.loggedCalls().isEmpty());
}

//==============================================================================
namespace
{
    /** Runs bash commands in the source tree with tools/script-support.sh sourced; "$1"... are the arguments. */
    CommandRun runScriptSupport (const juce::String& commands, const juce::StringArray& arguments = {},
                                 const juce::StringArray& environment = {})
    {
        juce::StringArray command { "env" };
        command.addArray (environment);
        command.addArray ({ "bash", "-c", "set -euo pipefail; cd \"$0\"; source tools/script-support.sh; " + commands, TARVEX_SOURCE_DIR });
        command.addArray (arguments);
        return runCommand (command);
    }

    /** The lines of a run, each after the time it arrived at ("1718000000.123456 text"), as (seconds, text). */
    std::vector<std::pair<double, juce::String>> timedLines (const CommandRun& run)
    {
        std::vector<std::pair<double, juce::String>> lines;

        for (const auto& line : juce::StringArray::fromLines (run.output.trimEnd()))
            lines.emplace_back (line.upToFirstOccurrenceOf (" ", false, false).getDoubleValue(),
                                line.fromFirstOccurrenceOf (" ", false, false));

        return lines;
    }
}

TEST (ScriptSupport, APhasesLinesArriveAsTheyAreMade)
{
    // A test phase's pipeline (tools/test.sh's ctest_phase), fed a line, then
    // two seconds later a test's result; each line is stamped as it comes out.
    const auto counts = freshFolder ("ctest").getChildFile ("counts");
    const auto run = runScriptSupport ("with_progress . bash -c 'echo \"Test project /somewhere\"; sleep 2; "
                                       "echo \"1/1 Test #1: Some.Test ......   Passed    0.01 sec\"' "
                                       "| condense_ctest_output \"$1\" "
                                       "| while IFS= read -r line; do echo \"$EPOCHREALTIME $line\"; done",
                                       { counts.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto lines = timedLines (run);
    ASSERT_EQ (lines.size(), 2u) << run.output;
    EXPECT_EQ (lines[0].second, "Test project /somewhere");
    EXPECT_EQ (lines[1].second, "  1 of 1 tests run: passed 1, failed 0, skipped 0");
    EXPECT_GT (lines[1].first - lines[0].first, 1.5) << run.output;
    EXPECT_EQ (counts.loadFileAsString().trim(), "1 0 0");
}

TEST (ScriptSupport, CondensesCtestsOutput)
{
    // Start lines and the list of skipped tests go, a failure stays with its
    // output, the passed and skipped tests are counted in a few progress lines.
    const auto folder = freshFolder ("ctest");
    const auto input = folder.getChildFile ("ctest.txt");
    const auto counts = folder.getChildFile ("counts");
    juce::String ctest;

    ctest << "Test project /somewhere\n";

    for (int i = 1; i <= 20; ++i)
    {
        ctest << "      Start " << i << ": T" << i << "\n";
        const auto result = i == 7 ? juce::String ("***Failed    0.02 sec")
                                   : i % 5 == 0 ? juce::String ("   ***Skipped   0.00 sec")
                                                : juce::String ("   Passed    0.01 sec");
        ctest << juce::String (i).paddedLeft (' ', 2) << "/20 Test #" << i << ": T" << i << " ......" << result << "\n";

        if (i == 7)
            ctest << "why it failed\n";
    }

    ctest << "\n95% tests passed, 1 tests failed out of 20\n\n"
          << "The following tests did not run:\n\t  5 - T5 (Skipped)\n\t 10 - T10 (Skipped)\n"
          << "\nThe following tests FAILED:\n\t  7 - T7 (Failed)\nErrors while running CTest\n";
    ASSERT_TRUE (input.replaceWithText (ctest, false, false, "\n"));

    const auto run = runScriptSupport ("condense_ctest_output \"$2\" < \"$1\"", { input.getFullPathName(), counts.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    juce::StringArray expected;
    expected.add ("Test project /somewhere");

    for (int i = 1; i <= 20; ++i)
    {
        if (i == 7)
            expected.addArray ({ " 7/20 Test #7: T7 ......***Failed    0.02 sec", "why it failed" });

        if (i % 2 == 0)
            expected.add ("  " + juce::String (i) + " of 20 tests run: passed " + juce::String (i - i / 5 - (i >= 7 ? 1 : 0))
                          + ", failed " + juce::String (i >= 7 ? 1 : 0) + ", skipped " + juce::String (i / 5));
    }

    expected.addArray ({ "", "95% tests passed, 1 tests failed out of 20", "", "", "The following tests FAILED:", "\t  7 - T7 (Failed)",
                         "Errors while running CTest" });

    EXPECT_EQ (juce::StringArray::fromLines (run.output.trimEnd()).joinIntoString ("\n"), expected.joinIntoString ("\n"));
    EXPECT_EQ (counts.loadFileAsString().trim(), "15 1 4");
}

TEST (ScriptSupport, RunAndUpdateReferencesConfigureInEitherOrder)
{
    // tools/run.sh's configure step, then tools/update-references.sh's, then
    // run.sh's again, in a build folder of their own. The test packages count
    // as installed (the fake apt); the targets are those the README names.
    FakeApt apt;
    const auto build = freshFolder ("build");

    auto configure = [&] (const char* step)
    {
        return runScriptSupport (juce::String (step) + " \"$1\" > \"$1/configure.log\" 2>&1 || { cat \"$1/configure.log\"; exit 1; }; "
                                                       "cmake --build \"$1\" --target help",
                                 { build.getFullPathName() },
                                 { "PATH=" + apt.bin.getFullPathName() + ":" + juce::SystemStats::getEnvironmentVariable ("PATH", {}) });
    };

    auto hasTarget = [] (const CommandRun& run, const char* target)
    {
        return run.output.contains (juce::String ("... ") + target + "\n");
    };

    const auto afterRun = configure ("configure_run_build");
    ASSERT_EQ (afterRun.exitCode, 0) << afterRun.output;

    // What run.sh builds, and the other tools of a plain "cmake --build".
    for (const char* target : { "Tarvex_All", "tarvex_render", "tarvex_factory_presets", "tarvex_sheets", "tarvex_editorshots",
                                "tarvex_editorbench", "tarvex_pmshots" })
        EXPECT_TRUE (hasTarget (afterRun, target)) << target;

    // run.sh's one goal brings what it installs and runs: make builds its
    // prerequisites side by side, as it would not do for separate goals.
    EXPECT_TRUE (hasTarget (afterRun, "tarvex_run"));
    const auto makefile = build.getChildFile ("CMakeFiles/Makefile2").loadFileAsString();

    for (const char* prerequisite : { "formats/CMakeFiles/Tarvex_All.dir/all", "tools/render/CMakeFiles/tarvex_render.dir/all",
                                      "tools/presetgen/CMakeFiles/tarvex_factory_presets.dir/all" })
        EXPECT_TRUE (makefile.contains (juce::String ("CMakeFiles/tarvex_run.dir/all: ") + prerequisite + "\n")) << prerequisite;

    // A new folder leaves the tests and benchmarks out: their packages are not run.sh's.
    for (const char* target : { "tarvex_editor_tests", "tarvex_bench", "tarvex_membench", "tarvex_peerbench" })
        EXPECT_FALSE (hasTarget (afterRun, target)) << target;

    const auto afterUpdate = configure ("configure_test_build");
    ASSERT_EQ (afterUpdate.exitCode, 0) << afterUpdate.output;
    EXPECT_TRUE (hasTarget (afterUpdate, "tarvex_editor_tests"));
    EXPECT_TRUE (apt.loggedCalls().isEmpty()) << apt.loggedCalls().joinIntoString ("\n");

    // run.sh keeps the tests that another command configured.
    const auto runAgain = configure ("configure_run_build");
    ASSERT_EQ (runAgain.exitCode, 0) << runAgain.output;
    EXPECT_TRUE (hasTarget (runAgain, "tarvex_editor_tests"));
    EXPECT_TRUE (hasTarget (runAgain, "tarvex_render"));

    build.deleteRecursively();
}

TEST (ScriptSupport, ALineThatArrivesAcrossTheProgressTimeoutIsKeptWhole)
{
    // Half a line, then 31 s without output (the progress note comes), then
    // its end; the last line has no newline; the command's status is kept.
    const auto run = runScriptSupport ("with_progress . bash -c 'printf abc; sleep 31; echo def; printf ghi; exit 3' || echo \"status $?\"");
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto lines = juce::StringArray::fromLines (run.output.trimEnd());
    ASSERT_EQ (lines.size(), 4) << run.output;
    EXPECT_TRUE (lines[0].startsWith ("  ... still working")) << lines[0];
    EXPECT_EQ (lines[1], "abcdef");
    EXPECT_EQ (lines[2], "ghi");
    EXPECT_EQ (lines[3], "status 3");
}

TEST (RunScript, BuildsWhatItInstallsAsOneGoal)
{
    // tools/run.sh with the packages installed (the fake apt) and a fake cmake
    // that logs its calls and stops the script at the install step.
    FakeApt apt;
    const auto cmakeLog = apt.folder.getChildFile ("cmake.log");
    apt.write ("cmake", "echo \"$*\" >> \"$FAKE_CMAKE_LOG\"\n"
                        "[ \"$1\" != --install ]\n");

    const auto run = runCommand ({ "env", "PATH=" + apt.bin.getFullPathName() + ":" + juce::SystemStats::getEnvironmentVariable ("PATH", {}),
                                   "FAKE_CMAKE_LOG=" + cmakeLog.getFullPathName(), "TARVEX_JOBS=3", "bash",
                                   script ("run.sh").getFullPathName(), apt.folder.getChildFile ("demo").getFullPathName() });
    EXPECT_NE (run.exitCode, 0) << run.output; // stopped by the fake install

    juce::StringArray builds;

    for (const auto& call : juce::StringArray::fromLines (cmakeLog.loadFileAsString()))
        if (call.startsWith ("--build"))
            builds.add (call);

    ASSERT_EQ (builds.size(), 1) << cmakeLog.loadFileAsString();
    EXPECT_EQ (builds[0], "--build build --parallel 3 --target tarvex_run");
    EXPECT_TRUE (cmakeLog.loadFileAsString().contains ("--install build")) << cmakeLog.loadFileAsString();
}
