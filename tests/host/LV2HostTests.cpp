/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    The built LV2, loaded by URI through JUCE's LV2 hosting. The build tree's
    bundle folder is added to the folders searched; HOME is a temporary
    folder, so ~/.lv2 holds nothing of the user's.
*/

#include "HostTestSupport.h"
#include "processor/ParameterLayout.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace PL = ParameterLayout;

namespace
{
    constexpr const char* tarvexUri = "https://velmornad.invalid/plugins/tarvex";

    std::unique_ptr<juce::AudioPluginInstance> loadBuiltLV2 (double rate, int blockSize)
    {
        juce::String error;
        auto instance = HostedPlugin::loadLV2 (tarvexUri, juce::FileSearchPath (TARVEX_BUILT_LV2_DIR),
                                               rate, blockSize, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    /** The hosted parameter of a Tarvex parameter ID ("pid_mix"); null when absent. */
    juce::AudioProcessorParameter* findLV2Parameter (juce::AudioPluginInstance& instance, const std::string& id)
    {
        for (auto* p : instance.getParameters())
            if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
                if (hosted->getParameterID().fromLastOccurrenceOf (":", false, false) == juce::String (id))
                    return p;

        return nullptr;
    }

    /** Runs numFrames of silence, or of an impulse at frame 0, through the instance; returns channel 0. */
    std::vector<float> run (juce::AudioPluginInstance& instance, TransportPlayHead& playHead, int numFrames, bool impulse)
    {
        constexpr int blockSize = 256;
        juce::AudioBuffer<float> buffer (juce::jmax (2, HostedPlugin::getNumBufferChannels (instance)), blockSize);
        juce::MidiBuffer midi;
        std::vector<float> out;

        for (int start = 0; start < numFrames; start += blockSize)
        {
            const int n = juce::jmin (blockSize, numFrames - start);
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), n);
            block.clear();

            if (impulse && start == 0)
                for (int ch = 0; ch < block.getNumChannels(); ++ch)
                    block.setSample (ch, 0, 0.5f);

            instance.processBlock (block, midi);
            playHead.advance (n);
            out.insert (out.end(), block.getReadPointer (0), block.getReadPointer (0) + n);
        }

        return out;
    }

    float peak (const std::vector<float>& audio, int from, int to)
    {
        float result = 0.0f;

        for (int n = from; n < to && n < (int) audio.size(); ++n)
            result = juce::jmax (result, std::abs (audio[(size_t) n]));

        return result;
    }
}

TEST (LV2Host, LoadsByUriAndListsItsParameters)
{
    auto tarvex = loadBuiltLV2 (48000.0, 512);
    ASSERT_NE (tarvex, nullptr);

    EXPECT_EQ (tarvex->getPluginDescription().fileOrIdentifier, tarvexUri);

    // The host lists them in an order of its own; each is found by its ID.
    std::map<juce::String, juce::String> nameById;

    for (auto* p : tarvex->getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
            nameById[hosted->getParameterID().fromLastOccurrenceOf (":", false, false)] = hosted->getName (256);

    const auto own = std::count_if (nameById.begin(), nameById.end(), [] (const auto& e) { return e.first.startsWith ("pid_"); });
    EXPECT_EQ (own, PL::numParameters);

    for (int i = 0; i < PL::numParameters; ++i)
        EXPECT_EQ (nameById[PL::parameterId (i)], juce::String (PL::parameterName (i))) << PL::parameterId (i);
}

TEST (LV2Host, ProcessesFiniteAudioWithEchoes)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;

    auto tarvex = loadBuiltLV2 (rate, blockSize);
    ASSERT_NE (tarvex, nullptr);

    TransportPlayHead playHead (rate, 120.0);
    tarvex->setPlayHead (&playHead);
    tarvex->prepareToPlay (rate, blockSize);

    // A short burst, then silence: the default preset's echo (a quarter note
    // at 120 BPM, 24000 frames) rings after the burst has ended.
    const int total = 48000;
    juce::AudioBuffer<float> buffer (juce::jmax (2, HostedPlugin::getNumBufferChannels (*tarvex)), total);
    buffer.clear();
    fillNoise (buffer, 0, 1024, 0.5f, 3);
    juce::MidiBuffer midi;

    for (int start = 0; start < total; start += blockSize)
    {
        const int n = juce::jmin (blockSize, total - start);
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, n);
        tarvex->processBlock (block, midi);
        playHead.advance (n);
    }

    EXPECT_EQ (findNonFinite (buffer), -1);
    EXPECT_GT (buffer.getMagnitude (0, 20000, 8000), 0.01f); // the echo
    EXPECT_LT (buffer.getMagnitude (0, 4000, 16000), 1.0e-3f); // silence before it

    tarvex->releaseResources();
}

