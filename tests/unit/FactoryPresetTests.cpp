/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    The factory presets as shipped: the embedded bodies, the default preset,
    the sound of every preset (rendered through the processor) and the
    category tree that the preset generator writes and the library browses.
*/

#include "PresetTestSupport.h"

#include <presets/PresetLibrary.h>
#include <processor/ParameterLayout.h>
#include <processor/StateChunkLayout.h>
#include <processor/TarvexAudioProcessor.h>
#include <resources/NamedResources.h>
#include <tools/presetcheck/PresetAudition.h>

#include <TarvexBinaryData.h>

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace PL = ParameterLayout;
using namespace PresetAudition;

namespace
{
    /** Every factory preset body by its resource name. */
    const std::set<std::string>& expectedBodyNames()
    {
        static const std::set<std::string> names {
            "A_Tape_tvx", "Bandpass_tvx", "basic16_tvx", "basic16d_tvx", "basic16t_tvx", "basic4_tvx",
            "basic4d_tvx", "basic4t_tvx", "basic8_tvx", "basic8d_tvx", "basic8t_tvx", "BouncingLargeBalls_tvx",
            "BouncingSmallBalls_tvx", "bright_tvx", "Chorus_Line_tvx", "ComplexVintage_tvx", "dist_echo_tvx",
            "Disted_Reverb_tvx", "Distorted_Slapback_tvx", "Distorted_Vox_tvx", "Downwards_tvx", "drone_tvx",
            "Evolving_Water_tvx", "flang_dist_tvx", "Fluttery_tvx", "Fulfilling_4th_tvx", "Highpass_tvx",
            "Lowpass_tvx", "LushLead_tvx", "off_center_tvx", "pan_tail_tvx", "Panoramic_View_tvx", "pattern_tvx",
            "Phaser_tvx", "PsychoDrone_tvx", "RhytmicPan_tvx", "Rising_Percussion_tvx", "roughTail_tvx",
            "shaky_tvx", "SlapBackVintage_tvx", "slapper_tvx", "SmoothAsSilk_tvx", "SmoothPan_tvx",
            "Some_Are_Clean_4th_tvx", "Some_Are_Old_and_Broken_tvx", "SpookyHouse_tvx", "starship_tvx",
            "Strandpromenad_tvx", "SynthLead1_tvx", "SynthLead2_tvx", "tape_tvx", "Trembling_Dirt_tvx",
            "TremlingTail_tvx", "Upwards_tvx", "VocalVintage1_tvx", "VocalVintage2_tvx",
            "Who_put_the_tape_in_tvx", "Wideing_tvx", "wild_slap_tvx",
            // Our own three.
            "Doubler_tvx", "Crushed_Repeats_tvx", "Gated_Echoes_tvx"
        };
        return names;
    }

    /** The category folders in browsing order, with the display names the library shows. */
    const std::vector<std::pair<std::string, std::string>>& expectedCategories()
    {
        static const std::vector<std::pair<std::string, std::string>> categories {
            { "01_Basic", "Basic" }, { "02_Slapback", "Slapback" }, { "03_Tape & Vintage", "Tape & Vintage" },
            { "04_Filter", "Filter" }, { "05_Modulation", "Modulation" }, { "06_Stereo", "Stereo" },
            { "07_Rhythmic", "Rhythmic" }, { "08_Dirt", "Dirt" }, { "09_Ambient & Pitch", "Ambient & Pitch" },
            { "10_Lead", "Lead" }
        };
        return categories;
    }

    bool endsWith (const std::string& s, const std::string& suffix)
    {
        return s.size() >= suffix.size() && s.compare (s.size() - suffix.size(), suffix.size(), suffix) == 0;
    }

    struct Body
    {
        std::string name;
        const void* data;
        int size;
    };

    std::vector<Body> embeddedBodies()
    {
        std::vector<Body> bodies;

        for (int i = 0; i < TarvexBinaryData::namedResourceListSize; ++i)
        {
            const std::string name = TarvexBinaryData::namedResourceList[i];
            if (! endsWith (name, "_tvx"))
                continue;

            int size = 0;
            const void* data = findNamedResource (name.c_str(), size);
            bodies.push_back ({ name, data, size });
        }

        return bodies;
    }

    /** The preset sources next to this test in the source tree. */
    juce::File sourceFolder()
    {
        return juce::File (__FILE__).getParentDirectory().getParentDirectory().getParentDirectory().getChildFile ("presets/factory");
    }

    /** The preset generator the build made (tests/ and tools/ are siblings in the build tree). */
    juce::File presetGenerator()
    {
        return juce::File::getSpecialLocation (juce::File::currentExecutableFile)
            .getParentDirectory().getParentDirectory().getChildFile ("tools/presetgen/tarvex_presetgen");
    }

