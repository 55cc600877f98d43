/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "ValueBox.h"

/** A value box whose text is stacked one character per line, centred vertically. */
class VerticalValueBox : public ValueBox
{
public:
    VerticalValueBox() = default;
    ~VerticalValueBox() override = default;

    void paint (juce::Graphics&) override;

    /** The line height for the current font: its height + 1. */
    float getLineHeight() const;

    /** The top of the first line for the current text and height. */
    float getFirstLineTop() const;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VerticalValueBox)
};
