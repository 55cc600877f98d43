/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    The preset panel in a real window, through the hosted VST3, with the
    test's temporary home as the preset folder: opened from the caption
    bar, a category and a preset picked (the state becomes that preset's),
    the arrows stepping, Save As with a name typed on the keyboard (the file
    appears in "User Presets"), that preset deleted after the confirmation,
    and the panel closed by a click beside it.
*/

#include "EditorLayout.h"
#include "PresetFiles.h"
#include "WindowTest.h"
#include "presets/PresetLibrary.h"

namespace
{
    namespace L = EditorLayout;
    namespace PL = ParameterLayout;

    /** The mean brightness (0..1) of an area of an image. */
    float brightness (const juce::Image& image, juce::Rectangle<int> area)
    {
        area = area.getIntersection (image.getBounds());
        double sum = 0.0;
        int n = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x, ++n)
                sum += image.getPixelAt (x, y).getPerceivedBrightness();

        return n > 0 ? (float) (sum / n) : 0.0f;
    }

    class PresetPanel : public WindowTest
    {
    protected:
        void SetUp() override
        {
            WindowTest::SetUp();

            // The factory presets where the install step puts them, in the test's home.
            const juce::File built (TARVEX_FACTORY_PRESET_DIR);
            const auto installed = PresetFiles::getRootFolder().getChildFile (PresetLibrary::factoryFolderName);
            ASSERT_TRUE (built.isDirectory()) << built.getFullPathName();
            ASSERT_TRUE (installed.getParentDirectory().createDirectory());
            ASSERT_TRUE (built.copyDirectoryTo (installed));
        }

        StateChunk readState()
        {
            StateChunk state;
            EXPECT_TRUE (host.readState (state)) << "the host could not read the plug-in's state";
            return state;
        }

        /** How bright the editor is beside the panel (where the plate dims it). */
        float brightnessBesideThePanel() const
        {
            return brightness (host.snapshot(), juce::Rectangle<int> (60, 60).withCentre (L::Panel::outside()));
        }

        /** The state after loading a preset file into 'before', as the processor does it. */
        static StateChunk withPreset (const StateChunk& before, const juce::File& file)
        {
            StateChunk body;
            juce::String error;
            EXPECT_TRUE (PresetFiles::readPresetBody (file, body, error)) << error;

            auto expected = before;
            TarvexHostState::applyPresetBody (expected, body);
            return expected;
        }

        /** The plug-in's state holds the expected values and units. */
        void expectState (const StateChunk& expected, const juce::String& what)
        {
            SCOPED_TRACE (what.toStdString());
            const auto state = readState();

            for (int i = 0; i < StateChunkLayout::numValues; ++i)
                EXPECT_NEAR (state.values[i], expected.values[i], 1.0e-6f) << "parameter " << i;

            for (int i = 0; i < StateChunkLayout::numSlotTypes; ++i)
                EXPECT_EQ (state.slotTypes[i], expected.slotTypes[i]) << "slot " << i;
        }

        /** The host's parameters show the values of the plug-in's state. */
        void expectHostAgrees()
        {
            const auto state = readState();
            const bool agrees = XSession::pumpUntil ([&]
            {
                for (int i = 0; i < StateChunkLayout::numValues; ++i)
                    if (std::abs (host.getParameter (i) - state.values[i]) > 1.0e-5f)
                        return false;

                return true;
            }, 2000);

            juce::String differences;

            for (int i = 0; i < StateChunkLayout::numValues; ++i)
                if (std::abs (host.getParameter (i) - state.values[i]) > 1.0e-5f)
                    differences << " " << PL::parameterName (i) << " (host " << host.getParameter (i) << ", plug-in " << state.values[i] << ")";

            EXPECT_TRUE (agrees) << "the host's parameter values differ from the plug-in's state:" << differences;
        }

        /** The library as the plug-in sees it (the same folders, in the test's home). */
        static juce::Array<PresetCategory> getCategories()
        {
            const PresetLibrary library;
            return library.getCategories();
        }

        /** Opens the panel from the caption bar and checks that it dims the editor. */
        void openPanel()
        {
            const float before = brightnessBesideThePanel();
            Pointer::click (host.toScreen (L::captionCentre (false)));
            XSession::pump (200);
            EXPECT_LT (brightnessBesideThePanel(), 0.6f * before) << "the panel's plate does not dim the editor";
        }

        /** Closes the panel with a click beside it. */
        void closePanel()
        {
            const float before = brightnessBesideThePanel();
            Pointer::click (host.toScreen (L::Panel::outside()));
            XSession::pump (200);
            EXPECT_GT (brightnessBesideThePanel(), 1.4f * before) << "the panel did not close";
        }

        void shot (const juce::String& step) { host.saveSnapshot ("presets-" + step); }
    };
}

