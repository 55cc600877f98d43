/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    Memory and construction time of one more processor instance.

    Prints, for 48 kHz and 192 kHz, the heap one more instance takes once
    constructed, once prepared and after a second of audio: on its default
    preset, and with all twelve slots filled (the twelve unit types that hold
    the most memory, and the twelve costliest ones of tools/peerbench); and
    after every slot has tried every unit type and gone back. Then
    the wall time of constructing one instance (best and median of several,
    after one that warms the caches).

    Usage: tarvex_membench [--constructions N]
*/

#include <fx/FXCatalog.h>
#include <tools/bench/CostliestUnits.h>
#include <processor/TarvexAudioProcessor.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <vector>

namespace
{
    /** Bytes in use on the heap (small blocks and mapped large ones), in MB. */
    double heapMegabytes()
    {
        const auto info = mallinfo2();
        return (double) (info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
    }

    /** The units whose buffers are largest, two of each but the Reverb and Pitcher. */
    constexpr FXTypeId largestBuffers[12] = {
        fxDelay, fxChorus, fxVibrato, fxFlanger, fxStereoid, fxReverb,
        fxPitcher, fxDelay, fxChorus, fxVibrato, fxFlanger, fxStereoid
    };

    struct Layout
    {
        const char* name;
        const FXTypeId* types; // one per slot, Pre 1-4, Loop 1-4, Post 1-4; nullptr for the default preset
    };

    const Layout layouts[] = {
        { "default preset", nullptr },
        { "12 slots, the units with the largest buffers", largestBuffers },
        { "12 slots, the twelve costliest units", costliestUnitTypes },
    };

    void runFrames (TarvexAudioProcessor& p, int frames, int block)
    {
        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;

        for (int done = 0; done < frames; done += block)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int n = 0; n < block; ++n)
                    buffer.setSample (ch, n, 0.25f * (float) std::sin (0.01 * (double) (done + n)));

            p.processBlock (buffer, midi);
        }
    }

    void measureMemory (const Layout& layout, double rate)
    {
        constexpr int block = 512;
        const double base = heapMegabytes();
        auto p = std::make_unique<TarvexAudioProcessor>();
        const double constructed = heapMegabytes() - base;

        if (layout.types != nullptr)
            for (int k = 0; k < 12; ++k)
                p->setSlotType (k / 4, k % 4, layout.types[k], false);

        p->setPlayConfigDetails (2, 2, rate, block);
        p->prepareToPlay (rate, block);
        const double prepared = heapMegabytes() - base;

        runFrames (*p, (int) rate, block);
        const double played = heapMegabytes() - base;

        // Every slot tried with every unit type, then the layout chosen again:
        // what was tried and left gives its buffers back.
        FXType chosen[12];

        for (int k = 0; k < 12; ++k)
            chosen[k] = p->getSlotType (k / 4, k % 4);

        for (int k = 0; k < 12; ++k)
        {
            for (int type = 0; type < numFXTypes; ++type)
            {
                p->setSlotType (k / 4, k % 4, type, false);
                runFrames (*p, 2 * block, block);
            }

            p->setSlotType (k / 4, k % 4, chosen[k], false);
            runFrames (*p, 2 * block, block);
        }

        p->setSlotType (0, 0, chosen[0], false);
        const double browsed = heapMegabytes() - base;

        std::printf ("  %6.0f Hz  %-46s constructed %5.1f MB  prepared %5.1f MB  after 1 s %5.1f MB  after trying every unit %5.1f MB\n",
                     rate, layout.name, constructed, prepared, played, browsed);
    }
}

int main (int argc, char** argv)
{
    int constructions = 20;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);

        if (arg == "--constructions" && i + 1 < argc)
        {
            constructions = juce::jlimit (1, 1000, juce::String (argv[++i]).getIntValue());
        }
        else
        {
            std::fprintf (stderr, "Usage: tarvex_membench [--constructions N]\n");
            return 2;
        }
    }

    const juce::ScopedJuceInitialiser_GUI juceRuntime;

    // The first instance also loads what every instance shares (fonts, tables, statics).
    {
        const auto start = std::chrono::steady_clock::now();
        auto first = std::make_unique<TarvexAudioProcessor>();
        const auto constructed = std::chrono::steady_clock::now();
        first->setPlayConfigDetails (2, 2, 48000.0, 512);
        first->prepareToPlay (48000.0, 512);
        const auto prepared = std::chrono::steady_clock::now();
        std::printf ("First instance in the process: constructed in %.2f ms, prepared at 48 kHz in %.2f ms\n",
                     std::chrono::duration<double, std::milli> (constructed - start).count(),
                     std::chrono::duration<double, std::milli> (prepared - constructed).count());
    }

    std::printf ("Heap of one more instance:\n");

    for (const double rate : { 48000.0, 192000.0 })
        for (const auto& layout : layouts)
            measureMemory (layout, rate);

    // The instances stay alive, as in a host opening a project: each one gets fresh memory.
    std::vector<double> times, withPrepare;
    std::vector<std::unique_ptr<TarvexAudioProcessor>> instances;

    for (int i = 0; i < constructions; ++i)
    {
        const auto start = std::chrono::steady_clock::now();
        auto& p = instances.emplace_back (std::make_unique<TarvexAudioProcessor>());
        const auto constructed = std::chrono::steady_clock::now();
        p->setPlayConfigDetails (2, 2, 48000.0, 512);
        p->prepareToPlay (48000.0, 512);
        const auto prepared = std::chrono::steady_clock::now();
        times.push_back (std::chrono::duration<double, std::milli> (constructed - start).count());
        withPrepare.push_back (std::chrono::duration<double, std::milli> (prepared - start).count());
    }

    std::sort (times.begin(), times.end());
    std::sort (withPrepare.begin(), withPrepare.end());
    std::printf ("Construction of one more instance: best %.2f ms, median %.2f ms; with prepareToPlay at 48 kHz: "
                 "best %.2f ms, median %.2f ms (%d instances)\n",
                 times.front(), times[times.size() / 2], withPrepare.front(), withPrepare[withPrepare.size() / 2], constructions);
    return 0;
}
