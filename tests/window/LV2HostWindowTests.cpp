/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    The built LV2 in a host that is not JUCE: jalv.gtk3 (GTK, embedding the
    editor's X window through suil) on the test display, with a JACK server
    of the test's own on the dummy backend. The host's window follows the
    editor's size when the zoom button switches between the full and the
    compact view, both ways; the value boxes take typed values.
*/

#include "ChildProcess.h"
#include "EditorLayout.h"
#include "PresetFiles.h"
#include "ValueBoxTyping.h"
#include "WindowTest.h"
#include "presets/PresetLibrary.h"

namespace L = EditorLayout;

namespace
{
    class LV2HostWindow : public WindowTest
    {
    protected:
        void SetUp() override
        {
            WindowTest::SetUp();

            if (IsSkipped())
                return;

            for (auto* program : { "jackd", "jack_lsp", "jalv.gtk3" })
                ASSERT_TRUE (ChildProcess::isOnPath (program)) << program << " is missing (tools/install-deps.sh installs jackd2 and jalv)";

            // A JACK server of the test's own, found by name by the clients below,
            // which never start one themselves.
            jack.set ("JACK_DEFAULT_SERVER", "tarvex-window-" + juce::String (getpid()));
            jack.set ("JACK_NO_START_SERVER", "1");
            ASSERT_TRUE (server.start ({ "jackd", "--name", jack["JACK_DEFAULT_SERVER"], "--no-realtime",
                                         "-d", "dummy", "-r", "48000", "-p", "512" }, jack));

            // Up when a client can list its ports.
            const bool up = XSession::pumpUntil ([this]
            {
                ChildProcess probe;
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

        /** Starts jalv.gtk3 on the built LV2 and waits for its window and, in
            it, the editor's own X window in the full view. */
        void startJalv()
        {
            auto settings = jack;
            settings.set ("LV2_PATH", TARVEX_BUILT_LV2_DIR);
            ASSERT_TRUE (jalv.start ({ "jalv.gtk3", "https://velmornad.invalid/plugins/tarvex" }, settings));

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
        }

        juce::StringPairArray jack;
        ChildProcess server, jalv;
        unsigned long window = 0, editorWindow = 0; // jalv's window, the editor's own inside it
        juce::Rectangle<int> editorArea;
    };
}

TEST_F (LV2HostWindow, JalvsWindowFollowsTheEditorBothWays)
{
    ASSERT_NO_FATAL_FAILURE (startJalv());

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

// The value boxes take typed keys in jalv's window (the editor's X window
// inside GTK's, which keeps the keyboard focus on its top level) after
// everything else the editor does.
TEST_F (LV2HostWindow, ValueBoxesTakeTypedValuesAfterEverythingElse)
{
    ASSERT_NO_FATAL_FAILURE (startJalv());

    ValueBoxTyping::typeBeforeAndAfterEverything ({ "jalv.gtk3, LV2", jalv.getPid(), editorArea,
                                                    PresetFiles::getRootFolder().getChildFile (PresetLibrary::userFolderName) });
    EXPECT_TRUE (jalv.isRunning());
}
