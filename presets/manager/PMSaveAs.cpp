/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "PMSaveAs.h"
#include "PMResources.h"

// Asks for a preset name and hands the held state block to the delegate to be saved. open stores
// the category, the entry and the block; each text change then runs updateButtons, which shows
// either Save or Overwrite. The buttons and the Return key lead to confirm, Cancel and Escape to
// cancel. Nothing here hides the dialogue: closing it is up to the delegate. A desktop-wide focus
// listener, registered for the object's whole life, brings the keyboard back to the name field
// while the dialogue is showing.
PMSaveAs::PMSaveAs (Delegate* d) : delegate (d)
{
    juce::Desktop::getInstance().addFocusChangeListener (this);
    using PMResources::getImage;

    titleImage = getImage ("pm_caption_preset_name");

    textInput.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
    textInput.setColour (juce::TextEditor::textColourId, juce::Colour (0xff3d3d3d));
    textInput.setColour (juce::TextEditor::highlightColourId, juce::Colour (0xff3d3d3d));
    textInput.setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xffeeeeee));
    textInput.setColour (juce::CaretComponent::caretColourId, juce::Colour (0xff3d3d3d));
    textInput.setColour (juce::TextEditor::outlineColourId, juce::Colour (0x00000000));
    textInput.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0x00000000));
    textInput.setColour (juce::TextEditor::shadowColourId, juce::Colour (0x00000000));
    textInput.setFont (PMResources::makeDialogueFont().withHeight (18.0f));
    textInput.setInputRestrictions (PresetLibrary::maxPresetNameLength);
    textInput.addListener (this);
    addAndMakeVisible (textInput);

    const auto cancel = getImage ("pm_dialog_cancel");
    cancelButton.setImages (cancel, getImage ("pm_dialog_cancel_pressed"), cancel, this, {});
    saveButton.setImages (getImage ("pm_dialog_save"), getImage ("pm_dialog_save_pressed"),
                          getImage ("pm_dialog_save_disabled"), this, {});
    const auto overwrite = getImage ("pm_dialog_overwrite");
    overwriteButton.setImages (overwrite, getImage ("pm_dialog_overwrite_pressed"), overwrite, this, {});

    addAndMakeVisible (cancelButton);
    addAndMakeVisible (saveButton);
    addChildComponent (overwriteButton);
}

PMSaveAs::~PMSaveAs()
{
    // The desktop outlives this dialogue and would otherwise keep a pointer to it.
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    textInput.removeListener (this);
}

void PMSaveAs::globalFocusChanged (juce::Component* focusedComponent)
{
    if (focusedComponent == nullptr || focusedComponent == &textInput || ! isShowing())
        return;

    auto* window = getTopLevelComponent();

    // Focus in another window is left alone; isParentOf covers children at any depth.
    if (window == nullptr || ! window->isParentOf (focusedComponent))
        return;

    // Deferred so that the focus change being reported can finish first. By the time the message
    // runs the dialogue may be hidden or deleted, so both are checked again.
    juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<PMSaveAs> (this)]
                                     {
                                         if (safeThis != nullptr && safeThis->isShowing())
                                             safeThis->textInput.grabKeyboardFocus();
                                     });
}

void PMSaveAs::open (int category, const PresetEntry& current, std::unique_ptr<juce::MemoryBlock> newState)
{
    categoryIndex = category;
    currentPreset = current;
    state = std::move (newState);
    textInput.setText (current.name.substring (0, PresetLibrary::maxPresetNameLength), true);
    // Needed besides the notification from setText, which sends none when the field already holds
    // this name, though the category may be a new one.
    updateButtons();
}

void PMSaveAs::grabTextFocus()
{
    textInput.moveCaretToEnd();

    // Focus needs a window; inside a plug-in the host may still keep it.
    if (textInput.isShowing())
        textInput.grabKeyboardFocus();
}

bool PMSaveAs::isAcceptableName (const juce::String& name)
{
    return name.length() >= 2 && PresetLibrary::isValidPresetName (name);
}

