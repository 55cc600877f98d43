/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "processor/StateChunk.h"

#include <juce_audio_processors/juce_audio_processors.h>

/**
    Tarvex's state chunk through a VST3 instance hosted by JUCE. The host keeps
    the plug-in's state as XML with the component's bytes in base64; JUCE's
    VST3 wrapper puts its own private data (the bypass) behind the chunk. These
    functions take the chunk out of that and put a changed one back, keeping
    the wrapper's part as it was.
*/
namespace TarvexHostState
{
    /** The plug-in's own state bytes (without the wrapper's trailer); false
        when the instance's state does not have the expected form. */
    bool readChunkBytes (juce::AudioPluginInstance& instance, juce::MemoryBlock& chunk);

    /** Replaces the plug-in's own state bytes and loads the result into the instance. */
    bool writeChunkBytes (juce::AudioPluginInstance& instance, const void* data, size_t size);

    /** The decoded full state of the instance. */
    bool read (juce::AudioPluginInstance& instance, StateChunk& state);

    /** Loads a full state into the instance. */
    bool write (juce::AudioPluginInstance& instance, const StateChunk& state);

    /**
        What the processor does when it loads a preset body into its state:
        every value and slot type of the preset, except that Freeze keeps its
        value (a preset never freezes the delay), Mix becomes 0.5 unless the
        mix lock is on (then it keeps its value), Feedback Mode becomes NORM,
        and a slot that holds a Pitcher gets its full Range (parameter 3 = 1).
        The editor settings stay; the current-preset hashes are dropped.
    */
    void applyPresetBody (StateChunk& state, const StateChunk& presetBody);

    /** The VST3 parameter ID that JUCE's VST3 wrapper derives from a parameter ID string. */
    juce::String vst3ParameterId (const juce::String& parameterId);

    /** The hosted parameter for a Tarvex host name ("Feedback", "Pre Slot 1 param 2")
        or parameter ID ("pid_feedback"), ignoring letter case; null when unknown.
        index receives the processor's parameter index (0..94) or -1 for the
        wrapper's own parameters (such as "Bypass"). */
    juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance,
                                                  const juce::String& nameOrId, int& index);
}
