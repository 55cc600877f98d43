/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    Real-time factors of the processor with effect units in its racks, 48 kHz,
    512-frame blocks, at the units' start settings:
      - one row per unit type, that unit in the first slot of each rack;
      - one row with all twelve slots holding the heaviest units;
      - one row with the twelve costliest unit types, one per slot.
*/

#include "BenchSupport.h"
#include "CostliestUnits.h"

#include <fx/FXCatalog.h>

static void BM_UnitInEachRack (benchmark::State& state, FXType type)
{
    TarvexAudioProcessor processor;
    oneSlotPerRack (processor, type);
    runProcessorBenchmark (state, processor);
}

#define TARVEX_UNIT_BENCHMARK(type) \
    BENCHMARK_CAPTURE (BM_UnitInEachRack, type, type)->Unit (benchmark::kMillisecond)

TARVEX_UNIT_BENCHMARK (fxPanner);
TARVEX_UNIT_BENCHMARK (fxDelay);
TARVEX_UNIT_BENCHMARK (fxChorus);
TARVEX_UNIT_BENCHMARK (fxFlanger);
TARVEX_UNIT_BENCHMARK (fxPhaser);
TARVEX_UNIT_BENCHMARK (fxReverb);
TARVEX_UNIT_BENCHMARK (fxVibrato);
TARVEX_UNIT_BENCHMARK (fxTremolo);
TARVEX_UNIT_BENCHMARK (fxEqualizer);
TARVEX_UNIT_BENCHMARK (fxCompressor);
TARVEX_UNIT_BENCHMARK (fxBooster);
TARVEX_UNIT_BENCHMARK (fxDistortion);
TARVEX_UNIT_BENCHMARK (fxMultibandGate);
TARVEX_UNIT_BENCHMARK (fxPitcher);
TARVEX_UNIT_BENCHMARK (fxTapeSaturation);
TARVEX_UNIT_BENCHMARK (fxFilter);
TARVEX_UNIT_BENCHMARK (fxStereoid);
TARVEX_UNIT_BENCHMARK (fxBitcrush);

/** The four costliest units (by the rows above) in every rack. */
static void BM_AllTwelveSlotsHeaviest (benchmark::State& state)
{
    TarvexAudioProcessor processor;
    const FXType heaviest[] = { fxMultibandGate, fxTapeSaturation, fxVibrato, fxDistortion };

    for (int rack = 0; rack < 3; ++rack)
        for (int slot = 0; slot < 4; ++slot)
            processor.setSlotType (rack, slot, heaviest[slot], false);

    runProcessorBenchmark (state, processor);
}
BENCHMARK (BM_AllTwelveSlotsHeaviest)->Unit (benchmark::kMillisecond);

/** The twelve costliest unit types, one per slot: the heavy case of tools/peerbench. */
static void BM_TwelveCostliestUnitTypes (benchmark::State& state)
{
    TarvexAudioProcessor processor;

    for (int rack = 0; rack < 3; ++rack)
        for (int slot = 0; slot < 4; ++slot)
            processor.setSlotType (rack, slot, costliestUnitTypes[rack * 4 + slot], false);

    runProcessorBenchmark (state, processor);
}
BENCHMARK (BM_TwelveCostliestUnitTypes)->Unit (benchmark::kMillisecond);
