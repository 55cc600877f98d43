/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    The built LV2 driven through its own entry point (lv2_descriptor), as a
    host that is not JUCE drives it: the test's own URID map, ports and atom
    sequences, for the messages that JUCE's LV2 hosting never sends (a
    patch:Get) and to read every patch:Set the plug-in sends back.
*/

#include "HostTestSupport.h"
#include "processor/ParameterLayout.h"
#include "processor/StateChunk.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <dlfcn.h>

#include <array>
#include <map>
#include <string>
#include <vector>

namespace PL = ParameterLayout;

namespace
{
    const juce::String tarvexUri ("https://velmornad.invalid/plugins/tarvex");

    class UridMap
    {
    public:
        LV2_URID map (const std::string& uri)
        {
            return ids.emplace (uri, (LV2_URID) ids.size() + 1).first->second;
        }

        std::string unmap (LV2_URID id) const
        {
            for (const auto& [uri, value] : ids)
                if (value == id)
                    return uri;

            return {};
        }

        LV2_URID_Map feature { this, [] (LV2_URID_Map_Handle handle, const char* uri)
        {
            return static_cast<UridMap*> (handle)->map (uri);
        } };

    private:
        std::map<std::string, LV2_URID> ids;
    };

    /**
        One stereo instance of the built LV2 through lv2_descriptor: the
        features JUCE's wrapper requires (URID map, options with the block
        length, bounded block length), every port connected, the control
        input fed with atom sequences the test forges.
    */
    class EntryInstance
    {
    public:
        static constexpr int blockSize = 256;

        EntryInstance()
        {
            const auto bundle = juce::File (TARVEX_BUILT_LV2_DIR).getChildFile ("Tarvex.lv2");
            library = dlopen (bundle.getChildFile ("libTarvex.so").getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);

            if (library == nullptr)
                return;

            using DescriptorFunction = const LV2_Descriptor* (*) (uint32_t);
            auto entry = reinterpret_cast<DescriptorFunction> (dlsym (library, "lv2_descriptor"));
            descriptor = entry != nullptr ? entry (0) : nullptr;

            if (descriptor == nullptr)
                return;

            options[0] = { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__maxBlockLength),
                           sizeof (int32_t), urids.map (LV2_ATOM__Int), &maxBlock };
            mapFeature = { LV2_URID__map, &urids.feature };
            optionsFeature = { LV2_OPTIONS__options, options.data() };
            boundedFeature = { LV2_BUF_SIZE__boundedBlockLength, nullptr };
            const LV2_Feature* features[] = { &mapFeature, &optionsFeature, &boundedFeature, nullptr };

            const auto bundlePath = bundle.getFullPathName() + "/";
            handle = descriptor->instantiate (descriptor, 48000.0, bundlePath.toRawUTF8(), features);

            if (handle == nullptr)
                return;

            // Ports in the wrapper's order: audio in 1-2, audio out 1-2, control in, control out,
            // latency, free-wheeling, enabled.
            for (uint32_t ch = 0; ch < 2; ++ch)
            {
                descriptor->connect_port (handle, ch, audioIn[ch].data());
                descriptor->connect_port (handle, 2 + ch, audioOut[ch].data());
            }

            descriptor->connect_port (handle, 4, controlIn.data());
            descriptor->connect_port (handle, 5, controlOut.data());
            descriptor->connect_port (handle, 6, &latency);
            descriptor->connect_port (handle, 7, &freeWheeling);
            descriptor->connect_port (handle, 8, &enabled);

            if (descriptor->activate != nullptr)
                descriptor->activate (handle);
        }

        ~EntryInstance()
        {
            if (handle != nullptr)
            {
                if (descriptor->deactivate != nullptr)
                    descriptor->deactivate (handle);

                descriptor->cleanup (handle);
            }

            // The library stays loaded: JUCE's hosting in this process may hold it too.
        }

        bool isValid() const { return handle != nullptr; }

        LV2_URID map (const std::string& uri) { return urids.map (uri); }

        /** The state interface, to restore a state or a program as a host does. */
        const LV2_State_Interface* getStateInterface() const
        {
            return descriptor->extension_data != nullptr
                       ? static_cast<const LV2_State_Interface*> (descriptor->extension_data (LV2_STATE__interface))
                       : nullptr;
        }

        LV2_Handle getHandle() const { return handle; }
        const LV2_Feature* const* getNoFeatures() const { return noFeatures; }

