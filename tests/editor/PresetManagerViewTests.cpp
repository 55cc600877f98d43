/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "PresetManagerTestSupport.h"

using namespace PresetManagerTests;

namespace
{
    // Collects the getIndex() value of each selected row, not its position in the loop. Comparing
    // the whole vector checks two things at once: { 1 } passes when row 1 is selected and no other
    // row is, and an empty vector means no selection.
    std::vector<int> selectedRows (PMList& list)
    {
        std::vector<int> rows;
        for (int i = 0; i < list.getNumRows(); ++i)
            if (list.getRow (i)->isSelected())
                rows.push_back (list.getRow (i)->getIndex());
        return rows;
    }

    // Names in display order. The tests join them with commas, so one string comparison covers the
    // names, their order and the number of rows.
    juce::StringArray rowNames (PMList& list)
    {
        juce::StringArray names;
        for (int i = 0; i < list.getNumRows(); ++i)
            names.add (list.getRow (i)->getName());
        return names;
    }

    /** Basic (3), Lead (2), then the user's Alpha and Mix. */
    struct StandardTree : public PresetTree
    {
        // Seen through the library this gives category 0 "Basic", 1 "Lead" and 2 "User Presets";
        // the numeric prefixes of folders and files set the order and are not part of the shown
        // names. Seeds 1 to 5, 11 and 12 give each preset its own body, so a recorded load can be
        // traced to its file.
        StandardTree()
        {
            addStandardFactory();
            addUser ("Alpha", 11);
            addUser ("Mix", 12);
        }
    };

    // The member order matters. The tree writes its files before the rig's library is constructed
    // on the same root, and on destruction the controller and the library go before the folder is
    // deleted. The controller does not exist until build() is called, so a test can choose the
    // current preset first.
    struct ViewRig
    {
        StandardTree tree;
        Rig rig { tree };
    };
}

// Category 1, preset 1 is "Wide", the second of Lead. It is chosen before build(), so lists,
// selection and caption must all come from the library's state and not from a click.
TEST (PresetManagerView, ConstructionWithAValidCurrentPreset)
{
    ViewRig v;
    ASSERT_TRUE (v.rig.library.selectPreset (1, 1));
    v.rig.build();
    auto& view = v.rig.view();

    EXPECT_EQ (rowNames (view.getCategoryList()).joinIntoString (","), "Basic,Lead,User Presets");
    EXPECT_EQ (selectedRows (view.getCategoryList()), std::vector<int> { 1 });
    EXPECT_EQ (rowNames (view.getPresetList()).joinIntoString (","), "Solo,Wide");
    EXPECT_EQ (selectedRows (view.getPresetList()), std::vector<int> { 1 });
    EXPECT_EQ (view.getShownCategory(), 1);

    auto& caption = v.rig.controller->getRevealButton();
    EXPECT_EQ (caption.getCurrentPreset().name, "Wide");
    EXPECT_TRUE (caption.getCurrentPreset().isValid);
    EXPECT_TRUE (caption.getPreviousButton().enabled);
    EXPECT_TRUE (caption.getNextButton().enabled);
    // Save is off because the current preset is a factory one; SaveAsWritesTheUserPresetAndShowsIt
    // sees it come on once a user preset is current.
    EXPECT_FALSE (view.getPanel().saveButton.enabled);

    // Closed at first; the caption bar belongs to the editor.
    EXPECT_FALSE (view.isPanelOpen());
    EXPECT_EQ (caption.getParentComponent(), &v.rig.provider.editor);
    // These rectangles are relative to the view, which build() makes 370 by 335. The two lists
    // stand side by side: categories span x 19 to 162, presets 171 to 347, and both end at y 315.
    EXPECT_EQ (view.getPanel().getBounds(), juce::Rectangle<int> (23, 20, 325, 24));
    EXPECT_EQ (view.getCategoryViewport().getBounds(), juce::Rectangle<int> (19, 71, 143, 244));
    EXPECT_EQ (view.getPresetViewport().getBounds(), juce::Rectangle<int> (171, 71, 176, 244));
}