TEST (LV2Host, ChoosingTheProgramLoadsTheDefaultPreset)
{
    // The bundle lists the one program as a preset; choosing it (as jalv's
    // preset menu does) restores it through the plug-in's state interface.
    constexpr double rate = 48000.0;

    auto tarvex = loadBuiltLV2 (rate, 256);
    ASSERT_NE (tarvex, nullptr);
    ASSERT_EQ (tarvex->getNumPrograms(), 1);
    EXPECT_EQ (tarvex->getProgramName (0), "Basic/4th");

    TransportPlayHead playHead (rate, 120.0);
    tarvex->setPlayHead (&playHead);
    tarvex->prepareToPlay (rate, 256);

    // Away from the default preset: a plain 100 ms delay, wet only.
    const std::pair<const char*, float> plainDelay[] = {
        { "pid_sync", 0.0f }, { "pid_time", 0.025f }, { "pid_feedback", 0.0f },
        { "pid_mix", 1.0f }, { "pid_modulation_depth", 0.0f }
    };

    for (const auto& [id, value] : plainDelay)
    {
        auto* parameter = findLV2Parameter (*tarvex, id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValue (value);
    }

    run (*tarvex, playHead, 48000, false); // the new time glides in
    const auto before = run (*tarvex, playHead, 30000, true);
    EXPECT_GT (peak (before, 4790, 4810), 0.2f); // the echo after 4800 frames
    EXPECT_LT (peak (before, 5000, 30000), 1.0e-4f);

    tarvex->setCurrentProgram (0);

    run (*tarvex, playHead, 48000, false);

    // The host heard the preset's values (a restore sets them quietly; the
    // plug-in sends them after it).
    const std::pair<const char*, float> defaultPreset[] = {
        { "pid_sync", 1.0f }, { "pid_time", 0.65f }, { "pid_feedback", 0.25f },
        { "pid_mix", 0.5f }, { "pid_modulation_depth", 0.31000066f }
    };

    for (const auto& [id, value] : defaultPreset)
        EXPECT_EQ (findLV2Parameter (*tarvex, id)->getValue(), value) << id;

    const auto after = run (*tarvex, playHead, 30000, true);

    // The default preset: half dry, and its echo a quarter note (24000 frames
    // at 120 BPM) later, moved by its slow modulation by a few frames.
    EXPECT_GT (peak (after, 0, 1), 0.2f);
    EXPECT_LT (peak (after, 1000, 23000), 1.0e-3f);
    EXPECT_GT (peak (after, 23000, 25000), 0.05f);

    tarvex->releaseResources();
}

TEST (LV2Host, AfterARestoreAndAFewBlocksTheHostHoldsTheRestoredValues)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;

    // A state unlike the default: every value set through the host (Freeze
    // stays off, a restore never freezes), then saved by the host.
    auto first = loadBuiltLV2 (rate, blockSize);
    auto second = loadBuiltLV2 (rate, blockSize);
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    TransportPlayHead playHead (rate, 120.0);

    for (auto* instance : { first.get(), second.get() })
    {
        instance->setPlayHead (&playHead);
        instance->prepareToPlay (rate, blockSize);
    }

    std::map<std::string, float> state;
    juce::Random random (5);

    for (int i = 0; i < PL::numParameters; ++i)
    {
        const auto id = PL::parameterId (i);
        auto* parameter = findLV2Parameter (*first, id);
        ASSERT_NE (parameter, nullptr) << id;
        state[id] = i == PL::freeze ? 0.0f : random.nextFloat();
        parameter->setValue (state[id]);
    }

    run (*first, playHead, 4 * blockSize, false);
    juce::MemoryBlock saved;
    first->getStateInformation (saved);
    ASSERT_GT (saved.getSize(), 0u);

    int differentBefore = 0;

    for (const auto& [id, value] : state)
        differentBefore += findLV2Parameter (*second, id)->getValue() != value ? 1 : 0;

    EXPECT_GT (differentBefore, 80); // the restore has something to show

    // The restore, then a few blocks: every value the host holds is the state's.
    second->setStateInformation (saved.getData(), (int) saved.getSize());
    run (*second, playHead, 4 * blockSize, false);

    for (const auto& [id, value] : state)
        EXPECT_EQ (findLV2Parameter (*second, id)->getValue(), value) << id;

    first->releaseResources();
    second->releaseResources();
}

//==============================================================================
TEST (LV2Bundle, MetadataDeclaresADelayAndNoEmptyLinks)
{
    const juce::File bundle (juce::String (TARVEX_BUILT_LV2_DIR) + "/Tarvex.lv2");
    const auto dsp = bundle.getChildFile ("dsp.ttl").loadFileAsString();
    const auto manifest = bundle.getChildFile ("manifest.ttl").loadFileAsString();
    ASSERT_TRUE (dsp.isNotEmpty());
    ASSERT_TRUE (manifest.isNotEmpty());

    // The class by which hosts group plug-ins: a delay.
    EXPECT_TRUE (dsp.contains ("\ta lv2:DelayPlugin ;\n\tdoap:name \"Tarvex\" ;"));
    EXPECT_FALSE (dsp.contains ("a lv2:Plugin"));
    EXPECT_TRUE (manifest.contains ("<" + juce::String (tarvexUri) + ">\n\ta lv2:Plugin ;")); // how hosts find it

    // An empty "<>" is the document itself: hosts showed dsp.ttl as the maker's e-mail.
    EXPECT_FALSE (dsp.contains ("<>"));
    EXPECT_FALSE (manifest.contains ("<>"));
    EXPECT_FALSE (dsp.contains ("foaf:mbox"));

    // The maker's homepage is under the plug-in's URI domain.
    EXPECT_TRUE (dsp.contains ("foaf:homepage <https://velmornad.invalid/> ;"));
    EXPECT_TRUE (juce::String (tarvexUri).startsWith ("https://velmornad.invalid/"));

    // The editor's window is not resizable by the user: said where hosts read
    // it (the manifest; jalv and Ardour never load ui.ttl), as ui.ttl says.
    EXPECT_TRUE (manifest.contains ("\ta ui:X11UI ;\n\tlv2:binary <libTarvex.so> ;\n\tlv2:optionalFeature ui:noUserResize ;"));
    EXPECT_TRUE (bundle.getChildFile ("ui.ttl").loadFileAsString().contains ("lv2:optionalFeature\n\t\tui:noUserResize ,"));

    // The one program is a preset with the default preset's name.
    EXPECT_TRUE (manifest.contains ("rdfs:label \"Basic/4th\" ;"));
    EXPECT_FALSE (manifest.contains ("rdfs:label \"\""));
}
