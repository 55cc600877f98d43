/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** The command line of tarvex-render. */
struct RenderOptions
{
    enum class Mode
    {
        render,
        writeDemo,
        listPresets,
        listParameters,
        help
    };

    struct Setting
    {
        juce::String name;
        float value;
    };

    Mode mode = Mode::render;
    juce::File input, output;
    juce::String presetPath;   // "Category/Name"
    juce::File presetFile;
    std::vector<Setting> settings;
    double bpm = 120.0;
    double tailSeconds = 0.0;
    int blockSize = 512;
    int bitsPerSample = 24;
    double demoSampleRate = 48000.0;
    juce::File plugin;
    bool quiet = false;

    /** Reads the arguments (without the program name); false with a message. */
    bool parse (const juce::StringArray& args, juce::String& error);

    static const char* const usage;
};
