/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "support/TestProcessor.h"

#include <processor/StateChunk.h>

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace
{
    namespace PL = ParameterLayout;

    juce::MemoryBlock stateOf (TarvexAudioProcessor& p, bool presetOnly)
    {
        juce::MemoryBlock block;
        p.writeStateChunk (block, presetOnly);
        return block;
    }

    // Overwrites four bytes in place, with no bounds check, so offset + 4 must not exceed the
    // block size. Copying bytes also allows odd offsets such as 449.
    void putFloat (juce::MemoryBlock& block, int offset, float v)
    {
        std::memcpy (static_cast<char*> (block.getData()) + offset, &v, 4);
    }

    void putInt (juce::MemoryBlock& block, int offset, int32_t v)
    {
        std::memcpy (static_cast<char*> (block.getData()) + offset, &v, 4);
    }

    /** A processor with every value and setting away from its defaults. */
    void scramble (TarvexAudioProcessor& p, unsigned seed)
    {
        // A fixed seed gives the same state on each run, so a failure can be reproduced.
        juce::Random random ((juce::int64) seed);

        // Freeze is left out because loading never restores it, so a loaded copy could not match
        // the source.
        for (int i = 0; i < PL::numParameters; ++i)
            if (i != PL::freeze)
                setParameter (p, i, random.nextFloat());

        // nextInt (19) yields 0 to 18, the full range of valid slot types.
        for (int rack = 0; rack < 3; ++rack)
            for (int slot = 0; slot < 4; ++slot)
                p.setSlotType (rack, slot, random.nextInt (19), false);

        p.compactView = 1;
        p.selectedRack = 2;
        p.mixLock = 1;
    }
}

TEST (StateChunk, SizesOfTheTwoForms)
{
    TarvexAudioProcessor p;
    // 94 parameter floats take 376 bytes and 12 slot types another 48, giving 424. The full form
    // appends seven 4-byte fields and one single byte: 424 + 29 = 453.
    EXPECT_EQ (stateOf (p, true).getSize(), 424u);
    EXPECT_EQ (stateOf (p, false).getSize(), 453u); // no current preset

    StateChunk c;
    c.hasPresetHashes = true;
    // Preset hashes add eight bytes to the full form. The fixed offsets used in the other tests
    // belong to the form without them.
    EXPECT_EQ (c.encode (false).size(), 461u);
}

TEST (StateChunk, FullStateRoundTripsByteForByte)
{
    TarvexAudioProcessor a;
    scramble (a, 17);
    const auto saved = stateOf (a, false);

    TarvexAudioProcessor b;
    b.setStateInformation (saved.getData(), (int) saved.getSize());
    // Saving again and comparing bytes catches values lost on load. A field that was never written
    // would be missing from both blocks, so the settings and slot types are also checked directly
    // below.
    EXPECT_EQ (stateOf (b, false), saved);

    EXPECT_EQ (b.compactView.load(), 1);
    EXPECT_EQ (b.selectedRack.load(), 2);
    EXPECT_EQ (b.mixLock.load(), 1);

    for (int rack = 0; rack < 3; ++rack)
        for (int slot = 0; slot < 4; ++slot)
            EXPECT_EQ (b.getSlotType (rack, slot), a.getSlotType (rack, slot));
}