// The controller is made by hand here because Rig::build() ends with a refresh, which would hide
// the state before it.
TEST (PresetManagerView, ConstructionWithAnInvalidCurrentPreset)
{
    ViewRig v;
    ASSERT_TRUE (v.rig.library.selectPreset (1, 0));
    // No file in the tree has this name, so the current preset turns invalid while its category
    // stays at 1. The caption later shows the name without the extension.
    v.rig.library.setCurrentPresetName ("Imported.tarvexpreset");
    v.rig.controller = std::make_unique<PresetManagerController> (v.rig.library, &v.rig.provider, PresetManagerStyle::createEditorStyle());
    auto& view = v.rig.view();

    // Before the editor's first refresh: the category row is selected, no preset list is shown.
    EXPECT_EQ (selectedRows (view.getCategoryList()), std::vector<int> { 1 });
    EXPECT_EQ (view.getShownCategory(), -1);
    EXPECT_EQ (view.getPresetList().getNumRows(), 0);

    v.rig.controller->refresh();
    EXPECT_EQ (view.getShownCategory(), 1);
    // The refresh shows the presets of Lead but selects none, since the current name matches
    // neither "Solo" nor "Wide". With no valid position to step from, both arrows are off as well.
    EXPECT_TRUE (selectedRows (view.getPresetList()).empty());

    auto& caption = v.rig.controller->getRevealButton();
    EXPECT_EQ (caption.getCurrentPreset().name, "Imported");
    EXPECT_FALSE (caption.getCurrentPreset().isValid);
    EXPECT_FALSE (caption.getPreviousButton().enabled);
    EXPECT_FALSE (caption.getNextButton().enabled);
}

TEST (PresetManagerView, ACategoryClickLoadsNothingAndKeepsTheCategoryScroll)
{
    PresetTree tree;
    // Adding 10 gives each prefix two digits ("10_Cat0" to "29_Cat19"), so sorting by text keeps
    // numeric order and row i is Cat i, holding the single preset P i.
    for (int i = 0; i < 20; ++i)
        tree.addFactory (juce::String (i + 10) + "_Cat" + juce::String (i), "01_P" + juce::String (i), i);
    Rig rig (tree);
    ASSERT_TRUE (rig.library.selectPreset (0, 0));
    rig.build();

    auto& view = rig.view();
    // Rows are 24 px high, so row 12 covers y 288 to 312 and is already in sight at scroll
    // position 100. Lining its lower edge up with the viewport would move the position to about
    // 68; a click must not do that, or the list would jump under the mouse.
    view.getCategoryViewport().setViewPosition (0, 100);
    click (*view.getCategoryList().getRow (12));

    EXPECT_TRUE (rig.provider.loads.empty());
    EXPECT_EQ (view.getShownCategory(), 12);
    EXPECT_EQ (rowNames (view.getPresetList()).joinIntoString (","), "P12");
    EXPECT_EQ (view.getCategoryViewport().getViewPositionY(), 100);
    EXPECT_EQ (view.getPresetViewport().getViewPositionY(), 0);
    // Browsing and loading are separate: the shown category is now 12, while the library still
    // stands on the preset in category 0.
    EXPECT_EQ (rig.library.getCurrentPreset().categoryIndex, 0);
    EXPECT_EQ (selectedRows (view.getCategoryList()), std::vector<int> { 12 });
}

