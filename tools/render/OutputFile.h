/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/**
    A WAV file that appears at its target only once everything went well, and
    then replaces whatever file stood there.

    Where the file system offers unnamed files (O_TMPFILE), the file is written
    without a name in the target's folder and named only once complete, so
    that no stop, not even kill -9 or a power cut, leaves anything behind
    (a link cannot replace a file: to replace one, the complete file is given
    a hidden name, which then replaces the target in one rename; only a stop
    between those two calls leaves that name). Elsewhere it is written under a
    hidden temporary name beside the target
    (".tarvex-render-<hex>.wav"), which is removed when the object goes
    unfinished and when the program is stopped by a signal (see
    removeOnSignals). Messages name the target, the path the user gave.
*/
class OutputFile
{
public:
    explicit OutputFile (const juce::File& target);
    ~OutputFile();

    /** Creates the file to write and a WAV writer on it; false with a message. */
    bool open (double sampleRate, int numChannels, int bits, juce::String& error);

    /** Appends the buffer's first frames; false with a message. */
    bool write (const juce::AudioBuffer<float>& buffer, int numFrames, juce::String& error);

    /** Finishes the file, syncs it to disk and puts it in place of the target;
        false with a message. */
    bool commit (juce::String& error);

    /**
        Makes SIGINT, SIGTERM and SIGHUP remove the temporary file being
        written, then end the program as the signal would have (the shell
        reports 128 + the signal's number). A signal that comes while a file
        is being created, named or removed takes effect as that step ends; once
        the output is in place, a signal no longer ends the program, which
        finishes as a completed run. A signal that the program was started with
        ignored (as under nohup) stays ignored. Call once.
    */
    static void removeOnSignals();

private:
    juce::String describeFailure (const juce::String& reason) const;
    int placeUnnamed();

    juce::File target, temporary; // temporary: the hidden name, when the file has one before it is complete
    int fd = -1;
    int streamError = 0; // the first failed write's errno
    std::unique_ptr<juce::AudioFormatWriter> writer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OutputFile)
};
