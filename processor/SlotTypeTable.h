/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "../fx/FXCatalog.h"

#include <array>
#include <atomic>

/**
    Per rack and slot the unit type the user chose and a "changed" flag that
    asks for a fade-in (set when two slots swap places). The editor and the
    state reader write it; the block renderer applies it at its next block and
    clears every changed flag. Type and flag share one atomic word, so the
    audio thread never sees a new type without the flag written with it.
    Writes release and the renderer's take acquires, so what the writer made
    for the unit before (its buffers) is visible with the type.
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
    };

    void set (int rack, int slot, FXType type, bool changed) noexcept
    {
        if (auto* e = entry (rack, slot))
            e->store (pack (type, changed), std::memory_order_release);
    }

    /** Writes the type and keeps the changed flag as it is. */
    void setType (int rack, int slot, FXType type) noexcept
    {
        if (auto* e = entry (rack, slot))
        {
            auto old = e->load (std::memory_order_relaxed);

            while (! e->compare_exchange_weak (old, pack (type, (old & changedBit) != 0),
                                               std::memory_order_release, std::memory_order_relaxed))
            {
            }
        }
    }

    FXType getType (int rack, int slot) const noexcept { return unpack (load (rack, slot)).type; }

    bool isChanged (int rack, int slot) const noexcept { return unpack (load (rack, slot)).changed; }

    /** Returns type and changed flag as one value and clears the flag. */
    Choice take (int rack, int slot) noexcept
    {
        if (auto* e = entry (rack, slot))
            return unpack (e->fetch_and (~changedBit, std::memory_order_acquire));

        return {};
    }

private:
    static constexpr int changedBit = 0x10000;
    static constexpr int typeMask = 0xffff;

    static int pack (FXType type, bool changed) noexcept
    {
        return (isValidFXType (type) ? type : fxEmpty) | (changed ? changedBit : 0);
    }

    static Choice unpack (int word) noexcept { return { word & typeMask, (word & changedBit) != 0 }; }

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
};
