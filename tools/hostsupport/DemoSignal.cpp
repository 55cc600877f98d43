/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "DemoSignal.h"

#include <cmath>
#include <vector>

namespace
{
    constexpr double twoPi = 6.283185307179586;

    /** A fixed-seed noise source, so that every demo is the same. */
    struct Noise
    {
        uint32_t state = 0x1234567u;

        float next() noexcept
        {
            state = state * 1664525u + 1013904223u;
            return (float) ((double) (state >> 8) / 8388608.0 - 1.0);
        }
    };

    /** A gain that is 1 until the last fadeFrames of an event of length frames,
        then falls along a half cosine to 0 at its end, so nothing stops with a click. */
    float fadeOutGain (int n, int length, int fadeFrames) noexcept
    {
        const int left = length - n; // frames until the end, 1 at the last

        if (left > fadeFrames)
            return 1.0f;

        return (float) (0.5 - 0.5 * std::cos (juce::MathConstants<double>::pi * left / (fadeFrames + 1)));
    }

    void addKick (juce::AudioBuffer<float>& out, int start, double rate)
    {
        const int length = (int) (0.45 * rate);
        double phase = 0.0;

        for (int n = 0; n < length && start + n < out.getNumSamples(); ++n)
        {
            const double t = n / rate;
            const double frequency = 45.0 + 75.0 * std::exp (-t / 0.03); // 120 Hz falling to 45 Hz
            phase += twoPi * frequency / rate;
            const float v = (float) (0.9 * std::sin (phase) * std::exp (-t / 0.16)) * fadeOutGain (n, length, (int) (0.05 * rate));

            for (int ch = 0; ch < out.getNumChannels(); ++ch)
                out.addSample (ch, start + n, v);
        }
    }

    void addSnare (juce::AudioBuffer<float>& out, int start, double rate, Noise& noise)
    {
        const int length = (int) (0.3 * rate);
        float low = 0.0f;

        for (int n = 0; n < length && start + n < out.getNumSamples(); ++n)
        {
            const double t = n / rate;
            const float white = noise.next();
            low += 0.35f * (white - low);
            const float bright = white - low; // high-passed noise
            const float tone = (float) (std::sin (twoPi * 190.0 * t) * std::exp (-t / 0.05));
            const float v = 0.35f * tone + 0.45f * bright * (float) std::exp (-t / 0.07);

            out.addSample (0, start + n, v);
            out.addSample (1, start + n, v);
        }
    }

    void addHat (juce::AudioBuffer<float>& out, int start, double rate, Noise& noise, float level, double decay)
    {
        const int length = (int) (6.0 * decay * rate);
        float low = 0.0f;

        for (int n = 0; n < length && start + n < out.getNumSamples(); ++n)
        {
            const float white = noise.next();
            low += 0.6f * (white - low);
            const float v = level * (white - low) * (float) std::exp (-(n / rate) / decay);

            out.addSample (0, start + n, 0.8f * v); // a little to the left
            out.addSample (1, start + n, 0.5f * v);
        }
    }

    /** A plucked string: a burst of noise circulating in a delay line of one
        period, averaged on each pass so that the high partials die first. */
    void addPluck (juce::AudioBuffer<float>& out, int start, double rate, double frequency, Noise& noise)
    {
        const int period = juce::jmax (2, (int) std::lround (rate / frequency));
        std::vector<float> line ((size_t) period);

        for (auto& s : line)
            s = noise.next();

        const int length = (int) (1.6 * rate);
        const int fadeFrames = (int) (0.3 * rate);
        float previous = 0.0f;

        for (int n = 0; n < length && start + n < out.getNumSamples(); ++n)
        {
            auto& s = line[(size_t) (n % period)];
            const float v = s;
            s = 0.996f * 0.5f * (s + previous);
            previous = v;

            const float g = fadeOutGain (n, length, fadeFrames);
            out.addSample (0, start + n, 0.25f * g * v); // a little to the right
            out.addSample (1, start + n, 0.4f * g * v);
        }
    }

    double noteFrequency (int midiNote) { return 440.0 * std::pow (2.0, (midiNote - 69) / 12.0); }
}

juce::AudioBuffer<float> DemoSignal::generate (double sampleRate)
{
    const double beat = 60.0 / bpm;
    const int totalFrames = (int) std::ceil (bars * 4 * beat * sampleRate);
    juce::AudioBuffer<float> out (2, totalFrames);
    out.clear();

    Noise noise;
    auto at = [&] (double beats) { return (int) std::lround (beats * beat * sampleRate); };

    // Drums on sixteenth steps; the last bar keeps only its first kick so that the echoes ring alone.
    for (int bar = 0; bar < bars; ++bar)
    {
        for (int step = 0; step < 16; ++step)
        {
            const double position = bar * 4.0 + step * 0.25;

            if (bar == bars - 1)
            {
                if (step == 0)
                    addKick (out, at (position), sampleRate);

                continue;
            }

            if (step == 0 || step == 6 || step == 8 || (bar == 1 && step == 11))
                addKick (out, at (position), sampleRate);

            if (step == 4 || step == 12)
                addSnare (out, at (position), sampleRate, noise);

            if (step % 2 == 0)
                addHat (out, at (position), sampleRate, noise, step % 4 == 0 ? 0.22f : 0.14f, step == 14 ? 0.09 : 0.025);
        }
    }

    // A phrase in A minor: (beat, MIDI note).
    const std::pair<double, int> notes[] = {
        { 0.0, 57 }, { 1.0, 60 }, { 1.5, 64 }, { 3.0, 67 },
        { 4.5, 64 }, { 6.0, 62 }, { 7.0, 60 },
        { 8.0, 57 }, { 8.75, 60 }, { 10.0, 64 }, { 10.5, 69 },
        { 12.0, 57 }
    };

    for (const auto& [beats, note] : notes)
        addPluck (out, at (beats), sampleRate, noteFrequency (note), noise);

    const float peak = out.getMagnitude (0, totalFrames);

    if (peak > 0.0f)
        out.applyGain (0.5f / peak);

    return out;
}