TEST_F (PresetPanel, CategoryPresetAndArrows)
{
    openEditor();

    const auto categories = getCategories();
    ASSERT_GE (categories.size(), 3);
    const int category = 1;
    const auto& presets = categories.getReference (category).presets;
    ASSERT_GE (presets.size(), 3) << "the second factory category has fewer than three presets";
    const int preset = 1;

    // Open the panel and pick a category: nothing loads.
    openPanel();
    shot ("1-open");
    {
        SCOPED_TRACE ("category");
        const auto before = readState();
        host.clearEvents();
        Pointer::click (host.toScreen (L::Panel::categoryRow (category)));
        EXPECT_TRUE (host.getWrittenParameters().isEmpty()) << "a category click loaded something";
        expectState (before, "after the category click");
        shot ("2-category");
    }

    // A preset of it: the state becomes the preset's.
    {
        const auto expected = withPreset (readState(), presets[preset].file);
        Pointer::click (host.toScreen (L::Panel::presetRow (preset)));
        expectState (expected, "the picked preset " + presets[preset].name);
        EXPECT_EQ (host.getOpenGestures(), 0);
        shot ("3-preset");
    }

    closePanel();

    // The arrows beside the caption: the next preset of the category and back.
    {
        auto expected = withPreset (readState(), presets[preset + 1].file);
        Pointer::click (host.toScreen (L::nextArrow (false)));
        expectState (expected, "the next preset " + presets[preset + 1].name);
        shot ("4-next");

        expected = withPreset (readState(), presets[preset].file);
        Pointer::click (host.toScreen (L::previousArrow (false)));
        expectState (expected, "the previous preset " + presets[preset].name);
    }

    EXPECT_EQ (host.getOpenGestures(), 0);
}

// Save As with a name typed on the keyboard, then that preset deleted. Under
// a window manager the click that opens the dialogue also makes the window
// manager focus the host's window; the name field must still get the typed
// keys once the focus comes back to the plug-in's window.
TEST_F (PresetPanel, SaveAsWithATypedNameThenDelete)
{
    openEditor();

    // Save As: the dialogue opens with the current preset's name in its
    // field, which has the keyboard; a new name typed and Return saves it.
    const juce::String typedName ("Window Test 7");
    const auto userFolder = PresetFiles::getRootFolder().getChildFile (PresetLibrary::userFolderName);
    const auto savedFile = userFolder.getChildFile (typedName + "." + PresetLibrary::presetFileExtension);
    ASSERT_FALSE (savedFile.exists());

    openPanel();
    {
        SCOPED_TRACE ("save as");
        const auto state = readState();
        Pointer::click (host.toScreen (L::Panel::saveAsButton()));
        XSession::pump (200);
        shot ("5-save-as");

        Pointer::key ("ctrl+a");
        Pointer::type (typedName);
        shot ("6-name-typed");
        Pointer::key ("Return");

        ASSERT_TRUE (XSession::pumpUntil ([&] { return savedFile.existsAsFile(); }, 3000))
            << "no " << savedFile.getFullPathName() << "; in the folder: "
            << userFolder.findChildFiles (juce::File::findFiles, false).size() << " files";

        // The file holds the state it was saved from.
        StateChunk body;
        juce::String error;
        ASSERT_TRUE (PresetFiles::readPresetBody (savedFile, body, error)) << error;

        for (int i = 0; i < StateChunkLayout::numValues; ++i)
            EXPECT_NEAR (body.values[i], state.values[i], 1.0e-6f) << "parameter " << i;

        for (int i = 0; i < StateChunkLayout::numSlotTypes; ++i)
            EXPECT_EQ (body.slotTypes[i], state.slotTypes[i]) << "slot " << i;

        PresetFiles::Entry entry;
        EXPECT_TRUE (PresetFiles::findPreset (juce::String (PresetLibrary::userFolderName) + "/" + typedName, entry));
        shot ("7-saved");
    }

    // Delete it from the user category, now shown: the question's other
    // answer keeps it, Delete removes it.
    {
        SCOPED_TRACE ("delete");
        const PresetLibrary after;
        const auto user = after.getCategories()[after.getFirstUserCategoryIndex()];
        int row = -1;

        for (const auto& p : user.presets)
            if (p.name == typedName)
                row = p.index;

        ASSERT_GE (row, 0) << "the saved preset is not listed in " << user.name;

        Pointer::click (host.toScreen (L::Panel::deleteButton (row)));
        XSession::pump (200);
        shot ("8-delete-question");
        Pointer::click (host.toScreen (L::Panel::refuseDelete()));
        XSession::pump (300);
        EXPECT_TRUE (savedFile.existsAsFile()) << "the preset went although the answer was no";

        Pointer::click (host.toScreen (L::Panel::deleteButton (row)));
        XSession::pump (200);
        Pointer::click (host.toScreen (L::Panel::confirmDelete()));
        EXPECT_TRUE (XSession::pumpUntil ([&] { return ! savedFile.exists(); }, 3000)) << "the preset file is still there";
        shot ("9-deleted");
    }

    closePanel();
    EXPECT_EQ (host.getOpenGestures(), 0);
}

// A preset picked in the panel tells the host every value it changed, so the
// host's view of the parameters follows the preset.
TEST_F (PresetPanel, HostSeesTheValuesOfAPresetPickedInThePanel)
{
    openEditor();
    const auto categories = getCategories();
    ASSERT_GE (categories.size(), 2);

    openPanel();
    Pointer::click (host.toScreen (L::Panel::categoryRow (1)));
    Pointer::click (host.toScreen (L::Panel::presetRow (0)));
    expectHostAgrees();
    closePanel();
}
