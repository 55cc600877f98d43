/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "PresetManagerTestSupport.h"

#include <sys/stat.h>

using namespace PresetManagerTests;

namespace
{
    // Counts files of any name directly in the user folder, not in its subfolders, so a copied
    // preset or a leftover temporary file would change the number.
    int countUserFiles (const PresetTree& tree)
    {
        return tree.root.getChildFile ("User Presets").getNumberOfChildFiles (juce::File::findFiles, "*");
    }

    // The box can be asked for even when it is not on screen. Being a child of the view shows that
    // it is up; the title tells which message it is.
    bool messageShown (Rig& rig, const juce::String& title)
    {
        auto& box = rig.view().getMessageBox();
        return rig.isChildOfView (box) && box.getTitleLabel().getText() == title;
    }
}

// The list is built while the file still exists, so its last row goes stale when the file is
// deleted. Both ways of reaching that row must fail without touching the processor: a direct
// click, and the next arrow pressed on the preset just before it.
TEST (PresetManagerController, AVanishedPresetSaysSoRefreshesTheListAndChangesNothingElse)
{
    // Clicked in the list, and stepped onto with the next arrow.
    for (const bool stepped : { false, true })
    {
        SCOPED_TRACE (stepped ? "stepped onto" : "clicked");
        PresetTree tree;
        tree.addStandardFactory();
        // The leading number is not part of the shown name: "04_Gone" is listed as "Gone", in row
        // 3 after the three standard presets of category 0.
        const auto gone = tree.addFactory ("01_Basic", "04_Gone", 9);
        Rig rig (tree);
        // Stepping starts at index 2, so that one press of the next arrow lands on index 3.
        // Clicking starts at index 0, away from the row that is clicked.
        ASSERT_TRUE (rig.library.selectPreset (0, stepped ? 2 : 0));
        rig.build();
        const auto before = rig.library.getCurrentPreset();
        auto& list = rig.view().getPresetList();
        ASSERT_EQ (list.getNumRows(), 4);

        gone.deleteFile();

        if (stepped)
            click (rig.controller->getRevealButton().getNextButton());
        else
            click (*list.getRow (3));

        // Nothing reached the processor; the current preset and the caption stay.
        EXPECT_TRUE (rig.provider.loads.empty());
        const auto current = rig.library.getCurrentPreset();
        EXPECT_TRUE (current.isValid);
        EXPECT_EQ (current.name, before.name);
        EXPECT_EQ (current.index, before.index);
        EXPECT_EQ (rig.controller->getRevealButton().getCurrentPreset().name, before.name);
        EXPECT_TRUE (rig.controller->getRevealButton().getCurrentPreset().isValid);

        // The message names what failed, the preset and why.
        EXPECT_TRUE (rig.view().isPanelOpen());
        EXPECT_TRUE (messageShown (rig, "Load failed"));
        EXPECT_EQ (rig.view().getMessageBox().getDetailLabel().getText(), "Gone: its file is gone");

        // The list no longer offers it, and the current preset's row is selected.
        ASSERT_EQ (list.getNumRows(), 3);
        for (int i = 0; i < list.getNumRows(); ++i)
        {
            EXPECT_NE (list.getRow (i)->getName(), "Gone");
            // The missing preset was the last one, so the indexes before it do not shift: row 0
            // stays selected after the click, row 2 after the step.
            EXPECT_EQ (list.getRow (i)->isSelected(), i == before.index);
        }

        EXPECT_FALSE (rig.controller->loadPreset (0, 3));
    }
}

