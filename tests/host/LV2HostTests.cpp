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
#include <map>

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
