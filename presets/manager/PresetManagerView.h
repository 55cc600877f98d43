/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "../PresetLibrary.h"
#include "PMList.h"
#include "PMModalDialogue.h"
#include "PMPanel.h"
#include "PMRevealButton.h"
#include "PMSaveAs.h"
#include "PMScrollableList.h"

#include <functional>
#include <memory>

/**
    The preset browser: a panel with the button row (Save, Save As, Import,
    Export), the categories on the left and the presets of the shown category
    on the right, opened over the editor by a click on the caption bar and
    closed by a click on the dimmed area around it. It also owns the caption
    bar (which the editor adds to itself) and the panel's dialogues.

    The view reads the library and changes its selection; loading, saving
    state, importing, exporting and deleting go through its delegate. Rows are
    never rebuilt inside their own mouse handlers: a preset load refreshes the
    lists later, through the processor's change message. Message thread only.
*/
class PresetManagerView : public juce::Component,
                          public PMRevealButton::Delegate,
                          public BackgroundPlateDelegate,
                          public PMList::Delegate,
                          public PMPanel::Delegate,
                          public PMSaveAs::Delegate,
                          public PMModalDialogue::Delegate
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;

        /** Hands that preset's body to the processor; false (and nothing changed) without data. */
        virtual bool loadPreset (int categoryIndex, int presetIndex) = 0;

        /** The processor's preset-only state (the preset body). */
        virtual std::unique_ptr<juce::MemoryBlock> getCurrentState() = 0;

        virtual void importPreset() = 0;
        virtual void exportPreset() = 0;

        /** Deletes through the library and shows that category again. */
        virtual void deletePreset (int categoryIndex, int presetIndex) = 0;
    };

    /** The dimming plate over the whole editor while the panel is open. */
    class Background : public juce::Component
    {
    public:
        explicit Background (BackgroundPlateDelegate* d) : delegate (d) {}
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0x99000000)); }
        void mouseDown (const juce::MouseEvent&) override { delegate->backgroundPlateClicked(); }

    private:
        BackgroundPlateDelegate* delegate;
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Background)
    };

    PresetManagerView (PresetLibrary& library, juce::Component* editor, Delegate* delegate, const PresetManagerStyle& style);
    ~PresetManagerView() override;

    /** Fills the preset list with that category's presets and shows the current preset. */
    void showCategory (int categoryIndex);

    /** Shows the entry in the caption bar and the button row. */
    void setCurrentPreset (const PresetEntry& entry);

    /** The caption bar, for the editor to add and place. */
    PMRevealButton& getRevealButton() noexcept { return revealButton; }

    bool isPanelOpen() const noexcept { return getParentComponent() != nullptr; }

    /** Closes the panel and its dialogues, as a click on the dimmed area does. */
    void closePanel() { backgroundPlateClicked(); }

    /** Asks whether an existing file may be replaced; answer gets the reply. */
    void askToReplaceFile (const juce::File& file, std::function<void (bool)> answer);

    /** Tells of a failed flow in the panel (opening the panel when it is closed):
        what failed, what it failed on (may be empty) and why. */
    void showFailure (const juce::String& title, const juce::String& subject, const juce::String& reason);

    /** The library's current preset; a valid one whose file is no longer listed
        where it was (after a rescan) is marked invalid first, keeping its name. */
    PresetEntry getCheckedCurrentPreset();

    int getShownCategory() const noexcept { return shownCategory; }
    PMList& getCategoryList() noexcept { return categoryList; }
    PMList& getPresetList() noexcept { return presetList; }
    PMScrollableList& getCategoryViewport() noexcept { return categoryViewport; }
    PMScrollableList& getPresetViewport() noexcept { return presetViewport; }
    PMPanel& getPanel() noexcept { return panel; }
    PMSaveAs& getSaveAsDialogue() noexcept { return saveAsDialogue; }
    PMModalDialogue& getModalDialogue() noexcept { return modalDialogue; }
    PMModalDialogue& getReplaceDialogue() noexcept { return replaceDialogue; }
    PMMessageBox& getMessageBox() noexcept { return messageBox; }
    Background& getBackgroundPlate() noexcept { return backgroundPlate; }

    //==============================================================================
    void revealPresetPanel() override;
    void loadNextPreset() override;
    void loadPreviousPreset() override;
    bool hasNextPreset() override;
    bool hasPreviousPreset() override;

    void backgroundPlateClicked() override;

    void listRowClicked (int listIndex, int row) override;
    void listRowDeleteClicked (int listIndex, int row) override;

    void saveAsClicked() override;
    void saveClicked() override;
    void importClicked() override;
    void exportClicked() override;

    bool presetNameExists (int categoryIndex, const juce::String& name) override;
    void saveAsCancelled() override;
    bool saveAsConfirmed (int categoryIndex, const juce::String& name, const juce::MemoryBlock& state, bool replace) override;

    void modalDialogueClosed (PMModalDialogue* dialogue, int result, int categoryIndex, int presetIndex) override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void scrollShownCategoryIntoView();
    void loadSteppedPreset (const PresetEntry& previous, const PresetEntry& entry);
    void presetLoadFailed (const PresetEntry& entry);

    PMModalDialogue modalDialogue;
    PMSaveAs saveAsDialogue;
    Delegate* delegate;
    PMRevealButton revealButton;
    Background backgroundPlate;
    PMScrollableList categoryViewport, presetViewport;
    PMList categoryList, presetList;
    PMPanel panel;
    int shownCategory = -1;
    PresetLibrary* library;
    juce::Component* editor;

    juce::Image categoryCaptionImage, presetCaptionImage;
    juce::Image frameTopEdge, frameLeftEdge, frameRightEdge, frameBottomEdge;
    juce::Image frameTopLeft, frameTopRight, frameBottomLeft, frameBottomRight, frameCentre;

    // The question before an export replaces a file, and failure messages.
    PMModalDialogue replaceDialogue;
    std::function<void (bool)> replaceAnswer;
    PMMessageBox messageBox;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManagerView)
};
