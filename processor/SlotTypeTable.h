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
    clears every changed flag. Relaxed atomics: each field is read whole.
*/
class SlotTypeTable
{
public:
    static constexpr int numRacks = 3;
    static constexpr int slotsPerRack = 4;
    static constexpr int numEntries = numRacks * slotsPerRack;

    void set (int rack, int slot, FXType type, bool changed) noexcept
    {
        if (auto* e = entry (rack, slot))
        {
            e->fxType.store (isValidFXType (type) ? type : fxEmpty, std::memory_order_relaxed);
            e->changed.store (changed, std::memory_order_relaxed);
        }
    }

    void setType (int rack, int slot, FXType type) noexcept
    {
        if (auto* e = entry (rack, slot))
            e->fxType.store (isValidFXType (type) ? type : fxEmpty, std::memory_order_relaxed);
    }

    FXType getType (int rack, int slot) const noexcept
    {
        if (rack < 0 || rack >= numRacks || slot < 0 || slot >= slotsPerRack)
            return fxEmpty;

        return entries[(size_t) (rack * slotsPerRack + slot)].fxType.load (std::memory_order_relaxed);
    }

    /** Returns the changed flag and clears it. */
    bool takeChanged (int rack, int slot) noexcept
    {
        if (auto* e = entry (rack, slot))
            return e->changed.exchange (false, std::memory_order_relaxed);

        return false;
    }

    bool isChanged (int rack, int slot) const noexcept
    {
        if (rack < 0 || rack >= numRacks || slot < 0 || slot >= slotsPerRack)
            return false;

        return entries[(size_t) (rack * slotsPerRack + slot)].changed.load (std::memory_order_relaxed);
    }

private:
    struct Entry
    {
        std::atomic<int> fxType { fxEmpty };
        std::atomic<bool> changed { false };
    };

    Entry* entry (int rack, int slot) noexcept
    {
        if (rack < 0 || rack >= numRacks || slot < 0 || slot >= slotsPerRack)
            return nullptr;

        return &entries[(size_t) (rack * slotsPerRack + slot)];
    }

    std::array<Entry, numEntries> entries;
};
