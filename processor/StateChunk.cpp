/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "StateChunk.h"

#include <cmath>
#include <cstring>

namespace
{
    /** Little-endian reader: a value whose bytes are not all there reads as 0. */
    class Reader
    {
    public:
        // The bytes are neither copied nor owned, so they must outlive the reader. A negative size
        // becomes 0.
        Reader (const void* d, int n) noexcept : data (static_cast<const uint8_t*> (d)), size (n > 0 ? n : 0) {}

        bool hasMore() const noexcept { return position < size; }

        uint32_t readUInt32() noexcept
        {
            // Subtracting keeps the test free of overflow. A partial value uses up the rest: with
            // 2 bytes left, this read and all later ones give 0 and hasMore() turns false.
            if (size - position < 4)
            {
                position = size;
                return 0;
            }

            const uint32_t v = (uint32_t) data[position] | ((uint32_t) data[position + 1] << 8)
                             | ((uint32_t) data[position + 2] << 16) | ((uint32_t) data[position + 3] << 24);
            position += 4;
            return v;
        }

        float readFloat() noexcept
        {
            const uint32_t bits = readUInt32();
            float f;
            std::memcpy (&f, &bits, sizeof (f));
            return f;
        }

        void skip (int n) noexcept { position = (size - position < n) ? size : position + n; }

    private:
        const uint8_t* data;
        int size;
        int position = 0;
    };

    float sanitise (float v) noexcept
    {
        // This test has to come first: both comparisons below are false for NaN, which would then
        // pass through.
        if (! std::isfinite (v))
            return 0.0f;

        return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    }

    void put32 (std::vector<uint8_t>& out, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            out.push_back ((uint8_t) (v >> (8 * i)));
    }

    void putFloat (std::vector<uint8_t>& out, float f)
    {
        uint32_t bits;
        std::memcpy (&bits, &f, sizeof (bits));
        put32 (out, bits);
    }

    int32_t validType (int32_t t) noexcept
    {
        // The cast turns negatives into large numbers, so one comparison checks both ends: -1
        // becomes 4294967295 and gives 0.
        return (uint32_t) t <= 18u ? t : 0;
    }
}

StateChunk StateChunk::decode (const void* data, int size, bool presetOnly) noexcept
{
    StateChunk c;

    if (data == nullptr || size <= 0)
        return c;

    Reader in (data, size);

    // Reads advance a shared position, so their order here must match the order in which encode()
    // writes.
    for (auto& v : c.values)
        v = sanitise (in.readFloat());

    for (auto& t : c.slotTypes)
        t = validType ((int32_t) in.readUInt32());

    if (presetOnly)
        return c;

    in.skip (StateChunkLayout::reservedSize);

    const int32_t compact = (int32_t) in.readUInt32();
    c.compactView = compact < 0 ? 0 : (compact > 1 ? 1 : compact);

    // Asked before the read, which moves the position. A state that ends here selects rack 0,
    // while a stored value out of range, such as 7, selects 1.
    const bool hasRack = in.hasMore();
    const int32_t rack = (int32_t) in.readUInt32();
    c.selectedRack = ! hasRack ? 0 : ((uint32_t) rack <= 2u ? rack : 1);

    c.mixLock = (int32_t) in.readUInt32();
    c.feedbackMode = sanitise (in.readFloat());

    // The hashes have no flag in the bytes; data left over at this point is what marks them as
    // present.
    if (in.hasMore())
    {
        c.hasPresetHashes = true;
        c.categoryHash = (int32_t) in.readUInt32();
        c.presetHash = (int32_t) in.readUInt32();
    }

    return c;
}

std::vector<uint8_t> StateChunk::encode (bool presetOnly) const
{
    std::vector<uint8_t> out;
    out.reserve (StateChunkLayout::fullSizeWithPreset);

    for (float v : values)
        putFloat (out, v);

    for (int32_t t : slotTypes)
        put32 (out, (uint32_t) validType (t));

    if (presetOnly)
        return out;

    // These 4 + 4 + 1 + 4 bytes are the 13 that decode() skips; the single byte puts compactView
    // at offset 437.
    put32 (out, 0);
    put32 (out, 0);
    out.push_back (0);
    put32 (out, 0);
    put32 (out, (uint32_t) compactView);
    put32 (out, (uint32_t) selectedRack);
    put32 (out, (uint32_t) mixLock);
    putFloat (out, feedbackMode);

    if (hasPresetHashes)
    {
        put32 (out, (uint32_t) categoryHash);
        put32 (out, (uint32_t) presetHash);
    }

    return out;
}

int32_t StateChunk::hashName (const char32_t* text) noexcept
{
    // Unsigned arithmetic wraps, where signed overflow would be undefined. "AB" gives 31 * 65 + 66
    // = 2081; null and empty text both give 0.
    uint32_t h = 0;

    if (text != nullptr)
        for (; *text != 0; ++text)
            h = 31u * h + (uint32_t) *text;

    return (int32_t) h;
}
