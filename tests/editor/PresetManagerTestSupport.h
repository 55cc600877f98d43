/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    What the preset manager tests share: a temporary preset tree, a fake data
    provider that records every preset load, a file prompt that the test
    answers, and synthetic clicks.
*/

#pragma once

#include "TestEnvironment.h"
#include "presets/PresetFileHeader.h"
#include "presets/PresetLibrary.h"
#include "presets/manager/PresetManagerController.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace juce
{
    // JUCE's own step of the message loop (Linux), for messages posted by components.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace PresetManagerTests
{
    /** Delivers the messages waiting in the message queue (text editor notifications, change messages). */
    inline void pumpMessages()
    {
        for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
        {
        }
    }

    /** A 424-byte body whose bytes tell it apart from others (seed + position). */
    inline juce::MemoryBlock makeBody (int seed, size_t size = (size_t) PresetLibrary::presetBodySize)
    {
        juce::MemoryBlock body (size);

        for (size_t i = 0; i < size; ++i)
            static_cast<juce::uint8*> (body.getData())[i] = (juce::uint8) ((size_t) seed * 7 + i);

        return body;
    }

    inline juce::MemoryBlock makeFileData (const juce::MemoryBlock& body)
    {
        juce::MemoryBlock data (body);
        PresetLibrary::addFileHeader (data);
        return data;
    }

    /** A preset root below the temporary folder, removed at the end of the test. */
    class PresetTree
    {
    public:
        PresetTree()
            : root (TestEnvironment::makeUniqueTempFolder ("tarvex-pm-test"))
        {
            root.createDirectory();
        }

        ~PresetTree()
        {
            root.deleteRecursively();
        }

        juce::File factoryFile (const juce::String& folder, const juce::String& fileName) const
        {
            return root.getChildFile ("Factory Presets").getChildFile (folder).getChildFile (fileName + ".tarvexpreset");
        }

        juce::File userFile (const juce::String& name) const
        {
            return root.getChildFile ("User Presets").getChildFile (name + ".tarvexpreset");
        }

        juce::File addFactory (const juce::String& folder, const juce::String& fileName, int seed)
        {
            return write (factoryFile (folder, fileName), seed);
        }

        juce::File addUser (const juce::String& name, int seed)
        {
            return write (userFile (name), seed);
        }

        void addFactoryFolder (const juce::String& folder) const
        {
            root.getChildFile ("Factory Presets").getChildFile (folder).createDirectory();
        }

        /** "Basic" (3 presets) and "Lead" (2 presets). */
        void addStandardFactory()
        {
            addFactory ("01_Basic", "01_4th", 1);
            addFactory ("01_Basic", "02_8th", 2);
            addFactory ("01_Basic", "03_16th", 3);
            addFactory ("02_Lead", "01_Solo", 4);
            addFactory ("02_Lead", "02_Wide", 5);
        }

        juce::File write (const juce::File& file, int seed)
        {
            file.getParentDirectory().createDirectory();
            file.replaceWithData (makeFileData (makeBody (seed)).getData(), 440);
            return file;
        }

        const juce::File root;
    };

    /** The editor's side: records every preset body handed to the processor. */
    class FakeProvider : public PresetManagerController::PresetDataProvider
    {
    public:
        FakeProvider() { editor.setBounds (0, 0, 1024, 460); }

        std::unique_ptr<juce::MemoryBlock> getPresetState() override
        {
            ++stateRequests;
            return state.isEmpty() ? nullptr : std::make_unique<juce::MemoryBlock> (state);
        }

        void setPresetState (const void* data, int size) override
        {
            loads.emplace_back (data, (size_t) size);

            if (onLoad)
                onLoad();
        }

        juce::AudioProcessorEditor* getEditor() override { return nullptr; }
        juce::Component* getEditorComponent() override { return &editor; }

        juce::Component editor;
        juce::MemoryBlock state { makeBody (42) };
        std::vector<juce::MemoryBlock> loads;
        int stateRequests = 0;
        std::function<void()> onLoad;
    };

    /** A file prompt answered by the test. */
    class ScriptedPrompt : public PresetManagerController::FilePrompt
    {
    public:
        void chooseFile (Purpose purpose, std::function<void (const juce::File&)> done) override
        {
            purposes.push_back (purpose);
            pending = std::move (done);
        }

        /** Answers the open question (juce::File() cancels). */
        void answer (const juce::File& file)
        {
            ASSERT_TRUE (pending != nullptr) << "no file prompt is open";
            auto done = std::move (pending);
            pending = nullptr;
            done (file);
        }

        std::vector<Purpose> purposes;
        std::function<void (const juce::File&)> pending;
    };

    //==============================================================================
    inline juce::MouseEvent mouseEventAt (juce::Component& c, juce::Point<float> position)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, juce::ModifierKeys(),
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &c, &c, now, position, now, 1, false);
    }

    inline void press (juce::Component& c, juce::Point<float> at) { c.mouseDown (mouseEventAt (c, at)); }
    inline void release (juce::Component& c, juce::Point<float> at) { c.mouseUp (mouseEventAt (c, at)); }

    /** A press and a release at the centre (or at a given point). */
    inline void click (juce::Component& c)
    {
        const auto centre = c.getLocalBounds().toFloat().getCentre();
        press (c, centre);
        release (c, centre);
    }

    inline void clickAt (juce::Component& c, juce::Point<float> at)
    {
        press (c, at);
        release (c, at);
    }


    inline juce::MemoryBlock readFile (const juce::File& file)
    {
        juce::MemoryBlock data;
        file.loadFileAsData (data);
        return data;
    }

    /** The view, the library and the controller on a fake editor. */
    struct Rig
    {
        explicit Rig (PresetTree& tree)
            : library (tree.root)
        {
        }

        void build()
        {
            controller = std::make_unique<PresetManagerController> (library, &provider, PresetManagerStyle::createEditorStyle());
            auto promptOwner = std::make_unique<ScriptedPrompt>();
            prompt = promptOwner.get();
            controller->setFilePrompt (std::move (promptOwner));
            view().setBounds (610, 45, 370, 335);
            provider.editor.addAndMakeVisible (controller->getRevealButton());
            controller->getRevealButton().setBounds (581, 284, 238, 25);
            controller->refresh();
        }

        PresetManagerView& view() { return controller->getView(); }

        int userCategory() const { return library.getFirstUserCategoryIndex(); }

        bool isChildOfView (juce::Component& c) { return c.getParentComponent() == &view(); }

        PresetLibrary library;
        FakeProvider provider;
        std::unique_ptr<PresetManagerController> controller;
        ScriptedPrompt* prompt = nullptr;
    };
}
