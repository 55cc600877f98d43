/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "PresetPanelScene.h"

#include <presets/PresetLibrary.h>
#include <presets/manager/PMResources.h>
#include <presets/manager/PresetManagerController.h>
#include <resources/NamedResources.h>

#include <cstdlib>

namespace juce
{
    // Declared by hand so that this code can dispatch queued messages itself. Namespace and
    // signature must match JUCE's definition, or the program will not link.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace RenderScenes
{
    namespace
    {
        // Runs what is waiting in the message queue, for work that components post instead of
        // doing at once.
        void pumpMessages()
        {
            // Passing true makes the call return false on an empty queue instead of waiting. The
            // limit of 1000 ends the loop even if messages keep posting new ones.
            for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
            {
            }
        }

        // Returns a copy of the named resource, or a block of 424 bytes when the name is not
        // found, so callers get a block of non-zero size in that case too.
        juce::MemoryBlock embeddedBody (const char* name)
        {
            int size = 0;
            const void* data = findNamedResource (name, size);
            return data != nullptr ? juce::MemoryBlock (data, (size_t) size) : juce::MemoryBlock (424);
        }

        // Calls the mouse handlers directly with one event at the component's centre, so no window
        // or real pointer is needed. What the component posts in response waits for pumpMessages.
        void click (juce::Component& c)
        {
            const auto at = c.getLocalBounds().toFloat().getCentre();
            const auto now = juce::Time::getCurrentTime();
            const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                      &c, &c, now, at, now, 1, false);
            c.mouseDown (e);
            c.mouseUp (e);
        }

        /** A new folder below the temporary folder that no other process is handed at the same time. */
        juce::File makeTemporaryFolder()
        {
            // mkdtemp writes the final name into its argument, so the path is copied to a buffer
            // of its own, with one extra byte for the terminating zero. On failure the result is
            // an empty File, which the constructor and destructor check for.
            auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("tarvex-pmscene-XXXXXX").getFullPathName();
            juce::HeapBlock<char> path (pattern.getNumBytesAsUTF8() + 1, true);
            pattern.copyToUTF8 (path.getData(), pattern.getNumBytesAsUTF8() + 1);
            return mkdtemp (path.getData()) != nullptr ? juce::File (juce::String (path.getData())) : juce::File();
        }

        /** Hands every file request the same file. */
        struct FixedFilePrompt : public PresetManagerController::FilePrompt
        {
            // Calls done before chooseFile returns and ignores the purpose, so no dialogue opens
            // and nothing has to be waited for.
            explicit FixedFilePrompt (juce::File f) : file (f) {}
            void chooseFile (Purpose, std::function<void (const juce::File&)> done) override { done (file); }
            juce::File file;
        };

        const juce::Rectangle<int> panelBounds (610, 45, 370, 335), revealButtonBounds (977, 114, 239, 25);
    }

