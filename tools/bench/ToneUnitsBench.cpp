/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    Real-time factor of the processor with one tone-shaping unit in the first
    slot of each rack (Pre, Loop, Post), at the processor's preset settings.
*/

#include "BenchSupport.h"

#include <fx/FXCatalog.h>

static void runWithUnit (benchmark::State& state, FXType type)
{
    TarvexAudioProcessor processor;
    oneSlotPerRack (processor, type);
    runProcessorBenchmark (state, processor);
}

static void BM_Booster (benchmark::State& state) { runWithUnit (state, fxBooster); }
static void BM_Distortion (benchmark::State& state) { runWithUnit (state, fxDistortion); }
static void BM_Equalizer (benchmark::State& state) { runWithUnit (state, fxEqualizer); }
static void BM_Reverb (benchmark::State& state) { runWithUnit (state, fxReverb); }
static void BM_Filter (benchmark::State& state) { runWithUnit (state, fxFilter); }
static void BM_Bitcrush (benchmark::State& state) { runWithUnit (state, fxBitcrush); }

BENCHMARK (BM_Booster)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_Distortion)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_Equalizer)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_Reverb)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_Filter)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_Bitcrush)->Unit (benchmark::kMillisecond);
