/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "PresetManagerView.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

/**
    Joins the preset manager's view to the preset library and the processor's
    state: loads, imports, exports and deletes presets, and refreshes the view.
    Owns the view; reaches the processor only through its PresetDataProvider
    (the editor). Message thread only.

    The file prompts of Import and Export are asynchronous (a juce::FileChooser
    kept by the controller); a FilePrompt of one's own replaces them (tests).
*/
class PresetManagerController : public PresetManagerView::Delegate
{
public:
    /** What the controller needs from the editor. */
    class PresetDataProvider
    {
    public:
        virtual ~PresetDataProvider() = default;

        /** The processor's preset-only state chunk (the 424-byte preset body). */
        virtual std::unique_ptr<juce::MemoryBlock> getPresetState() = 0;

        /** Loads a preset body into the processor, which then sends its change message. */
        virtual void setPresetState (const void* data, int size) = 0;

        virtual juce::AudioProcessorEditor* getEditor() = 0;

        /** The component on which the preset panel opens. */
        virtual juce::Component* getEditorComponent() = 0;
    };

    /** Asks the user for a file. */
    class FilePrompt
    {
    public:
        enum class Purpose
        {
            importPreset, // "Import Preset": an existing file to open
            exportPreset  // "Export Preset": a file to save to
        };

        virtual ~FilePrompt() = default;

        /** Calls done, now or later, with the chosen file, or with juce::File() when cancelled.
            A new question may drop an unanswered one (its done is then never called). */
        virtual void chooseFile (Purpose purpose, std::function<void (const juce::File&)> done) = 0;
    };

    PresetManagerController (PresetLibrary& library, PresetDataProvider* provider, PresetManagerStyle style);
    ~PresetManagerController() override;

    /** Shows the category of the current preset (valid or not). The editor calls it
        after construction and on every change message of the processor. */
    void refresh();

    PresetManagerView& getView() noexcept { return view; }
    PMRevealButton& getRevealButton() noexcept { return view.getRevealButton(); }

    /** Replaces the file prompt; null brings back the native dialogues. */
    void setFilePrompt (std::unique_ptr<FilePrompt> prompt);

    //==============================================================================
    bool loadPreset (int categoryIndex, int presetIndex) override;
    std::unique_ptr<juce::MemoryBlock> getCurrentState() override;
    void importPreset() override;
    void exportPreset() override;
    void deletePreset (int categoryIndex, int presetIndex) override;

    //==============================================================================
    /** The file an export writes for the chosen one: ".tarvexpreset" is appended
        to a name without an extension. */
    static juce::File getExportTarget (const juce::File& chosen);

    /** Writes data as the whole file through a fresh temporary file beside it
        that is then renamed over the target (AppDataFolder::writeFileSafely);
        on failure an existing target is left as it was. */
    static bool writeFileReplacing (const juce::File& target, const juce::MemoryBlock& data);

private:
    void importChosenFile (const juce::File& file);
    void exportChosenFile (const juce::File& chosen);
    void writeExport (const juce::File& target);

    PresetDataProvider* provider;
    PresetLibrary* library;
    PresetManagerView view;

    std::unique_ptr<juce::MemoryBlock> pendingExport; // the state asked for when Export was clicked
    std::unique_ptr<FilePrompt> filePrompt;            // destroyed first: its callbacks use the above

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManagerController)
};
