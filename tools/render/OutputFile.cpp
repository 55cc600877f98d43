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
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
    /**
        Where the output stands, for the stop-signal handler. The handler may
        run on any of the program's threads, this one included, at any moment:
        it shares nothing with the rest but these lock-free atomics and the
        path, which is written only while the stage is 'busy' and read only
        after the handler has left 'writing' for 'stopping'.
    */
    enum Stage : int
    {
        nothing,  // no file of ours has a name: a stop ends the program at once
        writing,  // the file at pendingPath is ours and unfinished: a stop removes it, then ends the program
        busy,     // a file is being created, named or removed: a stop is put off until that step ends
        placed,   // the output is in place: a stop no longer ends the program
        stopping  // a stop is ending the program
    };

    std::atomic<int> stage { nothing };
    std::atomic<int> putOffSignal { 0 };
    char pendingPath[PATH_MAX];

    static_assert (std::atomic<int>::is_always_lock_free, "the signal handler may only use lock-free atomics");

    /**
        Ends the program by the signal, after removing an unfinished file of
        ours; returns when a step is busy (the step takes the signal as it ends),
        when the output is in place, or when the program is already ending.
        Async-signal-safe calls only.
    */
    void stopFor (int signalNumber)
    {
        for (;;)
        {
            int current = stage.load();

            if (current == placed || current == stopping)
                return;

            if (current == busy)
            {
                putOffSignal.store (signalNumber);

                if (stage.load() == busy)
                    return; // the step's end sees the signal

                continue; // the step ended meanwhile, perhaps without seeing it
            }

            if (stage.compare_exchange_strong (current, stopping))
            {
                if (current == writing)
                    unlink (pendingPath);

                signal (signalNumber, SIG_DFL);
                raise (signalNumber); // from a handler, delivered as it returns: the program ends by this signal
                return;
            }
        }
    }

    void onStopSignal (int signalNumber)
    {
        const int savedErrno = errno;
        stopFor (signalNumber);
        errno = savedErrno;
    }

    /** Begins a step that creates, names or removes a file; never returns when a stop is ending the program. */
    void beginStep()
    {
        int current = stage.load();

        while (current == stopping || ! stage.compare_exchange_weak (current, busy))
            if (current == stopping)
                for (;;)
                    pause(); // the thread that is stopping ends the program
    }

    /** Ends the step at the given stage; a signal that came during the step takes effect now. */
    void endStep (Stage next)
    {
        stage.store (next);

        if (const int signalNumber = putOffSignal.exchange (0))
            stopFor (signalNumber);
    }

    /** The open file's path in /proc, through which an unnamed file can be given a name. */
    std::string pathOfOpenFile (int fd)
    {
        return "/proc/self/fd/" + std::to_string (fd);
    }

    /** Gives the unnamed file open as fd the name path, which must be free; 0, or -1 with errno set. */
    int linkUnnamed (int fd, const char* path)
    {
        return ::linkat (AT_FDCWD, pathOfOpenFile (fd).c_str(), AT_FDCWD, path, AT_SYMLINK_FOLLOW);
    }

    /**
        Buffered writes to an open file, which it leaves open. The first
        failure's errno is kept in 'error', and nothing is written after it.
    */
    class DescriptorStream final : public juce::OutputStream
    {
    public:
        DescriptorStream (int fdToUse, int& errorToSet) : fd (fdToUse), error (errorToSet) { buffer.reserve (bufferSize); }
        ~DescriptorStream() override { writeBuffer(); }

        void flush() override { writeBuffer(); }

        juce::int64 getPosition() override { return position + (juce::int64) buffer.size(); }

        bool setPosition (juce::int64 newPosition) override
        {
            if (! writeBuffer())
                return false;

            if (::lseek (fd, (off_t) newPosition, SEEK_SET) < 0)
                return fail (errno);

            position = newPosition;
            return true;
        }

        bool write (const void* data, size_t numBytes) override
        {
            if (buffer.size() + numBytes > bufferSize && ! writeBuffer())
                return false;

            const auto* bytes = static_cast<const char*> (data);

            if (numBytes >= bufferSize)
            {
                position += (juce::int64) numBytes;
                return writeAll (bytes, numBytes);
            }

            buffer.insert (buffer.end(), bytes, bytes + numBytes);
            return error == 0;
        }

    private:
        static constexpr size_t bufferSize = 65536;

        bool writeBuffer()
        {
            const auto size = buffer.size();
            const bool ok = writeAll (buffer.data(), size);
            position += (juce::int64) size;
            buffer.clear();
            return ok;
        }

        bool writeAll (const char* bytes, size_t numBytes)
        {
            while (error == 0 && numBytes > 0)
            {
                const auto n = ::write (fd, bytes, numBytes);

                if (n < 0 && errno == EINTR)
                    continue;

                if (n <= 0)
                    return fail (n < 0 ? errno : EIO);

                bytes += n;
                numBytes -= (size_t) n;
            }

            return error == 0;
        }

        bool fail (int errorNumber)
        {
            if (error == 0)
                error = errorNumber;

            return false;
        }

        int fd;
        int& error;
        juce::int64 position = 0;
        std::vector<char> buffer;

        JUCE_DECLARE_NON_COPYABLE (DescriptorStream)
    };
}