TEST (StateChunk, LayoutOfTheFullForm)
{
    TarvexAudioProcessor p;
    setParameter (p, PL::time, 0.25f);
    setParameter (p, PL::feedbackMode, 1.0f);
    // Slot types are stored rack by rack, four to a rack, so rack 1 slot 2 is entry 1 * 4 + 2 = 6,
    // at byte 400.
    p.setSlotType (1, 2, fxPitcher, false);
    p.compactView = 1;
    p.selectedRack = 0;
    p.mixLock = 7;

    const auto block = stateOf (p, false);
    const auto* bytes = static_cast<const uint8_t*> (block.getData());
    auto int32At = [&] (int offset) { int32_t v; std::memcpy (&v, bytes + offset, 4); return v; };
    auto floatAt = [&] (int offset) { float v; std::memcpy (&v, bytes + offset, 4); return v; };

    EXPECT_EQ (floatAt (0), 0.25f);
    EXPECT_EQ (int32At (376 + 4 * 6), fxPitcher);
    EXPECT_EQ (int32At (424), 0);
    EXPECT_EQ (int32At (428), 0);
    // This lone byte shifts the fields after it to odd offsets, which is why the readers above
    // copy bytes instead of casting pointers.
    EXPECT_EQ (bytes[432], 0);
    EXPECT_EQ (int32At (433), 0);
    EXPECT_EQ (int32At (437), 1);
    EXPECT_EQ (int32At (441), 0);
    // The mix lock is written as it stands; 7 is not reduced to 1.
    EXPECT_EQ (int32At (445), 7);
    // Feedback mode fills the last four bytes of the full form, a position the 424-byte preset
    // form does not reach.
    EXPECT_EQ (floatAt (449), 1.0f);
}

TEST (StateChunk, FreezeIsNeverRestored)
{
    TarvexAudioProcessor a;
    setParameter (a, PL::freeze, 1.0f);

    // Both forms are tried, since a preset load and a full load treat other values differently.
    for (bool presetOnly : { false, true })
    {
        const auto saved = stateOf (a, presetOnly);
        TarvexAudioProcessor b;
        b.readStateChunk (saved.getData(), (int) saved.getSize(), presetOnly);
        EXPECT_EQ (getParameter (b, PL::freeze), 0.0f);
    }
}

TEST (StateChunk, PresetLoadsKeepOrResetMixAndAlwaysLoadInNorm)
{
    TarvexAudioProcessor source;
    // The stored 0.9 must not show up in either result: unlocked, the mix resets to 0.5; locked,
    // it keeps the 0.2 that was set before the load.
    setParameter (source, PL::mix, 0.9f);
    const auto body = stateOf (source, true);

    for (int lock : { 0, 1 })
    {
        TarvexAudioProcessor p;
        p.mixLock = lock;
        setParameter (p, PL::mix, 0.2f);
        setParameter (p, PL::feedbackMode, 1.0f);
        p.readStateChunk (body.getData(), (int) body.getSize(), true);
        EXPECT_EQ (getParameter (p, PL::mix), lock == 0 ? 0.5f : 0.2f);
        EXPECT_EQ (getParameter (p, PL::feedbackMode), 0.0f);
    }
}

TEST (StateChunk, APitcherInAPresetGetsItsFullRange)
{
    TarvexAudioProcessor source;
    source.setSlotType (1, 1, fxPitcher, false);
    const auto body = stateOf (source, true);

    TarvexAudioProcessor p;
    std::vector<float> before;
    // Taken before the load from a fresh processor, so the comparison below needs no hard-coded
    // defaults.
    for (int i = 0; i < PL::numParameters; ++i)
        before.push_back (getParameter (p, i));

    p.readStateChunk (body.getData(), (int) body.getSize(), true);

    // The source only chose the slot type and never set this parameter; the preset load is what
    // must leave it at 1.
    EXPECT_EQ (getParameter (p, 46), 1.0f);

    for (int i = 10; i < 94; ++i)
    {
        if (i != 46)
        {
            // Five parameters of rack 0 slot 2 must equal their fresh values. The remaining ones
            // in this range, including that slot's parameter 3, must be 0.
            EXPECT_EQ (getParameter (p, i), i == PL::slotParameter (0, 2, 0) || i == PL::slotParameter (0, 2, 1)
                                                    || i == PL::slotParameter (0, 2, 2) || i == PL::slotParameter (0, 2, 4)
                                                    || i == PL::slotParameter (0, 2, 5)
                                                ? before[(size_t) i]
                                                : 0.0f) << i;
        }
    }
}

