/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "HostedPlugin.h"
#include "TarvexHostState.h"

#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

/** The temporary folder that the test run uses as HOME (set before anything starts). */
juce::File getTestHome();

/** A fresh Tarvex from the built VST3; fails the test when it does not load. */
std::unique_ptr<juce::AudioPluginInstance> loadBuiltVST3 (double sampleRate = 44100.0, int blockSize = 512);

/** Noise from a fixed seed, peak 'level', in every channel. */
void fillNoise (juce::AudioBuffer<float>& buffer, int start, int numFrames, float level, juce::int64 seed);

/** The index of the first non-finite sample in the buffer, or -1. */
int findNonFinite (const juce::AudioBuffer<float>& buffer);

/** Writes a WAV file (32-bit float) of the buffer. */
bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate, int bits = 32);

/** Reads a whole audio file; false when it cannot. */
bool readAudio (const juce::File& file, juce::AudioBuffer<float>& buffer, double& sampleRate);

/** How a child process ended: its exit code (-1 when it did not start) and its stdout and stderr. */
struct CommandRun
{
    int exitCode = -1;
    juce::String output;
};

/** Runs a program (the command's first item) to its end, up to two minutes. */
CommandRun runCommand (const juce::StringArray& command);
