/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "StateChunkLayout.h"

#include <cstdint>
#include <vector>

/**
    The processor's binary state, decoded. Decoding treats the bytes as
    untrusted: a value whose bytes are not all there reads as 0, a non-finite
    parameter value counts as missing (0), every value is held to 0..1 and a
    slot type outside 0..18 becomes 0 (Empty). Free of JUCE so that it can be
    fuzzed and tested on its own.
*/
struct StateChunk
{
    float values[StateChunkLayout::numValues] {}; // host parameters 0..93, normalised
    int32_t slotTypes[StateChunkLayout::numSlotTypes] {};
    int32_t compactView = 0;   // 0..1
    int32_t selectedRack = 0;  // 0..2
    int32_t mixLock = 0;
    float feedbackMode = 0.0f; // normalised
    bool hasPresetHashes = false;
    int32_t categoryHash = 0;
    int32_t presetHash = 0;

    /** Decodes either form. In the preset-only form everything after the body is left at its default. */
    static StateChunk decode (const void* data, int size, bool presetOnly) noexcept;

    /** The preset body (424 bytes) or the full form (453 bytes, 461 with the hashes). */
    std::vector<uint8_t> encode (bool presetOnly) const;

    /** JUCE's String::hashCode: h = 31 h + code point, over the UTF-32 text, wrapping. */
    static int32_t hashName (const char32_t* text) noexcept;
};
