/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "PresetTestSupport.h"

#include <presets/PresetFileHeader.h>
#include <presets/PresetLibrary.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace PresetTestSupport;

namespace
{
    // The first two words of a preset file's header, stored low byte first by putWord. Data with a
    // header is expected to be accepted only with both in place: the rows with velm but another
    // plug-in word are refused at 424 and at 440 bytes.
    constexpr juce::uint32 velm = 0x56656C6Du;
    constexpr juce::uint32 vudu = 0x56756475u;

    // Shifts the bytes out one by one, so the layout does not depend on the host's byte order: 440
    // = 0x1B8 becomes B8 01 00 00. The block must already reach offset + 3.
    void putWord (juce::MemoryBlock& block, size_t offset, juce::uint32 v)
    {
        for (size_t i = 0; i < 4; ++i)
            block[(int) (offset + i)] = (char) (v >> (8 * i));
    }

    /** size bytes of a recognisable pattern (never starting with the maker code), optionally with a header. */
    juce::MemoryBlock makeData (int size, bool header, juce::uint32 plugin, juce::uint32 version, juce::int64 total)
    {
        juce::MemoryBlock data ((size_t) size);

        // The bytes run 1, 8, 15, 22 and so on modulo 256. As 7 is odd they repeat only after 256
        // steps, so a body taken from offset 0 instead of 16 (byte value 113) fails the
        // comparison.
        for (int i = 0; i < size; ++i)
            data[i] = (char) (i * 7 + 1);

        // The header overwrites the first 16 pattern bytes, so size counts it: 440 bytes leave a
        // body of 424. Below 16 bytes the four words would not fit and the pattern stays as it is.
        if (header && size >= 16)
        {
            putWord (data, 0, velm);
            putWord (data, 4, plugin);
            putWord (data, 8, version);
            putWord (data, 12, (juce::uint32) total);
        }

        return data;
    }
}

