/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include <juce_graphics/juce_graphics.h>

class EComponent;

/**
    The owner of a value control: the control reports what the user does
    (value changes, gestures, presses, hovering) and asks for the parameter's
    default and current value. Every operation has an empty default, so an
    owner overrides only what it needs.

    A change made by dragging, clicking or double-clicking is framed by
    gestureBegan before the first valueChanged and gestureEnded after the
    last; a wheel step reports valueChanged alone. Message thread only.
*/
class VMUICallback
{
public:
    virtual ~VMUICallback() = default;

    virtual void valueChanged (EComponent* source, int index, float value) { juce::ignoreUnused (source, index, value); }
    virtual void mouseEntered (EComponent* source, int index) { juce::ignoreUnused (source, index); }
    virtual void mouseExited (EComponent* source, int index) { juce::ignoreUnused (source, index); }

    /** centre: the centre of the control's bounds in its parent's coordinates. */
    virtual void controlPressed (EComponent* source, int index, juce::Point<float> centre) { juce::ignoreUnused (source, index, centre); }
    virtual void controlReleased (EComponent* source, int index) { juce::ignoreUnused (source, index); }

    virtual float getDefaultValue (int index) { juce::ignoreUnused (index); return 0.0f; }
    virtual float getValue (int index) { juce::ignoreUnused (index); return 0.0f; }

    virtual void gestureBegan (EComponent* source, int index) { juce::ignoreUnused (source, index); }
    virtual void gestureEnded (EComponent* source, int index) { juce::ignoreUnused (source, index); }
};
