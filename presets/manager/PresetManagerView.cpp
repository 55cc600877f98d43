/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "PresetManagerView.h"
#include "PMResources.h"

// Joins the preset library, the delegate and the browser's widgets: clicks arrive as callbacks,
// become delegate calls or library selections, and end in showCategory or setCurrentPreset, which
// bring rows and captions back in line. The library holds the current preset, and
// getCheckedCurrentPreset tests that record against the latest scan before it is shown or stepped
// from. shownCategory says which category the preset rows belong to, so row numbers mean nothing
// without it. replaceAnswer keeps the one pending reply to a file question until a button or the
// closing of the panel uses it up.
PresetManagerView::PresetManagerView (PresetLibrary& lib, juce::Component* editorComponent, Delegate* d,
                                      const PresetManagerStyle& style)
    : modalDialogue (this, this),
      saveAsDialogue (this),
      delegate (d),
      revealButton (this, style),
      backgroundPlate (this),
      categoryList (this, 0),
      presetList (this, 1),
      panel (this),
      library (&lib),
      editor (editorComponent),
      replaceDialogue (this, this),
      messageBox (this)
{
    // The check may mark the library's record invalid, so it runs before the rows are filled and
    // their selection is decided.
    const auto current = getCheckedCurrentPreset();

    for (const auto& category : library->getCategories())
        categoryList.addItem (category.name, category.index, false, category.index == current.categoryIndex);

    presetViewport.setList (&presetList);
    categoryViewport.setList (&categoryList);
    addAndMakeVisible (categoryViewport);
    addAndMakeVisible (presetViewport);

    using PMResources::getImage;
    categoryCaptionImage = getImage ("pm_caption_category");
    presetCaptionImage = getImage ("pm_caption_preset");
    frameTopEdge = getImage ("pm_frame_top");
    frameLeftEdge = getImage ("pm_frame_left");
    frameRightEdge = getImage ("pm_frame_right");
    frameBottomEdge = getImage ("pm_frame_bottom");
    frameTopLeft = getImage ("pm_frame_top_left");
    frameTopRight = getImage ("pm_frame_top_right");
    frameBottomLeft = getImage ("pm_frame_bottom_left");
    frameBottomRight = getImage ("pm_frame_bottom_right");
    frameCentre = getImage ("pm_frame_centre");

    replaceDialogue.setYesImages (getImage ("pm_dialog_overwrite"), getImage ("pm_dialog_overwrite_pressed"));

    // No category has index -1, so the first showCategory call takes its full path and selects the
    // category row too.
    shownCategory = -1;

    if (current.isValid)
        showCategory (current.categoryIndex);

    // Runs for an invalid preset as well, when showCategory was skipped, so that the caption still
    // gets the record. It is read afresh because the check above may have changed it.
    setCurrentPreset (library->getCurrentPreset());
    addAndMakeVisible (panel);
}

// The editor is called here, so it must still exist when the view is destroyed.
PresetManagerView::~PresetManagerView()
{
    if (editor != nullptr)
    {
        editor->removeChildComponent (this);
        editor->removeChildComponent (&backgroundPlate);
    }
}

//==============================================================================
PresetEntry PresetManagerView::getCheckedCurrentPreset()
{
    auto current = library->getCurrentPreset();

    if (! current.isValid)
        return current;

    // The record is tested by position: if the current preset was row 3 and an earlier file has
    // vanished, row 3 now holds another file or none, and the comparison fails even though the
    // preset's own file may still exist.
    const auto categories = library->getCategories();
    const auto entry = categories[current.categoryIndex].presets[current.index];

    // A rescan that no longer finds the file where it was leaves the record stale.
    if (! (entry.isValid && entry.file == current.file && entry.name == current.name))
    {
        // The library's record and the local copy are both changed, so the caller sees the same
        // state as a later reader of the library.
        library->markCurrentPresetInvalid();
        current.isValid = false;
    }

    return current;
}

// Also serves as the refresh after a save, rescan or failed load: called with the category already
// shown, it leaves the category list and its scroll position alone and refills just the preset
// rows.
void PresetManagerView::showCategory (int c)
{
    const bool alreadyShown = c == shownCategory;

    if (! alreadyShown)
    {
        categoryList.setSelectedIndex (c);
        shownCategory = c;
        categoryViewport.updateListSize (false);
        scrollShownCategoryIntoView();
    }

    const auto presets = library->getCategories()[c].presets;
    const auto current = getCheckedCurrentPreset();

    presetList.clearItems();

    // A row is selected only if the current preset is valid and lies in this category: with
    // category 2 on show and the current preset at category 2, index 5, row 5 is selected; with
    // category 1 on show, none is.
    for (const auto& preset : presets)
        presetList.addItem (preset.name, preset.index, preset.isUserPreset,
                            c == current.categoryIndex && current.isValid && current.index == preset.index);

    setCurrentPreset (current);
    // The flag separates a refill of the same category (true) from a switch to another one
    // (false).
    presetViewport.updateListSize (alreadyShown);
    presetList.resized();
}

