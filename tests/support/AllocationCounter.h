/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

/**
    Counts heap allocations (the malloc family, and with it operator new) made
    on the calling thread while a scope is alive. The test binary interposes
    malloc for this; under the sanitizers, which own malloc, counting is
    unavailable and isAvailable() is false.
*/
namespace AllocationCounter
{
    bool isAvailable() noexcept;

    struct Scope
    {
        Scope() noexcept;
        ~Scope() noexcept;

        /** Allocations on this thread since the scope began. */
        long count() const noexcept;

    private:
        long start;
    };
}
