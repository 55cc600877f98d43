/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "AllocationCounter.h"

#include <cerrno>
#include <cstddef>

#include <cstring>
#include <execinfo.h>
#include <link.h>

// The allocation hooks live in a section of their own, so that a call stack
// can be read from the first frame outside them.
#define TARVEX_ALLOCATION_HOOK __attribute__ ((section ("tarvex_allocation_hooks")))

// Replaces the malloc family, notes each request in thread-local state and forwards it to glibc's
// __libc_ functions. Scope measures by subtraction from a running total for the thread;
// ModuleScope instead walks the call stack at each allocation and charges the first frame that is
// neither a hook nor runtime code. The two symbols here bound the hooks' section and come from the
// linker, so a function that should be skipped in the walk must carry TARVEX_ALLOCATION_HOOK.
// Scopes belong to the thread that made them, and module scopes must end in reverse order of
// creation.
extern "C" char __start_tarvex_allocation_hooks[];
extern "C" char __stop_tarvex_allocation_hooks[];

namespace
{
    thread_local int activeScopes = 0;
    // Never reset: nested scopes each subtract their own starting value.
    thread_local long allocations = 0;
    thread_local AllocationCounter::ModuleScope* activeModuleScope = nullptr;
    thread_local bool readingCallStack = false;

    // Unused where the sanitizers own malloc (the replacements below are left out).
    [[maybe_unused]] TARVEX_ALLOCATION_HOOK inline void noteAllocation() noexcept
    {
        if (activeScopes > 0)
            ++allocations;

        // Independent of activeScopes, so a ModuleScope counts without any Scope alive.
        if (activeModuleScope != nullptr && ! readingCallStack)
        {
            readingCallStack = true; // the unwinder must not count itself
            activeModuleScope->noteAllocation();
            readingCallStack = false;
        }
    }

    bool endsWith (const char* text, const char* end) noexcept
    {
        // The length test keeps the pointer from landing before the text. For "/usr/lib/Tarvex.so"
        // and "/Tarvex.so", n = 18 and m = 10, so the comparison starts at offset 8.
        const auto n = std::strlen (text), m = std::strlen (end);
        return n >= m && std::strcmp (text + n - m, end) == 0;
    }

    bool isRuntimeLibrary (const char* path) noexcept
    {
        static constexpr const char* names[] = { "/libc.so.6", "/libstdc++.so.6", "/libgcc_s.so.1", "/libm.so.6" };

        for (const char* name : names)
            if (endsWith (path, name))
                return true;

        return false;
    }

    struct RangeSearch
    {
        const char* moduleName;
        AllocationCounter::CodeRanges* module;
        AllocationCounter::CodeRanges* runtime;
    };

    // Called by dl_iterate_phdr once per loaded object; returning 0 keeps the iteration going,
    // while any other value would end it.
    int addCodeRanges (dl_phdr_info* info, size_t, void* data) noexcept
    {
        auto& search = *static_cast<RangeSearch*> (data);
        const char* path = info->dlpi_name != nullptr ? info->dlpi_name : "";
        // The module's name is tried first, so a runtime library asked for by name is counted
        // rather than skipped.
        AllocationCounter::CodeRanges* ranges = endsWith (path, search.moduleName) ? search.module
                                              : isRuntimeLibrary (path)           ? search.runtime
                                                                                  : nullptr;
        if (ranges == nullptr)
            return 0;

        for (int i = 0; i < info->dlpi_phnum && ranges->size < AllocationCounter::CodeRanges::capacity; ++i)
        {
            const auto& segment = info->dlpi_phdr[i];

            if (segment.p_type == PT_LOAD && (segment.p_flags & PF_X) != 0)
            {
                // Segment addresses are relative to where the object was loaded, hence the added
                // base. The end is exclusive, as contains() expects.
                ranges->begin[ranges->size] = info->dlpi_addr + segment.p_vaddr;
                ranges->end[ranges->size] = info->dlpi_addr + segment.p_vaddr + segment.p_memsz;
                ++ranges->size;
            }
        }

        return 0;
    }
}

