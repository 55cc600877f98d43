/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    tarvex_presetcheck: auditions factory preset bodies and prints what they
    do to a test groove, a tone burst and a steady tone, one line per preset.

    Usage: tarvex_presetcheck [--describe] [--envelope] [--repeats] [--gain DB] [BODY...]
        BODY  a 424-byte body (.tvx, as tarvex_presetgen --bodies writes it)
              or a preset file (.tarvexpreset); without any, every embedded
              "*_tvx" body.
        --describe  also lists each preset's globals and units with their
              value texts, as the editor would show them.
        --envelope  also prints the wet groove's RMS (dBFS) per 0.5 s.
        --repeats   also prints the wet tone burst per 62.5 ms over 4 s:
              level (dBFS) and side (L, R or C for a balance within 3 dB).
        --gain DB   plays the test signals that much louder or softer (the
              levels printed stay absolute), to see how a preset's loop
              behaves with quiet input.

    While designing presets, turn the sources into bodies without a rebuild
    (tarvex_presetgen --bodies OUTDIR followed by the .txt files of
    presets/factory) and pass the .tvx files it writes to this tool.

    Columns (wet = the preset with Mix at 100 %, out = as loaded, Mix 50 %):
        in/out/wet   K-weighted loudness in dB while the groove plays (4 s)
        outPk/wetPk  peak in dBFS over the 10 s render
        tail         seconds the wet signal stays above -60 dBFS after the
                     groove stops (6.0 = still sounding at the end)
        t30          seconds until the wet signal is 30 dB below its playing
                     level (6.0 = not within the render)
        end          wet RMS of the last 0.5 s, dBFS
        brtIn/brtW/brtTl  brightness (RMS frequency, Hz) of the input, of the
                     wet signal while playing and of the wet tail
        corIn/corW   left/right correlation of the input and the wet signal
        pan          movement of the wet balance (the input's is about 0.1)
        am           level modulation depth of the wet steady tone (0..1)
        pch1/pchN    frequency (Hz) of the first and the last steady repeat
                     of a 440 Hz burst
*/

#include "PresetAudition.h"

#include <fx/FXCatalog.h>
#include <fx/UnitValueTexts.h>
#include <processor/StateChunkLayout.h>
#include <dsp/TempoDivision.h>

#include <TarvexBinaryData.h>

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
    using namespace PresetAudition;

    struct Body
    {
        std::string name;
        juce::MemoryBlock data;
    };

    float valueAt (const juce::MemoryBlock& body, int index)
    {
        float v = 0.0f;
        std::memcpy (&v, static_cast<const char*> (body.getData()) + 4 * index, 4);
        return v;
    }

    int typeAt (const juce::MemoryBlock& body, int slot)
    {
        juce::int32 t = 0;
        std::memcpy (&t, static_cast<const char*> (body.getData()) + StateChunkLayout::slotTypesOffset + 4 * slot, 4);
        return isValidFXType (t) ? t : 0;
    }

    void describe (const Body& body)
    {
        const auto& b = body.data;
        const float time = valueAt (b, ParameterLayout::time);
        const bool sync = valueAt (b, ParameterLayout::sync) >= 0.5f;

        std::printf ("  Time %s, Feedback %.0f %%, Mod %.0f %% at %.2f Hz, depth %.1f ms, Limiter %.1f dB\n",
                     sync ? TempoDivision::fromNormalisedTime (time).getName().toRawUTF8()
                          : (juce::String (time * 4000.0f, 0) + " ms").toRawUTF8(),
                     200.0f * valueAt (b, ParameterLayout::feedback),
                     100.0f * valueAt (b, ParameterLayout::modulationMix),
                     4.0f * valueAt (b, ParameterLayout::modulationFreq),
                     22.0f * valueAt (b, ParameterLayout::modulationDepth),
                     -10.0f + 20.0f * valueAt (b, ParameterLayout::limiterThreshold));

        for (int rack = 0; rack < ParameterLayout::numRacks; ++rack)
            for (int slot = 0; slot < ParameterLayout::slotsPerRack; ++slot)
            {
                const int type = typeAt (b, rack * 4 + slot);
                if (type == fxEmpty)
                    continue;

                std::unique_ptr<FXUnit> unit (createFXUnit (type));
                unit->initialise();
                unit->setParameterOption (0, rack == 1 && type == fxDistortion);

                for (int p = 0; p < unit->getNumParameters(); ++p)
                    unit->setParameter (p, valueAt (b, ParameterLayout::slotParameter (rack, slot, p)));

                juce::String line;
                line << "  " << ParameterLayout::rackNames[rack] << " " << (slot + 1) << " " << getFXTypeName (type) << ":";

                for (int p = 0; p < unit->getNumParameters(); ++p)
                {
                    const float v = valueAt (b, ParameterLayout::slotParameter (rack, slot, p));
                    juce::String text = unit->isParameterTempoSynced (p)
                                            ? TempoDivision::fromValueInRange (v, unit->getMinSyncDivision(), unit->getMaxSyncDivision()).getName()
                                            : formatUnitValueText (type, unit.get(), p, v);
                    line << " " << unit->getParameterName (p) << " " << text.trim() << (p + 1 < unit->getNumParameters() ? "," : "");
                }

                if (valueAt (b, ParameterLayout::slotBypass (rack, slot)) > 0.5f)
                    line << " (bypassed)";

                std::printf ("%s\n", line.toRawUTF8());
            }
    }

    float inputGain = 1.0f;
    bool withEnvelope = false;
    bool withRepeats = false;

    Stereo scaled (Stereo s)
    {
        for (auto* c : { &s.left, &s.right })
            for (auto& v : *c)
                v *= inputGain;

        return s;
    }

    void audition (const Body& body, const juce::File& root)
    {
        const void* data = body.data.getData();
        const int size = (int) body.data.getSize();

        const auto groove = scaled (makeGroove (4.0, 10.0));
        const int playEnd = framesOf (4.0);

        auto asLoaded = makeProcessor (root, data, size);
        const auto out = render (*asLoaded, groove);
        auto wetOnly = makeProcessor (root, data, size, 1.0f);
        const auto wet = render (*wetOnly, groove);

        auto steadyProcessor = makeProcessor (root, data, size, 1.0f);
        const auto steady = render (*steadyProcessor, scaled (makeTone (440.0, 0.4f, 0.0, 3.0, 3.5)));

        auto burstProcessor = makeProcessor (root, data, size, 1.0f);
        const auto burst = render (*burstProcessor, scaled (makeTone (440.0, 0.4f, 0.0, 0.15, 6.0)));
        const auto pitches = repeatPitches (burst, framesOf (0.15));

        std::printf ("%-26s %6.1f %6.1f %6.1f %6.1f %6.1f %5.1f %5.1f %6.1f %5.0f %5.0f %5.0f %5.2f %5.2f %5.2f %5.2f %5.0f %5.0f%s\n",
                     body.name.c_str(),
                     loudnessDb (groove, 0, playEnd), loudnessDb (out, 0, playEnd), loudnessDb (wet, 0, playEnd),
                     toDb (peak (out)), toDb (peak (wet)),
                     tailSeconds (wet, playEnd), tailSeconds (wet, playEnd, toDb (rms (wet, 0, playEnd)) - 30.0),
                     toDb (rms (wet, wet.size() - framesOf (0.5), wet.size())),
                     brightness (groove, 0, playEnd), brightness (wet, 0, playEnd), brightness (wet, playEnd + framesOf (0.3), wet.size()),
                     correlation (groove, 0, playEnd), correlation (wet, 0, playEnd),
                     panMovement (wet, 0, wet.size()),
                     modulationDepth (steady, framesOf (1.5), framesOf (3.0)),
                     pitches.first, pitches.second,
                     (allFinite (out) && allFinite (wet)) ? "" : "  NOT FINITE");

        if (withRepeats)
        {
            std::printf ("  burst per 62.5 ms:");
            const int w = framesOf (0.0625);
            for (int a = 0; a + w <= std::min (burst.size(), framesOf (4.0)); a += w)
            {
                double el = 0.0, er = 0.0;
                for (int i = a; i < a + w; ++i)
                {
                    el += (double) burst.left[(size_t) i] * burst.left[(size_t) i];
                    er += (double) burst.right[(size_t) i] * burst.right[(size_t) i];
                }

                const double level = toDb (std::sqrt ((el + er) / (2.0 * w)));
                const double balance = toDb (std::sqrt (el + 1.0e-20)) - toDb (std::sqrt (er + 1.0e-20));
                if (level < -60.0)
                    std::printf (" .");
                else
                    std::printf (" %.0f%s", level, balance > 3.0 ? "L" : (balance < -3.0 ? "R" : "C"));
            }
            std::printf ("\n");
        }

        if (withEnvelope)
        {
            std::printf ("  wet per 0.5 s:");
            for (int a = 0; a + framesOf (0.5) <= wet.size(); a += framesOf (0.5))
                std::printf (" %.0f", toDb (rms (wet, a, a + framesOf (0.5))));
            std::printf ("\n");
        }
        std::fflush (stdout);
    }

    bool readBody (const juce::File& file, Body& body)
    {
        juce::MemoryBlock bytes;
        if (! file.loadFileAsData (bytes))
            return false;

        const int offset = bytes.getSize() == 440 ? 16 : 0;
        if ((int) bytes.getSize() - offset != StateChunkLayout::presetBodySize)
            return false;

        body.name = file.getFileNameWithoutExtension().toStdString();
        body.data = juce::MemoryBlock (static_cast<const char*> (bytes.getData()) + offset, StateChunkLayout::presetBodySize);
        return true;
    }
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    bool withDescription = false;
    std::vector<Body> bodies;

    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp (argv[i], "--describe") == 0)
        {
            withDescription = true;
            continue;
        }

        if (std::strcmp (argv[i], "--repeats") == 0)
        {
            withRepeats = true;
            continue;
        }

        if (std::strcmp (argv[i], "--envelope") == 0)
        {
            withEnvelope = true;
            continue;
        }

        if (std::strcmp (argv[i], "--gain") == 0 && i + 1 < argc)
        {
            inputGain = juce::Decibels::decibelsToGain ((float) std::atof (argv[++i]));
            continue;
        }

        Body body;
        if (! readBody (juce::File::getCurrentWorkingDirectory().getChildFile (argv[i]), body))
        {
            std::fprintf (stderr, "%s: not a preset body or preset file\n", argv[i]);
            return 1;
        }

        bodies.push_back (body);
    }

    if (bodies.empty())
    {
        for (int i = 0; i < TarvexBinaryData::namedResourceListSize; ++i)
        {
            const std::string name = TarvexBinaryData::namedResourceList[i];
            if (name.size() < 4 || name.compare (name.size() - 4, 4, "_tvx") != 0)
                continue;

            int size = 0;
            const char* data = TarvexBinaryData::getNamedResource (name.c_str(), size);
            bodies.push_back ({ name.substr (0, name.size() - 4), juce::MemoryBlock (data, (size_t) size) });
        }

        std::sort (bodies.begin(), bodies.end(), [] (const Body& a, const Body& b) { return a.name < b.name; });
    }

    // An empty preset root: the processors never read the user's preset folders.
    const juce::TemporaryFile rootFolder;
    const auto root = rootFolder.getFile();

    std::printf ("%-26s %6s %6s %6s %6s %6s %5s %5s %6s %5s %5s %5s %5s %5s %5s %5s %5s %5s\n",
                 "preset", "in", "out", "wet", "outPk", "wetPk", "tail", "t30", "end",
                 "brtIn", "brtW", "brtTl", "corIn", "corW", "pan", "am", "pch1", "pchN");

    for (const auto& body : bodies)
    {
        audition (body, root);

        if (withDescription)
            describe (body);
    }

    return 0;
}
