/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    The built Standalone started as its own process on the test display: its
    window appears and shows the editor (the same picture the hosted VST3
    editor draws in the same default state), and it closes when asked.
*/

#include "ChildProcess.h"
#include "EditorWindows.h"
#include "PresetFiles.h"
#include "ValueBoxTyping.h"
#include "WindowTest.h"
#include "presets/PresetLibrary.h"

namespace
{
    /** The share of pixels of 'part' equal (within a small tolerance) to the
        pixels of 'whole' at the offset. */
    double matchingShare (const juce::Image& whole, const juce::Image& part, juce::Point<int> offset)
    {
        int same = 0, total = 0;

        for (int y = 0; y < part.getHeight(); y += 2)
            for (int x = 0; x < part.getWidth(); x += 2)
            {
                const auto a = part.getPixelAt (x, y);
                const auto b = whole.getPixelAt (x + offset.x, y + offset.y);
                ++total;

                if (std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen())
                        + std::abs (a.getBlue() - b.getBlue()) <= 12)
                    ++same;
            }

        return total > 0 ? (double) same / total : 0.0;
    }

    /** Where 'part' sits inside 'whole': the offset with the most matching
        pixels, searched over every vertical offset and a few horizontal ones
        (window frames add a title bar above and thin borders beside). */
    juce::Point<int> findInside (const juce::Image& whole, const juce::Image& part, double& share)
    {
        juce::Point<int> best;
        share = 0.0;

        for (int dx = 0; dx <= whole.getWidth() - part.getWidth() && dx <= 8; ++dx)
            for (int dy = 0; dy <= whole.getHeight() - part.getHeight(); ++dy)
            {
                const double s = matchingShare (whole, part, { dx, dy });

                if (s > share)
                {
                    share = s;
                    best = { dx, dy };
                }
            }

        return best;
    }

    class StandaloneWindow : public WindowTest
    {
    };
}

TEST_F (StandaloneWindow, ShowsTheEditorAndClosesWhenAsked)
{
    // The editor as the hosted VST3 draws it, in the default state.
    openEditor();
    const auto editorSize = host.getEditorSize();
    const auto editorShot = host.snapshot();
    host.closeEditor();
    ASSERT_FALSE (editorSize.isEmpty());

    const juce::File app (TARVEX_BUILT_STANDALONE);
    ASSERT_TRUE (app.existsAsFile()) << app.getFullPathName();

    ChildProcess process;
    ASSERT_TRUE (process.start ({ app.getFullPathName() }));
    const int pid = process.getPid();

    unsigned long window = 0;
    XSession::pumpUntil ([&] { return (window = XSession::findWindowOfProcess (pid)) != 0; }, 15000);
    ASSERT_NE (window, 0UL) << "no window of the Standalone (pid " << pid << ") appeared";

    // Let it draw, then look at it.
    juce::Rectangle<int> area;
    XSession::pumpUntil ([&]
    {
        area = XSession::getScreenBounds (window);
        return area.getWidth() >= editorSize.getWidth() && area.getHeight() >= editorSize.getHeight();
    }, 5000);
    XSession::pump (1500);
    area = XSession::getScreenBounds (window);

    const auto shot = XSession::capture (area);
    XSession::saveShot (shot, "standalone");

    EXPECT_GE (area.getWidth(), editorSize.getWidth());
    EXPECT_GE (area.getHeight(), editorSize.getHeight());
    EXPECT_LE (area.getWidth(), editorSize.getWidth() + 16) << "the window is much wider than the editor";

    if (area.getWidth() >= editorSize.getWidth() && area.getHeight() >= editorSize.getHeight())
    {
        double share = 0.0;
        const auto offset = findInside (shot, editorShot, share);
        EXPECT_GT (share, 0.9) << "the Standalone's window does not show the editor (best match at "
                               << offset.toString() << ": " << share << ")";
    }

    // A polite close ends the program. A close that arrives while the
    // program is still busy starting may go unheeded, as a user's first click
    // on the close button can: then it is asked once more.
    EXPECT_TRUE (XSession::requestClose (window));
    bool ended = XSession::pumpUntil ([&] { return ! process.isRunning(); }, 5000);

    if (! ended)
    {
        std::cout << "[ note ] the first close request went unheeded; its window is "
                  << (XSession::isViewable (window) ? "still shown" : "gone") << std::endl;
        XSession::requestClose (window);
        ended = XSession::pumpUntil ([&] { return ! process.isRunning(); }, 10000);
    }

    EXPECT_TRUE (ended) << "the Standalone did not end after WM_DELETE_WINDOW; its window is "
                        << (XSession::isViewable (window) ? "still shown" : "gone");

    if (! ended)
        process.kill();
}

// The value boxes take typed keys in the Standalone's window after
// everything else the editor does.
TEST_F (StandaloneWindow, ValueBoxesTakeTypedValuesAfterEverythingElse)
{
    ChildProcess process;
    unsigned long window = 0;
    juce::Rectangle<int> editorArea;
    ASSERT_NO_FATAL_FAILURE (EditorWindows::startStandalone (process, window, editorArea));

    ValueBoxTyping::typeBeforeAndAfterEverything ({ "Standalone", process.getPid(), editorArea,
                                                    PresetFiles::getRootFolder().getChildFile (PresetLibrary::userFolderName) });
    EXPECT_TRUE (process.isRunning());
    process.stop();
}