TEST (StateChunk, PresetBodyReadAsAFullChunk)
{
    TarvexAudioProcessor source;
    const auto body = stateOf (source, true);

    TarvexAudioProcessor p;
    // Non-zero settings are put in place first so that a reset can be told apart from a value left
    // untouched. The body ends at byte 424, so the tail fields read as zero and overwrite them.
    p.compactView = 1;
    p.selectedRack = 2;
    p.mixLock = 1;
    setParameter (p, PL::feedbackMode, 1.0f);
    p.setStateInformation (body.getData(), (int) body.getSize());

    EXPECT_EQ (p.compactView.load(), 0);
    EXPECT_EQ (p.selectedRack.load(), 0);
    EXPECT_EQ (p.mixLock.load(), 0);
    EXPECT_EQ (getParameter (p, PL::feedbackMode), 0.0f);
}

TEST (StateChunk, UnknownSlotTypesLoadAsEmpty)
{
    TarvexAudioProcessor source;
    auto block = stateOf (source, false);
    // 19 is one past the highest type and -1 is below the lowest. The valid third entry shows that
    // bad neighbours do not disturb it.
    putInt (block, 376, 19);
    putInt (block, 380, -1);
    putInt (block, 384, fxReverb);

    TarvexAudioProcessor p;
    p.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (p.getSlotType (0, 0), fxEmpty);
    EXPECT_EQ (p.getSlotType (0, 1), fxEmpty);
    EXPECT_EQ (p.getSlotType (0, 2), fxReverb);

    // Saving again proves the empty type replaced the bad number, which would otherwise return in
    // the next saved state.
    const auto again = stateOf (p, false);
    int32_t stored;
    std::memcpy (&stored, static_cast<const char*> (again.getData()) + 376, 4);
    EXPECT_EQ (stored, 0);
}

TEST (StateChunk, SelectedRackOutsideItsRangeBecomesTheLoopRack)
{
    TarvexAudioProcessor source;
    auto block = stateOf (source, false);
    // Valid racks are 0 to 2, and 3 falls back to rack 1, not to the nearest limit. The compact
    // view flag of 5 below is reduced to 1.
    putInt (block, 441, 3);
    putInt (block, 437, 5);

    TarvexAudioProcessor p;
    p.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (p.selectedRack.load(), 1);
    EXPECT_EQ (p.compactView.load(), 1);
}

TEST (StateChunk, SyncedTimeJumpsAtOnceFreeTimeGlides)
{
    for (bool sync : { true, false })
    {
        TarvexAudioProcessor source;
        setParameter (source, PL::sync, sync ? 1.0f : 0.0f);
        setParameter (source, PL::time, sync ? 0.65f : 0.01f);
        const auto state = stateOf (source, false);

        TarvexAudioProcessor p;
        // The starting point is fixed before prepare so that the delay line begins at a known
        // 88200 samples, two seconds at 44.1 kHz.
        setParameter (p, PL::sync, 0.0f);
        setParameter (p, PL::time, 0.5f);
        prepare (p, 44100.0);
        p.setStateInformation (state.getData(), (int) state.getSize());

        // Read straight after the load, with no audio processed in between. A synced time is
        // already at its new 22050 samples, while a free time still shows the old delay.
        if (sync)
            EXPECT_EQ (p.getDelayLine().getDelaySamples(), 22050.0f);
        else
            EXPECT_EQ (p.getDelayLine().getDelaySamples(), 88200.0f); // glides from here over half a second
    }
}

TEST (StateChunk, UntrustedValuesAreSanitised)
{
    TarvexAudioProcessor source;
    auto block = stateOf (source, false);
    // Parameter i starts at byte 4 * i. NaN and infinity both become 0, while finite values clamp
    // to the nearest end: -3 gives 0 and 1e30 gives 1. Infinity is therefore not treated as a very
    // large number.
    putFloat (block, 4 * PL::time, std::numeric_limits<float>::quiet_NaN());
    putFloat (block, 4 * PL::feedback, std::numeric_limits<float>::infinity());
    putFloat (block, 4 * PL::mix, -3.0f);
    putFloat (block, 4 * PL::modulationDepth, 1.0e30f);
    // The tail's float goes through the same cleaning as the parameters.
    putFloat (block, 449, std::numeric_limits<float>::quiet_NaN());

    TarvexAudioProcessor p;
    p.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (getParameter (p, PL::time), 0.0f);
    EXPECT_EQ (getParameter (p, PL::feedback), 0.0f);
    EXPECT_EQ (getParameter (p, PL::mix), 0.0f);
    EXPECT_EQ (getParameter (p, PL::modulationDepth), 1.0f);
    EXPECT_EQ (getParameter (p, PL::feedbackMode), 0.0f);
}

