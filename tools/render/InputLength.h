/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/**
    How much audio an input file really holds. JUCE's readers take a file's
    length from its header and hand out silence for frames that a file cut
    short (an interrupted copy or download) no longer holds.
*/
namespace InputLength
{
    /**
        The frames the file holds, at most the header's count (the reader's
        lengthInSamples): WAV and AIFF from the file's size, FLAC by decoding
        (a seek to the last frame, and only when that fails a count of every
        frame). For other formats, the header's count.
    */
    juce::int64 framesHeld (juce::AudioFormatManager& formats, const juce::File& file, const juce::AudioFormatReader& reader);
}
