/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "NamedResources.h"

#include <TarvexBinaryData.h>

const void* findNamedResource (const char* name, int& size)
{
    size = 0;

    if (name == nullptr || *name == 0)
        return nullptr;

    // The generated table hashes the name as hashResourceName does and
    // compares hashes only.
    const void* data = TarvexBinaryData::getNamedResource (name, size);

    if (data == nullptr)
        size = 0;

    return data;
}

unsigned int hashResourceName (const char* name)
{
    unsigned int hash = 0;

    if (name != nullptr)
        for (; *name != 0; ++name)
            hash = 31u * hash + (unsigned int) (int) (signed char) *name;

    return hash;
}
