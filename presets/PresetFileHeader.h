/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

/**
    The 16 bytes in front of a preset body in a ".tarvexpreset" file, and the
    one acceptance test that every reader of preset data applies.

    File layout, all words little-endian unsigned 32-bit:
      0   maker code  'Velm' (0x56656C6D; the file holds 6D 6C 65 56)
      4   plug-in code 'Vudu' (0x56756475; the file holds 75 64 75 56)
      8   version word 0x01000000 (not examined when reading)
      12  total size of the file in bytes, header included (440 for a 424-byte body)
      16  the body: the preset-only processor state

    A file without the header is accepted when it is a bare body of the
    expected size. Free of JUCE so that the preset generator writes the same
    bytes that the plug-in reads.
*/
struct PresetFileHeader
{
    static constexpr uint32_t makerCode = 0x56656C6Du;  // 'Velm'
    static constexpr uint32_t pluginCode = 0x56756475u; // 'Vudu'
    static constexpr uint32_t currentVersion = 0x01000000u;
    static constexpr size_t size = 16;

    /** Files above this size are never read or accepted (64 KiB); a preset file is 440 bytes. */
    static constexpr size_t maxFileSize = 65536;

    uint32_t maker = makerCode;
    uint32_t plugin = pluginCode;
    uint32_t version = currentVersion;
    uint32_t totalSize = (uint32_t) size;

    /** Writes the 16 header bytes to dest. */
    void writeTo (uint8_t* dest) const noexcept;

    /** Reads the 16 header bytes from src (at least 16 bytes must be there). */
    static PresetFileHeader readFrom (const uint8_t* src) noexcept;

    /** Header and body as the contents of a preset file. */
    static std::vector<uint8_t> makeFile (const void* body, size_t bodySize);

    /**
        The acceptance test. Finds the body inside the bytes of a preset file or
        of a bare body; returns false when the data is rejected.
          - fewer than 4 bytes, or more than maxFileSize: rejected;
          - first word not the maker code: a bare body, accepted whole when its
            size is expectedBareBodySize (any size when that is negative);
          - first word the maker code: accepted when there are at least 17 bytes,
            the plug-in code follows and the total size equals the data size;
            the body is everything after the 16 header bytes. Such data is never
            tried as a bare body.
    */
    static bool findBody (const void* data, size_t dataSize, int expectedBareBodySize,
                          size_t& bodyOffset, size_t& bodySize) noexcept;
};