void PresetManagerView::scrollShownCategoryIntoView()
{
    // With more categories than fit, the shown one is scrolled into view from the top.
    const int rowBottom = PMList::rowHeight * (shownCategory + 1);
    // The height is 0 until the view is laid out, so resized calls this method again. With
    // shownCategory at -1 rowBottom is 0 and nothing scrolls. A row ending at 340 in a view 300
    // high gives position 40, which puts the row at the bottom edge.
    const int viewHeight = categoryViewport.getViewHeight();

    if (viewHeight > 0 && rowBottom > viewHeight)
        categoryViewport.setViewPosition (0, rowBottom - viewHeight);
}

void PresetManagerView::setCurrentPreset (const PresetEntry& entry)
{
    revealButton.setCurrentPreset (entry);
    panel.setCurrentPreset (entry);
}

//==============================================================================
void PresetManagerView::revealPresetPanel()
{
    if (editor == nullptr)
        return;

    // The plate goes in front of the editor's content first and the view in front of the plate;
    // the other order would dim the panel and let the plate take its clicks.
    backgroundPlate.setBounds (editor->getLocalBounds());
    editor->addAndMakeVisible (backgroundPlate);
    backgroundPlate.toFront (false);
    editor->addAndMakeVisible (this);
    toFront (false);
}

// The library's selection has already moved to entry when this runs; previous is what it returns
// to if the load fails.
void PresetManagerView::loadSteppedPreset (const PresetEntry& previous, const PresetEntry& entry)
{
    if (! entry.isValid)
    {
        setCurrentPreset (getCheckedCurrentPreset());
        return;
    }

    // A preset that cannot be read leaves the processor, the selection and the caption as they were.
    if (! delegate->loadPreset (entry.categoryIndex, entry.index))
    {
        // The selection is put back before the failure is reported, because the refill in
        // presetLoadFailed reads the library's current preset to pick the selected row.
        library->selectPreset (previous.categoryIndex, previous.index);
        presetLoadFailed (entry);
        return;
    }

    if (entry.categoryIndex != shownCategory)
        showCategory (entry.categoryIndex);
    else
        presetList.setSelectedIndex (entry.index);

    setCurrentPreset (entry);
}

// Expects the library's selection to be the preset that is really loaded. The rescan comes before
// the refill, which would otherwise list the old rows, and the message comes last.
void PresetManagerView::presetLoadFailed (const PresetEntry& entry)
{
    // The list follows the folder as it is now, so a vanished preset is no longer offered.
    const bool gone = ! entry.file.exists();
    library->rescanCategory (entry.categoryIndex);
    showCategory (shownCategory);
    showFailure ("Load failed", entry.name, gone ? "its file is gone" : "cannot be read");
}

void PresetManagerView::loadNextPreset()
{
    // Taken before selectNextPreset moves the selection, since loadSteppedPreset needs the old
    // position to go back to.
    const auto previous = getCheckedCurrentPreset();

    if (! library->hasNextPreset())
    {
        setCurrentPreset (previous);
        return;
    }

    loadSteppedPreset (previous, library->selectNextPreset());
}

void PresetManagerView::loadPreviousPreset()
{
    const auto previous = getCheckedCurrentPreset();

    if (! hasPreviousPreset())
    {
        setCurrentPreset (previous);
        return;
    }

    loadSteppedPreset (previous, library->selectPreviousPreset());
}

bool PresetManagerView::hasNextPreset()
{
    return library->hasNextPreset();
}

bool PresetManagerView::hasPreviousPreset()
{
    const auto current = library->getCurrentPreset();
    // Only category 0, index 0 has nothing before it: category 2, index 0 still passes, and an
    // invalid entry from the library is then handled in loadSteppedPreset.
    return current.isValid && (current.categoryIndex > 0 || current.index > 0);
}

//==============================================================================
void PresetManagerView::backgroundPlateClicked()
{
    saveAsDialogue.releaseState();
    removeChildComponent (&saveAsDialogue);
    removeChildComponent (&modalDialogue);
    removeChildComponent (&replaceDialogue);
    removeChildComponent (&messageBox);

    // Closing the panel with a file question open counts as a no, so the asker still gets its
    // reply.
    if (auto answer = std::move (replaceAnswer))
    {
        // A moved-from std::function has an unspecified value, so it is cleared by hand; otherwise
        // the same question could be answered twice.
        replaceAnswer = nullptr;
        answer (false);
    }

    if (editor != nullptr)
    {
        editor->removeChildComponent (this);
        editor->removeChildComponent (&backgroundPlate);
    }
}

