/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    The built LV2 in a host that is not JUCE: jalv.gtk3 (GTK, embedding the
    editor's X window through suil) on the test display, with a JACK server
    of the test's own on the dummy backend. The host's window follows the
    editor's size when the zoom button switches between the full and the
    compact view, both ways.
*/

#include "EditorLayout.h"
#include "WindowTest.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace L = EditorLayout;

namespace
{
    /** A program started by the test (found on PATH), with settings added to the
        test's environment; stopped by its process id when the test ends. */
    class Process
    {
    public:
        ~Process() { stop(); }

        bool start (const juce::StringArray& command, const juce::StringPairArray& settings)
        {
            std::vector<std::string> args, env;

            for (const auto& a : command)
                args.push_back (a.toStdString());

            for (auto** e = environ; *e != nullptr; ++e)
                if (! settings.containsKey (juce::String (*e).upToFirstOccurrenceOf ("=", false, false)))
                    env.emplace_back (*e);

            for (const auto& key : settings.getAllKeys())
                env.push_back ((key + "=" + settings[key]).toStdString());

            std::vector<char*> argv, envp;

            for (auto& a : args)
                argv.push_back (a.data());

            for (auto& e : env)
                envp.push_back (e.data());

            argv.push_back (nullptr);
            envp.push_back (nullptr);

            // Its output goes nowhere: jackd and jalv print status lines the test does not read.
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

        int getPid() const { return (int) pid; }

        bool isRunning()
        {
            int status = 0;

            if (pid > 0 && waitpid (pid, &status, WNOHANG) == pid)
            {
                pid = 0;
                exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
            }

            return pid > 0;
        }

        /** Its exit code once it has ended within the time, else -1. */
        int waitForExit (int timeoutMilliseconds)
        {
            XSession::pumpUntil ([this] { return ! isRunning(); }, timeoutMilliseconds);
            return isRunning() ? -1 : exitCode;
        }

        /** Asks it to end (SIGTERM to this process id), then ends it (SIGKILL) after two seconds. */
        void stop()
        {
            if (! isRunning())
                return;

            ::kill (pid, SIGTERM);

            for (int i = 0; i < 40 && isRunning(); ++i)
                XSession::pump (50);

            if (isRunning())
            {
                ::kill (pid, SIGKILL);
                waitpid (pid, nullptr, 0);
                pid = 0;
            }
        }

    private:
        pid_t pid = 0;
        int exitCode = -1;
    };

    bool isOnPath (const juce::String& program)
    {
        for (const auto& folder : juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", {}), ":", {}))
            if (juce::File::isAbsolutePath (folder) && juce::File (folder).getChildFile (program).existsAsFile())
                return true;

        return false;
    }

    class LV2HostWindow : public WindowTest
    {
    protected:
        void SetUp() override
        {
            WindowTest::SetUp();

            if (IsSkipped())
                return;

            for (auto* program : { "jackd", "jack_lsp", "jalv.gtk3" })
                ASSERT_TRUE (isOnPath (program)) << program << " is missing (tools/install-deps.sh installs jackd2 and jalv)";

            // A JACK server of the test's own, found by name by the clients below,
            // which never start one themselves.
            jack.set ("JACK_DEFAULT_SERVER", "tarvex-window-" + juce::String (getpid()));
            jack.set ("JACK_NO_START_SERVER", "1");
            ASSERT_TRUE (server.start ({ "jackd", "--name", jack["JACK_DEFAULT_SERVER"], "--no-realtime",
                                         "-d", "dummy", "-r", "48000", "-p", "512" }, jack));

            // Up when a client can list its ports.
            const bool up = XSession::pumpUntil ([this]
            {
                Process probe;
                return probe.start ({ "jack_lsp" }, jack) && probe.waitForExit (3000) == 0;
            }, 15000);

            ASSERT_TRUE (up) << "the JACK server did not start";
        }

        void TearDown() override
        {
            jalv.stop();
            server.stop();
            WindowTest::TearDown();
        }

        juce::StringPairArray jack;
        Process server, jalv;
    };
}

TEST_F (LV2HostWindow, JalvsWindowFollowsTheEditorBothWays)
{
    auto settings = jack;
    settings.set ("LV2_PATH", TARVEX_BUILT_LV2_DIR);
    ASSERT_TRUE (jalv.start ({ "jalv.gtk3", "https://velmornad.invalid/plugins/tarvex" }, settings));

    // jalv's window, and in it the editor's own X window, full view at first.
    unsigned long window = 0, editorWindow = 0;
    juce::Rectangle<int> editorArea;

    XSession::pumpUntil ([&]
    {
        window = XSession::findWindowOfProcess (jalv.getPid());

        if (window == 0)
            return false;

        for (auto w : XSession::getDescendants (window))
        {
            const auto area = XSession::getScreenBounds (w);

            if (area.getWidth() == L::fullWidth && area.getHeight() == L::fullHeight && XSession::isViewable (w))
            {
                editorWindow = w;
                editorArea = area;
            }
        }

        return editorWindow != 0;
    }, 20000);

    ASSERT_NE (window, 0UL) << "no window of jalv (pid " << jalv.getPid() << ") appeared";
    ASSERT_NE (editorWindow, 0UL) << "no 1224 x 720 editor window inside jalv's window";
    XSession::pump (1000);

    // jalv puts its menu bar above the editor: the window is that much taller.
    const auto fullArea = XSession::getScreenBounds (window);
    const int extraHeight = fullArea.getHeight() - L::fullHeight;
    EXPECT_EQ (fullArea.getWidth(), L::fullWidth);
    ASSERT_GE (extraHeight, 0);
    ASSERT_LT (extraHeight, 80);
    XSession::saveShot (XSession::capture (fullArea), "lv2-jalv-full");

    const auto windowSizeIs = [&] (int width, int height)
    {
        const auto area = XSession::getScreenBounds (window);
        return area.getWidth() == width && area.getHeight() == height + extraHeight;
    };

    // Compact: the window shrinks to the editor (it kept 1224 x 745 before).
    Pointer::click (editorArea.getPosition() + L::zoomButton (false));
    EXPECT_TRUE (XSession::pumpUntil ([&] { return windowSizeIs (L::compactWidth, L::compactHeight); }, 5000))
        << "jalv's window is " << XSession::getScreenBounds (window).toString() << " after the switch to the compact view";
    XSession::pump (500);
    XSession::saveShot (XSession::capture (XSession::getScreenBounds (window)), "lv2-jalv-compact");

    // And back to the full view: it grows again.
    editorArea = XSession::getScreenBounds (editorWindow);
    EXPECT_EQ (editorArea.getWidth(), L::compactWidth);
    Pointer::click (editorArea.getPosition() + L::zoomButton (true));
    EXPECT_TRUE (XSession::pumpUntil ([&] { return windowSizeIs (L::fullWidth, L::fullHeight); }, 5000))
        << "jalv's window is " << XSession::getScreenBounds (window).toString() << " after the switch back to the full view";

    EXPECT_TRUE (jalv.isRunning());
}
