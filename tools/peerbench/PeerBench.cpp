/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    tarvex_peerbench: CPU time of Tarvex against a peer delay plug-in, both
    hosted through JUCE's plug-in hosting, on the same 60 s of stereo music
    at 48 kHz in 512-frame blocks; and the memory one more Tarvex takes.

    Usage: tarvex_peerbench [--seconds S] [--repeats N] [--per-unit] [--peer-uri URI] [--plugin PATH]
*/

#include "DemoSignal.h"
#include "HostedPlugin.h"
#include "TarvexHostState.h"
#include "fx/FXTypeNames.h"
#include "tools/bench/CostliestUnits.h"
#include "processor/ParameterLayout.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <iostream>
#include <malloc.h>
#include <unistd.h>

namespace
{
    namespace PL = ParameterLayout;

    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr const char* calfVintageDelay = "http://calf.sourceforge.net/plugins/VintageDelay";

    // CPU time of the calling thread alone: waiting isn't counted, nor is work a plug-in hands to
    // threads of its own.
    double threadCpuSeconds()
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
    }

    double residentMegabytes()
    {
        // The file gives the total and then the resident size, both in pages, so 25600 resident
        // pages of 4096 bytes make 100 MB. If it can't be opened or parsed, the result is 0.
        long pages = 0, resident = 0;

        if (auto* f = std::fopen ("/proc/self/statm", "r"))
        {
            if (std::fscanf (f, "%ld %ld", &pages, &resident) != 2)
                resident = 0;

            std::fclose (f);
        }

        return (double) resident * (double) sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
    }

    /** Bytes in use on the heap (small blocks and mapped large ones). */
    double heapMegabytes()
    {
        const auto info = mallinfo2();
        return (double) (info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
    }

    /** Music to run through the plug-ins: the demo loop repeated. */
    juce::AudioBuffer<float> makeProgramme (double seconds)
    {
        const auto loop = DemoSignal::generate (sampleRate);
        const int total = (int) (seconds * sampleRate);
        juce::AudioBuffer<float> audio (2, total);

        // The step is the loop's length, so the loop mustn't be empty. The last copy is cut to
        // what is left: a loop of 384000 frames fills 480000 with one whole copy and one of 96000.
        for (int start = 0; start < total; start += loop.getNumSamples())
            for (int ch = 0; ch < 2; ++ch)
                audio.copyFrom (ch, start, loop, ch, 0, juce::jmin (loop.getNumSamples(), total - start));

        return audio;
    }

    /** CPU seconds spent in processBlock over the whole programme. */
    double runThrough (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& programme)
    {
        // The play head lives in this call while the plug-in keeps a pointer to it, hence the
        // reset to null before returning.
        TransportPlayHead playHead (sampleRate, 120.0);
        plugin.setPlayHead (&playHead);
        plugin.prepareToPlay (sampleRate, blockSize);

        const int channels = juce::jmax (2, HostedPlugin::getNumBufferChannels (plugin));
        juce::AudioBuffer<float> buffer (channels, blockSize);
        juce::MidiBuffer midi;
        double cpu = 0.0;

        for (int start = 0; start < programme.getNumSamples(); start += blockSize)
        {
            const int n = juce::jmin (blockSize, programme.getNumSamples() - start);
            // Wraps the first n frames of buffer without allocating samples, so the last block can
            // be shorter: 1 s is 93 blocks of 512 and one of 384. Clearing matters because the
            // previous output is still in that memory, and channels beyond the first two get no
            // other input.
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), channels, n);
            block.clear();

            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom (ch, 0, programme, ch, start, n);

            const double before = threadCpuSeconds();
            plugin.processBlock (block, midi);
            cpu += threadCpuSeconds() - before;
            // Events the plug-in wrote would otherwise go back in as input with the next block.
            midi.clear();
            playHead.advance (n);
        }

        plugin.releaseResources();
        plugin.setPlayHead (nullptr);
        return cpu;
    }

    using Loader = std::function<std::unique_ptr<juce::AudioPluginInstance>()>;

    /** For each loader, the best of several runs, each on a fresh instance; the
        loaders take turns so that a busy moment of the machine hits all of them
        alike. Negative for a loader that fails. */
    std::vector<double> measure (const std::vector<Loader>& loaders, const juce::AudioBuffer<float>& programme, int repeats)
    {
        std::vector<double> best (loaders.size(), -1.0);
        std::vector<bool> failed (loaders.size(), false);

        for (int r = 0; r < repeats; ++r)
        {
            for (size_t i = 0; i < loaders.size(); ++i)
            {
                if (failed[i])
                    continue;

                auto plugin = loaders[i]();

                if (plugin == nullptr)
                {
                    // A failure in a later round also discards the earlier results, and the loader
                    // isn't tried again.
                    failed[i] = true;
                    best[i] = -1.0;
                    continue;
                }

                const double cpu = runThrough (*plugin, programme);
                // The lowest time is the one least disturbed by other work: runs of 1.31, 1.24 and
                // 1.40 s give 1.24.
                best[i] = best[i] < 0.0 ? cpu : juce::jmin (best[i], cpu);
            }
        }

        return best;
    }

    /** Every slot holding the given types, every unit parameter at 0.7, no bypass. */
    bool fillSlots (juce::AudioPluginInstance& tarvex, const int (&types)[12])
    {
        // Reads the state, changes the slots and unit values and writes it back, so the other
        // fields of the chunk keep what was read. The loaders below call this before runThrough
        // prepares the instance.
        StateChunk state;

        if (! TarvexHostState::read (tarvex, state))
            return false;

        for (int i = 0; i < 12; ++i)
            state.slotTypes[i] = types[i];

        // Offsets 0 to 23 in each rack get 0.7, those from 24 on get 0.
        for (int rack = 0; rack < PL::numRacks; ++rack)
            for (int j = 0; j < PL::parametersPerRack; ++j)
                state.values[PL::rackBase (rack) + j] = j >= 24 ? 0.0f : 0.7f;

        return TarvexHostState::write (tarvex, state);
    }

    // Scales to a 60 s programme: 0.5 CPU s over 10 s prints as 3.000 and 5.00 % of real time. The
    // ratio divides the raw times, so peer must come from a programme of the same length; zero or
    // less leaves it out.
    void printRow (const juce::String& what, double cpu, double seconds, double peer)
    {
        const double per60 = cpu * 60.0 / seconds;
        std::printf ("  %-52s %8.3f CPU s per 60 s  (%5.2f %% of real time)", what.toRawUTF8(), per60, 100.0 * cpu / seconds);

        if (peer > 0.0)
            std::printf ("  %6.2f x peer", cpu / peer);

        std::printf ("\n");
    }
}

