/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    The built VST3, loaded through JUCE's VST3 hosting as a DAW loads it.
*/

#include "HostTestSupport.h"
#include "fx/FXCatalog.h"
#include "support/AllocationCounter.h"
#include "processor/ParameterLayout.h"

#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <cmath>
#include <map>
#include <cstring>

namespace PL = ParameterLayout;

namespace
{
    juce::HostedAudioProcessorParameter* hostedParameter (juce::AudioProcessor& p, int index)
    {
        return dynamic_cast<juce::HostedAudioProcessorParameter*> (p.getParameters()[index]);
    }

    /** The instance's state with every value but Freeze (off) drawn at random from the seed. */
    StateChunk variedValuesState (juce::AudioPluginInstance& tarvex, int seed)
    {
        StateChunk state;
        EXPECT_TRUE (TarvexHostState::read (tarvex, state));
        juce::Random random (seed);

        for (int i = 0; i < StateChunkLayout::numValues; ++i)
            state.values[i] = i == PL::freeze ? 0.0f : random.nextFloat();

        return state;
    }

    /** The state for the exact-delay measurement: a plain 2000 ms delay, wet only. */
    StateChunk plainDelayState (juce::AudioPluginInstance& tarvex)
    {
        StateChunk state;
        EXPECT_TRUE (TarvexHostState::read (tarvex, state));
        state.values[PL::mix] = 1.0f;
        state.values[PL::feedback] = 0.0f;
        state.values[PL::modulationDepth] = 0.0f;
        state.values[PL::sync] = 0.0f;
        state.values[PL::time] = 0.5f; // 2000 ms
        state.feedbackMode = 0.0f;

        for (auto& t : state.slotTypes)
            t = 0;

        return state;
    }

    juce::String fromString128 (const Steinberg::Vst::String128 text)
    {
        return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (text)));
    }

    /** The program lists as the VST3 wrapper publishes them to a host (and to a
        validator), read through the plug-in's IUnitInfo: "list: program, ...". */
    juce::StringArray readProgramLists (juce::AudioPluginInstance& instance)
    {
        struct ComponentOf : juce::ExtensionsVisitor
        {
            void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
            Steinberg::Vst::IComponent* component = nullptr;
        } visitor;

        instance.getExtensions (visitor);
        auto* component = visitor.component;
        Steinberg::Vst::IUnitInfo* units = nullptr;

        if (component == nullptr
            || component->queryInterface (Steinberg::Vst::IUnitInfo::iid, (void**) &units) != Steinberg::kResultOk
            || units == nullptr)
            return {};

        juce::StringArray lists;

        for (Steinberg::int32 i = 0; i < units->getProgramListCount(); ++i)
        {
            Steinberg::Vst::ProgramListInfo info {};

            if (units->getProgramListInfo (i, info) != Steinberg::kResultOk)
                continue;

            juce::StringArray programs;

            for (Steinberg::int32 k = 0; k < info.programCount; ++k)
            {
                Steinberg::Vst::String128 name {};
                programs.add (units->getProgramName (info.id, k, name) == Steinberg::kResultOk ? fromString128 (name) : "(none)");
            }

            lists.add (fromString128 (info.name) + ": " + programs.joinIntoString (", "));
        }

        units->release();
        return lists;
    }

    /** Every value change and gesture that the host's parameters report. */
    class HostParameterRecorder : private juce::AudioProcessorParameter::Listener
    {
    public:
        explicit HostParameterRecorder (juce::AudioProcessor& p) : processor (p)
        {
            for (auto* parameter : processor.getParameters())
                parameter->addListener (this);
        }

        ~HostParameterRecorder() override
        {
            for (auto* parameter : processor.getParameters())
                parameter->removeListener (this);
        }

        int changes = 0, gestures = 0;
        std::map<int, int> changesByIndex;

    private:
        void parameterValueChanged (int index, float) override
        {
            ++changes;
            ++changesByIndex[index];
        }

        void parameterGestureChanged (int, bool) override { ++gestures; }

        juce::AudioProcessor& processor;
    };
}

