/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    The built plug-ins in Ardour 7 (Debian's ardour) as a user meets them:
    Ardour's own windows on the test display, its dummy audio backend, a
    session made beforehand with Ardour's Lua tool that holds the plug-in on
    a track, and the editor opened from the mixer with a double click. The
    plug-in window follows the editor when the zoom button switches views,
    both ways, also after the window was closed and opened again in either
    view; the editor always lies whole inside it and shows the view that its
    size holds. Every step's sizes are printed. The value boxes take typed
    values.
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
    const juce::File vst3Scanner ("/usr/lib/ardour7/ardour-vst3-scanner");

    // Ardour's settings file: the dummy backend, started without asking, and
    // no look for announcements.
    const char* const ardourSettings = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="hide-dummy-backend" value="0"/>
    <Option name="try-autostart-engine" value="1"/>
    <Option name="check-announcements" value="0"/>
  </Config>
  <Extra>
    <AudioMIDISetup>
      <EngineStates>
        <State backend="None (Dummy)" driver="Normal Speed" device="Silence" input-device="" output-device="" sample-rate="48000" buffer-size="1024" n-periods="0" input-latency="0" output-latency="0" lm-input="" lm-output="" active="1" use-buffered-io="0" midi-option="" lru="1">
          <MIDIDevices/>
        </State>
      </EngineStates>
    </AudioMIDISetup>
  </Extra>
</Ardour>
)xml";

    /** A point inside a slot's light face: in the first rack shown (both
        views) and in the third rack (drawn by the full view only). */
    constexpr juce::Point<int> firstRackSlot { 142, 150 }, thirdRackSlot { 142, 600 };

    bool isLight (const juce::Image& image, juce::Point<int> p)
    {
        return image.getBounds().contains (p) && image.getPixelAt (p.x, p.y).getPerceivedBrightness() > 0.7f;
    }

    juce::String sizeText (juce::Rectangle<int> r)
    {
        return juce::String (r.getWidth()) + " x " + juce::String (r.getHeight());
    }

    /** What the screen shows of the plug-in's window at one moment. */
    struct Look
    {
        juce::Rectangle<int> window, editor, editorShown; // screen areas
        juce::String limits, drawnView;

        bool shows (bool compact, int barHeight) const
        {
            const auto view = compact ? juce::Rectangle<int> (L::compactWidth, L::compactHeight)
                                      : juce::Rectangle<int> (L::fullWidth, L::fullHeight);

            return window.getWidth() == view.getWidth() && window.getHeight() == view.getHeight() + barHeight
                   && editor.getWidth() == view.getWidth() && editor.getHeight() == view.getHeight()
                   && editorShown == editor && drawnView == (compact ? "the compact view" : "the full view");
        }

        juce::String describe() const
        {
            return "window " + sizeText (window) + " (size limits " + limits + "), editor " + sizeText (editor)
                   + (editorShown == editor ? " shown whole" : ", of it shown " + sizeText (editorShown))
                   + ", showing " + drawnView;
        }
    };

    class ArdourWindow : public WindowTest,
                         public ::testing::WithParamInterface<FormatCase>
    {
    protected:
        void SetUp() override
        {
            WindowTest::SetUp();

            if (IsSkipped())
                return;

            for (auto* program : { "ardour", "ardour7-lua" })
                ASSERT_TRUE (ChildProcess::isOnPath (program)) << program << " is missing (tools/install-deps.sh installs ardour)";

            ASSERT_TRUE (vst3Scanner.existsAsFile()) << vst3Scanner.getFullPathName() << " is missing";

            lv2 = GetParam().format == HostedEditorWindow::Format::lv2;
            formatTag = lv2 ? "[LV2]" : "[VST3]";

            // Ardour's own home: its settings, caches and plug-in folders.
            home = getTestHome().getChildFile ("ardour-" + juce::String (GetParam().name));
            home.deleteRecursively();
            ASSERT_TRUE (home.createDirectory());
            settings.set ("HOME", home.getFullPathName());
            settings.set ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName());
            settings.set ("XDG_CACHE_HOME", home.getChildFile (".cache").getFullPathName());
            settings.set ("XDG_DATA_HOME", home.getChildFile (".local/share").getFullPathName());
            settings.set ("LV2_PATH", home.getChildFile (".lv2").getFullPathName());

            ASSERT_NO_FATAL_FAILURE (installPlugin());
            ASSERT_NO_FATAL_FAILURE (writeSettings());
            ASSERT_NO_FATAL_FAILURE (makeSession());
        }

        void TearDown() override
        {
            ardour.stop();
            WindowTest::TearDown();
        }

        void installPlugin()
        {
            const juce::File built (lv2 ? juce::File (TARVEX_BUILT_LV2_DIR).getChildFile ("Tarvex.lv2") : juce::File (TARVEX_BUILT_VST3));
            const auto folder = home.getChildFile (lv2 ? ".lv2" : ".vst3");
            ASSERT_TRUE (folder.createDirectory());
            const auto link = folder.getChildFile (built.getFileName());
            ASSERT_TRUE (built.createSymbolicLink (link, true)) << link.getFullPathName();

            if (lv2)
                return;

            // Ardour lists a VST3 from the cache its scanner writes.
            auto scanSettings = settings;
            scanSettings.set ("LD_LIBRARY_PATH", vst3Scanner.getParentDirectory().getFullPathName());
            ChildProcess scanner;
            ASSERT_TRUE (scanner.start ({ vst3Scanner.getFullPathName(), "-q", link.getFullPathName() }, scanSettings));
            ASSERT_EQ (scanner.waitForExit (60000), 0) << "Ardour's VST3 scanner failed on " << link.getFullPathName();
        }

        void writeSettings()
        {
            // Been here before: no first-run assistant.
            const auto folder = home.getChildFile (".config/ardour7");
            ASSERT_TRUE (folder.createDirectory());
            ASSERT_TRUE (folder.getChildFile (".a7").create());
            ASSERT_TRUE (folder.getChildFile ("config").replaceWithText (ardourSettings));
        }

        void makeSession()
        {
            session = home.getChildFile ("tarvex"); // Ardour opens the snapshot named like its folder
            const auto script = home.getChildFile ("make-session.lua");
            const juce::String id = lv2 ? "https://velmornad.invalid/plugins/tarvex" : "Tarvex";

            ASSERT_TRUE (script.replaceWithText ("AudioEngine:set_backend (\"None (Dummy)\", \"\", \"\")\n"
                                                 "assert (create_session (\"" + session.getFullPathName() + "\", \"tarvex\", 48000))\n"
                                                 "local tracks = Session:new_audio_track (2, 2, nil, 1, \"Tarvex\", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false)\n"
                                                 "local plugin = ARDOUR.LuaAPI.new_plugin (Session, \"" + id + "\", ARDOUR.PluginType." + (lv2 ? "LV2" : "VST3") + ", \"\")\n"
                                                 "assert (not plugin:isnil ())\n"
                                                 "tracks:front ():to_route ():add_processor_by_index (plugin, 0, nil, true)\n"
                                                 "Session:save_state (\"\", false, false, false, false, false)\n"
                                                 "close_session ()\n"));

            ChildProcess lua;
            ASSERT_TRUE (lua.start ({ "ardour7-lua", script.getFullPathName() }, settings));
            lua.waitForExit (120000);

            const auto text = session.getChildFile ("tarvex.ardour").loadFileAsString();
            ASSERT_TRUE (text.contains ("name=\"Tarvex\"") && text.contains (lv2 ? "type=\"lv2\"" : "type=\"vst3\""))
                << "Ardour's Lua tool made no session with the plug-in in " << session.getFullPathName();

            // The session opens on the mixer.
            ASSERT_TRUE (session.getChildFile ("instant.xml").replaceWithText (
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<instant>\n  <Main x=\"0\" y=\"0\" w=\"1348\" h=\"713\" current-tab=\"mixer\"/>\n</instant>\n"));
        }

        /** Starts Ardour on the session; returns its main window. */
        unsigned long startArdour()
        {
            if (! ardour.start ({ "ardour", "--no-splash", "--no-announcements", session.getFullPathName() }, settings))
                return 0;

            unsigned long main = 0;

            XSession::pumpUntil ([&]
            {
                for (auto w : XSession::findWindowsOfProcess (ardour.getPid()))
                    if (XSession::getName (w).endsWith (" - Ardour"))
                        main = w;

                return main != 0;
            }, 60000);

            XSession::pump (2000);
            return main;
        }

        /** The plug-in's entry in the mixer strip (a processor's dark red
            button, the only one on the track): its centre on the screen. */
        juce::Point<int> findPluginEntry (unsigned long mainWindow)
        {
            const auto area = XSession::getUnclippedBounds (mainWindow);
            const auto shot = XSession::capture (area);
            const auto isEntry = [&shot] (int x, int y)
            {
                const auto c = shot.getPixelAt (x, y);
                return std::abs (c.getRed() - 0x66) <= 12 && std::abs (c.getGreen() - 0x30) <= 12 && std::abs (c.getBlue() - 0x30) <= 12;
            };

            for (int y = 0; y < shot.getHeight(); ++y)
            {
                for (int x = 0, run = 0; x < shot.getWidth(); ++x)
                {
                    run = isEntry (x, y) ? run + 1 : 0;

                    if (run == 40)
                    {
                        int bottom = y;

                        while (bottom + 1 < shot.getHeight() && isEntry (x, bottom + 1))
                            ++bottom;

                        return area.getPosition() + juce::Point<int> (x, (y + bottom) / 2);
                    }
                }
            }

            XSession::saveShot (shot, "ardour-" + juce::String (GetParam().name) + "-mixer");
            return {};
        }

        /** Double-clicks the plug-in's entry; returns the plug-in window once it shows. */
        unsigned long openPluginWindow (unsigned long mainWindow)
        {
            const auto entry = findPluginEntry (mainWindow);

            if (entry.isOrigin())
                return 0;

            Pointer::xdotool ({ "mousemove", juce::String (entry.x), juce::String (entry.y), "click", "--repeat", "2", "--delay", "80", "1" });
            unsigned long window = 0;

            XSession::pumpUntil ([&]
            {
                for (auto w : XSession::findWindowsOfProcess (ardour.getPid()))
                    if (XSession::getName (w).contains ("Tarvex") && XSession::getName (w).endsWith (formatTag))
                        window = w;

                return window != 0;
            }, 20000);

            return window;
        }

        /** The editor's own X window: the last large window inside the plug-in window. */
        static unsigned long findEditorWindow (unsigned long pluginWindow)
        {
            unsigned long found = 0;

            for (auto w : XSession::getDescendants (pluginWindow))
            {
                const auto area = XSession::getScreenBounds (w);

                if (area.getWidth() >= 200 && area.getHeight() >= 200 && XSession::isViewable (w))
                    found = w;
            }

            return found;
        }

        static Look look (unsigned long pluginWindow)
        {
            Look result;
            result.window = XSession::getScreenBounds (pluginWindow);
            const auto limits = XSession::getSizeLimits (pluginWindow);
            result.limits = (limits.first.isEmpty() ? juce::String ("none") : sizeText (limits.first)) + " .. "
                            + (limits.second.isEmpty() ? juce::String ("none") : sizeText (limits.second));

            if (const auto editor = findEditorWindow (pluginWindow))
            {
                result.editor = XSession::getScreenBounds (editor);
                result.editorShown = XSession::getUnclippedBounds (editor);
            }

            const auto shot = XSession::capture (result.editorShown);
            const auto at = [&] (juce::Point<int> p) { return p + result.editor.getPosition() - result.editorShown.getPosition(); };
            const auto cutOff = result.editorShown != result.editor;
            result.drawnView = ! isLight (shot, at (firstRackSlot)) ? "no view"
                               : result.editor.getHeight() == L::compactHeight && ! cutOff ? "the compact view"
                               : ! shot.getBounds().contains (at (thirdRackSlot)) ? "a view cut off"
                               : isLight (shot, at (thirdRackSlot)) ? "the full view"
                                                                    : "the compact layout stretched over " + sizeText (result.editor);
            return result;
        }

        /** Waits for the plug-in window to show the view, prints what it shows and checks it. */
        void expectView (unsigned long pluginWindow, bool compact, const juce::String& step)
        {
            Look seen;
            const bool shown = XSession::pumpUntil ([&]
            {
                seen = look (pluginWindow);
                return seen.shows (compact, barHeight);
            }, 5000);

            // Something may still move: once right, it stays right.
            XSession::pump (500);
            seen = look (pluginWindow);
            std::cout << "[ figures  ] " << GetParam().name << ", " << step << ": " << seen.describe() << std::endl;
            XSession::saveShot (XSession::capture (seen.window.getUnion (seen.editor)), "ardour-" + juce::String (GetParam().name) + "-" + juce::String (++shots) + "-" + (compact ? "compact" : "full"));

            EXPECT_TRUE (shown && seen.shows (compact, barHeight))
                << step << ": expected the " << (compact ? "compact" : "full") << " view in a window of its size plus Ardour's "
                << barHeight << " pixel bar; " << seen.describe();
        }

        /** Clicks the zoom button where the editor's size puts it (the same
            place from the bottom right corner in either view) and checks the
            view that should follow. */
        void pressZoom (unsigned long pluginWindow, bool compactExpected)
        {
            const auto fromCorner = L::zoomButton (false) - L::P (L::fullWidth, L::fullHeight);
            Pointer::click (look (pluginWindow).editor.getBottomRight() + fromCorner);
            expectView (pluginWindow, compactExpected, compactExpected ? "compact button" : "full button");
        }

        /** Closes the plug-in window as its close button does, opens it again
            from the mixer and checks its view; returns the window, or 0. */
        unsigned long reopen (unsigned long mainWindow, unsigned long pluginWindow, bool compactExpected)
        {
            XSession::requestClose (pluginWindow);

            if (! XSession::pumpUntil ([&] { return ! XSession::isViewable (pluginWindow); }, 5000))
            {
                ADD_FAILURE() << "the plug-in window did not close";
                return 0;
            }

            XSession::pump (500);
            const auto window = openPluginWindow (mainWindow);

            if (window != 0)
                expectView (window, compactExpected, "reopened");

            return window;
        }

        bool lv2 = true;
        juce::String formatTag;
        juce::File home, session;
        juce::StringPairArray settings;
        ChildProcess ardour;
        int barHeight = 0, shots = 0;
    };
}

