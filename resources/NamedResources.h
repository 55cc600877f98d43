/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

/**
    The embedded resources by name: "zoom_in_png", "basic4_tvx", ...
    Returns the bytes and, in size, their length; null and 0 when the name is
    null, empty or not in the table. The table is read-only and may be read
    from any thread.
*/
const void* findNamedResource (const char* name, int& size);

/**
    The hash under which the table finds a name: h = 31 h + b over the name's
    bytes b taken as signed 8-bit values, in unsigned 32-bit arithmetic that
    wraps. The lookup compares these hashes only, never the names, so the
    names in the table must all hash differently.
*/
unsigned int hashResourceName (const char* name);
