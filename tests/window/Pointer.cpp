/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "Pointer.h"
#include "XSession.h"

bool Pointer::xdotool (const juce::StringArray& arguments, juce::String* output)
{
    juce::StringArray command ("xdotool");
    command.addArray (arguments);

    juce::ChildProcess process;

    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
    {
        if (output != nullptr)
            *output = "xdotool could not be started";

        return false;
    }

    // Keep the windows responsive while xdotool waits for the server.
    XSession::pumpUntil ([&process] { return ! process.isRunning(); }, 10000);

    const auto text = process.readAllProcessOutput();

    if (output != nullptr)
        *output = text;

    const bool ok = ! process.isRunning() && process.getExitCode() == 0;
    XSession::pump (settleTime);
    return ok;
}

void Pointer::moveTo (juce::Point<int> p)
{
    xdotool ({ "mousemove", juce::String (p.x), juce::String (p.y) });
}

void Pointer::press (int button)
{
    xdotool ({ "mousedown", juce::String (button) });
}

void Pointer::release (int button)
{
    xdotool ({ "mouseup", juce::String (button) });
}

void Pointer::click (juce::Point<int> p, int button)
{
    // Move, press and release in one go, as a quick click is: a pop-up menu
    // that opens on the press then sees the release before it exists.
    moveTo (p);
    xdotool ({ "click", juce::String (button) });
}

void Pointer::tap (juce::Point<int> p, int button)
{
    xdotool ({ "mousemove", juce::String (p.x), juce::String (p.y), "click", juce::String (button) });
}

void Pointer::drag (juce::Point<int> from, juce::Point<int> to, int steps)
{
    moveTo (from);
    press (1);

    for (int i = 1; i <= steps; ++i)
        moveTo (from + (to - from) * i / steps);

    release (1);
}

void Pointer::key (const juce::String& keys)
{
    xdotool ({ "key", "--delay", "40", keys });
}

void Pointer::type (const juce::String& text)
{
    xdotool ({ "type", "--delay", "40", text });
}
