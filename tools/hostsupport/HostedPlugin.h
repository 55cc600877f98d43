/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <memory>

/**
    Loads plug-ins through JUCE's own format hosting, the wrapper path a DAW
    takes: VST3 bundles by file, LV2 plug-ins by URI. Call on the message
    thread (a juce::ScopedJuceInitialiser_GUI must exist).
*/
namespace HostedPlugin
{
    /** The built bundle's path, else ~/.vst3/Tarvex.vst3 when that exists. */
    juce::File getDefaultTarvexVST3();

    /** Loads the first plug-in of a VST3 bundle; null with a reason in error. */
    std::unique_ptr<juce::AudioPluginInstance> loadVST3 (const juce::File& bundle,
                                                         double sampleRate, int blockSize,
                                                         juce::String& error);

    /** Loads an LV2 plug-in by URI from the usual folders (~/.lv2, /usr/lib/lv2,
        /usr/local/lib/lv2) and from extraFolders (folders holding .lv2 bundles). */
    std::unique_ptr<juce::AudioPluginInstance> loadLV2 (const juce::String& uri,
                                                        const juce::FileSearchPath& extraFolders,
                                                        double sampleRate, int blockSize,
                                                        juce::String& error);

    /** Asks for stereo in and stereo out (or mono, with numChannels 1); false when refused. */
    bool setLayout (juce::AudioPluginInstance& instance, int numChannels);

    /** Number of the processor's input channels and output channels, whichever is more. */
    int getNumBufferChannels (const juce::AudioProcessor& processor);
}

/**
    A transport that plays from the start at a fixed tempo in 4/4: the host's
    answer to getPosition. advance() moves it on by the frames of one block.
*/
class TransportPlayHead : public juce::AudioPlayHead
{
public:
    TransportPlayHead (double sampleRateIn, double bpmIn) : sampleRate (sampleRateIn), bpm (bpmIn) {}

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        const double seconds = (double) frame / sampleRate;
        const double ppq = seconds * bpm / 60.0;

        info.setBpm (bpm);
        info.setTimeSignature (TimeSignature { 4, 4 });
        info.setTimeInSamples ((int64_t) frame);
        info.setTimeInSeconds (seconds);
        info.setPpqPosition (ppq);
        info.setPpqPositionOfLastBarStart (std::floor (ppq / 4.0) * 4.0);
        info.setBarCount ((int64_t) std::floor (ppq / 4.0));
        info.setIsPlaying (playing);
        info.setIsRecording (false);
        info.setIsLooping (false);
        return info;
    }

    void advance (int numFrames) noexcept { frame += numFrames; }
    void setPlaying (bool shouldPlay) noexcept { playing = shouldPlay; }
    int64_t getFrame() const noexcept { return frame; }

private:
    double sampleRate, bpm;
    int64_t frame = 0;
    bool playing = true;
};
