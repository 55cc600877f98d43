/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    One thing a host was told about a parameter: a gesture's begin or end,
    or a notifying write. The editor and real-window tests record these.
*/

#pragma once

#include <ostream>

struct HostEvent
{
    enum Kind
    {
        begin,
        value,
        end
    };

    Kind kind;
    int index; // Tarvex parameter index 0..94
    float v = 0.0f;

    bool operator== (const HostEvent& other) const
    {
        return kind == other.kind && index == other.index && (kind != value || v == other.v);
    }
};

inline std::ostream& operator<< (std::ostream& os, const HostEvent& e)
{
    const char* names[] = { "begin", "value", "end" };
    os << names[e.kind] << "(" << e.index;

    if (e.kind == HostEvent::value)
        os << ", " << e.v;

    return os << ")";
}

inline HostEvent beginOf (int index) { return { HostEvent::begin, index }; }
inline HostEvent endOf (int index) { return { HostEvent::end, index }; }
inline HostEvent valueOf (int index, float v) { return { HostEvent::value, index, v }; }
