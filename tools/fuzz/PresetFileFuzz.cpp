/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    libFuzzer target: the preset file acceptance test on any bytes, then the
    preset body reader on what it accepts. An accepted body lies inside the
    data and is either the whole data (a bare 424-byte body) or everything
    after a valid 16-byte header; wrapping that body in a new header is
    accepted again with the same body.
*/

#include "FuzzCheck.h"
#include "presets/PresetFileHeader.h"
#include "processor/StateChunkLayout.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    constexpr int bareBodySize = StateChunkLayout::presetBodySize;
    size_t offset = 0, bodySize = 0;

    if (! PresetFileHeader::findBody (data, size, bareBodySize, offset, bodySize))
        return 0;

    FUZZ_REQUIRE (offset <= size && bodySize <= size - offset);
    FUZZ_REQUIRE ((offset == 0 && bodySize == (size_t) bareBodySize && bodySize == size)
                  || (offset == PresetFileHeader::size && bodySize == size - offset && bodySize >= 1));

    requireSaneState (StateChunk::decode (data + offset, (int) bodySize, true));

    const auto file = PresetFileHeader::makeFile (data + offset, bodySize);
    size_t offsetAgain = 0, sizeAgain = 0;
    FUZZ_REQUIRE (PresetFileHeader::findBody (file.data(), file.size(), bareBodySize, offsetAgain, sizeAgain));
    FUZZ_REQUIRE (offsetAgain == PresetFileHeader::size && sizeAgain == bodySize);
    FUZZ_REQUIRE (std::memcmp (file.data() + offsetAgain, data + offset, bodySize) == 0);
    return 0;
}