// An import file may hold the bare body or the same body behind a header. Both must reach the
// provider as the same bytes, without the header.
TEST (PresetManagerController, BareBodyAndFileWithHeaderImportAlike)
{
    const auto body = makeBody (17);
    const struct { const char* name; juce::MemoryBlock data; } cases[] = {
        { "Lead.tarvexpreset", body },
        { "Lead.tarvexpreset", makeFileData (body) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.data.getSize());
        PresetTree tree;
        tree.addStandardFactory();
        tree.addUser ("Mine", 3);
        Rig rig (tree);
        ASSERT_TRUE (rig.library.selectPreset (0, 1));
        rig.build();

        // The file lies outside "User Presets", so the count of user files at the end would reveal
        // a copy made during the import.
        const auto file = tree.root.getChildFile ("elsewhere").getChildFile (c.name);
        file.getParentDirectory().createDirectory();
        file.replaceWithData (c.data.getData(), c.data.getSize());

        click (rig.view().getPanel().importButton);
        ASSERT_EQ (rig.prompt->purposes.size(), 1u);
        EXPECT_EQ (rig.prompt->purposes[0], PresetManagerController::FilePrompt::Purpose::importPreset);
        rig.prompt->answer (file);

        ASSERT_EQ (rig.provider.loads.size(), 1u);
        EXPECT_EQ (rig.provider.loads[0], body);

        const auto current = rig.library.getCurrentPreset();
        // An imported preset has a name, taken from the file without its extension, but no entry
        // in the library. It therefore counts as invalid: Save is disabled and no row is selected.
        EXPECT_FALSE (current.isValid);
        EXPECT_EQ (current.name, "Lead");
        EXPECT_EQ (current.categoryIndex, 0); // the category it last had
        EXPECT_EQ (rig.controller->getRevealButton().getCurrentPreset().name, "Lead");
        EXPECT_FALSE (rig.view().getPanel().saveButton.enabled);

        for (int i = 0; i < rig.view().getPresetList().getNumRows(); ++i)
            EXPECT_FALSE (rig.view().getPresetList().getRow (i)->isSelected());

        EXPECT_EQ (countUserFiles (tree), 1); // nothing copied
        EXPECT_FALSE (messageShown (rig, "Import failed"));
    }
}

// A rejected import must stop before the provider is called, so the current preset stays valid.
// Cancelling differs from a failure: it shows no message and leaves the panel closed.
TEST (PresetManagerController, RejectedOversizedUnreadableOrCancelledImportChangesNothing)
{
    enum class Kind { notAPreset, oversized, missing, folder, cancelled };
    // The detail text starts with the file name, so the cases give its ending alone. A null ending
    // marks the case in which no message is expected.
    const struct { Kind kind; const char* detailEnd; } cases[] = {
        { Kind::notAPreset, "not a preset" }, { Kind::oversized, "too large" }, { Kind::missing, "cannot be read" },
        { Kind::folder, "cannot be read" }, { Kind::cancelled, nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.kind);
        PresetTree tree;
        tree.addStandardFactory();
        Rig rig (tree);
        ASSERT_TRUE (rig.library.selectPreset (1, 1));
        rig.build();

        // Nothing is made on disk for "missing" and "cancelled": a missing file is a path that was
        // chosen and does not exist.
        const auto file = tree.root.getChildFile ("in.tarvexpreset");

        if (c.kind == Kind::notAPreset)
            file.replaceWithText ("just some text that is no preset");
        else if (c.kind == Kind::oversized)
            file.replaceWithData (makeBody (1, 70000).getData(), 70000);
        else if (c.kind == Kind::folder)
            file.createDirectory();

        rig.controller->importPreset();
        rig.prompt->answer (c.kind == Kind::cancelled ? juce::File() : file);

        EXPECT_TRUE (rig.provider.loads.empty());
        const auto current = rig.library.getCurrentPreset();
        EXPECT_TRUE (current.isValid);
        EXPECT_EQ (current.name, "Wide");

        if (c.detailEnd != nullptr)
        {
            EXPECT_TRUE (messageShown (rig, "Import failed"));
            EXPECT_TRUE (rig.view().getMessageBox().getDetailLabel().getText().endsWith (c.detailEnd));
            EXPECT_TRUE (rig.view().isPanelOpen()); // the message opens the panel
        }
        else
        {
            EXPECT_FALSE (rig.view().isPanelOpen());
        }
    }
}