// The opposite of the click case: when the shown category follows the current preset, the list
// scrolls so that the lower edge of that row meets the lower edge of the viewport.
TEST (PresetManagerView, TheShownCategoryIsScrolledIntoView)
{
    PresetTree tree;
    for (int i = 0; i < 20; ++i)
        tree.addFactory (juce::String (i + 10) + "_Cat" + juce::String (i), "01_P" + juce::String (i), i);
    tree.addUser ("Mine", 1);
    Rig rig (tree);
    ASSERT_TRUE (rig.library.selectPreset (rig.userCategory(), 0));
    rig.build();

    // 21 rows in a 244 px list: the last row ends at 504.
    auto& viewport = rig.view().getCategoryViewport();
    EXPECT_EQ (viewport.getViewPositionY(), 504 - viewport.getViewHeight());

    // Steps back from the user category, row 20, to the last preset of row 19, which ends at 20 *
    // 24 = 480. That row was in sight already, yet the position still moves up by one row height.
    click (rig.controller->getRevealButton().getPreviousButton());
    EXPECT_EQ (rig.view().getShownCategory(), 19);
    EXPECT_EQ (viewport.getViewPositionY(), 480 - viewport.getViewHeight());
}

TEST (PresetManagerView, AnEmptyCategoryShowsNoRows)
{
    PresetTree tree;
    tree.addStandardFactory();
    // A folder without presets still counts as a category and takes row 2, after Basic and Lead.
    tree.addFactoryFolder ("03_Empty");
    Rig rig (tree);
    rig.build();

    click (*rig.view().getCategoryList().getRow (2));
    EXPECT_EQ (rig.view().getPresetList().getNumRows(), 0);
    // With no rows the list keeps a height of 239 px instead of shrinking to nothing.
    EXPECT_EQ (rig.view().getPresetList().getHeight(), 244 - 5);
}

// Pins the order inside a click: the body goes to the provider first, and the library moves
// afterwards. Row 2 is the file "03_16th" with seed 3.
TEST (PresetManagerView, APresetClickLoadsThenSelects)
{
    ViewRig v;
    ASSERT_TRUE (v.rig.library.selectPreset (0, 0));
    v.rig.build();
    auto& view = v.rig.view();

    // The library is not yet moved while the processor receives the body.
    v.rig.provider.onLoad = [&v] { EXPECT_EQ (v.rig.library.getCurrentPreset().index, 0); };
    click (*view.getPresetList().getRow (2));

    ASSERT_EQ (v.rig.provider.loads.size(), 1u);
    // The provider receives the bare 424-byte body; the 440 bytes on disk also hold the file
    // header, which must be gone by now.
    EXPECT_EQ (v.rig.provider.loads[0], makeBody (3));
    EXPECT_EQ (v.rig.library.getCurrentPreset().name, "16th");
    EXPECT_EQ (selectedRows (view.getPresetList()), std::vector<int> { 2 });
    EXPECT_EQ (v.rig.controller->getRevealButton().getCurrentPreset().name, "16th");

    // The selected row again: nothing.
    click (*view.getPresetList().getRow (2));
    EXPECT_EQ (v.rig.provider.loads.size(), 1u);
}

TEST (PresetManagerView, ARefreshDuringTheLoadDoesNotPullTheRowAway)
{
    // A provider that refreshes at once (instead of through the processor's
    // change message) rebuilds the rows inside the click; the sanitizers watch.
    ViewRig v;
    ASSERT_TRUE (v.rig.library.selectPreset (0, 0));
    v.rig.build();
    // The refresh runs inside setPresetState, when the library still stands on preset 0, so it
    // rebuilds the rows with the old selection. The click must then still finish and move the
    // selection to row 1, without relying on the row object that started it.
    v.rig.provider.onLoad = [&v] { v.rig.controller->refresh(); };

    click (*v.rig.view().getPresetList().getRow (1));
    EXPECT_EQ (v.rig.library.getCurrentPreset().name, "8th");
    EXPECT_EQ (selectedRows (v.rig.view().getPresetList()), std::vector<int> { 1 });
}

