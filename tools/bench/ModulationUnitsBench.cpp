/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    Real-time factor of the processor with one modulation or delay unit in the
    first slot of each rack (Pre, Loop, Post), at the processor's preset settings.
*/

#include "BenchSupport.h"

#include <fx/FXCatalog.h>

static void runWithModulationUnit (benchmark::State& state, FXType type)
{
    TarvexAudioProcessor processor;
    oneSlotPerRack (processor, type);
    runProcessorBenchmark (state, processor);
}

static void BM_Panner (benchmark::State& state) { runWithModulationUnit (state, fxPanner); }
static void BM_Delay (benchmark::State& state) { runWithModulationUnit (state, fxDelay); }
static void BM_Chorus (benchmark::State& state) { runWithModulationUnit (state, fxChorus); }
static void BM_Flanger (benchmark::State& state) { runWithModulationUnit (state, fxFlanger); }
static void BM_Phaser (benchmark::State& state) { runWithModulationUnit (state, fxPhaser); }
static void BM_Vibrato (benchmark::State& state) { runWithModulationUnit (state, fxVibrato); }
static void BM_Tremolo (benchmark::State& state) { runWithModulationUnit (state, fxTremolo); }
static void BM_StereoWidth (benchmark::State& state) { runWithModulationUnit (state, fxStereoid); }

BENCHMARK (BM_Panner)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_Delay)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_Chorus)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_Flanger)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_Phaser)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_Vibrato)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_Tremolo)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_StereoWidth)->Unit (benchmark::kMillisecond);
