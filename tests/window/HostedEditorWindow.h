/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    The built Tarvex (VST3 or LV2) hosted through JUCE with its editor open in
    a top-level window, as a DAW shows it: the plug-in's own window embedded
    in the host's. The tests drive it through the X server and check what the
    host sees: parameter values and gestures, the state chunk, the editor's
    size.
*/

#pragma once

#include "HostedPlugin.h"
#include "TarvexHostState.h"
#include "processor/ParameterLayout.h"
#include "support/HostEvent.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

class HostedEditorWindow : private juce::AudioProcessorParameter::Listener
{
public:
    enum class Format
    {
        vst3,
        lv2
    };

    /** One change the host saw, in order. */
    using HostEvent = ::HostEvent;

    HostedEditorWindow();
    ~HostedEditorWindow() override;

    /** Loads the built plug-in, prepares it and opens its editor in a new
        top-level window; false with a reason when any step fails. Waits
        until the plug-in's window is on the screen and drawn. */
    bool open (Format format, juce::String& error);

    /** Closes the window and the editor (the plug-in stays loaded). */
    void closeEditor();

    juce::AudioPluginInstance& getInstance() { return *instance; }

    /** The editor's size as the host sees it (the host's editor component). */
    juce::Rectangle<int> getEditorSize() const;

    /** The editor's area on the screen, as the X server has it. */
    juce::Rectangle<int> getEditorScreenBounds() const;

    /** A point of the editor (editor pixels) on the screen. */
    juce::Point<int> toScreen (juce::Point<int> editorPoint) const;
    juce::Point<int> toScreen (int x, int y) const { return toScreen ({ x, y }); }

    /** The X window of the top-level window (the host's peer). */
    unsigned long getTopLevelWindow() const;

    /** The plug-in's own X window inside it, or 0. */
    unsigned long getPluginWindow() const;

    /** Waits until the editor's size in the host is the given one. */
    bool waitForEditorSize (int width, int height, int timeoutMilliseconds = 3000);

    /** Waits for a pop-up menu of the plug-in (a window of this process
        outside the host's window) and returns its area on the screen, or an
        empty one when none appeared. */
    juce::Rectangle<int> waitForPopupMenu (int timeoutMilliseconds = 3000) const;

    /** The host's normalised value of a Tarvex parameter (0..94). */
    float getParameter (int index) const;

    /** The plug-in's state through the host: the decoded chunk. */
    bool readState (StateChunk& state);

    /** What the host saw since the last clear. */
    const std::vector<HostEvent>& getEvents() const { return events; }
    void clearEvents() { events.clear(); }

    /** Gestures begun and not ended, over all parameters. */
    int getOpenGestures() const;

    /** The parameters the host saw written since the last clear. */
    juce::Array<int> getWrittenParameters() const;

    /** The editor as it is on the screen. */
    juce::Image snapshot() const;

    /** Writes the editor's snapshot into the build's window-shots folder. */
    juce::File saveSnapshot (const juce::String& name) const;

private:
    class TopLevel;
    class AudioThread;

    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;
    int tarvexIndexOf (int hostIndex) const;

    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<AudioThread> audio;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<TopLevel> window;
    std::vector<juce::AudioProcessorParameter*> parameters; // by Tarvex index
    std::vector<int> tarvexIndexByHostIndex;
    std::vector<int> openGestures; // by Tarvex index
    std::vector<HostEvent> events;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostedEditorWindow)
};
