/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "FXUReverb.h"

#include <algorithm>
#include <cmath>
#include "UnitParameters.h"

void FXUReverb::initialise()
{
    // Only params is filled here; makeBuffers passes it to the reverb. With the buffers off, the
    // settings wait in params until makeBuffers runs.
    params.width = defaults[widthParameter];
    params.damping = defaults[dampingParameter];
    params.roomSize = defaults[sizeParameter];
    params.wetLevel = defaults[mixParameter];
    params.dryLevel = 1.0f - defaults[mixParameter];
    params.freezeMode = 0.0f;

    if (buffersOn)
        makeBuffers();
}

void FXUReverb::makeBuffers()
{
    left.allocate ((size_t) bufferFrames, true);
    right.allocate ((size_t) bufferFrames, true);

    // As a reverb made with the unit: the current settings, reached at once.
    reverb = std::make_unique<juce::Reverb>();
    // The settings go in before the rate because juce::Reverb::setSampleRate restarts its
    // smoothers at their targets. In the other order a new reverb would glide from JUCE's defaults
    // to these values.
    reverb->setParameters (params);
    reverb->setSampleRate ((double) sampleRate);
    // The reverb now holds params, so process has nothing to hand over.
    parametersChanged = false;
}

void FXUReverb::freeBuffers()
{
    reverb.reset();
    left.free();
    right.free();
}

// Clears the reverb's tail and leaves params and any pending change as they are.
void FXUReverb::reset()
{
    if (reverb != nullptr)
        reverb->reset();
}

void FXUReverb::setSampleRate (float rate)
{
    // juce::Reverb scales its comb and all-pass lengths with the rate; far
    // below audio rates they round to zero frames and its buffers would be
    // indexed modulo zero, so such rates are ignored.
    if (! (std::isfinite (rate) && rate >= minimumSampleRate))
        return;

    FXUnit::setSampleRate (rate);

    // With no reverb yet, the rate is only kept in the base class and makeBuffers hands it on.
    if (reverb != nullptr)
        reverb->setSampleRate ((double) rate);
}

float FXUReverb::getParameter (int index)
{
    switch (index)
    {
        case widthParameter:   return params.width;
        case dampingParameter: return params.damping;
        case sizeParameter:    return params.roomSize;
        case mixParameter:     return params.wetLevel;
        default:               return 0.0f;
    }
}

void FXUReverb::setParameter (int index, float value)
{
    value = normalisedParameter (value);
    // The copy shows whether the call changed anything, so repeating a value does not send the
    // settings again.
    const auto before = params;

    switch (index)
    {
        case widthParameter:   params.width = value; break;
        case dampingParameter: params.damping = value; break;
        case sizeParameter:    params.roomSize = value; break;

        case mixParameter:
            params.wetLevel = value;
            params.dryLevel = 1.0f - value;
            break;

        default: break;
    }

    // The old flag is kept in the expression so that a change not yet taken by process survives a
    // later call that changes nothing. The dry level needs no test, as it moves with the wet
    // level.
    parametersChanged = parametersChanged || params.width != before.width || params.damping != before.damping
                        || params.roomSize != before.roomSize || params.wetLevel != before.wetLevel;
}

void FXUReverb::process (SimdFloat4* frames, int count)
{
    if (frames == nullptr || count <= 0)
        return;

    if (reverb == nullptr)
    {
        std::fill (frames, frames + count, SimdFloat4());
        return;
    }

    // A call of 40000 frames runs as pieces of 16000, 16000 and 8000, which keeps the indices
    // inside the channel buffers.
    for (int start = 0; start < count; start += bufferFrames)
    {
        SimdFloat4* piece = frames + start;
        const int length = juce::jmin (bufferFrames, count - start);

        for (int i = 0; i < length; ++i)
        {
            // At Mix 0.3 an input of 1 enters as 0.5 and its dry part returns as 0.5 * 2 * 0.7 =
            // 0.7.
            left[i] = 0.5f * piece[i].lane0();
            right[i] = 0.5f * piece[i].lane1();
        }

        // Settings reach the reverb here, between pieces, so several setParameter calls made
        // before a block cost one update.
        if (parametersChanged)
        {
            reverb->setParameters (params);
            parametersChanged = false;
        }

        reverb->processStereo (left.get(), right.get(), length);

        for (int i = 0; i < length; ++i)
            piece[i] = SimdFloat4 (left[i], right[i], 0.0f, 0.0f);
    }
}
