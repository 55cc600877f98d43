/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    Auditioning a preset body without a host: test signals made in code (a
    drum and pluck groove, a tone burst, a steady tone), rendering through a
    TarvexAudioProcessor that loads the body as a preset, and the measures
    used to judge the result (levels, tail length, brightness, stereo image,
    tremolo depth, pitch of the repeats). Shared by tarvex_presetcheck and the
    factory preset tests. Header only; message thread or a test's thread.
*/

#pragma once

#include <processor/ParameterLayout.h>
#include <processor/TarvexAudioProcessor.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace PresetAudition
{
    constexpr double sampleRate = 44100.0;
    constexpr int blockSize = 512;
    constexpr double pi = 3.14159265358979323846;

    /** Two channels of equal length. */
    struct Stereo
    {
        std::vector<float> left, right;

        Stereo() = default;
        explicit Stereo (int frames) : left ((size_t) frames), right ((size_t) frames) {}

        int size() const noexcept { return (int) left.size(); }
    };

    inline int framesOf (double seconds) noexcept { return (int) std::lround (seconds * sampleRate); }

    //==============================================================================
    // Test signals

    /** Adds a mono source at a position from 0 (left) to 1 (right) with a
        balance law: at the centre both channels get the full level, away from
        it the other channel is lowered linearly. */
    inline void addAt (Stereo& out, int start, const std::vector<float>& source, float pan)
    {
        const float gl = std::min (1.0f, 2.0f * (1.0f - pan));
        const float gr = std::min (1.0f, 2.0f * pan);

        for (size_t i = 0; i < source.size(); ++i)
        {
            const int n = start + (int) i;
            if (n >= 0 && n < out.size())
            {
                out.left[(size_t) n] += gl * source[i];
                out.right[(size_t) n] += gr * source[i];
            }
        }
    }

    /** A kick: a sine falling from 140 to 50 Hz with a 180 ms decay. */
    inline std::vector<float> makeKick()
    {
        std::vector<float> x ((size_t) framesOf (0.35));
        double phase = 0.0;

        for (size_t i = 0; i < x.size(); ++i)
        {
            const double t = (double) i / sampleRate;
            phase += 2.0 * pi * (50.0 + 90.0 * std::exp (-t / 0.04)) / sampleRate;
            x[i] = (float) (std::sin (phase) * std::exp (-t / 0.18));
        }

        return x;
    }

    /** A snare: a noise burst and a 190 Hz body. */
    inline std::vector<float> makeSnare (juce::Random& random)
    {
        std::vector<float> x ((size_t) framesOf (0.25));

        for (size_t i = 0; i < x.size(); ++i)
        {
            const double t = (double) i / sampleRate;
            const double n = 2.0 * random.nextDouble() - 1.0;
            x[i] = (float) (0.55 * n * std::exp (-t / 0.07) + 0.45 * std::sin (2.0 * pi * 190.0 * t) * std::exp (-t / 0.05));
        }

        return x;
    }

    /** A closed hi-hat: differentiated noise with a 25 ms decay. */
    inline std::vector<float> makeHat (juce::Random& random)
    {
        std::vector<float> x ((size_t) framesOf (0.08));
        double previous = 0.0;

        for (size_t i = 0; i < x.size(); ++i)
        {
            const double t = (double) i / sampleRate;
            const double n = 2.0 * random.nextDouble() - 1.0;
            x[i] = (float) (0.5 * (n - previous) * std::exp (-t / 0.025));
            previous = n;
        }

        return x;
    }

    /** A plucked string (Karplus-Strong) of the given frequency, 0.9 s long. */
    inline std::vector<float> makePluck (double frequency, juce::Random& random)
    {
        std::vector<float> x ((size_t) framesOf (0.9));
        const int period = std::max (2, (int) std::lround (sampleRate / frequency));
        std::vector<float> ring ((size_t) period);

        // A soft pick: noise, smoothed once.
        float previous = 0.0f;
        for (auto& v : ring)
        {
            const float n = 2.0f * random.nextFloat() - 1.0f;
            v = 0.5f * (n + previous);
            previous = n;
        }

        int index = 0;
        for (size_t i = 0; i < x.size(); ++i)
        {
            const int next = (index + 1) % period;
            const float out = ring[(size_t) index];
            ring[(size_t) index] = 0.996f * 0.5f * (ring[(size_t) index] + ring[(size_t) next]);
            index = next;
            x[i] = out;
        }

        return x;
    }

    /** Scales both channels so that the larger peak is peak. */
    inline void normalise (Stereo& s, float peak)
    {
        float m = 0.0f;
        for (int i = 0; i < s.size(); ++i)
            m = std::max ({ m, std::abs (s.left[(size_t) i]), std::abs (s.right[(size_t) i]) });

        if (m > 0.0f)
            for (int i = 0; i < s.size(); ++i)
            {
                s.left[(size_t) i] *= peak / m;
                s.right[(size_t) i] *= peak / m;
            }
    }

    /**
        A groove at 120 BPM: kick, snare and hi-hats with plucked notes on top,
        slightly spread in stereo, for musicSeconds, then silence up to
        totalSeconds. Peak 0.5 (-6 dBFS). Deterministic.
    */
    inline Stereo makeGroove (double musicSeconds, double totalSeconds)
    {
        Stereo s (framesOf (totalSeconds));
        juce::Random random (20260401);

        const int eighth = framesOf (0.25);
        const int end = framesOf (musicSeconds);
        const auto kick = makeKick();

        // A minor pentatonic line over one bar (eight 8ths); 0 is a rest.
        const double notes[8] = { 220.0, 0.0, 261.63, 329.63, 0.0, 392.0, 329.63, 293.66 };
        const double bass[2] = { 110.0, 98.0 };

        for (int step = 0; step * eighth < end; ++step)
        {
            const int at = step * eighth;
            const int inBar = step % 8;

            if (inBar == 0 || inBar == 4 || inBar == 5)
            {
                auto k = kick;
                for (auto& v : k)
                    v *= 0.7f;
                addAt (s, at, k, 0.5f);
            }

            if (inBar == 2 || inBar == 6)
                addAt (s, at, makeSnare (random), 0.5f);

            auto hat = makeHat (random);
            for (auto& v : hat)
                v *= (step % 2 == 0) ? 0.35f : 0.22f;
            addAt (s, at, hat, 0.62f);

            if (notes[inBar] > 0.0)
            {
                auto pluck = makePluck (notes[inBar] * ((step / 8) % 2 == 0 ? 1.0 : 1.1225), random);
                for (auto& v : pluck)
                    v *= 0.6f;
                addAt (s, at, pluck, (step % 2 == 0) ? 0.36f : 0.64f);
            }

            if (inBar == 0)
            {
                auto low = makePluck (bass[(step / 8) % 2], random);
                for (auto& v : low)
                    v *= 0.5f;
                addAt (s, at, low, 0.5f);
            }
        }

        // Nothing rings past the end of the music.
        for (int i = end; i < s.size(); ++i)
            s.left[(size_t) i] = s.right[(size_t) i] = 0.0f;

        normalise (s, 0.5f);
        return s;
    }

    /** A sine of the given frequency and amplitude from start for length seconds,
        with 5 ms fades, in a buffer of totalSeconds. */
    inline Stereo makeTone (double frequency, float amplitude, double start, double length, double totalSeconds)
    {
        Stereo s (framesOf (totalSeconds));
        const int a = framesOf (start), n = framesOf (length), fade = framesOf (0.005);

        for (int i = 0; i < n && a + i < s.size(); ++i)
        {
            const float env = (float) std::min ({ 1.0, (double) i / fade, (double) (n - 1 - i) / fade });
            const float v = amplitude * env * (float) std::sin (2.0 * pi * frequency * i / sampleRate);
            s.left[(size_t) (a + i)] = v;
            s.right[(size_t) (a + i)] = v;
        }

        return s;
    }

    //==============================================================================
    // Rendering

    /**
        A processor at 44100 Hz that has loaded body as a preset (preset-only
        state, as the preset manager loads it) and run 0.6 s of silence, so
        that the delay time has settled. mix >= 0 then overrides the Mix
        parameter (1 gives the wet signal alone). presetRoot should hold no
        presets, so that the processor never reads the user's preset folders.
    */
    inline std::unique_ptr<TarvexAudioProcessor> makeProcessor (const juce::File& presetRoot, const void* body, int size, float mix = -1.0f)
    {
        auto p = std::make_unique<TarvexAudioProcessor> (presetRoot);
        p->setPlayConfigDetails (2, 2, sampleRate, blockSize);
        p->prepareToPlay (sampleRate, blockSize);
        p->readStateChunk (body, size, true);

        if (mix >= 0.0f)
            static_cast<juce::AudioProcessorParameter*> (p->getParameterByIndex (ParameterLayout::mix))->setValue (mix);

        // A free delay time glides from where prepareToPlay put it to the
        // preset's time over 0.5 s: let that happen in silence, as it does
        // when a preset is chosen while the host is idle.
        juce::AudioBuffer<float> silence (2, blockSize);
        juce::MidiBuffer midi;

        for (int n = 0; n < framesOf (0.6); n += blockSize)
        {
            silence.clear();
            p->processBlock (silence, midi);
        }

        return p;
    }

    /** Runs the input through the processor in blocks of blockSize frames. */
    inline Stereo render (TarvexAudioProcessor& p, const Stereo& in)
    {
        Stereo out (in.size());
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        for (int start = 0; start < in.size(); start += blockSize)
        {
            const int n = std::min (blockSize, in.size() - start);
            buffer.setSize (2, n, false, false, true);
            buffer.copyFrom (0, 0, in.left.data() + start, n);
            buffer.copyFrom (1, 0, in.right.data() + start, n);

            p.processBlock (buffer, midi);

            std::copy (buffer.getReadPointer (0), buffer.getReadPointer (0) + n, out.left.begin() + start);
            std::copy (buffer.getReadPointer (1), buffer.getReadPointer (1) + n, out.right.begin() + start);
        }

        return out;
    }

    //==============================================================================
    // Measures (frame ranges are [start, end), clipped to the buffer)

    inline double toDb (double gain) noexcept { return gain > 1.0e-10 ? 20.0 * std::log10 (gain) : -200.0; }

    inline bool allFinite (const Stereo& s)
    {
        for (int i = 0; i < s.size(); ++i)
            if (! std::isfinite (s.left[(size_t) i]) || ! std::isfinite (s.right[(size_t) i]))
                return false;

        return true;
    }

    /** RMS of both channels together. */
    inline double rms (const Stereo& s, int start, int end)
    {
        start = std::max (0, start);
        end = std::min (end, s.size());
        if (end <= start)
            return 0.0;

        double sum = 0.0;
        for (int i = start; i < end; ++i)
            sum += (double) s.left[(size_t) i] * s.left[(size_t) i] + (double) s.right[(size_t) i] * s.right[(size_t) i];

        return std::sqrt (sum / (2.0 * (end - start)));
    }

    /**
        A loudness in dB that follows the ear better than the plain RMS: the
        RMS of both channels after the K-weighting of loudness meters (a high
        shelf of +4 dB above about 1.7 kHz and a high-pass at 38 Hz), so that
        a bass-heavy groove and a thin, bright echo compare fairly. The
        filters run from the start of the buffer; the RMS covers the range.
    */
    inline double loudnessDb (const Stereo& s, int start, int end)
    {
        struct Biquad
        {
            double b0, b1, b2, a1, a2, z1 = 0.0, z2 = 0.0;

            double process (double x) noexcept
            {
                const double y = b0 * x + z1;
                z1 = b1 * x - a1 * y + z2;
                z2 = b2 * x - a2 * y;
                return y;
            }
        };

        auto highShelf = [] (double f0, double gainDb, double q)
        {
            const double a = std::pow (10.0, gainDb / 40.0), w = 2.0 * pi * f0 / sampleRate;
            const double alpha = std::sin (w) / (2.0 * q), c = std::cos (w), r = 2.0 * std::sqrt (a) * alpha;
            const double a0 = (a + 1.0) - (a - 1.0) * c + r;
            return Biquad { a * ((a + 1.0) + (a - 1.0) * c + r) / a0, -2.0 * a * ((a - 1.0) + (a + 1.0) * c) / a0,
                            a * ((a + 1.0) + (a - 1.0) * c - r) / a0, 2.0 * ((a - 1.0) - (a + 1.0) * c) / a0,
                            ((a + 1.0) - (a - 1.0) * c - r) / a0 };
        };

        auto highPass = [] (double f0, double q)
        {
            const double w = 2.0 * pi * f0 / sampleRate, alpha = std::sin (w) / (2.0 * q), c = std::cos (w);
            const double a0 = 1.0 + alpha;
            return Biquad { (1.0 + c) / 2.0 / a0, -(1.0 + c) / a0, (1.0 + c) / 2.0 / a0, -2.0 * c / a0, (1.0 - alpha) / a0 };
        };

        end = std::min (end, s.size());
        start = std::max (0, start);
        double sum = 0.0;

        for (const auto* channel : { &s.left, &s.right })
        {
            auto shelf = highShelf (1681.974450955533, 3.999843853973347, 0.7071752369554196);
            auto hp = highPass (38.13547087602444, 0.5003270373238773);

            for (int i = 0; i < end; ++i)
            {
                const double y = hp.process (shelf.process ((*channel)[(size_t) i]));
                if (i >= start)
                    sum += y * y;
            }
        }

        return end > start ? toDb (std::sqrt (sum / (2.0 * (end - start)))) : -200.0;
    }

    inline double peak (const Stereo& s, int start = 0, int end = 1 << 30)
    {
        double m = 0.0;
        for (int i = std::max (0, start); i < std::min (end, s.size()); ++i)
            m = std::max ({ m, (double) std::abs (s.left[(size_t) i]), (double) std::abs (s.right[(size_t) i]) });

        return m;
    }

    /**
        Seconds after from until the signal last has a 50 ms window above
        floorDb (RMS); 0 when it never has, and the time to the end when it
        still has at the end.
    */
    inline double tailSeconds (const Stereo& s, int from, double floorDb = -60.0)
    {
        const int window = framesOf (0.05);
        int last = from;

        for (int a = from; a + window <= s.size(); a += window)
            if (toDb (rms (s, a, a + window)) > floorDb)
                last = a + window;

        return (last - from) / sampleRate;
    }

    /**
        The RMS frequency of the signal in Hz: from the energy of the first
        difference relative to the signal's energy (exact for a sine). Rises
        with the brightness of a sound; a low-pass lowers it, a high-pass
        raises it.
    */
    inline double brightness (const Stereo& s, int start, int end)
    {
        start = std::max (1, start);
        end = std::min (end, s.size());
        double e = 0.0, d = 0.0;

        for (int i = start; i < end; ++i)
            for (const auto* c : { &s.left, &s.right })
            {
                const double x = (*c)[(size_t) i], dx = x - (*c)[(size_t) i - 1];
                e += x * x;
                d += dx * dx;
            }

        if (e <= 1.0e-12)
            return 0.0;

        const double ratio = std::min (2.0, std::sqrt (d / e));
        return sampleRate / pi * std::asin (ratio / 2.0);
    }

    /** Correlation of left and right: 1 mono, 0 unrelated, -1 opposite. */
    inline double correlation (const Stereo& s, int start, int end)
    {
        double lr = 0.0, ll = 0.0, rr = 0.0;
        for (int i = std::max (0, start); i < std::min (end, s.size()); ++i)
        {
            const double l = s.left[(size_t) i], r = s.right[(size_t) i];
            lr += l * r;
            ll += l * l;
            rr += r * r;
        }

        return (ll > 0.0 && rr > 0.0) ? lr / std::sqrt (ll * rr) : 0.0;
    }

    /**
        How much the balance moves: the energy-weighted standard deviation over
        23 ms windows of (EL - ER) / (EL + ER), for windows above -50 dBFS.
        Near 0 for a still image, up to 1 for a signal swung from side to side.
    */
    inline double panMovement (const Stereo& s, int start, int end)
    {
        const int window = 1024;
        double w = 0.0, wb = 0.0, wbb = 0.0;

        for (int a = std::max (0, start); a + window <= std::min (end, s.size()); a += window)
        {
            double el = 0.0, er = 0.0;
            for (int i = a; i < a + window; ++i)
            {
                el += (double) s.left[(size_t) i] * s.left[(size_t) i];
                er += (double) s.right[(size_t) i] * s.right[(size_t) i];
            }

            const double level = std::sqrt ((el + er) / (2.0 * window));
            if (toDb (level) < -50.0)
                continue;

            const double b = (el - er) / (el + er);
            w += level;
            wb += level * b;
            wbb += level * b * b;
        }

        if (w <= 0.0)
            return 0.0;

        const double mean = wb / w;
        return std::sqrt (std::max (0.0, wbb / w - mean * mean));
    }

    /**
        The depth of a level modulation: RMS over 10 ms windows, then
        (p90 - p10) / (p90 + p10) of those levels. Near 0 for a steady sound,
        towards 1 for a sound chopped to silence and back.
    */
    inline double modulationDepth (const Stereo& s, int start, int end)
    {
        const int window = framesOf (0.01);
        std::vector<double> levels;

        for (int a = std::max (0, start); a + window <= std::min (end, s.size()); a += window)
            levels.push_back (rms (s, a, a + window));

        if (levels.size() < 10)
            return 0.0;

        std::sort (levels.begin(), levels.end());
        const double lo = levels[levels.size() / 10], hi = levels[levels.size() * 9 / 10];
        return hi + lo > 0.0 ? (hi - lo) / (hi + lo) : 0.0;
    }

    /** The frequency of the loudest component, roughly: zero crossings of the
        channel sum in the range, per second. */
    inline double zeroCrossingFrequency (const Stereo& s, int start, int end)
    {
        start = std::max (1, start);
        end = std::min (end, s.size());
        int crossings = 0;
        float previous = s.left[(size_t) start - 1] + s.right[(size_t) start - 1];

        for (int i = start; i < end; ++i)
        {
            const float v = s.left[(size_t) i] + s.right[(size_t) i];
            if ((v >= 0.0f) != (previous >= 0.0f))
                ++crossings;
            previous = v;
        }

        return end > start ? 0.5 * crossings * sampleRate / (end - start) : 0.0;
    }

    /**
        The pitch of the first and of the last audible repeat after a tone
        burst that ends at from: zero-crossing frequencies of the first and the
        last 46 ms window that is above -45 dBFS and steady (both halves within
        2 dB), so that the edges of a repeat do not count. Both 0 when nothing
        steady is heard.
    */
    inline std::pair<double, double> repeatPitches (const Stereo& s, int from)
    {
        const int window = 2048;
        double first = 0.0, last = 0.0;

        for (int a = from; a + window <= s.size(); a += window / 4)
        {
            const double level = toDb (rms (s, a, a + window));
            const double firstHalf = toDb (rms (s, a, a + window / 2)), secondHalf = toDb (rms (s, a + window / 2, a + window));

            if (level > -45.0 && std::abs (firstHalf - secondHalf) < 2.0)
            {
                const double f = zeroCrossingFrequency (s, a, a + window);
                if (first == 0.0)
                    first = f;
                last = f;
            }
        }

        return { first, last };
    }
}