void PMSaveAs::updateButtons()
{
    const auto text = textInput.getText();
    // A name of one character is not looked up, so it shows a disabled Save and not Overwrite.
    const bool exists = text.length() >= 2 && delegate->presetNameExists (categoryIndex, text);
    const bool acceptable = isAcceptableName (text);

    saveButton.setVisible (! exists);
    overwriteButton.setVisible (exists);

    // A taken name also disables the hidden Save button, which textEditorReturnKeyPressed checks.
    const bool saveEnabled = acceptable && ! exists;
    if (saveButton.enabled != saveEnabled)
    {
        saveButton.enabled = saveEnabled;
        saveButton.repaint();
    }

    // Overwrite has no image of its own for a refused name: it fades instead.
    if (overwriteButton.enabled != acceptable)
    {
        overwriteButton.enabled = acceptable;
        overwriteButton.setAlpha (acceptable ? 1.0f : 0.4f);
        overwriteButton.repaint();
    }
}

void PMSaveAs::releaseState()
{
    state.reset();
}

void PMSaveAs::confirm (bool replace)
{
    // With no block held, it is already being saved or has been released, so a repeated confirm
    // does nothing.
    if (state == nullptr || ! isAcceptableName (textInput.getText()))
        return;

    // The block stays alive while the delegate saves and is freed once it returns,
    // unless the name was taken meanwhile: then the dialogue asks again.
    auto block = std::move (state);

    // A block that open puts in state during the call is kept, hence the null test. When the
    // delegate returns true, no member is used again.
    if (! delegate->saveAsConfirmed (categoryIndex, textInput.getText(), *block, replace) && state == nullptr)
    {
        state = std::move (block);
        updateButtons();
    }
}

void PMSaveAs::cancel()
{
    state.reset();
    delegate->saveAsCancelled();
}

void PMSaveAs::buttonClicked (PMSimpleButton* button)
{
    if (button == &saveButton || button == &overwriteButton)
        confirm (button == &overwriteButton);
    else if (button == &cancelButton)
        cancel();
}

void PMSaveAs::textEditorTextChanged (juce::TextEditor&)
{
    updateButtons();
}

void PMSaveAs::textEditorReturnKeyPressed (juce::TextEditor&)
{
    // Return saves only under a free name; replacing a preset takes a click on Overwrite.
    if (saveButton.isVisible() && saveButton.enabled)
        confirm (false);
}

void PMSaveAs::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    cancel();
}

void PMSaveAs::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    g.fillAll (juce::Colour (0xaa000000));

    g.setColour (juce::Colour (0xff333333));
    g.fillRoundedRectangle (w / 2.0f - 107.0f, h / 2.0f - 28.0f, 214.0f, 78.0f, 4.0f);

    // The text field's own background is transparent, so this rounded box is what shows behind it;
    // resized must use the same x0 and y0.
    const float x0 = w / 2.0f - 100.0f, y0 = h / 2.0f - 9.6f;
    g.setColour (juce::Colour (0xffeeeeee));
    g.fillRoundedRectangle (x0, y0, 200.0f, 24.0f, 4.0f);

    if (titleImage.isValid())
        g.drawImage (titleImage, { x0, y0 - 11.0f, 53.0f, 7.0f }, juce::RectanglePlacement::stretchToFit);
}

void PMSaveAs::resized()
{
    // At 300 x 200, x0 is 50 and y0 is 90.4: the field spans 50 to 250, Cancel 138 to 186 and Save
    // 194 to 250, flush with the field's right edge. The button tops are cut from 119.4 to 119.
    const float x0 = (float) getWidth() / 2.0f - 100.0f, y0 = (float) getHeight() / 2.0f - 9.6f;
    textInput.setBounds (juce::roundToInt (x0), juce::roundToInt (y0), 200, 24);
    saveButton.setBounds ((int) (x0 + 144.0f), (int) (y0 + 29.0f), 56, 24);
    overwriteButton.setBounds ((int) (x0 + 144.0f), (int) (y0 + 29.0f), 56, 24);
    cancelButton.setBounds ((int) (x0 + 88.0f), (int) (y0 + 29.0f), 48, 24);
}
