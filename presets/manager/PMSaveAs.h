/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "../PresetLibrary.h"
#include "PMSimpleButton.h"
#include "PMTextInput.h"

#include <memory>

/**
    The name dialogue of Save As, laid over the preset panel: a text field with
    the name and the buttons Cancel, Save and Overwrite (Overwrite in place of
    Save while the name is already taken in the target category, as the
    delegate finds it on disk each time the name changes). A name is
    accepted when it has at least two characters and the library would save
    under it (PresetLibrary::isValidPresetName); the field takes at most
    PresetLibrary::maxPresetNameLength characters.

    The dialogue owns the state block it was opened with until it closes:
    Save / Overwrite (after saveAsConfirmed returns), Cancel / Escape (before
    saveAsCancelled), releaseState or its destructor free it, once.
*/
class PMSaveAs : public juce::Component,
                 public PMSimpleButton::Delegate,
                 public juce::TextEditor::Listener,
                 private juce::FocusChangeListener
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual bool presetNameExists (int categoryIndex, const juce::String& name) = 0;
        virtual void saveAsCancelled() = 0;

        /** Save (replace false) or Overwrite (replace true) was chosen. Returns false when
            nothing was saved because the name has been taken meanwhile: the dialogue then
            stays open, keeps its state and asks again (Overwrite shows). */
        virtual bool saveAsConfirmed (int categoryIndex, const juce::String& name, const juce::MemoryBlock& state, bool replace) = 0;
    };

    explicit PMSaveAs (Delegate* delegate);
    ~PMSaveAs() override;

    /** Takes over the state block and offers the entry's name for editing. The
        caller then adds the dialogue to its view and calls grabTextFocus. */
    void open (int categoryIndex, const PresetEntry& current, std::unique_ptr<juce::MemoryBlock> state);

    /** Gives the text field the keyboard focus (when the dialogue is on screen). */
    void grabTextFocus();

    void updateButtons();

    /** Frees the state block, if one is held. */
    void releaseState();

    bool holdsState() const noexcept { return state != nullptr; }
    PMTextInput& getTextInput() noexcept { return textInput; }
    PMSimpleButton& getCancelButton() noexcept { return cancelButton; }
    PMSimpleButton& getSaveButton() noexcept { return saveButton; }
    PMSimpleButton& getOverwriteButton() noexcept { return overwriteButton; }

    /** True when a name may be saved: two characters or more and a name the library accepts. */
    static bool isAcceptableName (const juce::String& name);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (PMSimpleButton* button) override;

    void textEditorTextChanged (juce::TextEditor&) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    void textEditorFocusLost (juce::TextEditor&) override {}

private:
    /** While the dialogue is open, the keyboard stays with its name field: a window
        manager handing the focus back to the host window must not send the typing
        to another control of the editor. */
    void globalFocusChanged (juce::Component* focusedComponent) override;

    void confirm (bool replace);
    void cancel();

    juce::Image titleImage;
    PMTextInput textInput;
    Delegate* delegate;
    PresetEntry currentPreset;
    std::unique_ptr<juce::MemoryBlock> state;
    PMSimpleButton cancelButton, saveButton, overwriteButton;
    int categoryIndex = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PMSaveAs)
};
