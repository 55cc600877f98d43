/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "../fx/FXCatalog.h"

#include <array>
#include <atomic>
#include <functional>

/**
    Per rack and slot the unit type the user chose and a "changed" flag that
    asks for a fade-in (set when two slots swap places). The editor and the
    state reader write it; the block renderer applies it at its next block and
    clears every changed flag. Type and flag share one atomic word, so the
    audio thread never sees a new type without the flag written with it.
    Writes release and the renderer's take acquires, so what the writer made
    for the unit before (its buffers) is visible with the type.

    A slot can be held while the editor writes a new unit's host values
    before its type: the renderer then neither switches the slot nor hands
    it any value, so the old unit keeps running on its own values and the
    new one starts on its own. Writing the type (set) ends the hold in the
    same store, after the values, so a block sees both or neither.
*/
class SlotTypeTable
{
public:
    static constexpr int numRacks = 3;
    static constexpr int slotsPerRack = 4;
    static constexpr int numEntries = numRacks * slotsPerRack;

    /** One entry as read whole. */
    struct Choice
    {
        FXType type = fxEmpty;
        bool changed = false;
        bool held = false;
    };

    /** Holds a slot until its next set: the renderer leaves it as it is. */
    void hold (int rack, int slot) noexcept
    {
        if (auto* e = entry (rack, slot))
            e->fetch_or (heldBit, std::memory_order_release);

        notifyWrite();
    }

    /** Called on the writing thread after every write (tests force a block there). */
    void setWriteHook (std::function<void()> hook) { writeHook = std::move (hook); }

    void set (int rack, int slot, FXType type, bool changed) noexcept
    {
        if (auto* e = entry (rack, slot))
            e->store (pack (type, changed), std::memory_order_release);

        notifyWrite();
    }

    /** Writes the type and keeps the changed flag and a hold as they are. */
    void setType (int rack, int slot, FXType type) noexcept
    {
        if (auto* e = entry (rack, slot))
        {
            auto old = e->load (std::memory_order_relaxed);

            while (! e->compare_exchange_weak (old, pack (type, (old & changedBit) != 0) | (old & heldBit),
                                               std::memory_order_release, std::memory_order_relaxed))
            {
            }
        }

        notifyWrite();
    }

    FXType getType (int rack, int slot) const noexcept { return unpack (load (rack, slot)).type; }

    bool isChanged (int rack, int slot) const noexcept { return unpack (load (rack, slot)).changed; }
    bool isHeld (int rack, int slot) const noexcept { return unpack (load (rack, slot)).held; }

    /** Returns type, changed flag and hold as one value and clears the flag
        (a held slot keeps it for the type that ends the hold). */
    Choice take (int rack, int slot) noexcept
    {
        if (auto* e = entry (rack, slot))
        {
            auto old = e->load (std::memory_order_acquire);

            while ((old & heldBit) == 0
                   && ! e->compare_exchange_weak (old, old & ~changedBit, std::memory_order_acquire, std::memory_order_acquire))
            {
            }

            return unpack (old);
        }

        return {};
    }

private:
    static constexpr int changedBit = 0x10000;
    static constexpr int heldBit = 0x20000;
    static constexpr int typeMask = 0xffff;

    static int pack (FXType type, bool changed) noexcept
    {
        return (isValidFXType (type) ? type : fxEmpty) | (changed ? changedBit : 0);
    }

    static Choice unpack (int word) noexcept { return { word & typeMask, (word & changedBit) != 0, (word & heldBit) != 0 }; }

    void notifyWrite()
    {
        if (writeHook)
            writeHook();
    }

    std::atomic<int>* entry (int rack, int slot) noexcept
    {
        if (rack < 0 || rack >= numRacks || slot < 0 || slot >= slotsPerRack)
            return nullptr;

        return &entries[(size_t) (rack * slotsPerRack + slot)];
    }

    int load (int rack, int slot) const noexcept
    {
        if (rack < 0 || rack >= numRacks || slot < 0 || slot >= slotsPerRack)
            return fxEmpty;

        return entries[(size_t) (rack * slotsPerRack + slot)].load (std::memory_order_relaxed);
    }

    std::array<std::atomic<int>, numEntries> entries {};
    std::function<void()> writeHook; // writing threads only, never the renderer
};