void PresetManagerView::askToReplaceFile (const juce::File& file, std::function<void (bool)> answer)
{
    if (! isPanelOpen())
        revealPresetPanel();

    replaceAnswer = std::move (answer);
    // The indices are -1 because no preset is involved; modalDialogueClosed handles this dialogue
    // before it would use them.
    replaceDialogue.show ("Replace file?", file.getFileName(), -1, -1);
}

void PresetManagerView::showFailure (const juce::String& title, const juce::String& subject, const juce::String& reason)
{
    if (! isPanelOpen())
        revealPresetPanel();

    messageBox.show (title, subject, reason);
}

//==============================================================================
void PresetManagerView::listRowClicked (int listIndex, int row)
{
    if (listIndex == 0)
    {
        // showCategory may scroll the clicked row to the bottom edge; restoring the position keeps
        // the list still under the mouse.
        const int y = categoryViewport.getViewPositionY();
        showCategory (row);
        categoryViewport.setViewPosition (0, y);
        return;
    }

    const auto entry = library->getCategories()[shownCategory].presets[row];

    // Unlike stepping, a click loads first and selects afterwards, so a failure has no selection
    // to undo.
    if (delegate->loadPreset (shownCategory, row))
    {
        library->selectPreset (shownCategory, row);
        presetList.setSelectedIndex (row);
        setCurrentPreset (getCheckedCurrentPreset());
        return;
    }

    // Nothing was loaded: the list is refilled, which selects the current preset's row again.
    presetLoadFailed (entry);
}

void PresetManagerView::listRowDeleteClicked (int listIndex, int row)
{
    if (listIndex != 1)
        return;

    // Category and row travel with the dialogue and come back in modalDialogueClosed, so the
    // answer applies to the row that was clicked, whatever is on show by then.
    modalDialogue.show ("Delete preset?", library->getPresetName (shownCategory, row), shownCategory, row);
}

void PresetManagerView::modalDialogueClosed (PMModalDialogue* dialogue, int result, int categoryIndex, int presetIndex)
{
    // Both dialogues report here and are told apart by address. A result of 1 means yes; for the
    // file question any other result is passed on as false.
    if (dialogue == &replaceDialogue)
    {
        auto answer = std::move (replaceAnswer);
        replaceAnswer = nullptr;

        if (answer)
            answer (result == 1);

        return;
    }

    if (result == 1)
        delegate->deletePreset (categoryIndex, presetIndex);
}

//==============================================================================
void PresetManagerView::saveAsClicked()
{
    const auto current = getCheckedCurrentPreset();
    // The state is captured at the click and its ownership moves to the dialogue, which hands
    // state back through saveAsConfirmed.
    auto state = delegate->getCurrentState();

    if (state == nullptr || state->isEmpty())
    {
        showFailure ("Save failed", {}, "The settings could not be read");
        return;
    }

    saveAsDialogue.open (library->getFirstUserCategoryIndex(), current, std::move (state));
    addAndMakeVisible (saveAsDialogue);
    saveAsDialogue.toFront (false);
    // A JUCE component can take the keyboard focus only while it is showing, so this follows
    // addAndMakeVisible.
    saveAsDialogue.grabTextFocus();
}

void PresetManagerView::saveClicked()
{
    const auto current = getCheckedCurrentPreset();

    // Only a valid user preset can be overwritten in place; for any other the captions are
    // refreshed and nothing is written.
    if (! (current.isValid && current.isUserPreset))
    {
        setCurrentPreset (current);
        return;
    }

    const auto state = delegate->getCurrentState();
    // With a null state the && stops before the library is called, so the file on disk is left
    // alone.
    const bool saved = state != nullptr && library->saveCurrentPreset (*state);

    // The save rescanned the category: the rows follow what is on disk now.
    if (current.categoryIndex == shownCategory)
        showCategory (shownCategory);
    else
        setCurrentPreset (getCheckedCurrentPreset());

    if (! saved)
        showFailure ("Save failed", current.name, state == nullptr ? "the settings could not be read" : "cannot be written");
}

void PresetManagerView::importClicked()
{
    delegate->importPreset();
}

void PresetManagerView::exportClicked()
{
    delegate->exportPreset();
}

//==============================================================================
bool PresetManagerView::presetNameExists (int categoryIndex, const juce::String& name)
{
    // Asked of the folder as it is now: another instance or the user may have added the file.
    return library->isSaveTargetTaken (name, categoryIndex);
}