    /** The value of "key = value" in a preset source, comments removed; empty when absent. */
    juce::String sourceValue (const juce::File& source, const juce::String& key)
    {
        for (auto line : juce::StringArray::fromLines (source.loadFileAsString()))
        {
            line = line.upToFirstOccurrenceOf ("#", false, false).trim();
            if (line.upToFirstOccurrenceOf ("=", false, false).trim().equalsIgnoreCase (key))
                return line.fromFirstOccurrenceOf ("=", false, false).trim();
        }

        return {};
    }

    /** The plug-in's default state: every value 0 and every slot Empty but these. */
    juce::MemoryBlock defaultBody()
    {
        // Pre slot 3 holds values although the slot is Empty (host indices 22, 23, 24, 26, 27).
        auto body = PresetTestSupport::makeBody ({ { PL::time, 0.65f }, { PL::sync, 1.0f }, { PL::feedback, 0.25f },
                                                   { PL::limiterThreshold, 0.5f }, { PL::mix, 0.5f },
                                                   { PL::slotParameter (0, 2, 0), 0.5f }, { PL::slotParameter (0, 2, 1), 0.4f },
                                                   { PL::slotParameter (0, 2, 2), 0.5f }, { PL::slotParameter (0, 2, 4), 0.5f },
                                                   { PL::slotParameter (0, 2, 5), 0.5f } });

        const juce::uint32 bits[] = { 0x3E23D736u, 0x3D4CCCCAu, 0x3E9EB868u }; // Modulation Mix, Freq, Depth
        for (int i = 0; i < 3; ++i)
            std::memcpy (static_cast<char*> (body.getData()) + 4 * (PL::modulationMix + i), &bits[i], 4);

        return body;
    }

    /** The presets meant to sustain after the playing stops. */
    bool isDrone (const std::string& bodyName)
    {
        return bodyName == "drone_tvx" || bodyName == "PsychoDrone_tvx";
    }

#if TARVEX_SANITIZED
    // AddressSanitizer runs the processor about ten times slower: 3 s of
    // groove and 1 s of silence per preset keep the test near half a minute.
    // One second is too short for the long tails to fall by a fixed amount,
    // so there only growth is refused.
    constexpr double playSeconds = 3.0, silentSeconds = 1.0, minimumDecayDb = -1.0;
#else
    constexpr double playSeconds = 7.0, silentSeconds = 3.0, minimumDecayDb = 10.0;
#endif
}

TEST (FactoryPresets, SixtyTwoBodiesOf424Bytes)
{
    std::set<std::string> found;

    for (const auto& body : embeddedBodies())
    {
        EXPECT_NE (body.data, nullptr) << body.name;
        EXPECT_EQ (body.size, StateChunkLayout::presetBodySize) << body.name;
        EXPECT_TRUE (found.insert (body.name).second) << body.name;
    }

    EXPECT_EQ (found.size(), 62u);
    EXPECT_EQ (found, expectedBodyNames());
}

TEST (FactoryPresets, DefaultPresetIsTheBuiltInDefault)
{
    int size = 0;
    const void* data = findNamedResource ("basic4_tvx", size);
    ASSERT_NE (data, nullptr);
    ASSERT_EQ (size, StateChunkLayout::presetBodySize);

    const auto expected = defaultBody();
    EXPECT_EQ (std::memcmp (data, expected.getData(), expected.getSize()), 0);
}

TEST (FactoryPresets, EveryPresetSoundsAndStaysBounded)
{
    // The groove plays, then stops. Checked at the preset's own Mix of 50 %:
    // the output is finite and below 0 dBFS, neither it nor the wet part
    // (output minus half the dry signal) is silent while the groove plays,
    // the loudness stays within reach of the input's, and once the groove
    // stops the wet signal decays, or for a drone holds without running away.
    const PresetTestSupport::TempFolder emptyRoot;
    const auto input = makeGroove (playSeconds, playSeconds + silentSeconds);
    const int playEnd = framesOf (playSeconds), secondHalf = playEnd / 2;
    const double inputLoudness = loudnessDb (input, 0, playEnd);

    const auto bodies = embeddedBodies();
    ASSERT_EQ (bodies.size(), 62u);

    for (const auto& body : bodies)
    {
        SCOPED_TRACE (body.name);

        auto processor = makeProcessor (emptyRoot.root, body.data, body.size);
        ASSERT_FLOAT_EQ (processor->getParameterByIndex (PL::mix)->get(), 0.5f);
        const auto out = render (*processor, input);

        Stereo wet (out.size());
        for (int i = 0; i < out.size(); ++i)
        {
            wet.left[(size_t) i] = 2.0f * out.left[(size_t) i] - input.left[(size_t) i];
            wet.right[(size_t) i] = 2.0f * out.right[(size_t) i] - input.right[(size_t) i];
        }

        ASSERT_TRUE (allFinite (out));
        EXPECT_LT (peak (out), 1.0);
        EXPECT_GT (toDb (rms (out, secondHalf, playEnd)), -60.0);
        EXPECT_GT (toDb (rms (wet, secondHalf, playEnd)), -60.0);

        const double loudness = loudnessDb (out, 0, playEnd);
        EXPECT_GT (loudness, inputLoudness - 10.0);
        EXPECT_LT (loudness, inputLoudness + 3.0);

        const double playing = toDb (rms (wet, secondHalf, playEnd));
        const double atTheEnd = toDb (rms (wet, out.size() - framesOf (0.5), out.size()));

        if (isDrone (body.name))
        {
            // A drone may still bloom a little after the last note, but it
            // stays far below the level at which a runaway loop saturates.
            EXPECT_LT (atTheEnd, playing + 3.0);
            EXPECT_LT (atTheEnd, -15.0);
        }
        else
        {
            EXPECT_LT (atTheEnd, playing - minimumDecayDb);
        }
    }
}

