/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    Real-time factor of the whole processor at 48 kHz in 512-frame blocks.
    Each benchmark reports "rtf": seconds of audio rendered per second of CPU.
*/

#include "BenchSupport.h"

#include <processor/TarvexAudioProcessor.h>

#include <benchmark/benchmark.h>

static void BM_ProcessorEmptyRacks (benchmark::State& state)
{
    TarvexAudioProcessor processor;
    runProcessorBenchmark (state, processor);
}
BENCHMARK (BM_ProcessorEmptyRacks)->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