TEST (StateChunk, NullOrNegativeSizedDataChangesNothing)
{
    TarvexAudioProcessor p;
    scramble (p, 5);
    const auto before = stateOf (p, false);

    // One call has no data and the other a negative size; both must return before any value
    // changes. A valid pointer with size 0 is different: it loads as all zeros, as the next test
    // shows.
    p.setStateInformation (nullptr, 100);
    p.setStateInformation (before.getData(), -1);
    EXPECT_EQ (stateOf (p, false), before);
}

TEST (StateChunk, ShortChunksReadMissingValuesAsZero)
{
    TarvexAudioProcessor source;
    scramble (source, 9);
    const auto full = stateOf (source, false);

    // The sizes sit around field edges: 3 is less than one float, 10 cuts the third, 375 is one
    // byte short of the parameters, 377 cuts the first slot type, 424 is the preset size and 452
    // is one byte short of a full chunk.
    for (int size : { 0, 3, 10, 375, 377, 424, 430, 440, 452 })
    {
        TarvexAudioProcessor p;
        p.setStateInformation (full.getData(), size);

        // A value cut off partway counts as missing. Size 10 gives 2 whole floats, and its last
        // two bytes are ignored.
        const int whole = size / 4;
        for (int i = 0; i < 94; ++i)
        {
            if (i != PL::freeze)
            {
                EXPECT_EQ (getParameter (p, i), i < whole ? getParameter (source, i) : 0.0f) << size << ":" << i;
            }
        }

        // The mix lock occupies bytes 445 to 448, so it needs at least 449 bytes; of these sizes
        // only 452 reaches that.
        EXPECT_EQ (p.mixLock.load(), size >= 449 ? 1 : 0) << size;
    }
}

TEST (StateChunk, HashesAreJuceStringHashes)
{
    for (auto name : { juce::String ("Basic"), juce::String ("4th"), juce::String ("Smooth As Silk"),
                       juce::String (juce::CharPointer_UTF8 ("Str\xc3\xa4ndpromenad \xe2\x82\xac")) })
    {
        // The hash runs over whole code points, not UTF-8 bytes. The last name contains a two-byte
        // and a three-byte character, so hashing bytes would give a different result.
        std::u32string text;
        for (auto c = name.getCharPointer(); ! c.isEmpty(); ++c)
            text += (char32_t) *c;

        EXPECT_EQ (StateChunk::hashName (text.c_str()), name.hashCode()) << name;
    }
}

TEST (StateChunk, DecodeOfGarbageNeverLeavesTheValidRanges)
{
    juce::Random random (3);

    for (int round = 0; round < 500; ++round)
    {
        // Lengths run from 0 to 599, covering chunks shorter and longer than the real forms.
        std::vector<uint8_t> bytes ((size_t) random.nextInt (600));
        for (auto& b : bytes)
            b = (uint8_t) random.nextInt (256);

        // Alternating the last argument puts both ways of reading through the same checks.
        const auto c = StateChunk::decode (bytes.data(), (int) bytes.size(), round % 2 == 0);

        // Comparisons with NaN are false, so this also fails on a NaN that slipped through, which
        // random bytes can produce.
        for (float v : c.values)
            ASSERT_TRUE (v >= 0.0f && v <= 1.0f);
        for (int32_t t : c.slotTypes)
            ASSERT_TRUE (t >= 0 && t <= 18);
        ASSERT_TRUE (c.compactView == 0 || c.compactView == 1);
        ASSERT_TRUE (c.selectedRack >= 0 && c.selectedRack <= 2);
        ASSERT_TRUE (c.feedbackMode >= 0.0f && c.feedbackMode <= 1.0f);
    }
}
