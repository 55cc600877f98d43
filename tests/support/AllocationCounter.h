/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include <cstdint>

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

    /** Address ranges of loaded code. */
    struct CodeRanges
    {
        static constexpr int capacity = 32;
        std::uintptr_t begin[capacity] {}, end[capacity] {};
        int size = 0;

        bool contains (std::uintptr_t address) const noexcept;
    };

    /**
        Counts, on the calling thread while alive, the allocations that one
        loaded module (a plug-in, a shared library) makes itself: those whose
        nearest caller outside the C and C++ runtime libraries lies in that
        module. What the host's code allocates, also when the module calls
        back into the host, is not counted.
    */
    class ModuleScope
    {
    public:
        /** fileName: the end of the loaded module's path, e.g. "/Tarvex.so". */
        explicit ModuleScope (const char* fileName) noexcept;
        ~ModuleScope() noexcept;

        /** False when no module of that name is loaded (nothing can be counted). */
        bool isModuleLoaded() const noexcept { return module.size > 0; }

        /** Allocations by the module's code on this thread since the scope began. */
        long count() const noexcept { return allocations; }

        /** Used by the allocation hooks. */
        void noteAllocation() noexcept;

    private:
        CodeRanges module, runtime;
        long allocations = 0;
        ModuleScope* previous;
    };
}