namespace juce
{
    // JUCE's own step of the message loop (Linux): the host's messages and, through
    // the run loop it gives the plug-in, the plug-in's.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

//==============================================================================
TEST (VST3Host, ExposesTheNinetyFiveParametersByNameAndId)
{
    auto tarvex = loadBuiltVST3();
    ASSERT_NE (tarvex, nullptr);

    EXPECT_EQ (tarvex->getName(), "Tarvex");

    const auto& parameters = tarvex->getParameters();
    ASSERT_GE (parameters.size(), PL::numParameters);

    for (int i = 0; i < PL::numParameters; ++i)
    {
        auto* p = hostedParameter (*tarvex, i);
        ASSERT_NE (p, nullptr) << i;
        EXPECT_EQ (p->getName (256), juce::String (PL::parameterName (i))) << i;
        EXPECT_EQ (p->getParameterID(), TarvexHostState::vst3ParameterId (PL::parameterId (i))) << i;
    }

    // Spot checks of the naming rule, written out.
    EXPECT_EQ (PL::parameterId (0), "pid_time");
    EXPECT_EQ (PL::parameterId (94), "pid_feedback_mode");
    EXPECT_EQ (PL::parameterId (PL::slotBypass (1, 3)), "pid_loop_slot_4_bypass");

    // Besides its own, the wrapper adds only its bypass.
    EXPECT_EQ (parameters.size(), PL::numParameters + 1);
    EXPECT_EQ (parameters.getLast()->getName (256), "Bypass");
}

TEST (VST3Host, StartsOnTheDefaultPreset)
{
    auto tarvex = loadBuiltVST3();
    ASSERT_NE (tarvex, nullptr);

    auto value = [&] (int index) { return tarvex->getParameters()[index]->getValue(); };

    EXPECT_EQ (value (PL::time), 0.65f);
    EXPECT_EQ (value (PL::sync), 1.0f);
    EXPECT_EQ (value (PL::feedback), 0.25f);
    EXPECT_EQ (value (PL::freeze), 0.0f);
    EXPECT_EQ (value (PL::limiterThreshold), 0.5f);
    EXPECT_EQ (value (PL::mix), 0.5f);
    EXPECT_EQ (value (PL::feedbackMode), 0.0f);
    EXPECT_NEAR (value (PL::modulationFreq), 0.05f, 1.0e-6f); // 0.2 Hz

    StateChunk state;
    ASSERT_TRUE (TarvexHostState::read (*tarvex, state));
    EXPECT_EQ (state.values[PL::time], 0.65f);
    EXPECT_EQ (state.values[PL::mix], 0.5f);
    EXPECT_EQ (state.mixLock, 0);
}

TEST (VST3Host, TheOneProgramIsNamedAfterTheDefaultPreset)
{
    // The wrapper publishes it as program 0 of a list "Factory Presets"; a
    // validator fails a program without a name.
    auto tarvex = loadBuiltVST3();
    ASSERT_NE (tarvex, nullptr);

    EXPECT_EQ (readProgramLists (*tarvex), juce::StringArray ("Factory Presets: Basic/4th"));

    // JUCE's wrapper offers no program-change parameter for a single program,
    // so a VST3 host cannot choose it; an LV2 host can, see
    // LV2Host.ChoosingTheProgramLoadsTheDefaultPreset.
}

TEST (VST3Host, StateRoundTripsThroughTheWrapper)
{
    auto first = loadBuiltVST3();
    auto second = loadBuiltVST3();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    // A state unlike the default: every value and slot changed.
    StateChunk state = variedValuesState (*first, 7);

    for (int i = 0; i < StateChunkLayout::numSlotTypes; ++i)
        state.slotTypes[i] = (i * 5 + 3) % 19;

    state.compactView = 1;
    state.selectedRack = 2;
    state.mixLock = 1;
    state.feedbackMode = 1.0f;
    ASSERT_TRUE (TarvexHostState::write (*first, state));

    // The host's parameters follow the state.
    for (int i = 0; i < StateChunkLayout::numValues; ++i)
    {
        if (i != PL::freeze)
        {
            EXPECT_EQ (first->getParameters()[i]->getValue(), state.values[i]) << i;
        }
    }

    // The whole host-side blob into another instance, and back out of it.
    juce::MemoryBlock blob;
    first->getStateInformation (blob);
    second->setStateInformation (blob.getData(), (int) blob.getSize());

    juce::MemoryBlock fromFirst, fromSecond;
    ASSERT_TRUE (TarvexHostState::readChunkBytes (*first, fromFirst));
    ASSERT_TRUE (TarvexHostState::readChunkBytes (*second, fromSecond));
    EXPECT_EQ (fromFirst, fromSecond);

    StateChunk back;
    ASSERT_TRUE (TarvexHostState::read (*second, back));
    EXPECT_EQ (std::memcmp (back.values, state.values, sizeof (state.values)), 0);
    EXPECT_EQ (std::memcmp (back.slotTypes, state.slotTypes, sizeof (state.slotTypes)), 0);
    EXPECT_EQ (back.compactView, 1);
    EXPECT_EQ (back.selectedRack, 2);
    EXPECT_EQ (back.mixLock, 1);
    EXPECT_EQ (back.feedbackMode, 1.0f);
}

TEST (VST3Host, ARestoreRecordsNoEditOrGesture)
{
    // A restore reaches the host as its own reread of the values (JUCE's host
    // after the controller's setComponentState), never as an edit: no gesture,
    // and nothing afterwards, while blocks run and messages are delivered,
    // that a host would record as an edit or an automation point.
    auto first = loadBuiltVST3();
    auto second = loadBuiltVST3();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    StateChunk state = variedValuesState (*first, 13);

    state.feedbackMode = 1.0f;
    ASSERT_TRUE (TarvexHostState::write (*first, state));
    juce::MemoryBlock blob;
    first->getStateInformation (blob);

    constexpr int blockSize = 512;
    second->prepareToPlay (44100.0, blockSize);
    HostParameterRecorder recorder (*second);

    second->setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_EQ (recorder.gestures, 0);

    // The wrapper's Bypass, which the state leaves alone, hears only the
    // host's reread: no parameter of the plug-in hears more than it.
    auto* bypass = second->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    const int rereads = recorder.changesByIndex[bypass->getParameterIndex()];
    EXPECT_GT (rereads, 0);

    for (int i = 0; i < PL::numParameters; ++i)
        EXPECT_LE (recorder.changesByIndex[i], rereads) << i;

    recorder.changes = 0;
    juce::AudioBuffer<float> buffer (juce::jmax (2, HostedPlugin::getNumBufferChannels (*second)), blockSize);
    juce::MidiBuffer midi;

    for (int block = 0; block < 8; ++block)
    {
        buffer.clear();
        second->processBlock (buffer, midi);

        for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
        {
        }
    }

    EXPECT_EQ (recorder.changes, 0);
    EXPECT_EQ (recorder.gestures, 0);

    for (int i = 0; i < StateChunkLayout::numValues; ++i)
        EXPECT_EQ (second->getParameters()[i]->getValue(), state.values[i]) << i;

    EXPECT_EQ (second->getParameters()[PL::feedbackMode]->getValue(), 1.0f);
    second->releaseResources();
}

TEST (VST3Host, FreezeIsNeverRestored)
{
    auto tarvex = loadBuiltVST3();
    ASSERT_NE (tarvex, nullptr);

    StateChunk state;
    ASSERT_TRUE (TarvexHostState::read (*tarvex, state));
    state.values[PL::freeze] = 1.0f;
    ASSERT_TRUE (TarvexHostState::write (*tarvex, state));

    EXPECT_EQ (tarvex->getParameters()[PL::freeze]->getValue(), 0.0f);
}

TEST (VST3Host, PresetBodyLoadMatchesTheProcessorsOwn)
{
    // A fresh instance holds the default preset, loaded by the processor
    // itself. Loading the same body into a changed instance the way the render
    // tool does must give the same state.
    juce::MemoryBlock body;
    ASSERT_TRUE (juce::File (TARVEX_DEFAULT_PRESET_BODY).loadFileAsData (body));
    const auto preset = StateChunk::decode (body.getData(), (int) body.getSize(), true);

    auto fresh = loadBuiltVST3();
    auto changed = loadBuiltVST3();
    ASSERT_NE (fresh, nullptr);
    ASSERT_NE (changed, nullptr);

    StateChunk state;
    ASSERT_TRUE (TarvexHostState::read (*changed, state));

    for (auto& v : state.values)
        v = 0.9f;

    for (auto& t : state.slotTypes)
        t = fxPitcher;

    state.feedbackMode = 1.0f;
    state.values[PL::freeze] = 0.0f;
    ASSERT_TRUE (TarvexHostState::write (*changed, state));

    TarvexHostState::applyPresetBody (state, preset);
    ASSERT_TRUE (TarvexHostState::write (*changed, state));

    StateChunk expected, actual;
    ASSERT_TRUE (TarvexHostState::read (*fresh, expected));
    ASSERT_TRUE (TarvexHostState::read (*changed, actual));
    EXPECT_EQ (std::memcmp (actual.values, expected.values, sizeof (expected.values)), 0);
    EXPECT_EQ (std::memcmp (actual.slotTypes, expected.slotTypes, sizeof (expected.slotTypes)), 0);
    EXPECT_EQ (actual.feedbackMode, 0.0f);

    // With the mix lock on, Mix keeps its value.
    state.mixLock = 1;
    state.values[PL::mix] = 0.8f;
    TarvexHostState::applyPresetBody (state, preset);
    EXPECT_EQ (state.values[PL::mix], 0.8f);

    // A Pitcher from a preset starts with its full range (its parameter 3).
    StateChunk withPitcher = preset;
    withPitcher.slotTypes[5] = fxPitcher; // Loop rack, slot 2
    withPitcher.values[PL::slotParameter (1, 1, 2)] = 0.25f;
    TarvexHostState::applyPresetBody (state, withPitcher);
    EXPECT_EQ (state.values[46], 1.0f);
}

//==============================================================================
class VST3GoldenDelay : public ::testing::TestWithParam<int> // number of channels
{
};

TEST_P (VST3GoldenDelay, EchoIsTanhOfTheInputExactly88200FramesLater)
{
    constexpr double rate = 44100.0;
    constexpr int blockSize = 512;
    constexpr int delayFrames = 88200; // 2000 ms
    constexpr int burstFrames = 2048;
    const int numChannels = GetParam();

    auto tarvex = loadBuiltVST3 (rate, blockSize);
    ASSERT_NE (tarvex, nullptr);
    ASSERT_TRUE (HostedPlugin::setLayout (*tarvex, numChannels));
    ASSERT_TRUE (TarvexHostState::write (*tarvex, plainDelayState (*tarvex)));

    TransportPlayHead playHead (rate, 120.0);
    tarvex->setPlayHead (&playHead);
    tarvex->prepareToPlay (rate, blockSize);

    const int total = delayFrames + burstFrames + blockSize;
    juce::AudioBuffer<float> input (numChannels, total), output (numChannels, total);
    input.clear();
    fillNoise (input, 0, burstFrames, 0.8f, 42); // below the limiter's knee after tanh
    output.makeCopyOf (input);

    juce::MidiBuffer midi;

    for (int start = 0; start < total; start += blockSize)
    {
        const int n = juce::jmin (blockSize, total - start);
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), numChannels, start, n);
        tarvex->processBlock (block, midi);
        playHead.advance (n);
    }

    ASSERT_EQ (findNonFinite (output), -1);

    for (int ch = 0; ch < numChannels; ++ch)
    {
        float before = 0.0f, worst = 0.0f;

        for (int n = 0; n < delayFrames; ++n)
            before = juce::jmax (before, std::abs (output.getSample (ch, n)));

        for (int k = 0; k < burstFrames; ++k)
        {
            const float expected = std::tanh (input.getSample (ch, k));
            worst = juce::jmax (worst, std::abs (output.getSample (ch, delayFrames + k) - expected));
        }

        EXPECT_EQ (before, 0.0f) << "channel " << ch;
        EXPECT_LT (worst, 2.0e-6f) << "channel " << ch; // libm's tanh against the plug-in's
        EXPECT_GT (std::abs (output.getSample (ch, delayFrames)), 0.0f);
    }

    tarvex->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (MonoAndStereo, VST3GoldenDelay, ::testing::Values (1, 2),
                          [] (const auto& test) { return test.param == 1 ? std::string ("Mono") : std::string ("Stereo"); });

