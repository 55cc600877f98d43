/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include <processor/TarvexAudioProcessor.h>

#include <benchmark/benchmark.h>

#include <cmath>

constexpr double benchSampleRate = 48000.0;
constexpr int benchBlockSize = 512;

/** Fills every slot of every rack with the given unit type. */
inline void fillAllSlots (TarvexAudioProcessor& processor, FXType type)
{
    for (int rack = 0; rack < 3; ++rack)
        for (int slot = 0; slot < 4; ++slot)
            processor.setSlotType (rack, slot, type, false);
}

/** Puts one unit type into one slot of each rack (slot 1). */
inline void oneSlotPerRack (TarvexAudioProcessor& processor, FXType type)
{
    for (int rack = 0; rack < 3; ++rack)
        processor.setSlotType (rack, 0, type, false);
}

/** Renders 512-frame blocks of a stereo test signal and reports the real-time factor. */
inline void runProcessorBenchmark (benchmark::State& state, TarvexAudioProcessor& processor)
{
    processor.setPlayConfigDetails (2, 2, benchSampleRate, benchBlockSize);
    processor.prepareToPlay (benchSampleRate, benchBlockSize);

    // One second of a stereo test signal, made before timing starts.
    const int signalLength = (int) benchSampleRate;
    juce::AudioBuffer<float> signal (2, signalLength);

    for (int n = 0; n < signalLength; ++n)
    {
        const float x = 0.5f * (float) std::sin (2.0 * 3.14159265358979 * 220.0 * n / benchSampleRate);
        signal.setSample (0, n, x);
        signal.setSample (1, n, 0.8f * x);
    }

    juce::AudioBuffer<float> buffer (2, benchBlockSize);
    juce::MidiBuffer midi;
    int64_t frames = 0;
    int position = 0;

    for (auto _ : state)
    {
        if (position + benchBlockSize > signalLength)
            position = 0;

        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, signal, ch, position, benchBlockSize);

        position += benchBlockSize;
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        frames += benchBlockSize;
    }

    state.counters["rtf"] = benchmark::Counter ((double) frames / benchSampleRate, benchmark::Counter::kIsRate);
}
