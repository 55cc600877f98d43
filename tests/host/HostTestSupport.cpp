/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "HostTestSupport.h"

// Helpers the host tests share: one loads the built plug-in, others make or check sample data, and
// the rest touch the disk or a child process. They keep no state between calls. Loading reports
// failure to GoogleTest as well as through its null result; the file helpers only return false, so
// their callers must check.
std::unique_ptr<juce::AudioPluginInstance> loadBuiltVST3 (double sampleRate, int blockSize)
{
    juce::String error;
    auto instance = HostedPlugin::loadVST3 (juce::File (TARVEX_BUILT_VST3), sampleRate, blockSize, error);
    EXPECT_NE (instance, nullptr) << error;
    return instance;
}

void fillNoise (juce::AudioBuffer<float>& buffer, int start, int numFrames, float level, juce::int64 seed)
{
    juce::Random random (seed);

    for (int n = start; n < start + numFrames; ++n)
    {
        // One draw per frame feeds every channel: with level 0.5, a draw of 0.75 gives 0.25 in
        // channel 0 and -0.125 in the others.
        const float v = level * (2.0f * random.nextFloat() - 1.0f);

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            buffer.setSample (ch, n, ch == 0 ? v : -0.5f * v);
    }
}

int findNonFinite (const juce::AudioBuffer<float>& buffer)
{
    // Channels are searched in turn, so the result is a frame of the lowest channel that has a
    // non-finite sample.
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int n = 0; n < buffer.getNumSamples(); ++n)
            if (! std::isfinite (buffer.getSample (ch, n)))
                return n;

    return -1;
}

bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate, int bits)
{
    // FileOutputStream appends to an existing file, so an old one must go first.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);

    if (! stream->openedOk())
        return false;

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate,
                                                                          (unsigned int) buffer.getNumChannels(),
                                                                          bits, {}, 0));
    if (writer == nullptr)
        return false;

    // The writer now owns the stream and deletes it; without the release it would be deleted
    // twice.
    stream.release();
    return writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
}

CommandRun runCommand (const juce::StringArray& command)
{
    juce::ChildProcess process;
    CommandRun run;

    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return run;

    // Reading comes before waiting, since a child that fills the pipe blocks until someone reads
    // it.
    run.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (120000);
    run.exitCode = (int) process.getExitCode();
    return run;
}

bool readAudio (const juce::File& file, juce::AudioBuffer<float>& buffer, double& sampleRate)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr)
        return false;

    // Without a reader, neither output argument has been touched.
    sampleRate = reader->sampleRate;
    buffer.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    return reader->read (&buffer, 0, (int) reader->lengthInSamples, 0, true, true);
}