#if ! TARVEX_SANITIZED

extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void __libc_free (void*);

    TARVEX_ALLOCATION_HOOK void* malloc (size_t size)
    {
        noteAllocation();
        return __libc_malloc (size);
    }

    TARVEX_ALLOCATION_HOOK void* calloc (size_t n, size_t size)
    {
        noteAllocation();
        return __libc_calloc (n, size);
    }

    TARVEX_ALLOCATION_HOOK void* realloc (void* p, size_t size)
    {
        // One count per call, even if the block is resized in place.
        noteAllocation();
        return __libc_realloc (p, size);
    }

    TARVEX_ALLOCATION_HOOK void* memalign (size_t alignment, size_t size)
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    TARVEX_ALLOCATION_HOOK void* aligned_alloc (size_t alignment, size_t size)
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    TARVEX_ALLOCATION_HOOK int posix_memalign (void** result, size_t alignment, size_t size)
    {
        noteAllocation();
        void* p = __libc_memalign (alignment, size);

        // The error is the return value, and *result is left untouched on failure.
        if (p == nullptr)
            return ENOMEM;

        *result = p;
        return 0;
    }

    void free (void* p)
    {
        __libc_free (p);
    }
}

#endif

namespace AllocationCounter
{
    bool isAvailable() noexcept
    {
#if TARVEX_SANITIZED
        return false;
#else
        return true;
#endif
    }

    // With 3 allocations before an inner scope starts and 2 after, the inner one reports 2 and the
    // outer one 5.
    Scope::Scope() noexcept : start (allocations) { ++activeScopes; }
    Scope::~Scope() noexcept { --activeScopes; }
    long Scope::count() const noexcept { return allocations - start; }

    bool CodeRanges::contains (std::uintptr_t address) const noexcept
    {
        for (int i = 0; i < size; ++i)
            if (address >= begin[i] && address < end[i])
                return true;

        return false;
    }

    ModuleScope::ModuleScope (const char* fileName) noexcept
    {
        // The first stack walk loads the unwinder (and allocates): done here, outside counting.
        void* frames[4];
        backtrace (frames, 4);

        // The ranges are a snapshot: a module loaded after this point is not recognised.
        RangeSearch search { fileName, &module, &runtime };
        dl_iterate_phdr (addCodeRanges, &search);

        // Published last, once the ranges are filled. Only the innermost module scope counts; the
        // outer one resumes when it ends.
        previous = activeModuleScope;
        activeModuleScope = this;
    }

    ModuleScope::~ModuleScope() noexcept
    {
        activeModuleScope = previous;
    }

    TARVEX_ALLOCATION_HOOK void ModuleScope::noteAllocation() noexcept
    {
        // A fixed array on the stack, so that recording the frames needs no heap; callers beyond
        // 64 frames are not seen.
        void* frames[64];
        const int numFrames = backtrace (frames, 64);
        const auto hooksBegin = reinterpret_cast<std::uintptr_t> (__start_tarvex_allocation_hooks);
        const auto hooksEnd = reinterpret_cast<std::uintptr_t> (__stop_tarvex_allocation_hooks);

        for (int i = 0; i < numFrames; ++i)
        {
            const auto address = reinterpret_cast<std::uintptr_t> (frames[i]);

            // For the frames hook, malloc, operator new in libstdc++, plug-in, the first three are
            // passed over and the plug-in decides.
            if ((address >= hooksBegin && address < hooksEnd) || runtime.contains (address))
                continue;

            // This is the scope's own member, which hides the thread-local total of the same name.
            if (module.contains (address))
                ++allocations;

            // The first remaining frame settles it, so host code called by the module is not
            // charged to the module further up.
            return;
        }
    }
}