TEST (FactoryPresets, GeneratedFilesFormTheBrowsedTree)
{
    const auto sources = sourceFolder().findChildFiles (juce::File::findFiles, false, "*.txt");
    ASSERT_EQ (sources.size(), 62) << sourceFolder().getFullPathName();

    const auto generator = presetGenerator();
    ASSERT_TRUE (generator.existsAsFile()) << generator.getFullPathName();

    // Writes the tree as the build does, into a temporary preset root.
    const PresetTestSupport::TempFolder temp;
    const auto factory = temp.root.getChildFile (PresetLibrary::factoryFolderName);
    ASSERT_TRUE (factory.createDirectory());

    juce::StringArray command { generator.getFullPathName(), "--files", factory.getFullPathName() };
    for (const auto& source : sources)
        command.add (source.getFullPathName());

    juce::ChildProcess process;
    ASSERT_TRUE (process.start (command));
    const auto messages = process.readAllProcessOutput();
    ASSERT_TRUE (process.waitForProcessToFinish (60000));
    ASSERT_EQ (process.getExitCode(), 0u) << messages;

    // Each file carries the body embedded under its source's name.
    for (const auto& source : sources)
    {
        const auto name = source.getFileNameWithoutExtension();
        SCOPED_TRACE (name);

        const auto file = factory.getChildFile (sourceValue (source, "category"))
                              .getChildFile (sourceValue (source, "file") + "." + PresetLibrary::presetFileExtension);
        const auto body = PresetLibrary::readPresetFile (file);
        ASSERT_NE (body, nullptr) << file.getFullPathName();

        int size = 0;
        const void* embedded = findNamedResource ((name + "_tvx").toRawUTF8(), size);
        ASSERT_EQ (size, (int) body->getSize());
        EXPECT_EQ (std::memcmp (embedded, body->getData(), (size_t) size), 0);
    }

    // The library lists the categories in order, "Basic" first with "4th" first in it.
    const PresetLibrary library (temp.root);
    const auto categories = library.getCategories();
    ASSERT_EQ (categories.size(), (int) expectedCategories().size() + 1);

    int presets = 0;
    for (int i = 0; i < (int) expectedCategories().size(); ++i)
    {
        const auto& category = categories[i];
        EXPECT_FALSE (category.isUserCategory);
        EXPECT_EQ (category.folderName, juce::String (expectedCategories()[(size_t) i].first));
        EXPECT_EQ (category.name, juce::String (expectedCategories()[(size_t) i].second));
        EXPECT_GE (category.presets.size(), 3) << category.name;

        for (const auto& preset : category.presets)
        {
            // Readable names: words, not file-name underscores.
            EXPECT_FALSE (preset.name.isEmpty());
            EXPECT_FALSE (preset.name.containsChar ('_')) << preset.name;
            EXPECT_NE (preset.name, "Unknown name");
            ++presets;
        }
    }

    EXPECT_EQ (presets, 62);
    EXPECT_TRUE (categories.getLast().isUserCategory);

    ASSERT_GT (categories[0].presets.size(), 0);
    EXPECT_EQ (categories[0].presets[0].name, "4th");

    // A processor on this tree starts on "Basic" / "4th".
    TarvexAudioProcessor processor (temp.root);
    const auto current = processor.getPresetLibrary().getCurrentPreset();
    EXPECT_TRUE (current.isValid);
    EXPECT_EQ (current.categoryIndex, 0);
    EXPECT_EQ (current.name, "4th");
    EXPECT_FLOAT_EQ (processor.getParameterByIndex (PL::time)->get(), 0.65f);
}
