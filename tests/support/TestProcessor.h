/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include <processor/TarvexAudioProcessor.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <vector>

/** A play head whose transport the test sets directly. */
class FakePlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! present)
            return {};

        PositionInfo info;

        if (bpm.hasValue())
            info.setBpm (*bpm);

        info.setIsPlaying (playing);

        if (ppq.hasValue())
            info.setPpqPosition (*ppq);

        return info;
    }

    bool present = true;
    juce::Optional<double> bpm { 120.0 };
    bool playing = false;
    juce::Optional<double> ppq;
};

/** Sets a host parameter the way a host's automation does, without notifications. */
inline void setParameter (TarvexAudioProcessor& p, int index, float value)
{
    static_cast<juce::AudioProcessorParameter*> (p.getParameterByIndex (index))->setValue (value);
}

inline float getParameter (TarvexAudioProcessor& p, int index)
{
    return static_cast<juce::AudioProcessorParameter*> (p.getParameterByIndex (index))->getValue();
}

/** Prepares a processor for stereo in and out at the given rate. */
inline void prepare (TarvexAudioProcessor& p, double rate, int blockSize = 512, int inputs = 2, int outputs = 2)
{
    p.setPlayConfigDetails (inputs, outputs, rate, blockSize);
    p.prepareToPlay (rate, blockSize);
}

/** Renders a mono or stereo signal through the processor in blocks; returns the output channels. */
inline std::vector<std::vector<float>> render (TarvexAudioProcessor& p,
                                               const std::vector<std::vector<float>>& input,
                                               int blockSize = 512,
                                               int outputs = 2)
{
    const int frames = (int) input[0].size();
    const int inputs = (int) input.size();
    const int channels = juce::jmax (inputs, outputs);
    std::vector<std::vector<float>> out ((size_t) outputs, std::vector<float> ((size_t) frames));
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < frames; start += blockSize)
    {
        const int n = juce::jmin (blockSize, frames - start);
        buffer.setSize (channels, n, false, false, true);
        buffer.clear();

        for (int ch = 0; ch < inputs; ++ch)
            buffer.copyFrom (ch, 0, input[(size_t) ch].data() + start, n);

        p.processBlock (buffer, midi);

        for (int ch = 0; ch < outputs; ++ch)
            std::copy (buffer.getReadPointer (ch), buffer.getReadPointer (ch) + n, out[(size_t) ch].begin() + start);
    }

    return out;
}

/** A deterministic noise signal in -amplitude..amplitude. */
inline std::vector<float> noise (int frames, float amplitude, unsigned seed)
{
    juce::Random random ((juce::int64) seed);
    std::vector<float> x ((size_t) frames);

    for (auto& v : x)
        v = amplitude * (2.0f * random.nextFloat() - 1.0f);

    return x;
}

inline bool allFinite (const std::vector<float>& x)
{
    for (float v : x)
        if (! std::isfinite (v))
            return false;

    return true;
}