// The target already has an extension, so the export writes as soon as the prompt is answered,
// with no question about replacing. The old file is the larger one: overwriting its 3000 bytes in
// place without shortening it would leave the size at 3000 instead of 440.
TEST (PresetManagerController, ExportWritesExactly440BytesAlsoOverALargerFile)
{
    for (const bool existing : { false, true })
    {
        SCOPED_TRACE (existing);
        PresetTree tree;
        tree.addStandardFactory();
        Rig rig (tree);
        rig.build();

        const auto target = tree.root.getChildFile ("out.tarvexpreset");
        if (existing)
            target.replaceWithData (makeBody (5, 3000).getData(), 3000);

        click (rig.view().getPanel().exportButton);
        ASSERT_EQ (rig.prompt->purposes.size(), 1u);
        EXPECT_EQ (rig.prompt->purposes[0], PresetManagerController::FilePrompt::Purpose::exportPreset);
        rig.prompt->answer (target);

        EXPECT_EQ (target.getSize(), 440);
        EXPECT_EQ (readFile (target), makeFileData (rig.provider.state));
        // Factory presets lie in subfolders, which this count leaves out, so the target is the one
        // file expected here. A temporary file left beside it would make the count 2.
        EXPECT_EQ (target.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, "*"), 1); // no temporary left
        EXPECT_TRUE (rig.provider.loads.empty());
    }
}

TEST (PresetManagerController, ExportThenImportGivesTheSameBody)
{
    PresetTree tree;
    tree.addStandardFactory();
    Rig rig (tree);
    rig.build();
    // Changed after the controller was built, so the export has to fetch the state when it runs
    // and cannot use one read earlier.
    rig.provider.state = makeBody (99);

    const auto target = tree.root.getChildFile ("round.tarvexpreset");
    rig.controller->exportPreset();
    rig.prompt->answer (target);

    rig.controller->importPreset();
    rig.prompt->answer (target);

    ASSERT_EQ (rig.provider.loads.size(), 1u);
    EXPECT_EQ (rig.provider.loads[0], makeBody (99));
    EXPECT_EQ (rig.library.getCurrentPreset().name, "round");
}

// With no presets added the root starts empty, and folders are counted as well as files:
// cancelling must leave neither behind.
TEST (PresetManagerController, CancelledExportWritesNothing)
{
    PresetTree tree;
    Rig rig (tree);
    rig.build();

    rig.controller->exportPreset();
    rig.prompt->answer ({});
    EXPECT_EQ (tree.root.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0);
}

// The file chosen is "My Echo", but the one that would be overwritten is "My Echo.tarvexpreset", a
// name nobody picked. The controller therefore asks in the view before it replaces that file.
TEST (PresetManagerController, ExportAppendsTheExtensionAndAsksBeforeReplacingThatFile)
{
    // Replacing while no file exists is left out, since then no question comes up that could be
    // answered.
    const struct { bool exists; bool replace; } cases[] = { { false, false }, { true, false }, { true, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.exists ? "exists" : "new") + (c.replace ? " replace" : ""));
        PresetTree tree;
        Rig rig (tree);
        rig.build();
        rig.view().revealPresetPanel();

        const auto chosen = tree.root.getChildFile ("My Echo");
        const auto target = tree.root.getChildFile ("My Echo.tarvexpreset");
        const auto old = makeBody (3, 600);
        if (c.exists)
            target.replaceWithData (old.getData(), old.getSize());

        rig.controller->exportPreset();
        rig.prompt->answer (chosen);

        EXPECT_FALSE (chosen.exists());
        auto& question = rig.view().getReplaceDialogue();

        if (! c.exists)
        {
            EXPECT_FALSE (rig.isChildOfView (question));
            EXPECT_EQ (target.getSize(), 440);
            continue;
        }

        ASSERT_TRUE (rig.isChildOfView (question));
        EXPECT_EQ (question.getDetailLabel().getText(), "My Echo.tarvexpreset");
        EXPECT_EQ (readFile (target), old); // nothing written before the answer

        click (c.replace ? question.getYesButton() : question.getNoButton());
        EXPECT_FALSE (rig.isChildOfView (question));
        EXPECT_EQ (readFile (target), c.replace ? makeFileData (rig.provider.state) : old);
    }

    // A name with an extension of its own is used as chosen.
    EXPECT_EQ (PresetManagerController::getExportTarget (juce::File ("/tmp/a.bin")), juce::File ("/tmp/a.bin"));
    EXPECT_EQ (PresetManagerController::getExportTarget (juce::File ("/tmp/a")), juce::File ("/tmp/a.tarvexpreset"));
}