TEST (PresetManagerView, DeleteAsksWithTheNameAndDeletesOnYesOnly)
{
    // Each answer gets a fresh tree and rig, so the deletion in the second round cannot depend on
    // what the first one left behind.
    for (const bool yes : { false, true })
    {
        SCOPED_TRACE (yes);
        ViewRig v;
        const int user = v.rig.userCategory();
        // The current preset is the one after the row to be deleted. This makes the index shift
        // visible: when "Alpha" goes, "Mix" moves from 1 to 0, and a stored index left at 1 would
        // point past the end.
        ASSERT_TRUE (v.rig.library.selectPreset (user, 1)); // "Mix"
        v.rig.build();
        auto& view = v.rig.view();
        view.revealPresetPanel();

        // Only user rows carry the waste bin.
        EXPECT_TRUE (view.getPresetList().getRow (0)->isDeletable());
        click (view.getPresetList().getRow (0)->getDeleteButton());

        auto& question = view.getModalDialogue();
        ASSERT_EQ (question.getParentComponent(), &view);
        EXPECT_EQ (question.getQuestionLabel().getText(), "Delete preset?");
        EXPECT_EQ (question.getDetailLabel().getText(), "Alpha");

        click (yes ? question.getYesButton() : question.getNoButton());
        EXPECT_EQ (question.getParentComponent(), nullptr);
        EXPECT_EQ (v.tree.userFile ("Alpha").exists(), ! yes);
        EXPECT_EQ (rowNames (view.getPresetList()).joinIntoString (","), yes ? "Mix" : "Alpha,Mix");
        // Deleting a preset that is not current must leave the sound alone, so nothing is loaded
        // with either answer.
        EXPECT_TRUE (v.rig.provider.loads.empty());

        // The current preset moved up a place and stays selected.
        const auto current = v.rig.library.getCurrentPreset();
        EXPECT_TRUE (current.isValid);
        EXPECT_EQ (current.index, yes ? 0 : 1);
        EXPECT_EQ (selectedRows (view.getPresetList()), std::vector<int> { current.index });
    }
}

// The counterpart to the user row checked in the delete test: Basic has three rows and none may
// offer deletion.
TEST (PresetManagerView, FactoryRowsHaveNoDeleteButton)
{
    ViewRig v;
    ASSERT_TRUE (v.rig.library.selectPreset (0, 0));
    v.rig.build();

    for (int i = 0; i < v.rig.view().getPresetList().getNumRows(); ++i)
        EXPECT_FALSE (v.rig.view().getPresetList().getRow (i)->isDeletable());
}

TEST (PresetManagerView, ArrowsStepAcrossACategoryBoundary)
{
    ViewRig v;
    ASSERT_TRUE (v.rig.library.selectPreset (0, 2)); // last of Basic
    v.rig.build();
    auto& view = v.rig.view();
    auto& caption = v.rig.controller->getRevealButton();

    // From (0, 2) the next preset is (1, 0), "Solo" with seed 4, so the step changes the category
    // and must rebuild the preset list too. The previous arrow then goes back to the last preset
    // of Basic, seed 3, not to its first.
    click (caption.getNextButton());
    ASSERT_EQ (v.rig.provider.loads.size(), 1u);
    EXPECT_EQ (v.rig.provider.loads[0], makeBody (4));
    EXPECT_EQ (view.getShownCategory(), 1);
    EXPECT_EQ (rowNames (view.getPresetList()).joinIntoString (","), "Solo,Wide");
    EXPECT_EQ (selectedRows (view.getPresetList()), std::vector<int> { 0 });
    EXPECT_EQ (selectedRows (view.getCategoryList()), std::vector<int> { 1 });
    EXPECT_EQ (caption.getCurrentPreset().name, "Solo");

    click (caption.getPreviousButton());
    ASSERT_EQ (v.rig.provider.loads.size(), 2u);
    EXPECT_EQ (v.rig.provider.loads[1], makeBody (3));
    EXPECT_EQ (view.getShownCategory(), 0);
    EXPECT_EQ (caption.getCurrentPreset().name, "16th");

    // Into the user category and to its end, where the next arrow stops.
    ASSERT_TRUE (v.rig.library.selectPreset (1, 1));
    // selectPreset moves the library without loading anything; the refresh brings the caption and
    // lists to "Wide" before the arrows are used again.
    v.rig.controller->refresh();
    click (caption.getNextButton());
    click (caption.getNextButton());
    EXPECT_EQ (caption.getCurrentPreset().name, "Mix");
    EXPECT_FALSE (caption.getNextButton().enabled);
    // The two steps to "Alpha" and "Mix" raised the loads from 2 to 4. A click on the disabled
    // arrow must keep them at 4: stepping does not wrap round to Basic.
    click (caption.getNextButton());
    EXPECT_EQ (v.rig.provider.loads.size(), 4u);
}

