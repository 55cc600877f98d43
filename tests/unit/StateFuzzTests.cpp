/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    Untrusted state: thousands of random, truncated and corrupted chunks go
    into one processor, each followed by a short block of audio. Nothing may
    crash, trip the sanitizers (this runs in the sanitizer build too), or put
    a non-finite value into a parameter or the output.
*/

#include "processor/ParameterLayout.h"
#include "processor/StateChunkLayout.h"
#include "processor/TarvexAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
   #if TARVEX_SANITIZED
    // Five kinds take turns, so 3000 chunks give 600 of each; the plain build's 4000 give 800.
    constexpr int numChunks = 3000;
   #else
    constexpr int numChunks = 4000;
   #endif

    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 64;

    // The test casts i % numKinds straight to this type, so the values must run from 0 without
    // gaps and numKinds must stay last. A new kind also needs its own case in makeChunk.
    enum class Kind
    {
        randomBytes,      // any length, any bytes
        truncated,        // a real state cut short
        corrupted,        // a real state with bytes overwritten
        hostileValues,    // NaN, infinities, huge and tiny numbers, wild slot types
        wildButValid,     // every value in 0..1, every slot filled: the legal extreme
        numKinds
    };

    // Copies the raw bytes with memcpy, because an offset into a byte vector need not be aligned
    // for a float. A field that would run past the end is dropped, so no put call ever changes the
    // length of the chunk.
    void putFloat (std::vector<uint8_t>& bytes, size_t offset, float v)
    {
        if (offset + 4 <= bytes.size())
            std::memcpy (bytes.data() + offset, &v, 4);
    }

    void putInt (std::vector<uint8_t>& bytes, size_t offset, int32_t v)
    {
        if (offset + 4 <= bytes.size())
            std::memcpy (bytes.data() + offset, &v, 4);
    }

    // Builds on a copy of the real state and never alters it. Each draw moves the shared generator
    // on, so adding or reordering draws changes all later chunks as well.
    std::vector<uint8_t> makeChunk (Kind kind, const std::vector<uint8_t>& real, juce::Random& random)
    {
        std::vector<uint8_t> bytes;

        switch (kind)
        {
            case Kind::randomBytes:
            {
                // Gives 0 to 599 bytes, so empty chunks occur too.
                bytes.resize ((size_t) random.nextInt (600));

                for (auto& b : bytes)
                    b = (uint8_t) random.nextInt (256);

                break;
            }

            case Kind::truncated:
                // The + 1 makes the full length reachable: cuts run from 0 bytes to the whole,
                // undamaged state.
                bytes.assign (real.begin(), real.begin() + random.nextInt ((int) real.size() + 1));
                break;

            case Kind::corrupted:
            {
                bytes = real;

                // Overwrites 0 to 19 bytes at random places. The length stays right, so these
                // chunks get past a check that looks at size alone.
                for (int i = random.nextInt (20); --i >= 0;)
                    bytes[(size_t) random.nextInt ((int) bytes.size())] = (uint8_t) random.nextInt (256);

                break;
            }

            case Kind::hostileValues:
            {
                // Besides the non-finite values, the list holds near misses such as 1.0000001f and
                // -1.0e-7f. Those and the huge finite numbers pass an isfinite check, and only a
                // range check or a clamp catches them.
                static const float specials[] = {
                    std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
                    std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                    std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                    std::numeric_limits<float>::denorm_min(), -0.0f, 1.0e-30f, 1.0000001f, -1.0e-7f, 1.0e9f
                };
                // 19 is one above the highest type wildButValid writes, and -1 is one below zero.
                // 0, 14 and 18 mix ordinary numbers in with the wild ones.
                static const int32_t types[] = { -1, 19, 255, std::numeric_limits<int32_t>::min(),
                                                 std::numeric_limits<int32_t>::max(), 0, 14, 18 };

                bytes = real;

                // The values are consecutive floats from the start of the chunk. About half keep
                // their real content, so good and bad values meet in one state.
                for (int i = 0; i < StateChunkLayout::numValues; ++i)
                    if (random.nextBool())
                        putFloat (bytes, (size_t) i * 4, specials[random.nextInt ((int) std::size (specials))]);

                // Unlike the values above, every slot type is replaced.
                for (int i = 0; i < StateChunkLayout::numSlotTypes; ++i)
                    putInt (bytes, (size_t) (StateChunkLayout::slotTypesOffset + i * 4), types[random.nextInt ((int) std::size (types))]);

                // Three integers with any bit pattern, negative ones included, followed by one
                // float at + 12.
                putInt (bytes, StateChunkLayout::compactViewOffset, random.nextInt());
                putInt (bytes, StateChunkLayout::compactViewOffset + 4, random.nextInt());
                putInt (bytes, StateChunkLayout::compactViewOffset + 8, random.nextInt());
                putFloat (bytes, StateChunkLayout::compactViewOffset + 12, specials[random.nextInt ((int) std::size (specials))]);
                break;
            }

            case Kind::wildButValid:
            {
                bytes = real;

                // Half the values land exactly on 0 or 1. nextFloat stays below 1, so without the
                // nextInt (2) branch the upper end would never be tried.
                for (int i = 0; i < StateChunkLayout::numValues; ++i)
                    putFloat (bytes, (size_t) i * 4, random.nextBool() ? (float) random.nextInt (2) : random.nextFloat());

                // 1 + 0..17 gives types 1 to 18; leaving out 0 keeps every slot filled.
                for (int i = 0; i < StateChunkLayout::numSlotTypes; ++i)
                    putInt (bytes, (size_t) (StateChunkLayout::slotTypesOffset + i * 4), 1 + random.nextInt (18));

                putFloat (bytes, StateChunkLayout::compactViewOffset + 12, (float) random.nextInt (2));
                break;
            }

            // Never reached from the test, whose modulo stops one short of it.
            case Kind::numKinds:
                break;
        }

        return bytes;
    }
}