        /** Runs one block of silence; with patchGet, a patch:Get (no subject, no
            property: every parameter) is on the control input. Returns the
            patch:Set messages of the control output by parameter ID ("pid_time"). */
        std::map<std::string, float> run (bool patchGet)
        {
            // The input sequence.
            LV2_Atom_Forge forge;
            lv2_atom_forge_init (&forge, &urids.feature);
            lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (controlIn.data()), sizeof (controlIn));
            LV2_Atom_Forge_Frame sequence;
            lv2_atom_forge_sequence_head (&forge, &sequence, 0);

            if (patchGet)
            {
                LV2_Atom_Forge_Frame object;
                lv2_atom_forge_frame_time (&forge, 0);
                lv2_atom_forge_object (&forge, &object, 0, urids.map (LV2_PATCH__Get));
                lv2_atom_forge_pop (&forge, &object);
            }

            lv2_atom_forge_pop (&forge, &sequence);

            // The output's capacity, as a host states it.
            auto* out = reinterpret_cast<LV2_Atom_Sequence*> (controlOut.data());
            out->atom.type = urids.map (LV2_ATOM__Chunk);
            out->atom.size = (uint32_t) (sizeof (controlOut) - sizeof (LV2_Atom));

            for (auto& ch : audioIn)
                ch.fill (0.0f);

            descriptor->run (handle, blockSize);

            std::map<std::string, float> sent;
            const auto patchSet = urids.map (LV2_PATCH__Set);
            const auto patchProperty = urids.map (LV2_PATCH__property);
            const auto patchValue = urids.map (LV2_PATCH__value);
            const auto atomFloat = urids.map (LV2_ATOM__Float);
            const auto atomUrid = urids.map (LV2_ATOM__URID);
            const auto prefix = (tarvexUri + ":").toStdString();

            if (out->atom.type != urids.map (LV2_ATOM__Sequence))
                return sent;

            LV2_ATOM_SEQUENCE_FOREACH (out, event)
            {
                if (! lv2_atom_forge_is_object_type (&forge, event->body.type))
                    continue;

                const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);

                if (object->body.otype != patchSet)
                    continue;

                const LV2_Atom* property = nullptr;
                const LV2_Atom* value = nullptr;
                LV2_Atom_Object_Query query[] = { { patchProperty, &property }, { patchValue, &value }, LV2_ATOM_OBJECT_QUERY_END };
                lv2_atom_object_query (object, query);

                if (property == nullptr || value == nullptr || property->type != atomUrid || value->type != atomFloat)
                {
                    ADD_FAILURE() << "a patch:Set without a URID property and a float value";
                    continue;
                }

                const auto uri = urids.unmap (reinterpret_cast<const LV2_Atom_URID*> (property)->body);
                EXPECT_EQ (uri.rfind (prefix, 0), 0u) << uri;
                sent[uri.substr (prefix.size())] = reinterpret_cast<const LV2_Atom_Float*> (value)->body;
            }

            return sent;
        }

    private:
        UridMap urids;
        void* library = nullptr;
        const LV2_Descriptor* descriptor = nullptr;
        LV2_Handle handle = nullptr;
        int32_t maxBlock = blockSize;
        std::array<LV2_Options_Option, 2> options {};
        LV2_Feature mapFeature {}, optionsFeature {}, boundedFeature {};
        const LV2_Feature* noFeatures[1] = { nullptr };
        std::array<std::array<float, blockSize>, 2> audioIn {}, audioOut {};
        alignas (8) std::array<char, 8192> controlIn {};
        alignas (8) std::array<char, 65536> controlOut {};
        float latency = 0.0f, freeWheeling = 0.0f, enabled = 1.0f;
    };

    /** The values a fresh instance holds: the default preset's body as the processor loads it. */
    std::array<float, PL::numParameters> defaultPresetValues()
    {
        juce::MemoryBlock body;
        EXPECT_TRUE (juce::File (TARVEX_DEFAULT_PRESET_BODY).loadFileAsData (body));
        const auto preset = StateChunk::decode (body.getData(), (int) body.getSize(), true);

        std::array<float, PL::numParameters> values {};

        for (int i = 0; i < StateChunkLayout::numValues; ++i)
            values[(size_t) i] = preset.values[i];

        values[PL::freeze] = 0.0f;       // never loaded
        values[PL::mix] = 0.5f;          // a preset loads Mix at 0.5 without the mix lock
        values[PL::feedbackMode] = 0.0f; // and Feedback Mode in NORM
        return values;
    }

    /** A state store as a host keeps it for the state interface: JUCE's wrapper keeps
        its state as one string (the chunk in base64), or one program number. */
    struct StoredState
    {
        std::string stateString;
        int32_t program = -1;
        LV2_URID stateKey = 0, programKey = 0, stringType = 0, intType = 0;

        static const void* retrieve (LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags)
        {
            auto& s = *static_cast<StoredState*> (handle);
            *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;

            if (key == s.programKey && s.program >= 0)
            {
                *size = sizeof (int32_t);
                *type = s.intType;
                return &s.program;
            }

            if (key == s.stateKey && ! s.stateString.empty())
            {
                *size = s.stateString.size() + 1;
                *type = s.stringType;
                return s.stateString.c_str();
            }

            return nullptr;
        }
    };

    StoredState makeStore (EntryInstance& instance)
    {
        StoredState store;
        store.stateKey = instance.map ((tarvexUri + ":StateString").toStdString());
        store.programKey = instance.map ((tarvexUri + ":Program").toStdString());
        store.stringType = instance.map (LV2_ATOM__String);
        store.intType = instance.map (LV2_ATOM__Int);
        return store;
    }
}

