/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    The preset manager against the real processor, through a provider wired
    as the editor wires it: getPresetState writes the preset-only state,
    setPresetState reads it, the change message refreshes the view.
*/

#include "PresetManagerTestSupport.h"

#include "processor/TarvexAudioProcessor.h"

using namespace PresetManagerTests;

namespace
{
    class ProcessorProvider : public PresetManagerController::PresetDataProvider,
                              public juce::ChangeListener
    {
    public:
        // The controller receives this object before its constructor has finished. The editor and
        // the processor are declared earlier, so they exist by then; the first refresh waits for
        // the body, after the bounds are set.
        explicit ProcessorProvider (const juce::File& presetRoot)
            : processor (presetRoot),
              controller (processor.getPresetLibrary(), this, PresetManagerStyle::createEditorStyle())
        {
            editor.setBounds (0, 0, 1224, 720);
            controller.getView().setBounds (610, 45, 370, 335);
            editor.addAndMakeVisible (controller.getRevealButton());
            controller.refresh();
            processor.addChangeListener (this);
        }

        // Members are destroyed after this body, so the listener is removed while the processor
        // still exists and before a late message could reach a destroyed controller.
        ~ProcessorProvider() override { processor.removeChangeListener (this); }

        std::unique_ptr<juce::MemoryBlock> getPresetState() override
        {
            // Each call makes a fresh block and hands it over to the caller, so later parameter
            // changes cannot alter a state already fetched.
            auto block = std::make_unique<juce::MemoryBlock>();
            processor.writeStateChunk (*block, true);
            return block;
        }

        void setPresetState (const void* data, int size) override { processor.readStateChunk (data, size, true); }
        // There is no AudioProcessorEditor in this set-up; the plain component from
        // getEditorComponent takes its place.
        juce::AudioProcessorEditor* getEditor() override { return nullptr; }
        juce::Component* getEditorComponent() override { return &editor; }
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++refreshes; controller.refresh(); }

        float value (int index) const { return processor.getParameterByIndex (index)->get(); }

        void setValue (int index, float v)
        {
            // The cast reaches setValue through the base class, where it is public. Unlike
            // setValueNotifyingHost, this call does not itself notify the host.
            auto& p = *static_cast<juce::AudioProcessorParameter*> (processor.getParameterByIndex (index));
            p.setValue (v);
        }

        // Members are destroyed in reverse order: the controller goes first, while the processor
        // whose library it uses and the editor that shows its button are still there.
        juce::Component editor;
        TarvexAudioProcessor processor;
        PresetManagerController controller;
        int refreshes = 0;
    };
}

TEST (PresetManagerProcessor, ExportThenImportRestoresParametersAndUnits)
{
    PresetTree tree;
    ProcessorProvider p (tree.root);

    auto prompt = std::make_unique<ScriptedPrompt>();
    // The controller takes ownership of the prompt, so this plain pointer is kept for answering
    // it. It is valid as long as the controller holds that prompt.
    auto* answers = prompt.get();
    p.controller.setFilePrompt (std::move (prompt));

    p.setValue (ParameterLayout::feedback, 0.25f);
    p.setValue (ParameterLayout::time, 0.125f);
    p.processor.setSlotType (1, 2, (FXType) 5, true);

    const auto file = tree.root.getChildFile ("Mine.tarvexpreset");
    p.controller.exportPreset();
    answers->answer (file);
    EXPECT_EQ (file.getSize(), 440);

    // Other values are set after the export, so finding 0.25, 0.125 and type 5 again shows that
    // the import brought them back.
    p.setValue (ParameterLayout::feedback, 0.9f);
    p.setValue (ParameterLayout::time, 0.7f);
    p.processor.setSlotType (1, 2, (FXType) 0, true);

    p.controller.importPreset();
    answers->answer (file);

    EXPECT_FLOAT_EQ (p.value (ParameterLayout::feedback), 0.25f);
    EXPECT_FLOAT_EQ (p.value (ParameterLayout::time), 0.125f);
    EXPECT_EQ ((int) p.processor.getSlotType (1, 2), 5);
    EXPECT_EQ (p.processor.getPresetLibrary().getCurrentPreset().name, "Mine");

    // The change message arrives later and refreshes the view.
    pumpMessages();
    // JUCE may merge several change messages into one, so the test asks for at least one refresh
    // and not for an exact number.
    EXPECT_GE (p.refreshes, 1);
}