// The folder is locked, not the file. The old file itself could still be overwritten in place, but
// no new file can be made beside it, so the failure expected here depends on the export preparing
// a new file first. That is also what keeps the old content whole.
TEST (PresetManagerController, FailedExportKeepsTheOldFileAndSaysSo)
{
    PresetTree tree;
    Rig rig (tree);
    rig.build();

    const auto folder = tree.root.getChildFile ("locked");
    folder.createDirectory();
    const auto target = folder.getChildFile ("old.tarvexpreset");
    const auto old = makeBody (8, 500);
    target.replaceWithData (old.getData(), old.getSize());

    // A folder in which no file can be made (a privileged user also needs it immutable).
    chmod (folder.getFullPathName().toRawUTF8(), 0555);
    // Tests the lock with a probe file, since a privileged user is not held back by the mode bits.
    // If the probe can be created, it is deleted, chattr makes the folder immutable, and the probe
    // is tried once more. The conditions short-circuit, so chattr is not run where chmod was
    // enough.
    const bool immutable = ! folder.getChildFile ("probe").create().wasOk()
                           || (folder.getChildFile ("probe").deleteFile()
                               && std::system (("chattr +i '" + folder.getFullPathName() + "' 2>/dev/null").toRawUTF8()) == 0
                               && ! folder.getChildFile ("probe").create().wasOk());

    if (! immutable)
    {
        chmod (folder.getFullPathName().toRawUTF8(), 0755);
        GTEST_SKIP() << "cannot make a folder unwritable here";
    }

    rig.controller->exportPreset();
    rig.prompt->answer (target);

    // The immutable flag has to go first, because chmod fails on a folder that still has it. Where
    // the flag was not set, the result of this command does not matter.
    std::system (("chattr -i '" + folder.getFullPathName() + "' 2>/dev/null").toRawUTF8());
    chmod (folder.getFullPathName().toRawUTF8(), 0755);

    EXPECT_EQ (readFile (target), old);
    EXPECT_TRUE (messageShown (rig, "Export failed"));
    EXPECT_EQ (rig.view().getMessageBox().getDetailLabel().getText(), "old.tarvexpreset: cannot be written");

    click (rig.view().getMessageBox().getOkButton());
    EXPECT_FALSE (rig.isChildOfView (rig.view().getMessageBox()));
}

// The first target has no parent folder, and the second is itself a folder. The answer must be
// false for both, so a missing folder is not created on the way.
TEST (PresetManagerController, ExportIntoAMissingFolderFails)
{
    const auto data = makeFileData (makeBody (1));
    EXPECT_FALSE (PresetManagerController::writeFileReplacing (juce::File ("/tmp/no-such-tarvex-folder/x.tarvexpreset"), data));
    EXPECT_FALSE (PresetManagerController::writeFileReplacing (juce::File::getSpecialLocation (juce::File::tempDirectory), data));
}