TEST (PresetManagerView, AnUnreadableNextPresetLeavesEverythingAsItWas)
{
    ViewRig v;
    ASSERT_TRUE (v.rig.library.selectPreset (0, 0));
    v.rig.build();

    // Deleted after build(), so the library still lists "8th" and the arrow tries to read it. The
    // failed read must stop the step before the provider is called; it also does not skip on to
    // "16th".
    v.tree.factoryFile ("01_Basic", "02_8th").deleteFile();
    click (v.rig.controller->getRevealButton().getNextButton());

    EXPECT_TRUE (v.rig.provider.loads.empty());
    EXPECT_EQ (v.rig.library.getCurrentPreset().name, "4th");
    EXPECT_EQ (v.rig.controller->getRevealButton().getCurrentPreset().name, "4th");
    EXPECT_EQ (selectedRows (v.rig.view().getPresetList()), std::vector<int> { 0 });
}

TEST (PresetManagerView, CaptionClickOpensThePanelOverTheEditor)
{
    ViewRig v;
    v.rig.build();
    auto& editor = v.rig.provider.editor;
    auto& view = v.rig.view();

    // The caption bar is 238 by 25, so this point is its middle, between the two arrows.
    clickAt (v.rig.controller->getRevealButton(), { 119, 12 });
    ASSERT_TRUE (view.isPanelOpen());
    EXPECT_EQ (view.getParentComponent(), &editor);
    EXPECT_EQ (view.getBackgroundPlate().getParentComponent(), &editor);
    EXPECT_EQ (view.getBackgroundPlate().getBounds(), editor.getLocalBounds());
    // In JUCE a higher child index is drawn further in front. From back to front the order must be
    // caption, plate, view: the plate then covers the rest of the editor and takes clicks outside
    // the panel, while the panel itself stays usable.
    EXPECT_GT (editor.getIndexOfChildComponent (&view), editor.getIndexOfChildComponent (&view.getBackgroundPlate()));
    EXPECT_GT (editor.getIndexOfChildComponent (&view.getBackgroundPlate()),
               editor.getIndexOfChildComponent (&v.rig.controller->getRevealButton()));
}

// Opens the four dialogues at once, then checks that one click on the plate removes them, cancels
// what they were asking and leaves no saved state behind.
TEST (PresetManagerView, ThePlateClosesEverything)
{
    ViewRig v;
    const int user = v.rig.userCategory();
    ASSERT_TRUE (v.rig.library.selectPreset (user, 0));
    v.rig.build();
    auto& view = v.rig.view();
    view.revealPresetPanel();

    click (view.getPanel().saveAsButton);
    ASSERT_TRUE (view.getSaveAsDialogue().holdsState());
    view.listRowDeleteClicked (1, 0);
    view.showFailure ("Save failed", "x", "cannot be written");
    // replyValue starts as true, so the false expected below can only have been written by the
    // callback. The asker must get an answer even when the question is closed from outside, or it
    // would wait for ever.
    bool replied = false, replyValue = true;
    view.askToReplaceFile (juce::File ("/tmp/x.tarvexpreset"), [&] (bool r) { replied = true; replyValue = r; });

    click (view.getBackgroundPlate());

    EXPECT_FALSE (view.isPanelOpen());
    EXPECT_EQ (view.getBackgroundPlate().getParentComponent(), nullptr);
    EXPECT_FALSE (view.getSaveAsDialogue().holdsState());
    for (juce::Component* c : { (juce::Component*) &view.getSaveAsDialogue(), (juce::Component*) &view.getModalDialogue(),
                                (juce::Component*) &view.getReplaceDialogue(), (juce::Component*) &view.getMessageBox() })
        EXPECT_EQ (c->getParentComponent(), nullptr);
    EXPECT_TRUE (replied);
    EXPECT_FALSE (replyValue);
    EXPECT_TRUE (v.tree.userFile ("Alpha").exists());
    // The one request came from opening Save As. Closing must not ask the processor for its state
    // again.
    EXPECT_EQ (v.rig.provider.stateRequests, 1);
}