TEST (PresetManagerProcessor, SaveAsThenLoadByClickThroughTheProcessor)
{
    PresetTree tree;
    ProcessorProvider p (tree.root);
    auto& view = p.controller.getView();
    view.revealPresetPanel();

    p.setValue (ParameterLayout::feedback, 0.3f);
    click (view.getPanel().saveAsButton);
    // Passing true reports the change as an edit would. The message queue has to run before the
    // click, or the dialogue might still judge the old name.
    view.getSaveAsDialogue().getTextInput().setText ("Thirty", true);
    pumpMessages();
    click (view.getSaveAsDialogue().getSaveButton());
    ASSERT_TRUE (tree.userFile ("Thirty").existsAsFile());

    ASSERT_EQ (view.getPresetList().getNumRows(), 1);
    EXPECT_TRUE (view.getPresetList().getRow (0)->isSelected());

    // A click on the selected row does nothing; with the selection cleared it loads the preset again.
    p.setValue (ParameterLayout::feedback, 0.8f);
    click (*view.getPresetList().getRow (0));
    EXPECT_FLOAT_EQ (p.value (ParameterLayout::feedback), 0.8f);
    view.getPresetList().setSelectedIndex (-1);
    click (*view.getPresetList().getRow (0));
    EXPECT_FLOAT_EQ (p.value (ParameterLayout::feedback), 0.3f);
    pumpMessages();
    EXPECT_EQ (view.getPresetList().getNumRows(), 1);
    EXPECT_TRUE (view.getPresetList().getRow (0)->isSelected());
}

TEST (PresetManagerProcessor, AVanishedPresetLeavesTheParametersAsTheyWere)
{
    for (const bool stepped : { false, true })
    {
        SCOPED_TRACE (stepped ? "stepped onto" : "clicked");
        PresetTree tree;
        tree.write (tree.userFile ("Alpha"), 1);
        tree.write (tree.userFile ("Beta"), 2);
        ProcessorProvider p (tree.root);
        auto& library = p.processor.getPresetLibrary();
        auto& view = p.controller.getView();
        ASSERT_TRUE (library.selectPreset (library.getFirstUserCategoryIndex(), 0));
        p.controller.getRevealButton().setBounds (581, 284, 238, 25);
        // The preset was selected in the library directly, so the view learns of it through this
        // refresh.
        p.controller.refresh();
        view.revealPresetPanel();

        // Set after "Alpha" was selected, so loading any preset from here on would overwrite these
        // values.
        p.setValue (ParameterLayout::feedback, 0.8f);
        p.setValue (ParameterLayout::time, 0.6f);
        ASSERT_TRUE (tree.userFile ("Beta").deleteFile());

        if (stepped)
            click (p.controller.getRevealButton().getNextButton());
        else
            click (*view.getPresetList().getRow (1));

        // Lets a pending change message arrive, so the checks also cover what a late refresh would
        // do to the caption, the message and the list.
        pumpMessages();
        EXPECT_FLOAT_EQ (p.value (ParameterLayout::feedback), 0.8f);
        EXPECT_FLOAT_EQ (p.value (ParameterLayout::time), 0.6f);
        EXPECT_EQ (library.getCurrentPreset().name, "Alpha");
        EXPECT_EQ (p.controller.getRevealButton().getCurrentPreset().name, "Alpha");
        EXPECT_EQ (view.getMessageBox().getParentComponent(), &view);
        EXPECT_EQ (view.getMessageBox().getDetailLabel().getText(), "Beta: its file is gone");
        ASSERT_EQ (view.getPresetList().getNumRows(), 1);
        EXPECT_EQ (view.getPresetList().getRow (0)->getName(), "Alpha");
    }
}
