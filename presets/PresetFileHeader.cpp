/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "PresetFileHeader.h"

#include <cstring>

namespace
{
    // Builds the word with shifts, lowest byte first, so the result does not depend on the host's
    // byte order and p needs no alignment: 6D 6C 65 56 gives 0x56656C6D. Each byte is widened
    // before its shift, which keeps a high top byte from overflowing a signed int.
    uint32_t readWord (const uint8_t* p) noexcept
    {
        return (uint32_t) p[0] | ((uint32_t) p[1] << 8) | ((uint32_t) p[2] << 16) | ((uint32_t) p[3] << 24);
    }

    // The inverse of readWord: byte i takes bits 8i to 8i + 7, so 440 (0x1B8) is stored as B8 01
    // 00 00.
    void writeWord (uint8_t* p, uint32_t v) noexcept
    {
        for (int i = 0; i < 4; ++i)
            p[i] = (uint8_t) (v >> (8 * i));
    }
}

void PresetFileHeader::writeTo (uint8_t* dest) const noexcept
{
    writeWord (dest, maker);
    writeWord (dest + 4, plugin);
    writeWord (dest + 8, version);
    writeWord (dest + 12, totalSize);
}

PresetFileHeader PresetFileHeader::readFrom (const uint8_t* src) noexcept
{
    PresetFileHeader h;
    h.maker = readWord (src);
    h.plugin = readWord (src + 4);
    h.version = readWord (src + 8);
    h.totalSize = readWord (src + 12);
    return h;
}

std::vector<uint8_t> PresetFileHeader::makeFile (const void* body, size_t bodySize)
{
    // The vector starts zero-filled, so a null body with a nonzero size leaves zeros behind the
    // header.
    std::vector<uint8_t> file (size + bodySize);

    PresetFileHeader header;
    header.totalSize = (uint32_t) file.size();
    header.writeTo (file.data());

    if (bodySize > 0 && body != nullptr)
        std::memcpy (file.data() + size, body, bodySize);

    return file;
}

bool PresetFileHeader::findBody (const void* data, size_t dataSize, int expectedBareBodySize,
                                 size_t& bodyOffset, size_t& bodySize) noexcept
{
    // Cleared first, so a rejected call leaves 0 and 0 in the outputs.
    bodyOffset = 0;
    bodySize = 0;

    if (data == nullptr || dataSize < 4 || dataSize > maxFileSize)
        return false;

    const auto* bytes = static_cast<const uint8_t*> (data);

    if (readWord (bytes) != makerCode)
    {
        if (expectedBareBodySize >= 0 && dataSize != (size_t) expectedBareBodySize)
            return false;

        bodySize = dataSize;
        return true;
    }

    // Guarantees the 16 bytes that readFrom needs and a body of at least one byte.
    if (dataSize < size + 1)
        return false;

    const auto header = readFrom (bytes);

    if (header.plugin != pluginCode || (size_t) header.totalSize != dataSize)
        return false;

    bodyOffset = size;
    bodySize = dataSize - size;
    return true;
}
