/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    libFuzzer target: the state chunk reader on any bytes, in both forms, and
    the writer on what it read. Whatever comes in, the decoded state is sane,
    writing it gives the exact size of its form, and reading that back gives
    the same state and the same bytes again.
*/

#include "FuzzCheck.h"
#include "processor/StateChunkLayout.h"

#include <cstring>

namespace
{
    bool sameState (const StateChunk& a, const StateChunk& b)
    {
        return std::memcmp (a.values, b.values, sizeof (a.values)) == 0
            && std::memcmp (a.slotTypes, b.slotTypes, sizeof (a.slotTypes)) == 0
            && a.compactView == b.compactView && a.selectedRack == b.selectedRack && a.mixLock == b.mixLock
            && std::memcmp (&a.feedbackMode, &b.feedbackMode, sizeof (float)) == 0
            && a.hasPresetHashes == b.hasPresetHashes && a.categoryHash == b.categoryHash && a.presetHash == b.presetHash;
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;

    for (const bool presetOnly : { false, true })
    {
        const auto first = StateChunk::decode (data, (int) size, presetOnly);
        requireSaneState (first);

        const auto bytes = first.encode (presetOnly);
        const size_t expectedSize = presetOnly ? (size_t) StateChunkLayout::presetBodySize
                                  : first.hasPresetHashes ? (size_t) StateChunkLayout::fullSizeWithPreset
                                                          : (size_t) StateChunkLayout::fullSizeWithoutPreset;
        FUZZ_REQUIRE (bytes.size() == expectedSize);

        const auto second = StateChunk::decode (bytes.data(), (int) bytes.size(), presetOnly);
        FUZZ_REQUIRE (sameState (first, second));
        FUZZ_REQUIRE (second.encode (presetOnly) == bytes);
    }

    return 0;
}
