/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "PresetManagerController.h"

#include "../AppDataFolder.h"
#include "../PresetFileHeader.h"

namespace
{
    // Moves preset states between the processor, the library and files. Loading and importing read
    // a body and pass it to the provider only when reading succeeded; exporting takes the state
    // first, keeps it in pendingExport while the user picks a file, and writes it in writeExport.
    // Failed imports, exports and deletions are shown by the view, while loadPreset reports
    // failure by its result. File questions are answered through callbacks that hold a pointer to
    // this controller, which is why the destructor drops the prompt first.
    const juce::String presetPattern = juce::String ("*.") + PresetLibrary::presetFileExtension;

    /** The platform's file dialogues, asynchronous; the open chooser is kept until the next one. */
    class NativeFilePrompt : public PresetManagerController::FilePrompt
    {
    public:
        void chooseFile (Purpose purpose, std::function<void (const juce::File&)> done) override
        {
            const bool forExport = purpose == Purpose::exportPreset;
            chooser = std::make_unique<juce::FileChooser> (forExport ? "Export Preset" : "Import Preset", juce::File(), presetPattern);

            // For an export the native dialogue itself asks about replacing the file it returns;
            // exportChosenFile relies on that when the name is left unchanged.
            const int flags = forExport ? (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                           | juce::FileBrowserComponent::warnAboutOverwriting)
                                        : (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles);

            // done is copied into the callback because launchAsync returns before the user
            // answers. A cancelled dialogue gives juce::File(), which the callers test for.
            chooser->launchAsync (flags, [done] (const juce::FileChooser& fc) { done (fc.getResult()); });
        }

    private:
        std::unique_ptr<juce::FileChooser> chooser;
    };
}

//==============================================================================
PresetManagerController::PresetManagerController (PresetLibrary& lib, PresetDataProvider* dataProvider, PresetManagerStyle style)
    : provider (dataProvider),
      library (&lib),
      view (lib, dataProvider->getEditorComponent(), this, style),
      filePrompt (std::make_unique<NativeFilePrompt>())
{
}

PresetManagerController::~PresetManagerController()
{
    // An open file dialogue goes first, so that no answer arrives afterwards.
    filePrompt.reset();
}

void PresetManagerController::setFilePrompt (std::unique_ptr<FilePrompt> prompt)
{
    filePrompt = prompt != nullptr ? std::move (prompt) : std::make_unique<NativeFilePrompt>();
}

void PresetManagerController::refresh()
{
    view.showCategory (view.getCheckedCurrentPreset().categoryIndex);
}

//==============================================================================
bool PresetManagerController::loadPreset (int categoryIndex, int presetIndex)
{
    const auto body = library->readPresetData (categoryIndex, presetIndex);

    // When the read fails, the processor keeps its present state.
    if (body == nullptr)
        return false;

    provider->setPresetState (body->getData(), (int) body->getSize());
    return true;
}

std::unique_ptr<juce::MemoryBlock> PresetManagerController::getCurrentState()
{
    return provider->getPresetState();
}

void PresetManagerController::deletePreset (int categoryIndex, int presetIndex)
{
    if (library->deletePreset (categoryIndex, presetIndex))
        view.showCategory (categoryIndex);
    else
        view.showFailure ("Delete failed", library->getPresetName (categoryIndex, presetIndex), "cannot be deleted");
}

//==============================================================================
void PresetManagerController::importPreset()
{
    filePrompt->chooseFile (FilePrompt::Purpose::importPreset, [this] (const juce::File& file)
    {
        if (file != juce::File())
            importChosenFile (file);
    });
}

// The checks all come before setPresetState, so a refused file leaves the processor and the
// current preset's name as they were.
void PresetManagerController::importChosenFile (const juce::File& file)
{
    const auto name = file.getFileName();

    if (! file.existsAsFile())
    {
        view.showFailure ("Import failed", name, "cannot be read");
        return;
    }

    if (file.getSize() > (juce::int64) PresetFileHeader::maxFileSize)
    {
        view.showFailure ("Import failed", name, "too large");
        return;
    }

    juce::MemoryBlock data;

    // The limit is passed again because the file can grow after the size check above.
    if (! AppDataFolder::readRegularFile (file, data, PresetFileHeader::maxFileSize))
    {
        view.showFailure ("Import failed", name, "cannot be read");
        return;
    }

    const auto body = PresetLibrary::parsePresetData (data.getData(), (int) data.getSize());

    if (body == nullptr)
    {
        view.showFailure ("Import failed", name, "not a preset");
        return;
    }

    provider->setPresetState (body->getData(), (int) body->getSize());
    // The name keeps its extension, as in "Lead.tarvexpreset". It is set before the library is
    // asked for the entry to show.
    library->setCurrentPresetName (name);
    view.setCurrentPreset (library->getCurrentPreset());
    // -1 leaves no row selected, since the imported file was not loaded from the list.
    view.getPresetList().setSelectedIndex (-1);
}

//==============================================================================
void PresetManagerController::exportPreset()
{
    // Taken before the user is asked, so changes made while the dialogue is open do not reach the
    // file.
    auto state = provider->getPresetState();

    if (state == nullptr || state->isEmpty())
    {
        view.showFailure ("Export failed", {}, "The settings could not be read");
        return;
    }

    PresetLibrary::addFileHeader (*state);
    // Stored before chooseFile, since a prompt may call back at once. A second export replaces a
    // block that is still waiting.
    pendingExport = std::move (state);

    filePrompt->chooseFile (FilePrompt::Purpose::exportPreset, [this] (const juce::File& file)
    {
        if (file == juce::File())
            pendingExport.reset();
        else
            exportChosenFile (file);
    });
}

juce::File PresetManagerController::getExportTarget (const juce::File& chosen)
{
    // "My Delay" becomes "My Delay.tarvexpreset", but "Mix 1.2" counts as having the extension
    // ".2" and stays as it is.
    if (chosen.getFileExtension().isEmpty())
        return chosen.withFileExtension (PresetLibrary::presetFileExtension);

    return chosen;
}

void PresetManagerController::exportChosenFile (const juce::File& chosen)
{
    const auto target = getExportTarget (chosen);

    // The dialogue asked about the file it returned; a file with the added extension is asked about here.
    if (target != chosen && target.exists())
    {
        // The answer may come later, so target is captured by value and pendingExport stays filled
        // until then; a refusal frees it.
        view.askToReplaceFile (target, [this, target] (bool replace)
        {
            if (replace)
                writeExport (target);
            else
                pendingExport.reset();
        });
        return;
    }

    writeExport (target);
}

void PresetManagerController::writeExport (const juce::File& target)
{
    // Taking the block out means that one export is written at most once; the block is freed on
    // return even when the write fails.
    const auto data = std::move (pendingExport);

    if (data == nullptr)
        return;

    if (! writeFileReplacing (target, *data))
        view.showFailure ("Export failed", target.getFileName(), "cannot be written");
}

bool PresetManagerController::writeFileReplacing (const juce::File& target, const juce::MemoryBlock& data)
{
    // Missing folders are not created: the parent must already exist.
    if (target == juce::File() || target.isDirectory() || ! target.getParentDirectory().isDirectory())
        return false;

    // The old file stays until the new one is complete.
    return AppDataFolder::writeFileSafely (target, data, true) == AppDataFolder::WriteResult::written;
}