TEST (PresetFile, AcceptanceTest)
{
    // total is what the header claims, which may differ from size, the bytes really there.
    // bodySize matters for accepted rows alone.
    struct Row
    {
        const char* what;
        int size;
        bool header;
        juce::uint32 plugin, version;
        juce::int64 total;
        bool accepted;
        int bodySize;
    };

    const juce::uint32 v1 = 0x01000000u;

    // Data passes in two ways: as a bare body of exactly 424 bytes, or with a header whose total
    // equals the real size, with at least one body byte and at most 65536 bytes in all. The header
    // is looked at first: 424 bytes that start with one give a body of 408, not 424.
    const Row rows[] = {
        { "file with header, 440 bytes", 440, true, vudu, v1, 440, true, 424 },
        { "bare body of 424 bytes", 424, false, 0, 0, 0, true, 424 },
        { "424 bytes with header and total 424", 424, true, vudu, v1, 424, true, 408 },
        { "424 bytes with header and total 440", 424, true, vudu, v1, 440, false, 0 },
        { "bare 423 bytes", 423, false, 0, 0, 0, false, 0 },
        { "bare 425 bytes", 425, false, 0, 0, 0, false, 0 },
        { "3 bytes", 3, false, 0, 0, 0, false, 0 },
        { "empty", 0, false, 0, 0, 0, false, 0 },
        { "header alone, total 16", 16, true, vudu, v1, 16, false, 0 },
        { "header and a 1-byte body", 17, true, vudu, v1, 17, true, 1 },
        { "total one byte short", 440, true, vudu, v1, 439, false, 0 },
        { "total one byte long", 440, true, vudu, v1, 441, false, 0 },
        { "other version word", 440, true, vudu, 0x02000000u, 440, true, 424 },
        { "version word 0", 440, true, vudu, 0, 440, true, 424 },
        { "maker code without plug-in code, 424 bytes", 424, true, 0x12345678u, v1, 424, false, 0 },
        { "maker code without plug-in code, 440 bytes", 440, true, 0x12345678u, v1, 440, false, 0 },
        { "64 KiB file with header", 65536, true, vudu, v1, 65536, true, 65520 },
        { "one byte over 64 KiB with header", 65537, true, vudu, v1, 65537, false, 0 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        const auto data = makeData (row.size, row.header, row.plugin, row.version, row.total);
        const auto body = PresetLibrary::parsePresetData (data.getData(), (int) data.getSize());

        ASSERT_EQ (body != nullptr, row.accepted);

        if (body != nullptr)
        {
            const int offset = row.header ? 16 : 0;
            ASSERT_EQ ((int) body->getSize(), row.bodySize);
            EXPECT_EQ (std::memcmp (body->getData(), static_cast<const char*> (data.getData()) + offset, body->getSize()), 0);
        }
    }

    // A null pointer with a plausible size and a valid pointer with a negative size must both give
    // no body.
    EXPECT_EQ (PresetLibrary::parsePresetData (nullptr, 424), nullptr);
    EXPECT_EQ (PresetLibrary::parsePresetData ("abcd", -1), nullptr);
}

TEST (PresetFile, HeaderBytes)
{
    juce::MemoryBlock empty;
    PresetLibrary::addFileHeader (empty);

    const juce::uint8 expectedEmpty[] = { 0x6D, 0x6C, 0x65, 0x56, 0x75, 0x64, 0x75, 0x56,
                                          0x00, 0x00, 0x00, 0x01, 0x10, 0x00, 0x00, 0x00 };
    ASSERT_EQ (empty.getSize(), sizeof (expectedEmpty));
    EXPECT_EQ (std::memcmp (empty.getData(), expectedEmpty, sizeof (expectedEmpty)), 0);

    const auto body = makeBody ({ { 0, 0.25f }, { 93, 1.0f } });
    auto file = body;
    PresetLibrary::addFileHeader (file);

    ASSERT_EQ (file.getSize(), 440u);
    const auto* bytes = static_cast<const juce::uint8*> (file.getData());
    // The first three words do not depend on the body, so they match the header of the empty
    // block; the fourth counts header and body, 16 + 424 = 440.
    EXPECT_EQ (std::memcmp (bytes, expectedEmpty, 12), 0);
    const juce::uint8 total440[] = { 0xB8, 0x01, 0x00, 0x00 };
    EXPECT_EQ (std::memcmp (bytes + 12, total440, 4), 0);
    EXPECT_EQ (std::memcmp (bytes + 16, body.getData(), 424), 0);

    // The JUCE-free writer (used by the preset generator) writes the same bytes.
    const auto generated = PresetFileHeader::makeFile (body.getData(), body.getSize());
    ASSERT_EQ (generated.size(), 440u);
    EXPECT_EQ (std::memcmp (generated.data(), file.getData(), 440), 0);

    const auto back = PresetLibrary::parsePresetData (file.getData(), (int) file.getSize());
    ASSERT_NE (back, nullptr);
    EXPECT_TRUE (*back == body);
}

TEST (PresetFile, OnlyRegularFilesUpTo64KiBAreRead)
{
    TempFolder temp;
    const auto folder = temp.root;

    const auto good = writePreset (folder, "good.tarvexpreset");
    const auto bare = writeBytes (folder.getChildFile ("bare.tarvexpreset"), makeBody());
    const auto largest = writeBytes (folder.getChildFile ("largest.tarvexpreset"), makeData (65536, true, vudu, 0x01000000u, 65536));
    // Its header states the true total, so nothing but the size limit can refuse this file.
    const auto tooLarge = writeBytes (folder.getChildFile ("large.tarvexpreset"), makeData (65537, true, vudu, 0x01000000u, 65537));
    const auto directory = folder.getChildFile ("folder.tarvexpreset");
    directory.createDirectory();
    const auto pipe = folder.getChildFile ("pipe.tarvexpreset");
    // Opening a pipe for reading blocks until a writer comes, so the reader has to look at the
    // file type first. Otherwise this test would hang rather than fail.
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    const auto link = folder.getChildFile ("link.tarvexpreset");
    ASSERT_TRUE (good.createSymbolicLink (link, false));

    struct Row { juce::File file; bool readable; };
    const Row rows[] = {
        { good, true }, { bare, true }, { largest, true }, { link, true },
        { tooLarge, false }, { directory, false }, { pipe, false }, { folder.getChildFile ("missing.tarvexpreset"), false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.file.getFileName().toStdString());
        EXPECT_EQ (PresetLibrary::isValidPresetFile (row.file), row.readable);
        EXPECT_EQ (PresetLibrary::readPresetFile (row.file) != nullptr, row.readable);

        // Loading by bare file name through the folder object has to accept and refuse the same
        // entries as the library's own reader.
        AppDataFolder folders ("Tarvex", folder);
        EXPECT_EQ (folders.loadFile (row.file.getFileName()) != nullptr, row.readable);
    }
}