    /** The editor as far as the preset manager sees it: its background and a processor state. */
    class PresetPanelScene::StandInEditor : public juce::Component,
                                            public PresetManagerController::PresetDataProvider
    {
    public:
        StandInEditor()
        {
            // An invalid image is allowed: paint then leaves the plain fill showing.
            background = PMResources::getNamedImage ("background2x_png");
            // getPanelArea clips to the same 1224 x 720, so the two must change together.
            setBounds (0, 0, 1224, 720);
        }

        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colour (0xff202020));
            if (background.isValid())
                g.drawImage (background, getLocalBounds().toFloat());
        }

        // Hands out a copy that the caller owns; setPresetState likewise copies the bytes it is
        // given.
        std::unique_ptr<juce::MemoryBlock> getPresetState() override { return std::make_unique<juce::MemoryBlock> (state); }
        void setPresetState (const void* data, int size) override { state = juce::MemoryBlock (data, (size_t) size); }
        // There is no plug-in editor behind this scene, so this is null and getEditorComponent
        // supplies the component instead.
        juce::AudioProcessorEditor* getEditor() override { return nullptr; }
        juce::Component* getEditorComponent() override { return this; }

        // Starts from an embedded body, so there is a state to save before a preset has been
        // loaded. show also writes it to a file for the imported state.
        juce::MemoryBlock state { embeddedBody ("basic4_tvx") };

    private:
        juce::Image background;
    };

    // The list is kept by hand: a new State value has to be added here too, or callers that loop
    // over the list will miss it.
    std::vector<std::pair<PresetPanelScene::State, const char*>> PresetPanelScene::states()
    {
        return { { State::caption, "pm-caption" },
                 { State::factory, "pm-factory" },
                 { State::user, "pm-user" },
                 { State::saveAs, "pm-save-as" },
                 { State::saveAsOverwrite, "pm-save-as-overwrite" },
                 { State::deleteQuestion, "pm-delete" },
                 { State::error, "pm-error" },
                 { State::errorLongName, "pm-error-long-name" },
                 { State::imported, "pm-imported" },
                 { State::loadFailed, "pm-load-failed" },
                 { State::longName, "pm-long-name" } };
    }

    // Builds from the files up: folder, presets, library, editor, controller. Each later step uses
    // the earlier ones.
    PresetPanelScene::PresetPanelScene (const juce::File& factoryFolder)
        : root (makeTemporaryFolder())
    {
        // Leaves controller null, which is what isValid tests. A temporary folder that was already
        // made is still removed by the destructor.
        if (root == juce::File() || ! factoryFolder.isDirectory())
            return;

        // The presets are copied so that the scene works on its own files and leaves factoryFolder
        // unchanged.
        factoryFolder.copyDirectoryTo (root.getChildFile ("Factory Presets"));

        // A user category with deletable rows, from embedded bodies.
        const struct { const char* name; const char* body; } userPresets[] = {
            { "Long Shimmer", "drone_tvx" }, { "My Slapback", "slapper_tvx" }, { "Night Drive", "starship_tvx" },
            { "Wide Tape", "tape_tvx" },
        };

        // show relies on these names: "Night Drive" is the name already taken for the overwrite
        // state, and "Wide Tape" is the file deleted for the load failure.
        for (const auto& p : userPresets)
        {
            auto data = embeddedBody (p.body);
            PresetLibrary::addFileHeader (data);
            const auto file = root.getChildFile ("User Presets").getChildFile (juce::String (p.name) + ".tarvexpreset");
            // Creates "User Presets" on the first pass; on later passes the folder is already
            // there, which createDirectory accepts.
            file.getParentDirectory().createDirectory();
            file.replaceWithData (data.getData(), data.getSize());
        }

        // Made once the preset files are in place under root.
        library = std::make_unique<PresetLibrary> (root);
        editor = std::make_unique<StandInEditor>();
        // Receives the library by reference and the editor as a raw pointer, so both must outlive
        // the controller.
        controller = std::make_unique<PresetManagerController> (*library, editor.get(), PresetManagerStyle::createEditorStyle());

        controller->getView().setBounds (panelBounds);
        editor->addAndMakeVisible (controller->getRevealButton());
        controller->getRevealButton().setBounds (revealButtonBounds);
    }

    // Controller is null when the constructor gave up early, hence the check.
    PresetPanelScene::~PresetPanelScene()
    {
        if (controller != nullptr)
            controller->getView().closePanel();

        // The reverse of the order of construction: the controller goes while the library and
        // editor it was given still exist.
        controller.reset();
        editor.reset();
        library.reset();

        // An empty root means that no folder was made, so there is nothing to delete.
        if (root != juce::File())
            root.deleteRecursively();
    }

    bool PresetPanelScene::isValid() const
    {
        return controller != nullptr;
    }

    // Builds the state in stages: the caption state stops before the panel opens, factory stops
    // once it is open, and the rest go on from a selected user preset. Files and selections are
    // left changed, so use a new scene for each state.
    void PresetPanelScene::show (State state)
    {
        if (! isValid())
            return;

        auto& view = controller->getView();
        // The prompt must be in place before the click, since the import asks it for the file.
        const auto importFile = [this, &view] (const juce::File& file)
        {
            controller->setFilePrompt (std::make_unique<FixedFilePrompt> (file));
            click (view.getPanel().importButton);
        };

        // The selection is made in the library, so refresh is needed for the view to follow it.
        library->selectPresetByName ("Modulation", "Evolving Water");
        controller->refresh();

        if (state == State::caption)
            return;

        view.revealPresetPanel();

        if (state == State::factory)
            return;

        library->selectPreset (library->getFirstUserCategoryIndex(), 1);
        controller->refresh();

        if (state == State::saveAs || state == State::saveAsOverwrite)
        {
            click (view.getPanel().saveAsButton);
            // Lets messages posted by the click run before the dialogue's text field is used.
            pumpMessages();
            auto& field = view.getSaveAsDialogue().getTextInput();
            // insertTextAtCaret adds to what is there, so the field is emptied first. The pump
            // then delivers the change before the new name goes in.
            field.setText ({}, true);
            pumpMessages();

            // The new name is inserted at the caret, as typing would do. The taken name replaces
            // the whole text and matches one of the constructor's user presets.
            if (state == State::saveAs)
                field.insertTextAtCaret ("Dark Hall");
            else
                field.setText ("Night Drive", true);
        }
        else if (state == State::deleteQuestion)
        {
            view.listRowDeleteClicked (1, 2);
        }
        else if (state == State::error || state == State::imported)
        {
            // Lies directly in root, outside both preset folders.
            const auto notAPreset = root.getChildFile ("notes.tarvexpreset");
            notAPreset.replaceWithText ("not a preset");
            importFile (notAPreset);

            if (state == State::imported)
            {
                click (view.getMessageBox().getOkButton());
                notAPreset.replaceWithData (editor->state.getData(), editor->state.getSize());
                importFile (notAPreset);
            }
        }
        else if (state == State::errorLongName)
        {
            const auto longName = root.getChildFile ("My favourite long delay preset name.tarvexpreset");
            longName.replaceWithText ("not a preset");
            importFile (longName);
        }
        else if (state == State::longName)
        {
            // Goes through the real Save As dialogue, pumping after each step so that the Save
            // button is clicked with the name already taken in. The messages from that last click
            // are run by render.
            click (view.getPanel().saveAsButton);
            pumpMessages();
            view.getSaveAsDialogue().getTextInput().setText (longPresetName, true);
            pumpMessages();
            click (view.getSaveAsDialogue().getSaveButton());
        }
        else if (state == State::loadFailed)
        {
            // Deletes the file on disk without going through the library, so the row clicked next
            // stands for a preset that can no longer be read.
            root.getChildFile ("User Presets").getChildFile ("Wide Tape.tarvexpreset").deleteFile();
            controller->refresh();
            click (*view.getPresetList().getRow (3));
        }
    }

    // The union is (610, 45, 606, 335). The margin of 8 makes it (602, 37, 622, 351), whose right
    // edge just meets the editor's width of 1224.
    juce::Rectangle<int> PresetPanelScene::getPanelArea() const
    {
        return panelBounds.getUnion (revealButtonBounds).expanded (8).getIntersection ({ 0, 0, 1224, 720 });
    }

    juce::Image PresetPanelScene::render (float scale, juce::Rectangle<int> area, std::vector<Region>* regions)
    {
        // An invalid scene gives a null image and leaves regions untouched.
        if (! isValid())
            return {};

        // Comes before the regions and the drawing, so that both show the scene after pending
        // changes.
        pumpMessages();

        if (area.isEmpty())
            area = editor->getLocalBounds();

        if (regions != nullptr)
            *regions = componentRegions (*editor, area);

        return snapshot (*editor, area, scale);
    }
}