int main (int argc, char** argv)
{
    double seconds = 60.0;
    int repeats = 7;
    bool perUnit = false;
    juce::String peerUri = calfVintageDelay;
    juce::File bundle;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        // An option given last without its value matches none of the branches below and ends in
        // the usage message with exit code 2.
        const bool hasValue = i + 1 < argc;

        // Text that isn't a number parses as 0 and is raised to the lower limit, 1.
        if (arg == "--seconds" && hasValue)       seconds = juce::jlimit (1.0, 3600.0, juce::String (argv[++i]).getDoubleValue());
        else if (arg == "--repeats" && hasValue)  repeats = juce::jlimit (1, 100, juce::String (argv[++i]).getIntValue());
        else if (arg == "--peer-uri" && hasValue) peerUri = argv[++i];
        else if (arg == "--plugin" && hasValue)   bundle = juce::File::getCurrentWorkingDirectory().getChildFile (argv[++i]);
        else if (arg == "--per-unit")             perUnit = true;
        else
        {
            std::cerr << "Usage: tarvex_peerbench [--seconds S] [--repeats N] [--per-unit] [--peer-uri URI] [--plugin PATH]\n";
            return 2;
        }
    }

    // Declared ahead of the instances, so that JUCE is still running when the last plug-in is
    // destroyed.
    const juce::ScopedJuceInitialiser_GUI juceRuntime;

    if (bundle == juce::File())
        bundle = HostedPlugin::getDefaultTarvexVST3();

    juce::String error;
    // Captures by reference, so it uses bundle as it stands at the time of the call and leaves its
    // message in the shared error string. It mustn't outlive main().
    Loader loadTarvex = [&]
    {
        auto p = HostedPlugin::loadVST3 (bundle, sampleRate, blockSize, error);
        if (p == nullptr)
            std::cerr << "tarvex_peerbench: " << error << "\n";
        return p;
    };

    Loader loadPeer = [&]
    {
        auto p = HostedPlugin::loadLV2 (peerUri, {}, sampleRate, blockSize, error);
        if (p == nullptr)
            std::cerr << "tarvex_peerbench: " << error << " (Debian package calf-plugins)\n";
        return p;
    };

    int heavy[12] {};

    for (int i = 0; i < 12; ++i)
        heavy[i] = costliestUnitTypes[i];

    // Memory first, before the runs below have grown and freed the heap: one
    // more instance, with the plug-in's code already loaded by the first.
    {
        // Stays alive to the end of the block; were it destroyed earlier, the library could be
        // unloaded and its cost would fall on the second instance.
        auto first = loadTarvex();

        if (first == nullptr)
            return 1;

        runThrough (*first, makeProgramme (1.0));
        // Made before the base readings: its 480000 stereo frames take about 3.7 MB, which would
        // otherwise count as the plug-in's.
        const auto tenSeconds = makeProgramme (10.0);

        const double residentBase = residentMegabytes();
        const double heapBase = heapMegabytes();
        auto second = loadTarvex();
        const double residentLoaded = residentMegabytes(), heapLoaded = heapMegabytes();

        TransportPlayHead playHead (sampleRate, 120.0);
        second->setPlayHead (&playHead);
        // Prepared here so that a reading falls between preparing and processing; runThrough then
        // prepares again with its own play head.
        second->prepareToPlay (sampleRate, blockSize);
        const double residentPrepared = residentMegabytes(), heapPrepared = heapMegabytes();

        // The delay line is written frame by frame: after 10 s every page of it has been touched.
        runThrough (*second, tenSeconds);
        const double residentRun = residentMegabytes();

        std::printf ("Memory of one more Tarvex instance: heap %.1f MB after loading, %.1f MB prepared at 48 kHz; "
                     "resident %.1f MB loaded, %.1f MB prepared, %.1f MB after 10 s of audio\n",
                     heapLoaded - heapBase, heapPrepared - heapBase,
                     residentLoaded - residentBase, residentPrepared - residentBase, residentRun - residentBase);
    }

    const auto programme = makeProgramme (seconds);
    std::printf ("%.0f s of stereo music at %.0f Hz in blocks of %d frames, best of %d runs, CPU time of this thread in processBlock:\n",
                 seconds, sampleRate, blockSize, repeats);

    const auto peerName = peerUri.fromLastOccurrenceOf ("/", false, false);

    Loader loadHeavy = [&]
    {
        // Dropping the instance turns a failed fillSlots into the null that measure() takes as a
        // failure.
        auto p = loadTarvex();
        if (p != nullptr && ! fillSlots (*p, heavy))
            p.reset();
        return p;
    };

    const auto cpu = measure ({ loadPeer, loadTarvex, loadHeavy }, programme, repeats);
    const double peer = cpu[0], tarvexDefault = cpu[1], tarvexHeavy = cpu[2];

    // A missing peer costs just its row and the ratios, while a missing Tarvex result ends the
    // program with exit code 1.
    if (peer >= 0.0)
        printRow ("peer: " + peerName + " (LV2), its defaults", peer, seconds, -1.0);

    if (tarvexDefault < 0.0 || tarvexHeavy < 0.0)
        return 1;

    printRow ("Tarvex (VST3), default preset", tarvexDefault, seconds, peer);
    printRow ("Tarvex (VST3), 12 slots filled (see below)", tarvexHeavy, seconds, peer);

    juce::StringArray heavyNames;
    for (auto type : costliestUnitTypes)
        heavyNames.add (FXTypeNames::listNames[type]);

    std::printf ("    slots: %s; unit parameters 0.7\n", heavyNames.joinIntoString (", ").toRawUTF8());

    // The exit code doesn't depend on the goal. 1.8 s against a peer's 2.0 s prints as met, at
    // 0.90 x.
    if (peer > 0.0)
        std::printf ("  goal, default preset at most 1.0 x the peer: %s (%.2f x)\n",
                     tarvexDefault <= 1.0 * peer ? "met" : "NOT met", tarvexDefault / peer);

    if (perUnit)
    {
        // The cap limits the running time, as each unit type is run repeats times; a shorter
        // --seconds still applies.
        const double unitSeconds = juce::jmin (seconds, 10.0);
        const auto shortProgramme = makeProgramme (unitSeconds);
        std::printf ("Each unit type in all twelve slots (%.0f s of audio, best of %d):\n", unitSeconds, repeats);

        std::vector<Loader> loaders;

        for (int type = 0; type < FXTypeNames::count; ++type)
        {
            // type is copied because it changes as the loop goes on, while the loaders run later
            // in measure(). What is captured by reference outlives them.
            loaders.push_back ([&, type]
            {
                int types[12];
                std::fill (std::begin (types), std::end (types), type);

                auto p = loadTarvex();
                if (p != nullptr && ! fillSlots (*p, types))
                    p.reset();
                return p;
            });
        }

        const auto unitCpu = measure (loaders, shortProgramme, repeats);
        std::vector<std::pair<double, int>> costs;

        for (int type = 0; type < FXTypeNames::count; ++type)
            costs.emplace_back (unitCpu[(size_t) type], type);

        // Sorting through reverse iterators puts the costliest first; equal costs are ordered from
        // the higher type number down.
        std::sort (costs.rbegin(), costs.rend());

        for (const auto& [unitSecondsOfCpu, type] : costs)
            printRow (FXTypeNames::listNames[type], unitSecondsOfCpu, unitSeconds, -1.0);
    }

    return 0;
}
