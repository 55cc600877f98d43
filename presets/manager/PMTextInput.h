/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The name field of the save-as dialogue; PMSaveAs sets its look and limits. */
class PMTextInput : public juce::TextEditor
{
public:
    PMTextInput() : juce::TextEditor (juce::String()) {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PMTextInput)
};
