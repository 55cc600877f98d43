/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "OutputFile.h"

#include "presets/AppDataFolder.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace
{
    // The temporary file being written, for the signal handler: the path is
    // written while the flag is clear, and the flag set once the file exists.
    char pendingPath[PATH_MAX];
    volatile std::sig_atomic_t hasPendingPath = 0;

    bool setPendingPath (const juce::File& file)
    {
        const auto path = file.getFullPathName();

        if (path.getNumBytesAsUTF8() >= sizeof (pendingPath))
            return false;

        hasPendingPath = 0;
        std::atomic_signal_fence (std::memory_order_seq_cst);
        path.copyToUTF8 (pendingPath, sizeof (pendingPath));
        std::atomic_signal_fence (std::memory_order_seq_cst);
        hasPendingPath = 1;
        return true;
    }

    void clearPendingPath()
    {
        hasPendingPath = 0;
        std::atomic_signal_fence (std::memory_order_seq_cst);
    }

    // Async-signal-safe calls only.
    void removePendingAndStop (int signalNumber)
    {
        if (hasPendingPath != 0)
            unlink (pendingPath);

        signal (signalNumber, SIG_DFL);
        raise (signalNumber); // delivered when the handler returns: the program ends by this signal
    }
}

OutputFile::OutputFile (const juce::File& targetFile) : target (targetFile) {}

OutputFile::~OutputFile()
{
    writer.reset();

    if (temporary != juce::File())
    {
        temporary.deleteFile();
        clearPendingPath();
    }
}

juce::String OutputFile::describeFailure (const juce::String& reason) const
{
    return "cannot write " + target.getFullPathName() + (reason.isEmpty() ? juce::String() : " (" + reason + ")");
}

bool OutputFile::open (double sampleRate, int numChannels, int bits, juce::String& error)
{
    // A name of its own, created exclusively: never another program's file.
    const int fd = AppDataFolder::createFreshFile (target.getParentDirectory(), ".tarvex-render-", ".wav", 0666, temporary);

    if (fd < 0)
    {
        error = describeFailure (errno == EEXIST ? "no free temporary name beside it" : std::strerror (errno));
        return false;
    }

    if (! setPendingPath (temporary))
    {
        ::close (fd);
        error = describeFailure ("its path is too long");
        return false;
    }

    ::close (fd);

    auto fileStream = std::make_unique<juce::FileOutputStream> (temporary);

    if (! fileStream->openedOk())
    {
        error = describeFailure (fileStream->getStatus().getErrorMessage());
        return false;
    }

    juce::WavAudioFormat wav;
    writer.reset (wav.createWriterFor (fileStream.get(), sampleRate, (unsigned int) numChannels, bits, {}, 0));

    if (writer == nullptr)
    {
        error = "cannot write a " + juce::String (bits) + "-bit WAV file at " + juce::String (sampleRate) + " Hz";
        return false;
    }

    stream = fileStream.release(); // the writer owns it now
    return true;
}

bool OutputFile::write (const juce::AudioBuffer<float>& buffer, int numFrames, juce::String& error)
{
    if (writer->writeFromAudioSampleBuffer (buffer, 0, numFrames))
        return true;

    error = describeFailure (stream->getStatus().getErrorMessage());
    return false;
}

bool OutputFile::commit (juce::String& error)
{
    // The header with the final length, and everything on its way to the disk.
    if (! writer->flush() || ! stream->getStatus().wasOk())
    {
        error = describeFailure (stream->getStatus().getErrorMessage());
        return false;
    }

    writer.reset();
    stream = nullptr;

    if (std::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
    {
        error = describeFailure (std::strerror (errno));
        return false;
    }

    temporary = juce::File();
    clearPendingPath();
    return true;
}

void OutputFile::removeOnSignals()
{
    for (const int signalNumber : { SIGINT, SIGTERM, SIGHUP })
    {
        struct sigaction current = {};

        if (sigaction (signalNumber, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue;

        struct sigaction action = {};
        action.sa_handler = removePendingAndStop;
        sigfillset (&action.sa_mask);
        sigaction (signalNumber, &action, nullptr);
    }
}
