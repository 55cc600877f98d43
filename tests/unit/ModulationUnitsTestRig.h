/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    A rack with one unit in slot 0, driven the way the processor's block
    renderer drives it: prepareToPlay's rate, reset and snap, then per block
    the slot's six host values (tempo-synced ones as a division period with
    the host angle while the host plays) and the bypass, then one frame per
    process call.
*/

#pragma once

#include <fx/FXCatalog.h>
#include <fx/FXRack.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

struct HostTransport
{
    double bpm = 120.0;
    bool playing = false;
    double ppqPosition = 0.0;
};

class UnitRig
{
public:
    UnitRig (FXType type, double sampleRate)
        : rate (sampleRate)
    {
        rack->setUnitType (0, type, false);

        for (int p = 0; p < 6; ++p)
            values[(size_t) p] = p < unit()->getNumParameters() ? unit()->getDefaultValue (p) : 0.0f;

        prepare();
    }

    FXUnit* unit() const { return rack->getCurrentUnit (0); }

    /** What prepareToPlay does to the rack. */
    void prepare()
    {
        rack->setSampleRate ((float) rate);
        rack->resetCurrentUnits();
        rack->snapAllUnits();
    }

    /** Pushes the current values twice (a Sync switched on takes its synced
        value in the second block) and snaps, as after a prepareToPlay with the
        values in place. */
    void settle()
    {
        pushParameters();
        pushParameters();
        prepare();
    }

    /** Host values of slot 0 (normalised) and its bypass. */
    std::array<float, 6> values {};
    float bypass = 0.0f;
    HostTransport transport;

    /** One block: the parameters as the block renderer pushes them, then the frames one at a time. */
    void runBlock (SimdFloat4* frames, int count)
    {
        pushParameters();

        for (int n = 0; n < count; ++n)
            rack->process (frames[n]);
    }

    /** Runs `input` in blocks of `blockSize` frames and returns the output. */
    std::vector<SimdFloat4> run (const std::vector<SimdFloat4>& input, int blockSize = 512)
    {
        std::vector<SimdFloat4> out (input);

        for (size_t start = 0; start < out.size(); start += (size_t) blockSize)
        {
            const int n = (int) std::min<size_t> ((size_t) blockSize, out.size() - start);
            runBlock (out.data() + start, n);

            if (transport.playing)
                transport.ppqPosition += (double) n / rate * transport.bpm / 60.0;
        }

        return out;
    }

    /** The rack's block step, as the processor runs it: slot 0 gets the six
        values and the bypass, the other slots stay empty. */
    void pushParameters()
    {
        const double beats = transport.playing ? transport.ppqPosition : -1.0;

        float rackValues[28] {};

        for (int p = 0; p < FXRack::parametersPerSlot; ++p)
            rackValues[p] = values[(size_t) p];

        rackValues[FXRack::unitParameterCount] = bypass;
        rack->applyBlockParameters (rackValues, transport.bpm, rate, beats);
    }

    double rate;

private:
    std::unique_ptr<FXRack> rack = std::make_unique<FXRack>();
};

//==============================================================================
inline std::vector<SimdFloat4> constantSignal (size_t n, float left, float right)
{
    return std::vector<SimdFloat4> (n, SimdFloat4 (left, right, 0.0f, 0.0f));
}

inline std::vector<SimdFloat4> impulseSignal (size_t n, size_t at = 0, float left = 1.0f, float right = 1.0f)
{
    std::vector<SimdFloat4> s (n, SimdFloat4());
    s[at] = SimdFloat4 (left, right, 0.0f, 0.0f);
    return s;
}

/** Frame n carries n in both channels: a delay reads off as input - output. */
inline std::vector<SimdFloat4> rampSignal (size_t n)
{
    std::vector<SimdFloat4> s (n);

    for (size_t i = 0; i < n; ++i)
        s[i] = SimdFloat4 ((float) i, (float) i, 0.0f, 0.0f);

    return s;
}

inline std::vector<SimdFloat4> sineSignal (size_t n, double hz, double rate, float amplitude = 0.5f)
{
    std::vector<SimdFloat4> s (n);

    for (size_t i = 0; i < n; ++i)
    {
        const float x = amplitude * (float) std::sin (2.0 * 3.14159265358979323846 * hz * (double) i / rate);
        s[i] = SimdFloat4 (x, x, 0.0f, 0.0f);
    }

    return s;
}

/** Index of the first frame whose lane is not 0, or -1. */
inline long firstNonZero (const std::vector<SimdFloat4>& s, int lane, size_t from = 0)
{
    for (size_t i = from; i < s.size(); ++i)
        if (s[i].lane (lane) != 0.0f)
            return (long) i;

    return -1;
}