// Save asks for no file: it finds its target through the current preset. The test therefore also
// checks that the neighbouring preset keeps its bytes, that there are still 2 files and that
// success shows no message.
TEST (PresetManagerController, SaveRewritesTheCurrentUserPreset)
{
    PresetTree tree;
    tree.addStandardFactory();
    tree.addUser ("Alpha", 1);
    tree.addUser ("Mine", 2);
    Rig rig (tree);
    // The factory categories come before the user category, so its index is asked for. Within it
    // "Alpha" is 0 and "Mine" is 1.
    const int user = rig.library.getFirstUserCategoryIndex();
    ASSERT_TRUE (rig.library.selectPreset (user, 1));
    rig.build();
    ASSERT_TRUE (rig.view().getPanel().saveButton.enabled);

    rig.provider.state = makeBody (77);
    click (rig.view().getPanel().saveButton);

    EXPECT_EQ (readFile (tree.userFile ("Mine")), makeFileData (makeBody (77)));
    EXPECT_EQ (readFile (tree.userFile ("Alpha")), makeFileData (makeBody (1)));
    const auto current = rig.library.getCurrentPreset();
    EXPECT_TRUE (current.isValid);
    EXPECT_EQ (current.name, "Mine");
    EXPECT_EQ (current.index, 1);
    EXPECT_EQ (countUserFiles (tree), 2);
    EXPECT_FALSE (rig.isChildOfView (rig.view().getMessageBox()));
}

// With no factory presets the user category is category 0. An empty state must be refused without
// touching the file, or the old preset would be lost.
TEST (PresetManagerController, AFailedSaveSaysSo)
{
    PresetTree tree;
    tree.addUser ("Mine", 2);
    Rig rig (tree);
    ASSERT_TRUE (rig.library.selectPreset (0, 0));
    rig.build();

    rig.provider.state = {}; // the processor gives no state
    click (rig.view().getPanel().saveButton);
    EXPECT_TRUE (messageShown (rig, "Save failed"));
    EXPECT_EQ (readFile (tree.userFile ("Mine")), makeFileData (makeBody (2)));
}

// Deleting "A" triggers a rescan, after which "B" alone remains of the three. The current preset
// keeps the name "C" for display but turns invalid, and without a place in the list there is
// nothing to step from, so both arrows are disabled.
TEST (PresetManagerController, DeleteRefreshesAndAStaleCurrentPresetBecomesInvalid)
{
    PresetTree tree;
    tree.addUser ("A", 1);
    tree.addUser ("B", 2);
    const auto c = tree.addUser ("C", 3);
    Rig rig (tree);
    ASSERT_TRUE (rig.library.selectPreset (0, 2)); // "C"
    rig.build();

    // "C" vanishes outside the plug-in, then "A" is deleted in the panel: the rescan no longer lists "C".
    c.deleteFile();
    rig.controller->deletePreset (0, 0);

    EXPECT_FALSE (tree.userFile ("A").exists());
    EXPECT_EQ (rig.view().getPresetList().getNumRows(), 1);
    const auto current = rig.library.getCurrentPreset();
    EXPECT_FALSE (current.isValid);
    EXPECT_EQ (current.name, "C");
    EXPECT_FALSE (rig.controller->getRevealButton().getCurrentPreset().isValid);
    EXPECT_FALSE (rig.controller->getRevealButton().getNextButton().enabled);
    EXPECT_FALSE (rig.controller->getRevealButton().getPreviousButton().enabled);
}

TEST (PresetManagerController, RefreshShowsTheCategoryOfTheCurrentPresetValidOrNot)
{
    PresetTree tree;
    tree.addStandardFactory();
    tree.addUser ("Mine", 2);
    Rig rig (tree);
    ASSERT_TRUE (rig.library.selectPreset (1, 0));
    rig.build();
    EXPECT_EQ (rig.view().getShownCategory(), 1);

    // Sets a name in the library without choosing a preset. The category last used, 1, is kept, so
    // the refresh goes back to it although the view had moved to category 2.
    rig.library.setCurrentPresetName ("Imported.tarvexpreset");
    rig.view().showCategory (2);
    rig.controller->refresh();
    EXPECT_EQ (rig.view().getShownCategory(), 1);
    EXPECT_EQ (rig.view().getPresetList().getNumRows(), 2);
}