OutputFile::OutputFile (const juce::File& targetFile) : target (targetFile) {}

OutputFile::~OutputFile()
{
    writer.reset();

    if (temporary != juce::File())
    {
        beginStep();
        ::unlink (temporary.getFullPathName().toRawUTF8());
        temporary = juce::File();
        endStep (nothing);
    }

    if (fd >= 0)
        ::close (fd);
}

juce::String OutputFile::describeFailure (const juce::String& reason) const
{
    return "cannot write " + target.getFullPathName() + (reason.isEmpty() ? juce::String() : " (" + reason + ")");
}

bool OutputFile::open (double sampleRate, int numChannels, int bits, juce::String& error)
{
    const auto folder = target.getParentDirectory();
    auto next = nothing;
    juce::String reason;

    beginStep();

    // Unnamed where the file system allows and /proc is there to name it by,
    // else a name of its own, created exclusively: never another program's file.
    fd = ::open (folder.getFullPathName().toRawUTF8(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);

    if (fd >= 0 && ::access (pathOfOpenFile (fd).c_str(), F_OK) != 0)
    {
        ::close (fd);
        fd = -1;
    }

    if (fd < 0)
    {
        fd = AppDataFolder::createFreshFile (folder, ".tarvex-render-", ".wav", 0666, temporary);
        const int failure = errno;
        const auto path = temporary.getFullPathName();

        if (fd < 0)
        {
            reason = failure == EEXIST ? "no free temporary name beside it" : std::strerror (failure);
        }
        else if (path.getNumBytesAsUTF8() >= sizeof (pendingPath))
        {
            ::unlink (path.toRawUTF8());
            temporary = juce::File();
            reason = "its path is too long";
        }
        else
        {
            path.copyToUTF8 (pendingPath, sizeof (pendingPath));
            next = writing;
        }
    }

    endStep (next);

    if (reason.isNotEmpty())
    {
        error = describeFailure (reason);
        return false;
    }

    auto stream = std::make_unique<DescriptorStream> (fd, streamError);
    juce::WavAudioFormat wav;
    writer.reset (wav.createWriterFor (stream.get(), sampleRate, (unsigned int) numChannels, bits, {}, 0));

    if (writer == nullptr)
    {
        error = "cannot write a " + juce::String (bits) + "-bit WAV file at " + juce::String (sampleRate) + " Hz";
        return false;
    }

    stream.release(); // the writer owns it now
    return true;
}

bool OutputFile::write (const juce::AudioBuffer<float>& buffer, int numFrames, juce::String& error)
{
    if (writer->writeFromAudioSampleBuffer (buffer, 0, numFrames) && streamError == 0)
        return true;

    error = describeFailure (streamError != 0 ? std::strerror (streamError) : "");
    return false;
}

bool OutputFile::commit (juce::String& error)
{
    // The header with the final length, then everything on the disk before
    // the file gets its name, so that a power cut never leaves a named file
    // that is partly written.
    writer.reset();

    if (streamError == 0 && ::fsync (fd) != 0 && errno != EINVAL) // EINVAL: a file system without sync
        streamError = errno;

    if (streamError != 0)
    {
        error = describeFailure (std::strerror (streamError));
        return false;
    }

    int failure = 0;
    beginStep();

    if (temporary == juce::File())
    {
        failure = placeUnnamed();
    }
    else
    {
        const auto path = temporary.getFullPathName();

        if (std::rename (path.toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        {
            failure = errno;
            ::unlink (path.toRawUTF8());
        }

        temporary = juce::File();
    }

    endStep (failure == 0 ? placed : nothing);

    if (failure != 0)
    {
        error = describeFailure (std::strerror (failure));
        return false;
    }

    return true;
}

int OutputFile::placeUnnamed()
{
    const auto targetPath = target.getFullPathName();

    if (linkUnnamed (fd, targetPath.toRawUTF8()) == 0)
        return 0;

    if (errno != EEXIST)
        return errno;

    // A link never replaces: the file gets a hidden name of its own, which
    // then replaces the target in one rename.
    juce::File hidden;

    if (AppDataFolder::createFreshName (target.getParentDirectory(), ".tarvex-render-", ".wav",
                                        [this] (const char* path) { return linkUnnamed (fd, path); }, hidden)
        < 0)
        return errno;

    const auto hiddenPath = hidden.getFullPathName();

    if (std::rename (hiddenPath.toRawUTF8(), targetPath.toRawUTF8()) == 0)
        return 0;

    const int failure = errno;
    ::unlink (hiddenPath.toRawUTF8());
    return failure;
}

void OutputFile::removeOnSignals()
{
    for (const int signalNumber : { SIGINT, SIGTERM, SIGHUP })
    {
        struct sigaction current = {};

        if (sigaction (signalNumber, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue;

        struct sigaction action = {};
        action.sa_handler = onStopSignal;
        action.sa_flags = SA_RESTART; // a signal put off lets the call it interrupted go on
        sigfillset (&action.sa_mask);
        sigaction (signalNumber, &action, nullptr);
    }
}