void PresetManagerView::saveAsCancelled()
{
    removeChildComponent (&saveAsDialogue);
}

bool PresetManagerView::saveAsConfirmed (int categoryIndex, const juce::String& name, const juce::MemoryBlock& state, bool replace)
{
    const auto result = library->savePreset (state, name, categoryIndex, replace);
    // A failed write also counts as done: the dialogue closes and the message box gives the
    // reason. Only a taken name returns false.
    const bool done = result != PresetLibrary::SaveResult::nameTaken;

    // A file of that name appeared after the dialogue offered Save: it stays and asks again.
    if (done)
        removeChildComponent (&saveAsDialogue);

    // Runs for each result, so the target category is on show even when nothing was saved.
    showCategory (categoryIndex);

    if (result == PresetLibrary::SaveResult::failed)
        showFailure ("Save failed", name, "cannot be written");

    return done;
}

//==============================================================================
void PresetManagerView::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();

    auto draw = [&g] (const juce::Image& image, float x, float y, float width, float height)
    {
        if (image.isValid())
            g.drawImage (image, { x, y, width, height }, juce::RectanglePlacement::stretchToFit);
    };

    // Nine tiles: corners stay 16 x 16 while edges and centre stretch. At a width of 500 the top
    // edge is 468 wide.
    draw (frameTopLeft, 0, 0, 16, 16);
    draw (frameTopEdge, 16, 0, w - 32, 16);
    draw (frameTopRight, w - 16, 0, 16, 16);
    draw (frameRightEdge, w - 16, 16, 16, h - 32);
    draw (frameBottomRight, w - 16, h - 16, 16, 16);
    draw (frameBottomEdge, 16, h - 16, w - 32, 16);
    draw (frameBottomLeft, 0, h - 16, 16, 16);
    draw (frameLeftEdge, 0, 16, 16, h - 32);
    draw (frameCentre, 16, 16, w - 32, h - 32);

    // The band behind the button row, with 2 px rounded top corners.
    const float r = juce::jmin ((w - 24.0f) / 2.0f, 2.0f);
    juce::Path band;
    band.startNewSubPath (12.0f, 14.0f);
    // At r = 2 both control points lie 0.9 from the corner, which gives handles of 1.1, or 0.55 r,
    // close to a quarter circle.
    band.cubicTo (12.0f, 12.9f, 12.0f + 0.45f * r, 12.0f, 12.0f + r, 12.0f);
    band.lineTo (w - 12.0f - r, 12.0f);
    band.cubicTo (w - 12.0f - 0.45f * r, 12.0f, w - 12.0f, 12.9f, w - 12.0f, 14.0f);
    band.lineTo (w - 12.0f, 52.0f);
    band.lineTo (12.0f, 52.0f);
    band.closeSubPath();
    g.setColour (juce::Colour (0xff141414));
    g.fillPath (band);

    // The lists share w - 32 at 40 to 60. For w = 532 split is 200: the category box spans 19 to
    // 229 and the preset box 236 to 512, 20 short of the right edge. resized repeats these
    // fractions, so change both together.
    const float split = 0.4f * (w - 32.0f);
    draw (categoryCaptionImage, 19, 60, 41, 7);
    draw (presetCaptionImage, split + 36.0f, 60, 30, 7);

    g.setColour (juce::Colour (0xff2b2b2b));
    g.fillRoundedRectangle (19.0f, 70.0f, split + 10.0f, h - 91.0f, 2.0f);
    g.fillRoundedRectangle (split + 36.0f, 70.0f, 0.6f * (w - 32.0f) - 24.0f, h - 91.0f, 2.0f);
}

void PresetManagerView::resized()
{
    const float w = (float) getWidth(), h = (float) getHeight();

    if (editor != nullptr)
        backgroundPlate.setBounds (editor->getLocalBounds());

    panel.setBounds (23, 20, (int) (w - 45.0f), 24);
    categoryViewport.setBounds (19, 71, (int) (0.4f * (w - 32.0f) + 8.0f), (int) (h - 91.0f));
    presetViewport.setBounds ((int) (0.4f * (w - 32.0f) + 36.0f), 71, (int) (0.6f * (w - 32.0f) - 26.0f), (int) (h - 91.0f));
    // Needs the category viewport's new height, so it follows setBounds.
    scrollShownCategoryIntoView();

    const juce::Rectangle<int> dialogueArea (13, 13, juce::roundToInt (w - 26.0f), juce::roundToInt (h - 26.0f));

    // The dialogues get their bounds even while they are not on show, so they open at the right
    // size.
    for (auto* c : std::initializer_list<juce::Component*> { &saveAsDialogue, &modalDialogue, &replaceDialogue, &messageBox })
        c->setBounds (dialogueArea);
}
