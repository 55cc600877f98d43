/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/**
    A WAV file written under a hidden temporary name beside its target
    (".tarvex-render-<hex>.wav"), which replaces the target only once
    everything went well. An unfinished file is removed when the object goes,
    and when the program is stopped by a signal (see removeOnSignals).
    Messages name the target, the path the user gave.
*/
class OutputFile
{
public:
    explicit OutputFile (const juce::File& target);
    ~OutputFile();

    /** Creates the temporary file and a WAV writer on it; false with a message. */
    bool open (double sampleRate, int numChannels, int bits, juce::String& error);

    /** Appends the buffer's first frames; false with a message. */
    bool write (const juce::AudioBuffer<float>& buffer, int numFrames, juce::String& error);

    /** Finishes the file and renames it over the target; false with a message. */
    bool commit (juce::String& error);

    /**
        Makes SIGINT, SIGTERM and SIGHUP remove the temporary file being
        written, then end the program as the signal would have (the shell
        reports 128 + the signal's number). A signal that the program was
        started with ignored (as under nohup) stays ignored. Call once.
    */
    static void removeOnSignals();

private:
    juce::String describeFailure (const juce::String& reason) const;

    juce::File target, temporary;
    juce::FileOutputStream* stream = nullptr; // owned by the writer
    std::unique_ptr<juce::AudioFormatWriter> writer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OutputFile)
};