//==============================================================================
TEST (VST3Host, SampleRatesAndChangingBlockSizesGiveFiniteOutput)
{
    const double rates[] = { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };
    const int blockSizes[] = { 1, 4096, 7, 512, 2, 333, 64, 1024, 3, 4095, 128, 1 };

    for (const double rate : rates)
    {
        for (const bool loaded : { false, true })
        {
            SCOPED_TRACE (juce::String (rate) + (loaded ? " Hz, every slot filled, feedback 200 %" : " Hz, default preset"));

            auto tarvex = loadBuiltVST3 (rate, 4096);
            ASSERT_NE (tarvex, nullptr);

            if (loaded)
            {
                StateChunk state;
                ASSERT_TRUE (TarvexHostState::read (*tarvex, state));
                state.values[PL::feedback] = 1.0f;
                state.values[PL::sync] = 0.0f;
                state.values[PL::time] = 0.01f;

                for (int i = PL::rackBase (0); i < PL::feedbackMode; ++i)
                    state.values[i] = ((i - PL::rackBase (0)) % 28) >= 24 ? 0.0f : 0.7f; // units on, bypasses off

                for (int i = 0; i < StateChunkLayout::numSlotTypes; ++i)
                    state.slotTypes[i] = 1 + (i * 7) % 18;

                ASSERT_TRUE (TarvexHostState::write (*tarvex, state));
            }

            TransportPlayHead playHead (rate, 133.0);
            tarvex->setPlayHead (&playHead);
            tarvex->prepareToPlay (rate, 4096);

            juce::AudioBuffer<float> buffer (2, 4096);
            juce::MidiBuffer midi;
            int seed = 1;

            for (int round = 0; round < 3; ++round)
            {
                for (const int n : blockSizes)
                {
                    juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, n);
                    fillNoise (block, 0, n, 0.9f, seed++);
                    tarvex->processBlock (block, midi);
                    playHead.advance (n);
                    ASSERT_EQ (findNonFinite (block), -1) << "block of " << n;
                }
            }

            tarvex->releaseResources();
        }
    }
}

