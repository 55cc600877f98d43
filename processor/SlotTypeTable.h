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
    new one starts on its own. Writing the type ends the hold, after the
    values (setHeld, which writes only while the hold it names stands). A
    restore (setType) ends every hold: it has written every slot's values
    and type, and the choice it interrupted writes nothing more. A choice or
    swap that stops before its types ends its holds itself (endHold).
    The renderer reads a slot's word (peek) before the slot's
    values and takes it only when it is still the same word after them
    (take): a hold or a type written meanwhile leaves the slot as it is for
    that block, so a block sees a unit with its own values or no change.
    Every write counts in the word, so a word never comes back unnoticed.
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

    void set (int rack, int slot, FXType type, bool changed) noexcept
    {
        write (rack, slot, [type, changed] (int) { return pack (type, changed); });
    }

    /** A restore: writes the type, keeps the changed flag and ends a hold. */
    void setType (int rack, int slot, FXType type) noexcept
    {
        write (rack, slot, [type] (int old) { return pack (type, (old & changedBit) != 0); });
    }

    /** Holds a slot until its next write: the renderer leaves it as it is.
        Returns the hold, which the writes of the choice name. */
    int hold (int rack, int slot) noexcept
    {
        const int held = write (rack, slot, [] (int old) { return (old & ~serialMask) | heldBit; });

        // The values written after the hold are not seen before it.
        std::atomic_thread_fence (std::memory_order_release);
        return held;
    }

    /** True while the hold is the slot's last write. */
    bool stillHolds (int rack, int slot, int held) const noexcept
    {
        return (held & heldBit) != 0 && peek (rack, slot) == held;
    }

    /** Ends a hold with the slot's new type and changed flag; nothing, and
        false, when anything wrote the slot since the hold. */
    bool setHeld (int rack, int slot, int held, FXType type, bool changed) noexcept
    {
        auto* e = entry (rack, slot);

        if (e == nullptr || (held & heldBit) == 0
            || ! e->compare_exchange_strong (held, pack (type, changed) | nextSerial (held), std::memory_order_acq_rel, std::memory_order_relaxed))
            return false;

        if (writeHook)
            writeHook();

        return true;
    }

    /** Ends a hold that still stands, the slot's type and changed flag as
        they were; nothing when anything wrote the slot since the hold. */
    void endHold (int rack, int slot, int held) noexcept
    {
        if ((held & heldBit) != 0)
            setHeld (rack, slot, held, unpack (held).type, unpack (held).changed);
    }

    FXType getType (int rack, int slot) const noexcept { return unpack (peek (rack, slot)).type; }

    bool isChanged (int rack, int slot) const noexcept { return unpack (peek (rack, slot)).changed; }
    bool isHeld (int rack, int slot) const noexcept { return unpack (peek (rack, slot)).held; }

    /** The renderer, before it reads the slot's values: the word as it is. */
    int peek (int rack, int slot) const noexcept
    {
        if (auto* e = entry (rack, slot))
            return e->load (std::memory_order_acquire);

        return fxEmpty;
    }

    /** The renderer, after the slot's values: type and changed flag of the
        word peeked, and the flag cleared, when the word is still the same and
        the slot not held; otherwise a held choice (the slot stays as it is). */
    Choice take (int rack, int slot, int peeked) noexcept
    {
        std::atomic_thread_fence (std::memory_order_acquire);
        auto* e = entry (rack, slot);

        if (e == nullptr || (peeked & heldBit) != 0
            || ! e->compare_exchange_strong (peeked, peeked & ~changedBit, std::memory_order_acquire, std::memory_order_relaxed))
            return { unpack (peeked).type, false, true };

        return unpack (peeked);
    }

    /** Both steps at once, for a reader that reads no values between them. */
    Choice take (int rack, int slot) noexcept { return take (rack, slot, peek (rack, slot)); }

    /** Called on the writing thread after every write (tests force a block there). */
    void setWriteHook (std::function<void()> hook) { writeHook = std::move (hook); }

private:
    static constexpr int typeMask = 0xffff;
    static constexpr int changedBit = 0x10000;
    static constexpr int heldBit = 0x20000;
    static constexpr int serialStep = 0x40000; // bits 18..30 count the writes
    static constexpr int serialMask = 0x7ffc0000;

    static int pack (FXType type, bool changed) noexcept
    {
        return (isValidFXType (type) ? type : fxEmpty) | (changed ? changedBit : 0);
    }

    static Choice unpack (int word) noexcept { return { word & typeMask, (word & changedBit) != 0, (word & heldBit) != 0 }; }

    /** The serial bits of the write after the word's. */
    static int nextSerial (int word) noexcept
    {
        return (int) (((unsigned int) (word & serialMask) + (unsigned int) serialStep) & (unsigned int) serialMask);
    }

    /** Replaces a word by what make gives for the old one, with the write
        counted; returns the word written. */
    template <typename Make>
    int write (int rack, int slot, Make&& make) noexcept
    {
        int written = fxEmpty;

        if (auto* e = entry (rack, slot))
        {
            auto old = e->load (std::memory_order_relaxed);

            for (;;)
            {
                written = (make (old) & ~serialMask) | nextSerial (old);

                if (e->compare_exchange_weak (old, written, std::memory_order_acq_rel, std::memory_order_relaxed))
                    break;
            }
        }

        if (writeHook)
            writeHook();

        return written;
    }

    std::atomic<int>* entry (int rack, int slot) noexcept
    {
        if (rack < 0 || rack >= numRacks || slot < 0 || slot >= slotsPerRack)
            return nullptr;

        return &entries[(size_t) (rack * slotsPerRack + slot)];
    }

    const std::atomic<int>* entry (int rack, int slot) const noexcept
    {
        return const_cast<SlotTypeTable*> (this)->entry (rack, slot);
    }

    std::array<std::atomic<int>, numEntries> entries {};
    std::function<void()> writeHook; // writing threads only, never the renderer
};
