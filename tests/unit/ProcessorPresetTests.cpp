/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "PresetTestSupport.h"

#include <processor/ParameterLayout.h>
#include <processor/TarvexAudioProcessor.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace PresetTestSupport;
namespace PL = ParameterLayout;

namespace
{
    // Reads what a preset load left in the parameter itself, not in the file. The pointer is used
    // unchecked, so index must name an existing parameter.
    float valueOf (TarvexAudioProcessor& processor, int index)
    {
        return processor.getParameterByIndex (index)->get();
    }

    // Builds the word from the highest byte down, so the lowest byte comes first in the block:
    // bytes 01 02 00 00 give 0x0201, or 513. Reading single bytes also allows unaligned offsets
    // such as 453. The caller must make sure that offset + 3 lies inside the block.
    juce::int32 wordAt (const juce::MemoryBlock& block, int offset)
    {
        juce::uint32 v = 0;

        // The cast to uint8 stops a byte of 0x80 or more from being sign-extended and overwriting
        // the bits already gathered.
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | (juce::uint8) block[offset + i];

        return (juce::int32) v;
    }

    /** Factory "Basic" with "4th" (Time 0.3, Sync off, Feedback 0.7, Mix 0.9) and "Other". */
    void writeBasicCategory (const TempFolder& temp)
    {
        // The number prefixes and the extension are not part of the names: the tests find these
        // files as "Basic", "4th" and "Other", with "4th" at index 0 and "Other" at index 1.
        const auto basic = temp.factory ("01_Basic");
        writeBytes (basic.getChildFile ("05_4th.tarvexpreset"),
                    withHeader (makeBody ({ { PL::time, 0.3f }, { PL::sync, 0.0f }, { PL::feedback, 0.7f }, { PL::mix, 0.9f } })));
        writeBytes (basic.getChildFile ("06_Other.tarvexpreset"), withHeader (makeBody ({ { PL::time, 0.1f } })));
    }
}

TEST (ProcessorPresets, StartsOnTheFactoryPresetOnDisk)
{
    // Declared before the processor and so destroyed after it: the folder exists for as long as
    // the processor does.
    TempFolder temp;
    // The files have to be there before the constructor runs, since nothing below asks for a
    // rescan or a load.
    writeBasicCategory (temp);
    TarvexAudioProcessor processor (temp.root);

    EXPECT_FLOAT_EQ (valueOf (processor, PL::time), 0.3f);
    EXPECT_EQ (valueOf (processor, PL::sync), 0.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, PL::feedback), 0.7f);
    EXPECT_EQ (valueOf (processor, PL::mix), 0.5f); // a preset load sets Mix to 50 %

    const auto current = processor.getPresetLibrary().getCurrentPreset();
    EXPECT_TRUE (current.isValid);
    EXPECT_EQ (current.name, "4th");
    EXPECT_EQ (current.categoryIndex, 0);

    juce::MemoryBlock full;
    processor.writeStateChunk (full, false);
    // 461 is the 453 bytes of a state without a preset plus two 4-byte hashes, category at 453 and
    // preset name at 457.
    ASSERT_EQ (full.getSize(), 461u);
    EXPECT_EQ (wordAt (full, 453), 63955982); // "Basic"
    // The hash multiplies by 31 and adds the next character: (52 * 31 + 116) * 31 + 104 = 53672
    // for "4th".
    EXPECT_EQ (wordAt (full, 457), 53672);    // "4th"

    juce::MemoryBlock body;
    processor.writeStateChunk (body, true);
    EXPECT_EQ (body.getSize(), 424u);
}

TEST (ProcessorPresets, StartsOnTheEmbeddedBodyWithoutThePresetOnDisk)
{
    struct Row { const char* what; bool writeRejectedFile; };
    const Row rows[] = { { "no folders", false }, { "a rejected 4th file", true } };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        TempFolder temp;

        // 423 bytes are one short of a body, and they are written without the file header.
        if (row.writeRejectedFile)
            writeBytes (temp.factory ("01_Basic").getChildFile ("05_4th.tarvexpreset"), juce::MemoryBlock (423, true));

        TarvexAudioProcessor processor (temp.root);

        EXPECT_FLOAT_EQ (valueOf (processor, PL::time), 0.65f);
        EXPECT_EQ (valueOf (processor, PL::sync), 1.0f);
        EXPECT_EQ (valueOf (processor, PL::feedback), 0.25f);
        EXPECT_EQ (valueOf (processor, PL::mix), 0.5f);

        const auto current = processor.getPresetLibrary().getCurrentPreset();
        // The name is kept although no file backs it, so callers must look at isValid and not at
        // the name. Without a valid preset the state below ends at 453 bytes, with no hashes.
        EXPECT_FALSE (current.isValid);
        EXPECT_EQ (current.name, "4th");

        juce::MemoryBlock full;
        processor.getStateInformation (full);
        EXPECT_EQ (full.getSize(), 453u);
    }
}

