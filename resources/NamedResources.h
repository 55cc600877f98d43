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