TEST (PresetManagerView, SaveAsWritesTheUserPresetAndShowsIt)
{
    ViewRig v;
    ASSERT_TRUE (v.rig.library.selectPreset (0, 1)); // factory "8th"
    v.rig.build();
    auto& view = v.rig.view();
    view.revealPresetPanel();
    // Set before Save As is clicked, because the dialogue takes the state when it opens and keeps
    // it until it is saved or closed.
    v.rig.provider.state = makeBody (50);

    click (view.getPanel().saveAsButton);
    auto& dialogue = view.getSaveAsDialogue();
    ASSERT_EQ (dialogue.getParentComponent(), &view);
    EXPECT_EQ (dialogue.getBounds(), juce::Rectangle<int> (13, 13, 344, 309));
    // The suggestion is the current preset's name. Save is on although a factory preset is called
    // "8th", because just the user presets count when a name is checked.
    EXPECT_EQ (dialogue.getTextInput().getText(), "8th");
    EXPECT_TRUE (dialogue.getSaveButton().enabled);

    dialogue.getTextInput().setText ("My Echo", true);
    // The text editor reports its change through a posted message. Until that is delivered the
    // dialogue still judges the old name, so the click on Save has to come after it.
    pumpMessages();
    click (dialogue.getSaveButton());

    EXPECT_EQ (dialogue.getParentComponent(), nullptr);
    EXPECT_EQ (readFile (v.tree.userFile ("My Echo")), makeFileData (makeBody (50)));
    EXPECT_EQ (view.getShownCategory(), v.rig.userCategory());
    EXPECT_EQ (rowNames (view.getPresetList()).joinIntoString (","), "Alpha,Mix,My Echo");
    EXPECT_EQ (selectedRows (view.getPresetList()), std::vector<int> { 2 });
    EXPECT_EQ (v.rig.controller->getRevealButton().getCurrentPreset().name, "My Echo");
    EXPECT_TRUE (view.getPanel().saveButton.enabled);
    EXPECT_FALSE (dialogue.holdsState());
}

// Names are compared without regard to case: "mix" finds the existing "Mix", so Overwrite is
// offered, and the file keeps its old spelling.
TEST (PresetManagerView, SaveAsUnderACaseVariantReplacesThatPreset)
{
    ViewRig v;
    v.rig.build();
    auto& view = v.rig.view();
    view.revealPresetPanel();
    v.rig.provider.state = makeBody (60);

    click (view.getPanel().saveAsButton);
    auto& dialogue = view.getSaveAsDialogue();
    dialogue.getTextInput().setText ("mix", true);
    pumpMessages();
    ASSERT_TRUE (dialogue.getOverwriteButton().isVisible());
    click (dialogue.getOverwriteButton());

    EXPECT_EQ (rowNames (view.getPresetList()).joinIntoString (","), "Alpha,Mix");
    EXPECT_EQ (readFile (v.tree.userFile ("Mix")), makeFileData (makeBody (60)));
    EXPECT_EQ (v.rig.library.getCurrentPreset().name, "Mix");
    // Counts the files directly, since on a case-sensitive file system a stray "mix" file could
    // stand beside "Mix". Two files means Alpha and Mix alone.
    EXPECT_EQ (v.tree.root.getChildFile ("User Presets").getNumberOfChildFiles (juce::File::findFiles, "*"), 2);
}