TEST_P (ArdourWindow, FollowsTheEditorBothWaysAndAfterReopening)
{
    const auto main = startArdour();
    ASSERT_NE (main, 0UL) << "Ardour's window did not appear";

    auto window = openPluginWindow (main);
    ASSERT_NE (window, 0UL) << "no plug-in window appeared after a double click on the plug-in in the mixer";

    // Ardour puts its bar of plug-in controls above the editor.
    XSession::pumpUntil ([&] { return look (window).editor.getHeight() == L::fullHeight; }, 5000);
    barHeight = look (window).window.getHeight() - L::fullHeight;
    ASSERT_GE (barHeight, 0);
    ASSERT_LT (barHeight, 80);

    expectView (window, false, "opened");
    pressZoom (window, true);
    pressZoom (window, false);

    // Closed in the compact view and opened again; then closed in the full view.
    pressZoom (window, true);
    window = reopen (main, window, true);
    ASSERT_NE (window, 0UL);
    pressZoom (window, false);
    window = reopen (main, window, false);
    ASSERT_NE (window, 0UL);
    pressZoom (window, true);
    pressZoom (window, false);

    EXPECT_TRUE (ardour.isRunning());
}

// The value boxes take typed keys in Ardour's plug-in window (the editor's
// X window inside Ardour's, whose window manager focus stays on Ardour's top
// level) after everything else the editor does.
TEST_P (ArdourWindow, ValueBoxesTakeTypedValuesAfterEverythingElse)
{
    const auto main = startArdour();
    ASSERT_NE (main, 0UL) << "Ardour's window did not appear";

    const auto window = openPluginWindow (main);
    ASSERT_NE (window, 0UL) << "no plug-in window appeared after a double click on the plug-in in the mixer";
    ASSERT_TRUE (XSession::pumpUntil ([&] { return look (window).editor.getHeight() == L::fullHeight; }, 5000))
        << "the editor is not in the full view: " << look (window).describe();
    XSession::pump (500);

    // Ardour's home holds the preset folders, where the test's own home holds them.
    const auto testConfig = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    const auto presets = home.getChildFile (".config").getChildFile (PresetFiles::getRootFolder().getRelativePathFrom (testConfig));

    ValueBoxTyping::typeBeforeAndAfterEverything ({ "Ardour, " + juce::String (GetParam().name), ardour.getPid(), look (window).editor,
                                                    presets.getChildFile (PresetLibrary::userFolderName) });
    EXPECT_TRUE (ardour.isRunning());
}

INSTANTIATE_TEST_SUITE_P (Formats, ArdourWindow, bothFormats(), formatName);
