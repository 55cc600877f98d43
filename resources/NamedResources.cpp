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

    // The generated table hashes the name (h = 31 h + signed byte) and
    // compares hashes only.
    const void* data = TarvexBinaryData::getNamedResource (name, size);

    if (data == nullptr)
        size = 0;

    return data;
}
