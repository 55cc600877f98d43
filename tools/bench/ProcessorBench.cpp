/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    Real-time factor of the whole processor at 48 kHz in 512-frame blocks.
    Each benchmark reports "rtf": seconds of audio rendered per second of CPU.
*/

#include "BenchSupport.h"

#include <processor/TarvexAudioProcessor.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>

static void BM_ProcessorEmptyRacks (benchmark::State& state)
{
    TarvexAudioProcessor processor;
    runProcessorBenchmark (state, processor);
}
BENCHMARK (BM_ProcessorEmptyRacks)->Unit (benchmark::kMillisecond);

/** CPU time of this thread: a busy machine's preemptions are not counted. */
static double threadSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

/** The first block after a state load that switches all twelve slots, at
    192 kHz in 256-frame blocks (a budget of 1.33 ms), in thread CPU time. Reports the mean and,
    as "worst_ms", the slowest of these blocks. */
static void BM_FirstBlockAfterTwelveSlotStateLoad (benchmark::State& state)
{
    constexpr double rate = 192000.0;
    constexpr int block = 256;
    const FXType setA[] = { fxDelay, fxVibrato, fxChorus, fxFlanger };
    const FXType setB[] = { fxVibrato, fxDelay, fxReverb, fxPitcher };

    TarvexAudioProcessor processor;
    juce::MemoryBlock chunks[2];

    for (int k = 0; k < 2; ++k)
    {
        for (int rack = 0; rack < 3; ++rack)
            for (int slot = 0; slot < 4; ++slot)
                processor.setSlotType (rack, slot, (k == 0 ? setA : setB)[slot], false);

        processor.getStateInformation (chunks[k]);
    }

    processor.setPlayConfigDetails (2, 2, rate, block);
    processor.prepareToPlay (rate, block);

    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    double worst = 0.0;
    int k = 0;

    const bool load = state.range (0) != 0;

    for (auto _ : state)
    {
        if (load)
        {
            processor.setStateInformation (chunks[k].getData(), (int) chunks[k].getSize());
            k = 1 - k;
        }

        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < block; ++n)
                buffer.setSample (ch, n, 0.25f * (float) std::sin (0.01 * n));

        const double start = threadSeconds();
        processor.processBlock (buffer, midi);
        const double seconds = threadSeconds() - start;
        benchmark::DoNotOptimize (buffer.getReadPointer (0));

        state.SetIterationTime (seconds);
        worst = std::max (worst, seconds);
    }

    state.counters["worst_ms"] = worst * 1000.0;
}
BENCHMARK (BM_FirstBlockAfterTwelveSlotStateLoad)->Arg (1)->Arg (0)->UseManualTime()->Iterations (200)->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
