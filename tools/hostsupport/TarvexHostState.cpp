/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "TarvexHostState.h"

#include "fx/FXCatalog.h"
#include "processor/ParameterLayout.h"

#include <cstring>

namespace
{
    namespace PL = ParameterLayout;

    // Unwraps the state of a hosted instance in layers: binary blob to XML, base64 text to
    // component bytes, then the wrapper's trailer cut off to leave the chunk. Writing starts from
    // a fresh read of the instance and goes the same way back, so the other XML elements and the
    // trailer survive. applyPresetBody changes only a StateChunk in memory, so loading a preset
    // takes read, applyPresetBody and then write. Parameter lookup is separate and matches hosted
    // parameters by their hashed IDs.
    constexpr const char* componentTag = "IComponent";
    constexpr const char* wrapperMagic = "JUCEPrivateData";

    /** Where the plug-in's own bytes end in a component state written by
        JUCE's VST3 wrapper: chunk, int64 0, private data, int64 size, magic. */
    size_t ownStateSize (const juce::MemoryBlock& component)
    {
        const size_t magicSize = std::strlen (wrapperMagic);
        const size_t size = component.getSize();

        // The smallest trailer is 31 bytes: two 8-byte integers and the 15 characters of the
        // magic. Anything shorter is taken as all chunk.
        if (size < magicSize + 16)
            return size;

        const auto* bytes = static_cast<const char*> (component.getData());

        if (std::memcmp (bytes + size - magicSize, wrapperMagic, magicSize) != 0)
            return size;

        uint64_t privateSize = 0;
        // Copied bytewise because the size field may sit at an unaligned address; it is stored
        // little-endian.
        std::memcpy (&privateSize, bytes + size - magicSize - 8, 8);
        privateSize = juce::ByteOrder::swapIfBigEndian (privateSize);

        // Must come before the subtraction below, which is unsigned and would wrap round to a huge
        // size if the stored length were too large.
        if (privateSize > size - magicSize - 16)
            return size;

        // For 1000 bytes with 40 of private data this gives 1000 - 15 - 16 - 40 = 929.
        return size - magicSize - 16 - (size_t) privateSize;
    }

    std::unique_ptr<juce::XmlElement> hostState (juce::AudioPluginInstance& instance)
    {
        juce::MemoryBlock blob;
        instance.getStateInformation (blob);
        // Null when the blob does not carry JUCE's binary XML header; both callers check for it.
        return juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
    }

    bool componentState (const juce::XmlElement& state, juce::MemoryBlock& component)
    {
        const auto* element = state.getChildByName (componentTag);
        // This is JUCE's own base64 form, with the byte count in front, as toBase64Encoding writes
        // it in writeChunkBytes.
        return element != nullptr && component.fromBase64Encoding (element->getAllSubText());
    }
}

bool TarvexHostState::readChunkBytes (juce::AudioPluginInstance& instance, juce::MemoryBlock& chunk)
{
    const auto state = hostState (instance);
    juce::MemoryBlock component;

    if (state == nullptr || ! componentState (*state, component))
        return false;

    chunk.replaceAll (component.getData(), ownStateSize (component));
    return true;
}

bool TarvexHostState::writeChunkBytes (juce::AudioPluginInstance& instance, const void* data, size_t size)
{
    const auto state = hostState (instance);
    juce::MemoryBlock component;

    if (state == nullptr || ! componentState (*state, component))
        return false;

    const size_t own = ownStateSize (component);
    // The new chunk may differ in length from the old one, because ownStateSize finds the trailer
    // from the end of the data.
    juce::MemoryBlock replaced (data, size);
    replaced.append (static_cast<const char*> (component.getData()) + own, component.getSize() - own);

    auto* element = state->getChildByName (componentTag);
    // The old text has to go first: getAllSubText joins all text below the element, so old and new
    // base64 would run together.
    element->deleteAllChildElements();
    element->addTextElement (replaced.toBase64Encoding());

    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (*state, blob);
    // Reports no result, so the true below means that the state was handed over, not that the
    // plug-in accepted it.
    instance.setStateInformation (blob.getData(), (int) blob.getSize());
    return true;
}

bool TarvexHostState::read (juce::AudioPluginInstance& instance, StateChunk& state)
{
    juce::MemoryBlock chunk;

    if (! readChunkBytes (instance, chunk) || chunk.getSize() < (size_t) StateChunkLayout::fullSizeWithoutPreset)
        return false;

    state = StateChunk::decode (chunk.getData(), (int) chunk.getSize(), false);
    return true;
}

bool TarvexHostState::write (juce::AudioPluginInstance& instance, const StateChunk& state)
{
    const auto bytes = state.encode (false);
    return writeChunkBytes (instance, bytes.data(), bytes.size());
}

void TarvexHostState::applyPresetBody (StateChunk& state, const StateChunk& presetBody)
{
    for (int i = 0; i < StateChunkLayout::numValues; ++i)
        if (i != PL::freeze && i != PL::mix)
            state.values[i] = presetBody.values[i];

    // The loop above skipped Mix, so with the lock on the old value is still in place.
    if (state.mixLock == 0)
        state.values[PL::mix] = 0.5f;

    for (int i = 0; i < StateChunkLayout::numSlotTypes; ++i)
    {
        state.slotTypes[i] = presetBody.slotTypes[i];

        // Has to follow the value loop, which has just copied the preset's own Range. The division
        // gives the rack and the remainder the slot within it; index 2 is the third parameter.
        if (state.slotTypes[i] == fxPitcher)
            state.values[PL::slotParameter (i / PL::slotsPerRack, i % PL::slotsPerRack, 2)] = 1.0f;
    }

    state.feedbackMode = 0.0f;
    state.hasPresetHashes = false;
    state.categoryHash = 0;
    state.presetHash = 0;
}

// A hash of -1 (0xffffffff), for example, becomes "2147483647".
juce::String TarvexHostState::vst3ParameterId (const juce::String& parameterId)
{
    // The wrapper hashes the ID and clears the top bit (hosts that refuse
    // negative IDs), then hosts show the number.
    return juce::String ((juce::uint32) parameterId.hashCode() & 0x7fffffffu);
}

juce::AudioProcessorParameter* TarvexHostState::findParameter (juce::AudioPluginInstance& instance,
                                                               const juce::String& nameOrId, int& index)
{
    // Set first, so that an unknown name and a match among the wrapper's own parameters both leave
    // -1.
    index = -1;
    const auto wanted = nameOrId.trim();

    for (int i = 0; i < PL::numParameters; ++i)
    {
        if (wanted.equalsIgnoreCase (juce::String (PL::parameterName (i)))
            || wanted.equalsIgnoreCase (juce::String (PL::parameterId (i))))
        {
            const auto id = vst3ParameterId (PL::parameterId (i));

            for (auto* p : instance.getParameters())
            {
                if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
                {
                    if (hosted->getParameterID() == id)
                    {
                        index = i;
                        return p;
                    }
                }
            }

            // The name is Tarvex's but the instance has no parameter with that ID. Stopping here
            // keeps the search by name below from returning it with index -1.
            return nullptr;
        }
    }

    for (auto* p : instance.getParameters())
        if (wanted.equalsIgnoreCase (p->getName (256)))
            return p;

    return nullptr;
}