TEST (StateFuzz, RandomAndDamagedChunksNeverReachTheAudioAsNonFiniteValues)
{
    TarvexAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);

    // The state of a freshly prepared processor is the raw material for every kind except
    // randomBytes.
    juce::MemoryBlock realState;
    processor.getStateInformation (realState);
    const std::vector<uint8_t> real (static_cast<const uint8_t*> (realState.getData()),
                                     static_cast<const uint8_t*> (realState.getData()) + realState.getSize());

    // A fixed seed repeats the same chunks on every run, so the chunk number in a failure message
    // can be found again. The processor is shared by all chunks, so replay from chunk 0 to get the
    // same history.
    juce::Random random (20260101);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (int i = 0; i < numChunks; ++i)
    {
        // Chunk 7, for example, is 7 % 5 = 2, a corrupted one.
        const auto kind = (Kind) (i % (int) Kind::numKinds);
        const auto bytes = makeChunk (kind, real, random);
        // Drawn apart from the kind, so each kind meets both readers, with about one chunk in four
        // going to the preset one.
        const bool presetOnly = random.nextInt (4) == 0;

        // Both readers: the host's (full form) and the preset loader's.
        if (presetOnly)
            processor.readStateChunk (bytes.data(), (int) bytes.size(), true);
        else
            processor.setStateInformation (bytes.data(), (int) bytes.size());

        // Checked before any audio runs, so a failure here points at the reader and not at the
        // processing.
        for (int p = 0; p < ParameterLayout::numParameters; ++p)
        {
            const float v = processor.getParameters()[p]->getValue();
            ASSERT_TRUE (std::isfinite (v) && v >= 0.0f && v <= 1.0f) << "chunk " << i << ", parameter " << p << " = " << v;
        }

        for (int n = 0; n < blockSize; ++n)
        {
            // Counting frames across blocks keeps the sine continuous from one chunk to the next.
            // The buffer is refilled each time because processBlock writes its output over the
            // input.
            const float x = 0.8f * std::sin ((float) (i * blockSize + n) * 0.05f);
            buffer.setSample (0, n, x);
            buffer.setSample (1, n, -x);
        }

        processor.processBlock (buffer, midi);

        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < blockSize; ++n)
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, n)))
                    << "chunk " << i << " (kind " << (int) kind << ", " << bytes.size() << " bytes), channel " << ch << ", frame " << n;
    }

    // It still works as a delay after all that.
    processor.setStateInformation (real.data(), (int) real.size());
    juce::MemoryBlock after;
    processor.getStateInformation (after);
    EXPECT_EQ (after.getSize(), realState.getSize());
}
