/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    tarvex_pmshots --factory DIR --out DIR

    Builds the preset manager on a stand-in editor (the editor's background
    image, 1224 x 720, the panel where the full view places it) over a
    temporary preset tree: the factory presets from DIR and a few user
    presets made from embedded bodies. Writes PNG snapshots of each state
    at scale 1 and 2. Touches no real preset folder.
*/

#include "presets/PresetLibrary.h"
#include "presets/manager/PMResources.h"
#include "presets/manager/PresetManagerController.h"
#include "resources/NamedResources.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace juce
{
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
    void pumpMessages()
    {
        for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
        {
        }
    }

    juce::MemoryBlock embeddedBody (const char* name)
    {
        int size = 0;
        const void* data = findNamedResource (name, size);
        return data != nullptr ? juce::MemoryBlock (data, (size_t) size) : juce::MemoryBlock (424);
    }

    /** The editor as far as the preset manager sees it: its background and a processor state. */
    class StandInEditor : public juce::Component,
                          public PresetManagerController::PresetDataProvider
    {
    public:
        StandInEditor()
        {
            background = PMResources::getNamedImage ("background2x_png");
            setBounds (0, 0, 1224, 720);
        }

        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colour (0xff202020));
            if (background.isValid())
                g.drawImage (background, getLocalBounds().toFloat());
        }

        std::unique_ptr<juce::MemoryBlock> getPresetState() override { return std::make_unique<juce::MemoryBlock> (state); }
        void setPresetState (const void* data, int size) override { state = juce::MemoryBlock (data, (size_t) size); }
        juce::AudioProcessorEditor* getEditor() override { return nullptr; }
        juce::Component* getEditorComponent() override { return this; }

        juce::MemoryBlock state { embeddedBody ("basic4_tvx") };

    private:
        juce::Image background;
    };

    bool writePng (const juce::Image& image, const juce::File& file)
    {
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        return out.openedOk() && png.writeImageToStream (image, out);
    }

    void click (juce::Component& c)
    {
        const auto at = c.getLocalBounds().toFloat().getCentre();
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                  &c, &c, now, at, now, 1, false);
        c.mouseDown (e);
        c.mouseUp (e);
    }
}

int main (int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    auto option = [&args] (const char* name)
    {
        const int i = args.indexOf (name);
        return i >= 0 ? args[i + 1] : juce::String();
    };

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto factoryDir = cwd.getChildFile (option ("--factory"));
    const auto outDir = cwd.getChildFile (option ("--out"));

    if (option ("--factory").isEmpty() || option ("--out").isEmpty() || ! factoryDir.isDirectory())
    {
        std::cerr << "usage: tarvex_pmshots --factory DIR --out DIR\n";
        return 1;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    outDir.createDirectory();

    const auto root = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("tarvex-pmshots", "", false);
    factoryDir.copyDirectoryTo (root.getChildFile ("Factory Presets"));

    // A user category with deletable rows, from embedded bodies.
    const struct { const char* name; const char* body; } userPresets[] = {
        { "Long Shimmer", "drone_tvx" }, { "My Slapback", "slapper_tvx" }, { "Night Drive", "starship_tvx" },
        { "Wide Tape", "tape_tvx" },
    };

    for (const auto& p : userPresets)
    {
        auto data = embeddedBody (p.body);
        PresetLibrary::addFileHeader (data);
        const auto file = root.getChildFile ("User Presets").getChildFile (juce::String (p.name) + ".tarvexpreset");
        file.getParentDirectory().createDirectory();
        file.replaceWithData (data.getData(), data.getSize());
    }

    int failures = 0;

    {
        PresetLibrary library (root);
        StandInEditor editor;
        PresetManagerController controller (library, &editor, PresetManagerStyle::createEditorStyle());

        auto& view = controller.getView();
        view.setBounds (610, 45, 370, 335);
        editor.addAndMakeVisible (controller.getRevealButton());
        controller.getRevealButton().setBounds (977, 114, 239, 25);

        auto shoot = [&] (const juce::String& name)
        {
            pumpMessages();
            for (const int scale : { 1, 2 })
            {
                const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, (float) scale);
                const auto file = outDir.getChildFile (name + (scale == 1 ? "" : "@2x") + ".png");
                if (! writePng (image, file))
                    ++failures;
                else
                    std::cout << file.getFullPathName() << "\n";
            }
        };

        // The caption bar alone, on a factory preset.
        library.selectPresetByName ("Modulation", "Evolving Water");
        controller.refresh();
        shoot ("pm-caption");

        // The panel on a factory category.
        view.revealPresetPanel();
        shoot ("pm-factory");

        // The user category, its last preset current: waste bins and Save enabled.
        const int user = library.getFirstUserCategoryIndex();
        library.selectPreset (user, 1);
        controller.refresh();
        shoot ("pm-user");

        // Save As with a new name typed, then with a taken one (Overwrite).
        click (view.getPanel().saveAsButton);
        pumpMessages();
        auto& field = view.getSaveAsDialogue().getTextInput();
        field.setText ({}, true);
        pumpMessages();
        field.insertTextAtCaret ("Dark Hall");
        shoot ("pm-save-as");
        field.setText ("Night Drive", true);
        shoot ("pm-save-as-overwrite");
        click (view.getSaveAsDialogue().getCancelButton());

        // The delete question.
        view.listRowDeleteClicked (1, 2);
        shoot ("pm-delete");
        click (view.getModalDialogue().getNoButton());

        // A failed import.
        const auto notAPreset = root.getChildFile ("notes.tarvexpreset");
        notAPreset.replaceWithText ("not a preset");
        struct Prompt : public PresetManagerController::FilePrompt
        {
            explicit Prompt (juce::File f) : file (f) {}
            void chooseFile (Purpose, std::function<void (const juce::File&)> done) override { done (file); }
            juce::File file;
        };
        controller.setFilePrompt (std::make_unique<Prompt> (notAPreset));
        click (view.getPanel().importButton);
        shoot ("pm-error");
        click (view.getMessageBox().getOkButton());

        // The same for a long file name: the name shortened in its middle, the reason whole.
        const auto longName = root.getChildFile ("My favourite long delay preset name.tarvexpreset");
        longName.replaceWithText ("not a preset");
        controller.setFilePrompt (std::make_unique<Prompt> (longName));
        click (view.getPanel().importButton);
        shoot ("pm-error-long-name");
        controller.setFilePrompt (std::make_unique<Prompt> (notAPreset));

        // An imported preset: the caption in the other colour, no row selected, Save disabled.
        click (view.getMessageBox().getOkButton());
        notAPreset.replaceWithData (editor.state.getData(), editor.state.getSize());
        click (view.getPanel().importButton);
        shoot ("pm-imported");

        // A user preset whose file has gone, clicked: the message, and the list without it.
        root.getChildFile ("User Presets").getChildFile ("Wide Tape.tarvexpreset").deleteFile();
        controller.refresh();
        click (*view.getPresetList().getRow (3));
        shoot ("pm-load-failed");

        view.closePanel();
    }

    root.deleteRecursively();
    return failures == 0 ? 0 : 1;
}