TEST (PresetManagerView, SaveAsThatFailsSaysSoAndChangesNothing)
{
    ViewRig v;
    ASSERT_TRUE (v.rig.library.selectPreset (0, 0));
    v.rig.build();
    auto& view = v.rig.view();
    view.revealPresetPanel();

    // The user folder has become a file: nothing can be written there.
    v.tree.root.getChildFile ("User Presets").deleteRecursively();
    v.tree.root.getChildFile ("User Presets").replaceWithText ("in the way");

    click (view.getPanel().saveAsButton);
    view.getSaveAsDialogue().getTextInput().setText ("New One", true);
    pumpMessages();
    click (view.getSaveAsDialogue().getSaveButton());

    EXPECT_EQ (view.getMessageBox().getParentComponent(), &view);
    EXPECT_EQ (view.getMessageBox().getTitleLabel().getText(), "Save failed");
    // The library must not move to a preset that was never written, so the factory preset stays
    // current and valid.
    EXPECT_EQ (v.rig.library.getCurrentPreset().name, "4th");
    EXPECT_TRUE (v.rig.library.getCurrentPreset().isValid);
}

TEST (PresetManagerView, TheNameFieldWantsTheFocusAndTypingReachesIt)
{
    // On screen the field takes the focus when the dialogue opens (the real-window tests check that).
    ViewRig v;
    v.rig.build();
    auto& view = v.rig.view();
    view.revealPresetPanel();
    click (view.getPanel().saveAsButton);

    // Without a window no focus can be taken (nor is it asked for, which would assert).
    auto& field = view.getSaveAsDialogue().getTextInput();
    EXPECT_TRUE (field.getWantsKeyboardFocus());
    EXPECT_FALSE (field.hasKeyboardFocus (false));

    // Typed keys reach it.
    pumpMessages();
    const auto before = field.getText();
    field.keyPressed (juce::KeyPress ('X', juce::ModifierKeys(), 'X'));
    // The X lands behind the suggested name, so the caret must be at the end with nothing
    // selected; a selected name would have been replaced by the X alone.
    EXPECT_EQ (field.getText(), before + "X");
}

