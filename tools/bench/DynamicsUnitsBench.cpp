/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    Real-time factors of the processor with one dynamics or pitch unit in the
    first slot of each rack (Pre, Loop and Post), 48 kHz, 512-frame blocks.
*/

#include "BenchSupport.h"

#include <fx/FXCatalog.h>
#include <processor/TarvexAudioProcessor.h>

#include <benchmark/benchmark.h>

static void runWithUnitInEachRack (benchmark::State& state, FXType type)
{
    TarvexAudioProcessor processor;
    oneSlotPerRack (processor, type);
    runProcessorBenchmark (state, processor);
}

static void BM_CompressorInEachRack (benchmark::State& state) { runWithUnitInEachRack (state, fxCompressor); }
static void BM_MultibandGateInEachRack (benchmark::State& state) { runWithUnitInEachRack (state, fxMultibandGate); }
static void BM_TapeSaturationInEachRack (benchmark::State& state) { runWithUnitInEachRack (state, fxTapeSaturation); }
static void BM_PitchShiftInEachRack (benchmark::State& state) { runWithUnitInEachRack (state, fxPitcher); }

BENCHMARK (BM_CompressorInEachRack)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_MultibandGateInEachRack)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_TapeSaturationInEachRack)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_PitchShiftInEachRack)->Unit (benchmark::kMillisecond);