//==============================================================================
TEST (VST3Host, NothingInsideThePlugInAllocatesWhileProcessing)
{
    ASSERT_TRUE (AllocationCounter::isAvailable());

    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;

    auto tarvex = loadBuiltVST3 (rate, blockSize);
    ASSERT_NE (tarvex, nullptr);
    ASSERT_TRUE (HostedPlugin::setLayout (*tarvex, 2));

    // Every slot holds a unit, so that the racks run as well.
    StateChunk state;
    ASSERT_TRUE (TarvexHostState::read (*tarvex, state));

    for (int i = 0; i < StateChunkLayout::numSlotTypes; ++i)
        state.slotTypes[i] = 1 + (i * 7) % 18;

    ASSERT_TRUE (TarvexHostState::write (*tarvex, state));

    TransportPlayHead playHead (rate, 120.0);
    tarvex->setPlayHead (&playHead);
    tarvex->prepareToPlay (rate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    auto& feedback = *tarvex->getParameters()[PL::feedback];
    auto& bypass = *tarvex->getParameters().getLast(); // the wrapper's own

    // Counted from the first block: the wrapper's own code (JUCE's, compiled
    // into the plug-in) and the processor; what the host allocates is not.
    AllocationCounter::ModuleScope scope ("/Tarvex.so");
    ASSERT_TRUE (scope.isModuleLoaded());

    for (int block = 0; block < 400; ++block)
    {
        // Parameter changes and a host bypass arrive with the blocks as a DAW sends them.
        if (block % 40 == 20)
            feedback.setValue (block % 80 == 20 ? 0.7f : 0.3f);

        if (block % 100 == 50)
            bypass.setValue (1.0f);

        if (block % 100 == 60)
            bypass.setValue (0.0f);

        fillNoise (buffer, 0, blockSize, 0.5f, block);
        tarvex->processBlock (buffer, midi);
        playHead.advance (blockSize);
    }

    EXPECT_EQ (scope.count(), 0);
    ASSERT_EQ (findNonFinite (buffer), -1);

    tarvex->releaseResources();
}