// Four seeds tell the writers apart: 61 is A's own state, 62 and 64 are B's saves, 63 is the
// copied file. Their bodies start with 171, 178, 185 and 192 (seed * 7 modulo 256), so reading a
// file back shows who wrote it last.
TEST (PresetManagerView, SaveAsAsksTheFolderNotTheListWhetherANameIsTaken)
{
    // Instance A's panel is open while instance B, on the same folder, saves.
    ViewRig v;
    v.rig.build();
    auto& view = v.rig.view();
    view.revealPresetPanel();
    v.rig.provider.state = makeBody (61);
    // A second library on the same folder plays instance B. What it saves reaches the disk but not
    // the list that A's library has already read.
    PresetLibrary other (v.tree.root);
    const int user = v.rig.userCategory();

    auto typeName = [&view] (const juce::String& name)
    {
        view.getSaveAsDialogue().getTextInput().setText (name, true);
        pumpMessages();
    };

    auto& dialogue = view.getSaveAsDialogue();
    auto& save = dialogue.getSaveButton();
    auto& overwrite = dialogue.getOverwriteButton();

    // B saved "Lead" after A's list was read; a file was copied in by hand: both offer Overwrite.
    ASSERT_EQ (other.savePreset (makeBody (62), "Lead", user, false), PresetLibrary::SaveResult::saved);
    v.tree.addUser ("Copied", 63);
    click (view.getPanel().saveAsButton);

    for (const auto* name : { "Lead", "Copied" })
    {
        SCOPED_TRACE (name);
        typeName (name);
        EXPECT_TRUE (overwrite.isVisible());
        EXPECT_FALSE (save.isVisible());
    }

    // Save was offered, then B saved that name before the click: nothing is replaced,
    // the dialogue stays with its state and now offers Overwrite.
    typeName ("Fresh");
    ASSERT_TRUE (save.isVisible() && save.enabled);
    ASSERT_EQ (other.savePreset (makeBody (64), "Fresh", user, false), PresetLibrary::SaveResult::saved);
    // The name was free when it was typed, so the check has to be repeated at the moment of
    // saving; going by the earlier answer would destroy B's preset.
    click (save);

    EXPECT_EQ (readFile (v.tree.userFile ("Fresh")), makeFileData (makeBody (64)));
    EXPECT_EQ (dialogue.getParentComponent(), &view);
    EXPECT_TRUE (dialogue.holdsState());
    EXPECT_TRUE (overwrite.isVisible());
    EXPECT_FALSE (save.isVisible());
    // A name taken in the meantime is a question for the user, not a failure, so no message box
    // opens. The list below shows that the refused save also read the folder again, picking up B's
    // presets and the copied file.
    EXPECT_FALSE (v.rig.isChildOfView (view.getMessageBox()));
    EXPECT_EQ (rowNames (view.getPresetList()).joinIntoString (","), "Alpha,Copied,Fresh,Lead,Mix");

    // Return never overwrites; Overwrite, chosen, does.
    dialogue.getTextInput().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (readFile (v.tree.userFile ("Fresh")), makeFileData (makeBody (64)));
    click (overwrite);

    // The body written is A's state from when the dialogue opened, which survived the refused save
    // and the Return key. The other two files must keep their own bodies.
    EXPECT_EQ (readFile (v.tree.userFile ("Fresh")), makeFileData (makeBody (61)));
    EXPECT_EQ (readFile (v.tree.userFile ("Lead")), makeFileData (makeBody (62)));
    EXPECT_EQ (readFile (v.tree.userFile ("Copied")), makeFileData (makeBody (63)));
    EXPECT_EQ (dialogue.getParentComponent(), nullptr);
    EXPECT_EQ (v.rig.library.getCurrentPreset().name, "Fresh");
}

// Needs a case-sensitive file system; elsewhere the second addUser would write over the first and
// the list would hold one row. Save has to write the file of the chosen preset: a search by name
// that ignores case would find "Lead" first.
TEST (PresetManagerView, SaveWritesTheChosenOneOfTwoCaseTwins)
{
    PresetTree tree;
    tree.addUser ("Lead", 21);
    tree.addUser ("lead", 22);
    Rig rig (tree);
    ASSERT_TRUE (rig.library.selectPreset (rig.userCategory(), 0));
    rig.build();
    auto& view = rig.view();
    view.revealPresetPanel();

    auto& list = view.getPresetList();
    ASSERT_EQ (rowNames (list).joinIntoString (","), "Lead,lead");
    // Picks the second twin on purpose, as a wrong lookup that stops at the first match would go
    // unnoticed with row 0.
    click (*list.getRow (1));
    ASSERT_EQ (rig.library.getCurrentPreset().name, "lead");

    // Differs from both 21 and 22, so the checks below can tell the newly written file from the
    // untouched one.
    rig.provider.state = makeBody (80);
    click (view.getPanel().saveButton);

    EXPECT_EQ (readFile (tree.userFile ("lead")), makeFileData (makeBody (80)));
    EXPECT_EQ (readFile (tree.userFile ("Lead")), makeFileData (makeBody (21)));
    EXPECT_EQ (rig.library.getCurrentPreset().name, "lead");
    EXPECT_EQ (rig.controller->getRevealButton().getCurrentPreset().name, "lead");
    EXPECT_EQ (selectedRows (list), std::vector<int> { 1 });
    EXPECT_FALSE (rig.isChildOfView (view.getMessageBox()));
}