TEST (LV2Entry, APatchGetIsAnsweredWithEveryParametersValue)
{
    EntryInstance tarvex;
    ASSERT_TRUE (tarvex.isValid());

    // Nothing changed since it was made: nothing is sent unasked.
    EXPECT_TRUE (tarvex.run (false).empty());

    const auto answer = tarvex.run (true);
    const auto expected = defaultPresetValues();
    ASSERT_EQ (answer.size(), (size_t) PL::numParameters);

    for (int i = 0; i < PL::numParameters; ++i)
    {
        const auto it = answer.find (PL::parameterId (i));
        ASSERT_NE (it, answer.end()) << PL::parameterId (i);
        EXPECT_EQ (it->second, expected[(size_t) i]) << PL::parameterId (i);
    }

    // Answered once: the next block sends nothing again.
    EXPECT_TRUE (tarvex.run (false).empty());
}

TEST (LV2Entry, EveryRestoredValueIsSentInTheNextBlock)
{
    // A full state unlike the default, restored through the state interface.
    StateChunk state;
    juce::Random random (11);

    for (int i = 0; i < StateChunkLayout::numValues; ++i)
        state.values[i] = i == PL::freeze ? 0.0f : random.nextFloat();

    for (int i = 0; i < StateChunkLayout::numSlotTypes; ++i)
        state.slotTypes[i] = (i * 7 + 2) % 19;

    state.feedbackMode = 1.0f;
    const auto bytes = state.encode (false);

    EntryInstance tarvex;
    ASSERT_TRUE (tarvex.isValid());
    const auto* stateInterface = tarvex.getStateInterface();
    ASSERT_NE (stateInterface, nullptr);

    auto store = makeStore (tarvex);
    store.stateString = juce::MemoryBlock (bytes.data(), bytes.size()).toBase64Encoding().toStdString();
    ASSERT_EQ (stateInterface->restore (tarvex.getHandle(), StoredState::retrieve, &store, 0, tarvex.getNoFeatures()),
               LV2_STATE_SUCCESS);

    const auto sent = tarvex.run (false);
    ASSERT_EQ (sent.size(), (size_t) PL::numParameters);

    for (int i = 0; i < PL::numParameters; ++i)
    {
        const float value = i == PL::feedbackMode ? state.feedbackMode : state.values[i];
        EXPECT_EQ (sent.at (PL::parameterId (i)), value) << PL::parameterId (i);
    }

    EXPECT_TRUE (tarvex.run (false).empty());

    // The program (the host's preset menu) is a restore too: the default preset's values.
    store.stateString.clear();
    store.program = 0;
    ASSERT_EQ (stateInterface->restore (tarvex.getHandle(), StoredState::retrieve, &store, 0, tarvex.getNoFeatures()),
               LV2_STATE_SUCCESS);

    const auto afterProgram = tarvex.run (false);
    const auto expected = defaultPresetValues();
    ASSERT_EQ (afterProgram.size(), (size_t) PL::numParameters);

    for (int i = 0; i < PL::numParameters; ++i)
        EXPECT_EQ (afterProgram.at (PL::parameterId (i)), expected[(size_t) i]) << PL::parameterId (i);
}