TEST (ProcessorPresets, UntrustedPresetBodiesNeverReachTheParametersUnchecked)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    // NaN needs its own case because every ordered comparison with it is false, so a range check
    // written as two comparisons can let it through.
    auto badTypes = makeBody ({ { PL::time, nan }, { PL::feedback, inf }, { PL::sync, -3.0f }, { PL::modulationMix, 7.0f } });
    const juce::int32 types[] = { 99, -1 };
    // The types are integers, which makeBody cannot write, so their bytes are copied in. From
    // offset 376 to the end at 424 there are 48 bytes, one 4-byte word for each of the 3 * 4 slots
    // read below; 99 and -1 fill the first two.
    std::memcpy (static_cast<char*> (badTypes.getData()) + 376, types, sizeof (types));

    struct Row { const char* what; juce::MemoryBlock body; };
    // The last two rows have a valid header but a body shorter or longer than 424 bytes. Such a
    // file still becomes the current preset, so the length has to be handled when the body is
    // applied.
    const Row rows[] = {
        { "NaN, infinite and out-of-range values, unknown slot types", badTypes },
        { "a 1-byte body", juce::MemoryBlock ("\x7f", 1) },
        { "a 1000-byte body", juce::MemoryBlock (1000, true) },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        TempFolder temp;
        writeBytes (temp.factory ("01_Basic").getChildFile ("05_4th.tarvexpreset"), withHeader (row.body));
        TarvexAudioProcessor processor (temp.root);

        EXPECT_TRUE (processor.getPresetLibrary().getCurrentPreset().isValid); // the file is accepted ...

        for (int i = 0; i < PL::numParameters; ++i) // ... and its values are sanitised
        {
            const float v = valueOf (processor, i);
            EXPECT_TRUE (std::isfinite (v) && v >= 0.0f && v <= 1.0f) << "parameter " << i;
        }

        for (int rack = 0; rack < 3; ++rack)
            for (int slot = 0; slot < 4; ++slot)
                EXPECT_EQ (processor.getSlotType (rack, slot), 0);
    }
}

TEST (ProcessorPresets, StateRestoreSelectsThePresetByItsHashes)
{
    TempFolder temp;
    writeBasicCategory (temp);

    TarvexAudioProcessor saved (temp.root);
    ASSERT_TRUE (saved.getPresetLibrary().selectPresetByName ("Basic", "Other"));
    juce::MemoryBlock state;
    saved.getStateInformation (state);
    ASSERT_EQ (state.getSize(), 461u);

    TarvexAudioProcessor restored (temp.root);
    // Starting on "4th" shows that "Other" below can only come from the restored state.
    ASSERT_EQ (restored.getPresetLibrary().getCurrentPreset().name, "4th");

    restored.setStateInformation (state.getData(), (int) state.getSize());
    auto current = restored.getPresetLibrary().getCurrentPreset();
    EXPECT_TRUE (current.isValid);
    EXPECT_EQ (current.name, "Other");
    EXPECT_EQ (current.index, 1);

    // A state without the hashes names no preset: none is current, and no other preset's name is kept.
    restored.getPresetLibrary().selectPresetByName ("Basic", "4th");
    // A size of 453 cuts the same state off just before its hashes. "4th" was selected again
    // first, so a selection left standing would show up here.
    restored.setStateInformation (state.getData(), 453);
    current = restored.getPresetLibrary().getCurrentPreset();
    EXPECT_FALSE (current.isValid);
    EXPECT_EQ (current.name, juce::String());

    // Hashes that match nothing leave no current preset and no name either.
    restored.getPresetLibrary().selectPresetByName ("Basic", "4th");
    auto unknown = state;
    // Changes the lowest byte of the preset name hash only. The category hash at 453 still matches
    // "Basic", so a matching category alone must not select anything.
    unknown[457] = (char) (unknown[457] + 1);
    restored.setStateInformation (unknown.getData(), (int) unknown.getSize());
    current = restored.getPresetLibrary().getCurrentPreset();
    EXPECT_FALSE (current.isValid);
    EXPECT_EQ (current.name, juce::String());

    juce::MemoryBlock without;
    restored.getStateInformation (without);
    EXPECT_EQ (without.getSize(), 453u);
}

TEST (ProcessorPresets, TheDefaultRootIsTheUserApplicationDataFolder)
{
    TarvexAudioProcessor processor;
    const auto root = processor.getPresetLibrary().getFolders().getRootFolder();

    // Both sides follow the current HOME, so this comparison would hold with the real one too; the
    // isolation is shown only by the check after it.
    EXPECT_EQ (root, juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                         .getChildFile ("Velmornad")
                         .getChildFile ("Tarvex"));

    // The test run's HOME is a temporary folder: the real one is never read.
    EXPECT_TRUE (root.isAChildOf (juce::File::getSpecialLocation (juce::File::tempDirectory)));
}