namespace
{
    /** The characters a label draws, as JUCE's look-and-feel lays its text out:
        its own font, its border, as many lines as fit its height. Spaces and
        line breaks are left out. */
    juce::String drawnText (juce::Label& label)
    {
        auto& lf = label.getLookAndFeel();
        const auto font = lf.getLabelFont (label);
        const auto area = lf.getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
        // A height of 30 and a font height of 14 give 2 lines, as the part of a third is dropped;
        // an area lower than one line still counts as 1.
        const int lines = juce::jmax (1, (int) ((float) area.getHeight() / font.getHeight()));

        juce::GlyphArrangement glyphs;
        // Text that does not fit is squeezed down to the label's minimum scale and then shortened.
        // Lost characters are missing from the glyphs, which is how the caller finds text that was
        // cut.
        glyphs.addFittedText (font, label.getText(), (float) area.getX(), (float) area.getY(), (float) area.getWidth(),
                              (float) area.getHeight(), label.getJustificationType(), lines, label.getMinimumHorizontalScale());

        juce::String text;
        for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
            if (! glyphs.getGlyph (i).isWhitespace())
                text << juce::String::charToString (glyphs.getGlyph (i).getCharacter());

        return text;
    }
}

// The reason must stay readable whatever the file is called. A short name shares one line with it;
// a long name gets a line of its own above it.
TEST (PresetManagerController, AMessageShowsItsReasonWholeForALongFileName)
{
    // A null first line marks names too long to share a line with the reason; the longest has 200
    // + 13 = 213 characters. In the last case the line break in the name is shown as a space, so
    // it does not split the message.
    const struct { juce::String fileName; const char* firstLine; } cases[] = {
        { "short.tarvexpreset", "short.tarvexpreset: not a preset" },
        { "My favourite long delay preset name.tarvexpreset", nullptr },
        { juce::String::repeatedString ("x", 200) + ".tarvexpreset", nullptr },
        { "two\nlines.tarvexpreset", "two lines.tarvexpreset: not a preset" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fileName);
        PresetTree tree;
        Rig rig (tree);
        rig.build();

        const auto file = tree.root.getChildFile (c.fileName);
        file.replaceWithText ("not a preset either");
        rig.controller->importPreset();
        rig.prompt->answer (file);
        ASSERT_TRUE (messageShown (rig, "Import failed"));

        auto& label = rig.view().getMessageBox().getDetailLabel();
        const auto text = label.getText();
        const auto lines = juce::StringArray::fromLines (text);

        // Every character of the text is drawn, none cut off or squeezed out.
        EXPECT_EQ (drawnText (label), text.removeCharacters (" \n"));
        // A scale of 1 forbids narrowing the glyphs, so long text has to be shortened or wrapped
        // instead.
        EXPECT_EQ (label.getMinimumHorizontalScale(), 1.0f);

        const auto font = label.getLookAndFeel().getLabelFont (label);
        const auto width = (float) label.getLookAndFeel().getLabelBorderSize (label).subtractedFrom (label.getLocalBounds()).getWidth();

        for (const auto& line : lines)
            EXPECT_LE (font.getStringWidthFloat (line), width) << line;

        if (c.firstLine != nullptr)
        {
            EXPECT_EQ (text, c.firstLine);
            continue;
        }

        // The name, shortened in its middle, above the whole reason.
        ASSERT_EQ (lines.size(), 2);
        EXPECT_EQ (lines[1], "not a preset");
        EXPECT_TRUE (lines[0].contains (juce::String (juce::CharPointer_UTF8 ("\xe2\x80\xa6"))));
        EXPECT_TRUE (c.fileName.startsWith (lines[0].upToFirstOccurrenceOf (juce::String (juce::CharPointer_UTF8 ("\xe2\x80\xa6")), false, false)));
        EXPECT_TRUE (lines[0].endsWith ("tarvexpreset:"));
        // Less than the width of "WW" may stay unused. If the usable width is 300 and "WW" takes
        // 20, the first line must be wider than 280.
        EXPECT_GT (font.getStringWidthFloat (lines[0]), width - font.getStringWidthFloat ("WW")); // shortened no more than needed
    }
}
