/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    tarvex-render run end to end as a child process (HOME is the test run's
    temporary folder), on files that the tests write; and its output file
    written in a child of this program, stopped by a signal at given calls.
*/

#include "HostTestSupport.h"
#include "OutputFile.h"
#include "PresetFiles.h"
#include "support/ScratchFileSystem.h"
#include "unit/PresetTestSupport.h"
#include "unit/UnprivilegedChild.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

using PresetTestSupport::entriesIn;
using ScratchFileSystems::FileSystemKind;
using ScratchFileSystems::ScratchFileSystem;

//==============================================================================
/*  The program's own open, linkat and rename stand in front of the C
    library's; OutputFile, compiled into this program, makes its calls through
    them. While a child process has armed them, they answer O_TMPFILE as a
    file system without unnamed files does, and stop the child with SIGTERM
    right after the call that creates or names its file: on the calling
    thread, or on a thread of its own, as a signal sent to the process may
    arrive on any of its threads.
*/
namespace
{
    enum class Moment
    {
        afterCreate,  // the exclusive create of the hidden temporary file
        whileWriting, // between the audio and the placing
        afterLink,    // an unnamed file given a name
        afterRename   // a named file renamed to the output
    };

    struct StopScript
    {
        bool armed = false;
        bool withoutUnnamedFiles = false;
        Moment moment = Moment::afterCreate;
        bool fromAnotherThread = false;
        int reportTo = -1; // one byte each time the moment is reached
    };

    StopScript stopScript;

    template <typename Function>
    Function* nextDefinition (const char* name)
    {
        return reinterpret_cast<Function*> (dlsym (RTLD_NEXT, name));
    }

    void stopAt (Moment moment)
    {
        if (! stopScript.armed || stopScript.moment != moment)
            return;

        const char reached = 1;
        (void) ! write (stopScript.reportTo, &reached, 1);

        if (stopScript.fromAnotherThread)
            std::thread ([] { pthread_kill (pthread_self(), SIGTERM); }).join();
        else
            raise (SIGTERM);
    }
}

extern "C" int open (const char* path, int flags, ...)
{
    static const auto real = nextDefinition<int (const char*, int, ...)> ("open");
    int mode = 0;

    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE)
    {
        va_list arguments;
        va_start (arguments, flags);
        mode = va_arg (arguments, int);
        va_end (arguments);
    }

    if (stopScript.armed && stopScript.withoutUnnamedFiles && (flags & O_TMPFILE) == O_TMPFILE)
    {
        errno = EOPNOTSUPP;
        return -1;
    }

    const int fd = real (path, flags, mode);

    if (fd >= 0 && (flags & O_EXCL) != 0 && std::strstr (path, "/.tarvex-render-") != nullptr)
        stopAt (Moment::afterCreate);

    return fd;
}

extern "C" int linkat (int fromFolder, const char* from, int toFolder, const char* to, int flags) noexcept
{
    static const auto real = nextDefinition<int (int, const char*, int, const char*, int)> ("linkat");
    const int result = real (fromFolder, from, toFolder, to, flags);

    if (result == 0)
        stopAt (Moment::afterLink);

    return result;
}

extern "C" int rename (const char* from, const char* to) noexcept
{
    static const auto real = nextDefinition<int (const char*, const char*)> ("rename");
    const int result = real (from, to);

    if (result == 0)
        stopAt (Moment::afterRename);

    return result;
}

//==============================================================================
namespace
{
    /** Starts the tool with these arguments (empty ones included, which
        juce::ChildProcess leaves out), its output and errors to outputFd (or
        nowhere when -1), and the stop signals at their defaults whatever the
        test was started with; through the launcher, when one is given (a
        command that runs the one after it, by its full path). -1 when it
        could not be started. */
    pid_t startRender (const juce::StringArray& arguments, int outputFd, const std::vector<std::string>& launcher = {})
    {
        std::vector<std::string> args (launcher);
        args.push_back (TARVEX_RENDER_TOOL);

        for (const auto& a : arguments)
            args.push_back (a.toStdString());

        std::vector<char*> argv;

        for (auto& a : args)
            argv.push_back (a.data());

        argv.push_back (nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawnattr_t attributes;
        sigset_t defaults;
        sigemptyset (&defaults);
        sigaddset (&defaults, SIGINT);
        sigaddset (&defaults, SIGTERM);
        sigaddset (&defaults, SIGHUP);
        posix_spawn_file_actions_init (&actions);

        if (outputFd < 0)
            posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        else
            posix_spawn_file_actions_adddup2 (&actions, outputFd, STDOUT_FILENO);

        posix_spawn_file_actions_adddup2 (&actions, STDOUT_FILENO, STDERR_FILENO);
        posix_spawnattr_init (&attributes);
        posix_spawnattr_setsigdefault (&attributes, &defaults);
        posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSIGDEF);

        pid_t pid = 0;
        const int spawned = posix_spawn (&pid, argv[0], &actions, &attributes, argv.data(), environ);
        posix_spawn_file_actions_destroy (&actions);
        posix_spawnattr_destroy (&attributes);
        return spawned == 0 ? pid : -1;
    }

    /** Runs the tool to its end; its output and errors together. */
    CommandRun runRender (const juce::StringArray& arguments)
    {
        CommandRun run;
        int output[2];

        if (pipe2 (output, O_CLOEXEC) != 0)
            return run;

        const pid_t pid = startRender (arguments, output[1]);
        close (output[1]);
        run.output = juce::String::fromUTF8 (UnprivilegedChild::readToEnd (output[0]).c_str());
        close (output[0]);
        int status = 0;

        if (pid > 0 && waitpid (pid, &status, 0) == pid)
            run.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);

        return run;
    }

    /** Runs the tool to its end with its output and errors on a pseudo-terminal,
        as in a terminal window, where it draws its progress bar; the output is
        what the terminal received (each line ending in "\r\n"). */
    CommandRun runRenderOnTerminal (const juce::StringArray& arguments)
    {
        CommandRun run;
        const int terminal = posix_openpt (O_RDWR | O_NOCTTY | O_CLOEXEC);
        char name[128];

        if (terminal < 0 || grantpt (terminal) != 0 || unlockpt (terminal) != 0 || ptsname_r (terminal, name, sizeof (name)) != 0)
        {
            run.output = "no pseudo-terminal: " + juce::String (std::strerror (errno));

            if (terminal >= 0)
                close (terminal);

            return run;
        }

        const int toolSide = ::open (name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        const pid_t pid = toolSide < 0 ? -1 : startRender (arguments, toolSide);

        if (toolSide >= 0)
            close (toolSide);

        // Once the tool has ended and its side is closed, the rest is read and then EIO comes.
        std::string received;
        char chunk[4096];

        while (pid > 0)
        {
            const auto n = read (terminal, chunk, sizeof (chunk));

            if (n > 0)
                received.append (chunk, (size_t) n);
            else if (n == 0 || errno != EINTR)
                break;
        }

        close (terminal);
        run.output = juce::String::fromUTF8 (received.c_str());
        int status = 0;

        if (pid > 0 && waitpid (pid, &status, 0) == pid)
            run.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);

        return run;
    }

    class RenderTool : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            folder = getTestHome().getChildFile ("render").getNonexistentSibling();
            ASSERT_TRUE (folder.createDirectory());
        }

        void TearDown() override { folder.deleteRecursively(); }

        /** A stereo file at 44100 Hz: a noise burst of 1000 frames, then silence. */
        juce::File writeBurst (const juce::String& name, int numChannels = 2, int frames = 30000)
        {
            input.setSize (numChannels, frames);
            input.clear();
            fillNoise (input, 0, 1000, 0.7f, 11);
            const auto file = folder.getChildFile (name);
            EXPECT_TRUE (writeWav (file, input, 44100.0));
            return file;
        }

        /** The input buffer as a 16- or 24-bit file in the format its extension names (WAV, AIFF or FLAC). */
        juce::File writeInputAs (const juce::String& name, int bits = 24)
        {
            const auto file = folder.getChildFile (name);
            file.deleteFile();
            juce::AudioFormatManager formats;
            formats.registerBasicFormats();
            auto* format = formats.findFormatForFileExtension (file.getFileExtension());
            auto stream = std::make_unique<juce::FileOutputStream> (file);
            EXPECT_NE (format, nullptr);
            EXPECT_TRUE (stream->openedOk());

            if (format == nullptr || ! stream->openedOk())
                return file;

            std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (stream.get(), 44100.0, (unsigned int) input.getNumChannels(),
                                                                                      bits, {}, 0));
            EXPECT_NE (writer, nullptr);

            if (writer != nullptr)
            {
                stream.release();
                EXPECT_TRUE (writer->writeFromAudioSampleBuffer (input, 0, input.getNumSamples()));
            }

            return file;
        }

        juce::File folder;
        juce::AudioBuffer<float> input;
    };

    /** The last line a run printed. */
    juce::String lastLine (const CommandRun& run)
    {
        return juce::StringArray::fromLines (run.output.trimEnd()).strings.getLast();
    }

    /** Mix 1, no feedback, no modulation, a free delay of 500 ms (22050 frames at 44.1 kHz). */
    const juce::StringArray plainDelay { "--set", "Mix=1", "--set", "Feedback=0", "--set", "Modulation Depth=0",
                                         "--set", "pid_sync=0", "--set", "Time=0.125" };

    /** Whether the folder's file system offers unnamed files (O_TMPFILE). */
    bool hasUnnamedFiles (const juce::File& folder)
    {
        const int fd = ::open (folder.getFullPathName().toRawUTF8(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);

        if (fd < 0)
            return false;

        ::close (fd);
        return true;
    }

    /** Starts a render of an hour of tail in small blocks, far longer than a
        test waits, its output discarded. -1 when it could not be started. */
    pid_t startLongRender (const juce::File& in, const juce::File& out)
    {
        return startRender ({ "--quiet", "--block", "16", "--tail", "3600", in.getFullPathName(), out.getFullPathName() }, -1);
    }

    /** Waits up to 30 s until the process holds a file in folder open for
        writing, named or not, with more than 64 KiB in it. */
    bool waitUntilWritingInto (pid_t pid, const juce::File& folder)
    {
        std::error_code error;
        const auto prefix = std::filesystem::canonical (folder.getFullPathName().toStdString(), error).string() + "/";
        const auto process = "/proc/" + std::to_string (pid);

        for (int i = 0; i < 3000; ++i)
        {
            for (const auto& entry : std::filesystem::directory_iterator (process + "/fd", error))
            {
                std::error_code linkError;
                const auto opened = std::filesystem::read_symlink (entry.path(), linkError).string();
                const auto flags = std::strtol (juce::File (process + "/fdinfo/" + entry.path().filename().string())
                                                    .loadFileAsString()
                                                    .fromFirstOccurrenceOf ("flags:", false, false)
                                                    .toRawUTF8(),
                                                nullptr,
                                                8);
                struct stat info;

                if (opened.rfind (prefix, 0) == 0 && (flags & O_ACCMODE) != O_RDONLY && ::stat (entry.path().c_str(), &info) == 0
                    && info.st_size > 65536)
                    return true;
            }

            juce::Thread::sleep (10);
        }

        return false;
    }
}

TEST_F (RenderTool, RendersTheEchoAtTheExpectedFrame)
{
    const auto in = writeBurst ("in.wav");
    const auto out = folder.getChildFile ("out.wav");

    juce::StringArray args (plainDelay);
    args.addArray ({ "--quiet", "--bits", "32", "--tail", "0.5", in.getFullPathName(), out.getFullPathName() });
    const auto run = runRender (args);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    // Its output is no terminal here: the closing line is printed all the same.
    EXPECT_EQ (lastLine (run), "Wrote " + out.getFullPathName() + ": 1.18 s (52050 frames) at 44100 Hz, stereo WAV, 32-bit float");

    juce::AudioBuffer<float> rendered;
    double rate = 0.0;
    ASSERT_TRUE (readAudio (out, rendered, rate));
    EXPECT_EQ (rate, 44100.0);
    EXPECT_EQ (rendered.getNumChannels(), 2);
    EXPECT_EQ (rendered.getNumSamples(), 30000 + 22050); // input plus 0.5 s of tail

    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_EQ (rendered.getMagnitude (ch, 0, 22050), 0.0f);

        float worst = 0.0f;

        for (int k = 0; k < 1000; ++k)
            worst = juce::jmax (worst, std::abs (rendered.getSample (ch, 22050 + k) - std::tanh (input.getSample (ch, k))));

        EXPECT_LT (worst, 2.0e-6f) << "channel " << ch;
        EXPECT_EQ (rendered.getMagnitude (ch, 22050 + 1000, rendered.getNumSamples() - 23050), 0.0f);
    }
}

TEST_F (RenderTool, MonoInputGivesTheEchoOnBothChannels)
{
    const auto in = writeBurst ("mono.wav", 1, 25000);
    const auto out = folder.getChildFile ("out.wav");

    juce::StringArray args (plainDelay);
    args.addArray ({ "--quiet", "--block", "97", in.getFullPathName(), out.getFullPathName() });
    const auto run = runRender (args);
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("note: the input is mono; its channel feeds both of the plug-in's inputs")) << run.output;
    EXPECT_EQ (lastLine (run), "Wrote " + out.getFullPathName() + ": 0.57 s (25000 frames) at 44100 Hz, stereo WAV, 24-bit integer");

    juce::AudioBuffer<float> rendered;
    double rate = 0.0;
    ASSERT_TRUE (readAudio (out, rendered, rate));
    ASSERT_EQ (rendered.getNumChannels(), 2);
    EXPECT_EQ (rendered.getNumSamples(), 25000);

    for (int ch = 0; ch < 2; ++ch)
        EXPECT_NEAR (rendered.getSample (ch, 22050 + 10), std::tanh (input.getSample (0, 10)), 1.0e-6f); // 24-bit output
}

TEST_F (RenderTool, ReadsAiffAndFlacInput)
{
    writeBurst ("unused.wav");

    for (const char* extension : { "aiff", "flac" })
    {
        SCOPED_TRACE (extension);
        const auto in = writeInputAs (juce::String ("in.") + extension);

        const auto out = folder.getChildFile ("out.wav");
        juce::StringArray args (plainDelay);
        args.addArray ({ "--quiet", in.getFullPathName(), out.getFullPathName() });
        const auto run = runRender (args);
        ASSERT_EQ (run.exitCode, 0) << run.output;

        juce::AudioBuffer<float> rendered;
        double rate = 0.0;
        ASSERT_TRUE (readAudio (out, rendered, rate));
        EXPECT_EQ (rendered.getNumSamples(), input.getNumSamples());
        EXPECT_NEAR (rendered.getSample (0, 22050 + 10), std::tanh (input.getSample (0, 10)), 1.0e-5f); // 24-bit in and out
    }
}

TEST_F (RenderTool, LoadsPresetsByNameAndByFile)
{
    // A factory preset and a user preset where the tool looks for them, both
    // holding the default preset's body with a Freeze-free plain delay.
    juce::MemoryBlock body;
    ASSERT_TRUE (juce::File (TARVEX_DEFAULT_PRESET_BODY).loadFileAsData (body));
    ASSERT_EQ (body.getSize(), 424u);

    juce::MemoryOutputStream file;
    file.writeInt (0x56656C6D);
    file.writeInt (0x56756475);
    file.writeInt (0x01000000);
    file.writeInt (440);
    file.write (body.getData(), body.getSize());

    const auto root = PresetFiles::getRootFolder();
    const auto factory = root.getChildFile ("Factory Presets/01_Basic/05_4th.tarvexpreset");
    const auto user = root.getChildFile ("User Presets/My Echo.tarvexpreset");
    ASSERT_TRUE (factory.getParentDirectory().createDirectory());
    ASSERT_TRUE (user.getParentDirectory().createDirectory());
    ASSERT_TRUE (factory.replaceWithData (file.getData(), file.getDataSize()));
    ASSERT_TRUE (user.replaceWithData (file.getData(), file.getDataSize()));

    const auto listed = runRender ({ "--list-presets" });
    EXPECT_EQ (listed.exitCode, 0);
    EXPECT_TRUE (listed.output.contains ("Basic/4th\n")) << listed.output;
    EXPECT_TRUE (listed.output.contains ("User Presets/My Echo\n")) << listed.output;

    const auto in = writeBurst ("in.wav");

    for (const auto& how : { juce::StringArray { "--preset", "basic/4TH" },
                             juce::StringArray { "--preset", "User Presets/My Echo" },
                             juce::StringArray { "--preset-file", factory.getFullPathName() } })
    {
        const auto out = folder.getChildFile ("out.wav");
        out.deleteFile();

        juce::StringArray args (how);
        args.addArray ({ "--quiet", in.getFullPathName(), out.getFullPathName() });
        const auto run = runRender (args);
        EXPECT_EQ (run.exitCode, 0) << how.joinIntoString (" ") << ": " << run.output;

        juce::AudioBuffer<float> rendered;
        double rate = 0.0;
        ASSERT_TRUE (readAudio (out, rendered, rate));
        // The default preset: a quarter note at 120 BPM, 22050 frames, modulated by a few frames.
        EXPECT_GT (rendered.getMagnitude (0, 21500, 2000), 0.05f);
    }

    root.deleteRecursively();
}

TEST_F (RenderTool, WritesTheDemo)
{
    const auto demo = folder.getChildFile ("demo.wav");
    const auto run = runRender ({ "--write-demo", demo.getFullPathName(), "--rate", "44100" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    juce::AudioBuffer<float> audio;
    double rate = 0.0;
    ASSERT_TRUE (readAudio (demo, audio, rate));
    EXPECT_EQ (rate, 44100.0);
    EXPECT_EQ (audio.getNumSamples(), 8 * 44100); // four bars at 120 BPM
    EXPECT_NEAR (audio.getMagnitude (0, audio.getNumSamples()), 0.5f, 0.01f);

    // The last notes fade out: no step from a sound into digital silence.
    for (int ch = 0; ch < 2; ++ch)
    {
        int last = audio.getNumSamples() - 1;

        while (last > 0 && audio.getSample (ch, last) == 0.0f)
            --last;

        EXPECT_LT (last, audio.getNumSamples() - 4410) << "channel " << ch; // silent for its last 0.1 s
        EXPECT_LT (audio.getMagnitude (ch, last - 441, 442), 1.0e-4f) << "channel " << ch; // -74 dB in its last 10 ms
    }
}

TEST_F (RenderTool, TheReadmesExampleDecays)
{
    // The README's example as written, run from the project folder: the tool
    // where tools/run.sh builds it (in build/), with the factory presets that
    // it installs; in.wav and out.wav stand for the test's files.
    juce::StringArray readme;
    juce::File (TARVEX_SOURCE_DIR).getChildFile ("README.md").readLines (readme);
    juce::StringArray words;

    for (const auto& line : readme)
        if (line.contains ("tarvex-render --preset"))
            words.addTokens (line.trim().trimCharactersAtStart ("`").trimCharactersAtEnd ("`"), " ", "\"");

    ASSERT_GE (words.size(), 3) << "no example in the README";
    EXPECT_EQ (words[0], "build/" + juce::File (TARVEX_RENDER_TOOL).getRelativePathFrom (juce::File (TARVEX_BINARY_DIR)));
    EXPECT_EQ (words[words.size() - 2] + " " + words[words.size() - 1], "in.wav out.wav");

    const auto root = PresetFiles::getRootFolder();
    ASSERT_TRUE (juce::File (TARVEX_FACTORY_PRESET_DIR).copyDirectoryTo (root.getChildFile ("Factory Presets")));

    // A burst, then the echoes of a quarter note at 96 BPM with the example's
    // Feedback of 0.25 (50 %): each repeat half as loud.
    const auto in = writeBurst ("in.wav", 2, 44100);
    const auto out = folder.getChildFile ("out.wav");
    juce::StringArray args { "--quiet" };

    for (int i = 1; i < words.size() - 2; ++i)
        args.add (words[i].unquoted());

    args.addArray ({ in.getFullPathName(), out.getFullPathName() });
    const auto run = runRender (args);
    root.deleteRecursively();
    ASSERT_EQ (run.exitCode, 0) << args.joinIntoString (" ") << ": " << run.output;

    juce::AudioBuffer<float> rendered;
    double rate = 0.0;
    ASSERT_TRUE (readAudio (out, rendered, rate));
    ASSERT_EQ (rendered.getNumSamples(), 5 * 44100);

    const float firstEcho = rendered.getRMSLevel (0, 27000, 2000); // 0.625 s = 27562 frames
    const float lastSecond = rendered.getRMSLevel (0, 4 * 44100, 44100);
    EXPECT_GT (firstEcho, 0.01f);
    EXPECT_LT (lastSecond, firstEcho * 0.01f); // at least 40 dB down
}

TEST_F (RenderTool, ListsWhatZeroAndOneMeanAndTheDefaults)
{
    const auto run = runRender ({ "--list-parameters" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    juce::StringArray lines;
    lines.addLines (run.output.trimEnd());

    auto lineOf = [&] (const char* id) -> juce::String
    {
        for (const auto& line : lines)
            if (line.contains (juce::String ("\t") + id + "\t"))
                return line;

        return {};
    };

    EXPECT_EQ (lines.size(), 2 + 95);
    EXPECT_TRUE (lineOf ("pid_feedback").contains ("0 = 0 %, 1 = 200 %")) << lineOf ("pid_feedback");
    EXPECT_TRUE (lineOf ("pid_feedback").contains ("0.1 = 20 %")) << lineOf ("pid_feedback");
    EXPECT_TRUE (lineOf ("pid_feedback").endsWith ("0.25 = 50 %")) << lineOf ("pid_feedback"); // the default preset's
    EXPECT_TRUE (lineOf ("pid_time").contains ("0 = 0 ms, 1 = 4000 ms; with Sync on 0 = 64th t, 1 = 1 bar .")) << lineOf ("pid_time");
    EXPECT_TRUE (lineOf ("pid_time").endsWith ("0.65 = 4th (Sync on)")) << lineOf ("pid_time");
    EXPECT_TRUE (lineOf ("pid_limiter_threshold").contains ("0 = -10 dB, 1 = 10 dB")) << lineOf ("pid_limiter_threshold");
    EXPECT_TRUE (lineOf ("pid_sync").contains ("0 = Off, 1 = On")) << lineOf ("pid_sync");
    EXPECT_TRUE (lineOf ("pid_feedback_mode").contains ("0 = NORM, 1 = DIRECT")) << lineOf ("pid_feedback_mode");
    EXPECT_TRUE (lineOf ("pid_loop_slot_2_bypass").contains ("0 = on, 1 = bypassed")) << lineOf ("pid_loop_slot_2_bypass");
    EXPECT_TRUE (lineOf ("pid_pre_slot_1_param_1").contains ("depends on the unit")) << lineOf ("pid_pre_slot_1_param_1");
}

TEST_F (RenderTool, AnInputCutShortIsAnError)
{
    // A header that promises more frames than the file holds: the readers would
    // hand out silence for the missing part. The uncompressed files keep 1000
    // frames and part of the next.
    struct Case
    {
        const char* name;
        int bits;
        const char* dataChunk; // the tag the audio follows, nullptr for FLAC
        int dataOffset;        // from the tag to the first frame
    };

    writeBurst ("unused.wav"); // the input buffer: 30000 stereo frames

    for (const auto& c : { Case { "in.wav", 16, "data", 8 },
                           Case { "in24.wav", 24, "data", 8 },
                           Case { "in.aiff", 16, "SSND", 16 },
                           Case { "in.flac", 16, nullptr, 0 } })
    {
        SCOPED_TRACE (c.name);
        const auto in = writeInputAs (c.name, c.bits);
        const auto out = folder.getChildFile ("out.wav");
        juce::MemoryBlock bytes;
        ASSERT_TRUE (in.loadFileAsData (bytes));

        size_t keep = bytes.getSize() / 2;
        juce::String holds = "the file holds ";

        if (c.dataChunk != nullptr)
        {
            const auto* begin = static_cast<const char*> (bytes.getData());
            const auto* tag = std::search (begin, begin + bytes.getSize(), c.dataChunk, c.dataChunk + 4);
            ASSERT_NE (tag, begin + bytes.getSize());
            keep = (size_t) (tag - begin) + (size_t) c.dataOffset + (size_t) (1000 * 2 * c.bits / 8) + 1;
            holds << "0.02 s (1000 frames)";
        }

        ASSERT_TRUE (in.replaceWithData (bytes.getData(), keep));
        const auto before = folder.findChildFiles (juce::File::findFiles, false);

        const auto run = runRender ({ "--quiet", in.getFullPathName(), out.getFullPathName() });
        EXPECT_EQ (run.exitCode, 1) << run.output;
        EXPECT_TRUE (run.output.contains ("the input " + in.getFullPathName() + " is cut short: its header promises 0.68 s (30000 frames), " + holds))
            << run.output;
        EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false), before);
    }
}

TEST_F (RenderTool, AStoppedRenderLeavesNothing)
{
    const auto in = writeBurst ("in.wav");
    const auto out = folder.getChildFile ("out.wav");

    for (const int signalNumber : { SIGINT, SIGTERM, SIGHUP })
    {
        SCOPED_TRACE (strsignal (signalNumber));
        const pid_t pid = startLongRender (in, out);
        ASSERT_GT (pid, 0);

        // Under way once its file holds some audio.
        EXPECT_TRUE (waitUntilWritingInto (pid, folder));
        kill (pid, signalNumber);

        int status = 0;
        ASSERT_EQ (waitpid (pid, &status, 0), pid);

        // Ended by the signal, as the shell reports it: 128 + its number.
        EXPECT_TRUE (WIFSIGNALED (status) && WTERMSIG (status) == signalNumber) << "wait status " << status;
        EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false), juce::Array<juce::File> { in });
    }
}

TEST_F (RenderTool, AKilledRenderLeavesNothingWhereTheFileSystemOffersUnnamedFiles)
{
    if (! hasUnnamedFiles (folder))
        GTEST_SKIP() << folder.getFullPathName() << " is on a file system without unnamed files (O_TMPFILE)";

    const auto in = writeBurst ("in.wav");
    const auto out = folder.getChildFile ("out.wav");
    ASSERT_TRUE (out.replaceWithText ("the previous output"));
    const auto before = entriesIn (folder);

    const pid_t pid = startLongRender (in, out);
    ASSERT_GT (pid, 0);
    const bool writing = waitUntilWritingInto (pid, folder);
    const auto whileWriting = entriesIn (folder);
    kill (pid, SIGKILL);

    int status = 0;
    ASSERT_EQ (waitpid (pid, &status, 0), pid);
    EXPECT_TRUE (writing);
    EXPECT_EQ (whileWriting.joinIntoString ("|"), before.joinIntoString ("|")) << "the unfinished output has a name";
    EXPECT_TRUE (WIFSIGNALED (status) && WTERMSIG (status) == SIGKILL) << "wait status " << status;
    EXPECT_EQ (entriesIn (folder).joinIntoString ("|"), before.joinIntoString ("|"));
    EXPECT_EQ (out.loadFileAsString(), "the previous output");
}

TEST_F (RenderTool, WritesAnOutputOfTheLongestName)
{
    // 255 bytes, the most a file name may have here: the temporary file beside it has a short name of its own.
    const auto in = writeBurst ("in.wav");
    const auto out = folder.getChildFile (juce::String::repeatedString ("a", 251) + ".wav");

    const auto run = runRender ({ "--quiet", in.getFullPathName(), out.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false).size(), 2);
    EXPECT_TRUE (out.existsAsFile());
}

TEST_F (RenderTool, SaysWhereThePresetsComeFrom)
{
    const auto in = writeBurst ("in.wav");
    const auto out = folder.getChildFile ("out.wav");
    const auto root = PresetFiles::getRootFolder();
    const juce::String none = "no presets are installed in " + root.getFullPathName()
                              + "; tools/run.sh installs the factory presets there (or its install step alone: cmake --install build)";

    const auto listed = runRender ({ "--list-presets" });
    EXPECT_EQ (listed.exitCode, 0);
    EXPECT_EQ (listed.output, "N" + none.substring (1) + "\n");

    const auto unknown = runRender ({ "--preset", "Basic/4th", in.getFullPathName(), out.getFullPathName() });
    EXPECT_EQ (unknown.exitCode, 2);
    EXPECT_TRUE (unknown.output.contains ("unknown preset \"Basic/4th\": " + none)) << unknown.output;

    // With the factory presets installed, a name that is not among them.
    ASSERT_TRUE (juce::File (TARVEX_FACTORY_PRESET_DIR).copyDirectoryTo (root.getChildFile ("Factory Presets")));
    const auto other = runRender ({ "--preset", "Basic/No Such Preset", in.getFullPathName(), out.getFullPathName() });
    EXPECT_EQ (other.exitCode, 2);
    EXPECT_TRUE (other.output.contains ("unknown preset \"Basic/No Such Preset\": see --list-presets")) << other.output;
    EXPECT_FALSE (out.exists());

    root.deleteRecursively();
}

TEST_F (RenderTool, ReadsOggVorbisAndReplacesAnExistingOutputAsItsHelpSays)
{
    const auto help = runRender ({ "--help" });
    const auto text = help.output.replace ("\n", " ");
    EXPECT_TRUE (text.contains ("Runs an audio file (WAV, AIFF, FLAC or Ogg Vorbis)")) << help.output;
    EXPECT_TRUE (text.contains ("An existing OUTPUT file is replaced.")) << help.output;

    writeBurst ("unused.wav");
    const auto in = writeInputAs ("in.ogg", 16);
    const auto out = folder.getChildFile ("out.wav");
    ASSERT_TRUE (out.replaceWithText ("the previous output"));

    juce::StringArray args (plainDelay);
    args.addArray ({ "--quiet", in.getFullPathName(), out.getFullPathName() });
    const auto run = runRender (args);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    // The echo of the input as JUCE decodes it.
    juce::AudioBuffer<float> decoded, rendered;
    double rate = 0.0;
    ASSERT_TRUE (readAudio (in, decoded, rate));
    ASSERT_TRUE (readAudio (out, rendered, rate));
    ASSERT_EQ (rendered.getNumSamples(), decoded.getNumSamples());
    EXPECT_EQ (rendered.getNumSamples(), input.getNumSamples());

    float worst = 0.0f;

    for (int k = 0; k < 1000; ++k)
        worst = juce::jmax (worst, std::abs (rendered.getSample (0, 22050 + k) - std::tanh (decoded.getSample (0, k))));

    EXPECT_GT (rendered.getMagnitude (0, 22050, 1000), 0.1f);
    EXPECT_LT (worst, 1.0e-5f); // 24-bit output
    EXPECT_EQ (entriesIn (folder).joinIntoString ("|"), "in.ogg|out.wav|unused.wav");
}

TEST_F (RenderTool, AFullDiskGivesItsReason)
{
    // The output's size, then a disk one page too small for it: full during
    // the render, or with the output's last bytes.
    const auto in = writeBurst ("in.wav");
    const auto written = folder.getChildFile ("out.wav");
    ASSERT_EQ (runRender ({ "--quiet", in.getFullPathName(), written.getFullPathName() }).exitCode, 0);
    const auto page = (juce::int64) sysconf (_SC_PAGESIZE);
    const auto lastBytes = (written.getSize() - 1) / page * page;

    for (const auto size : { (juce::int64) 65536, lastBytes })
    {
        SCOPED_TRACE (size);
        const auto options = "size=" + std::to_string (size);
        ScratchFileSystem disk ({ "SmallTmpfs", nullptr, "tmpfs", nullptr, false, options.c_str() });

        if (! disk.isReady())
            GTEST_SKIP() << disk.whyNot;

        const auto out = disk.rootForChildren().getChildFile ("out.wav");
        const auto run = runRender ({ "--quiet", in.getFullPathName(), out.getFullPathName() });
        EXPECT_EQ (run.exitCode, 1) << run.output;
        EXPECT_TRUE (run.output.contains ("cannot write " + out.getFullPathName() + " (No space left on device)")) << run.output;
        EXPECT_EQ (entriesIn (disk.root()).joinIntoString ("|"), "");
    }
}

TEST_F (RenderTool, WhatFollowsTheProgressBarStartsOnALineOfItsOwn)
{
    // 10 s of input, 2.6 MB of output: a disk of 1 MB fills up part way.
    const auto in = writeBurst ("in.wav", 2, 441000);
    ScratchFileSystem disk ({ "SmallTmpfs", nullptr, "tmpfs", nullptr, false, "size=1m" });

    if (! disk.isReady())
        GTEST_SKIP() << disk.whyNot;

    struct Case
    {
        const char* what;
        juce::File output;
        int exitCode;
        juce::String message; // what is printed after the bar
    };

    const auto full = disk.rootForChildren().getChildFile ("out.wav");
    const auto out = folder.getChildFile ("out.wav");
    const std::vector<Case> cases {
        { "the disk fills up", full, 1, "tarvex-render: cannot write " + full.getFullPathName() + " (No space left on device)" },
        { "the render finishes", out, 0, "Wrote " + out.getFullPathName() + ": 10.00 s (441000 frames)" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto run = runRenderOnTerminal ({ in.getFullPathName(), c.output.getFullPathName() });
        EXPECT_EQ (run.exitCode, c.exitCode) << run.output;

        const auto at = run.output.indexOf (c.message);
        ASSERT_GT (at, 0) << run.output;
        EXPECT_TRUE (run.output.substring (0, at).contains ("%  ")) << "no progress bar was drawn before it: " << run.output.quoted();
        EXPECT_EQ (run.output[at - 1], '\n') << "it does not start a line: " << run.output.quoted();
    }

    EXPECT_EQ (entriesIn (disk.root()).joinIntoString ("|"), "");
}

TEST_F (RenderTool, SaysWhenAFileMayNotBeRead)
{
    // Root reads anything: the tool runs as "nobody" on files of its own,
    // in a folder below /tmp (the test's home is closed to it).
    const auto place = TestEnvironment::makeUniqueTempFolder ("tarvex-render-access");
    ASSERT_NE (place, juce::File());
    const auto in = writeBurst ("in.wav");
    const auto bundle = place.getChildFile ("Locked.vst3");
    ASSERT_TRUE (in.copyFileTo (place.getChildFile ("in.wav")));
    ASSERT_TRUE (in.copyFileTo (place.getChildFile ("locked.wav")));
    ASSERT_TRUE (place.getChildFile ("closed").createDirectory());
    ASSERT_TRUE (in.copyFileTo (place.getChildFile ("closed/in.wav")));
    ASSERT_TRUE (place.getChildFile ("locked.tarvexpreset").replaceWithText ("a preset"));
    ASSERT_TRUE (HostedPlugin::getDefaultTarvexVST3().copyDirectoryTo (bundle));
    const auto modules = bundle.findChildFiles (juce::File::findFiles, true, "*.so");
    ASSERT_EQ (modules.size(), 1);

    for (const auto* name : { "locked.wav", "closed", "locked.tarvexpreset" })
        ASSERT_EQ (chmod (place.getChildFile (name).getFullPathName().toRawUTF8(), 0), 0);

    ASSERT_EQ (chmod (modules[0].getFullPathName().toRawUTF8(), 0), 0);

    struct Case
    {
        juce::StringArray arguments; // DIR stands for the folder
        juce::String message;
    };

    const std::vector<Case> cases {
        { { "DIR/locked.wav", "DIR/out.wav" }, "the input DIR/locked.wav cannot be read (Permission denied)" },
        { { "DIR/closed/in.wav", "DIR/out.wav" }, "the input DIR/closed/in.wav cannot be read (Permission denied)" },
        { { "--preset-file", "DIR/locked.tarvexpreset", "DIR/in.wav", "DIR/out.wav" }, "the preset file DIR/locked.tarvexpreset cannot be read (Permission denied)" },
        { { "--plugin", "DIR/Locked.vst3", "DIR/in.wav", "DIR/out.wav" },
          "the VST3 bundle DIR/Locked.vst3 cannot be read (" + modules[0].getRelativePathFrom (bundle) + ": Permission denied)" },
    };

    UnprivilegedChild::run (place, [&] (bool unprivileged)
    {
        UnprivilegedChild::check (unprivileged, "the child kept root's rights");

        for (const auto& c : cases)
        {
            juce::StringArray args { "--quiet" };

            for (const auto& a : c.arguments)
                args.add (a.replace ("DIR", place.getFullPathName()));

            const auto run = runRender (args);
            const auto message = c.message.replace ("DIR", place.getFullPathName());
            const auto line = args.joinIntoString (" ") + ": expected \"" + message + "\" (exit status 1), got " + juce::String (run.exitCode) + ": " + run.output.trim();
            UnprivilegedChild::check (run.exitCode == 1 && run.output.contains (message), line.toRawUTF8());
        }
    });

    EXPECT_EQ (entriesIn (place).joinIntoString ("|"), "Locked.vst3|closed|in.wav|locked.tarvexpreset|locked.wav");
    chmod (place.getChildFile ("closed").getFullPathName().toRawUTF8(), 0700);
    place.deleteRecursively();
}

//==============================================================================
/** A file system for both an input and the output, through FUSE with
    direct_io: its files cannot be mapped into memory, and it offers no unnamed
    files, so the output is written under a hidden name. */
class RenderToolOnFuse : public RenderTool, public ::testing::WithParamInterface<FileSystemKind>
{
};

TEST_P (RenderToolOnFuse, ReadsAnInputThatCannotBeMappedAndReplacesTheOutput)
{
    ScratchFileSystem fs (GetParam());

    if (! fs.isReady())
        GTEST_SKIP() << GetParam().name << ": " << fs.whyNot;

    // The input, and a copy cut short after its first 1000 frames.
    writeBurst ("unused.wav");
    juce::MemoryBlock bytes;
    ASSERT_TRUE (writeInputAs ("in.wav").loadFileAsData (bytes));
    const auto* begin = static_cast<const char*> (bytes.getData());
    const char* tag = "data";
    const auto firstFrame = (size_t) (std::search (begin, begin + bytes.getSize(), tag, tag + 4) - begin) + 8;
    ASSERT_LT (firstFrame, bytes.getSize());
    ASSERT_TRUE (fs.root().getChildFile ("in.wav").replaceWithData (bytes.getData(), bytes.getSize()));
    ASSERT_TRUE (fs.root().getChildFile ("cut.wav").replaceWithData (bytes.getData(), firstFrame + 1000 * 2 * 3));
    ASSERT_TRUE (fs.root().getChildFile ("out.wav").replaceWithText ("the previous output"));

    const auto root = fs.rootForChildren();
    juce::StringArray args (plainDelay);
    args.addArray ({ "--quiet", root.getChildFile ("in.wav").getFullPathName(), root.getChildFile ("out.wav").getFullPathName() });
    const auto run = runRender (args);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    juce::AudioBuffer<float> rendered;
    double rate = 0.0;
    ASSERT_TRUE (readAudio (fs.root().getChildFile ("out.wav"), rendered, rate));
    EXPECT_EQ (rendered.getNumSamples(), input.getNumSamples());
    EXPECT_NEAR (rendered.getSample (0, 22050 + 10), std::tanh (input.getSample (0, 10)), 1.0e-5f); // 24-bit in and out

    const auto cut = root.getChildFile ("cut.wav");
    const auto refused = runRender ({ "--quiet", cut.getFullPathName(), root.getChildFile ("other.wav").getFullPathName() });
    EXPECT_EQ (refused.exitCode, 1) << refused.output;
    EXPECT_TRUE (refused.output.contains ("the input " + cut.getFullPathName() + " is cut short: its header promises 0.68 s (30000 frames), the file holds 0.02 s (1000 frames)"))
        << refused.output;
    EXPECT_EQ (entriesIn (fs.root()).joinIntoString ("|"), "cut.wav|in.wav|out.wav");
}

// exfat-fuse takes no direct_io: its files can be mapped.
INSTANTIATE_TEST_SUITE_P (DirectIo, RenderToolOnFuse,
                          ::testing::Values (FileSystemKind { "FatThroughFuse", "mkfs.vfat", nullptr, "fusefat", false, "direct_io" }),
                          [] (const auto& test) { return std::string (test.param.name); });

//==============================================================================
namespace
{
    /**
        Xvfb as display :0 in a network and a mount namespace of its own (its
        own abstract socket and /tmp/.X11-unix, no TCP, no lock file), so that
        it neither meets nor disturbs a server on this machine's own :0 or
        that server's clients. Programs started through inside() run in the
        same namespaces, where :0 (JUCE's choice when DISPLAY is unset) is this
        server. With -audit 4 it logs a line for each client that connects.
        Needs root, Xvfb, unshare and nsenter; whyNot says what is missing.
    */
    class PrivateXServer
    {
    public:
        PrivateXServer()
        {
            using ScratchFileSystems::findProgram;
            const auto xvfb = findProgram ("Xvfb"), unshare = findProgram ("unshare"), mount = findProgram ("mount");
            nsenter = findProgram ("nsenter");

            if (geteuid() != 0)
                whyNot = "namespaces of its own for an X server need root";
            else if (xvfb.empty())
                whyNot = "Xvfb is not installed (tools/install-deps.sh test installs it)";
            else if (unshare.empty() || nsenter.empty() || mount.empty())
                whyNot = "unshare, nsenter or mount (util-linux, mount) is missing";

            logFolder = TestEnvironment::makeUniqueTempFolder ("tarvex-xvfb");

            if (whyNot.empty() && logFolder == juce::File())
                whyNot = "no folder for the X server's log below /tmp";

            if (! whyNot.empty())
                return;

            const std::vector<std::string> args {
                unshare, "--net", "--mount", "--propagation", "private", "/bin/sh", "-c",
                "mkdir -p -m 1777 /tmp/.X11-unix && \"$1\" -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix"
                " && exec \"$0\" :0 -nolock -nolisten tcp -audit 4 -displayfd 3",
                xvfb, mount
            };
            std::vector<char*> argv;

            for (const auto& a : args)
                argv.push_back (const_cast<char*> (a.c_str()));

            argv.push_back (nullptr);

            int ready[2];
            const auto logPath = getLogFile().getFullPathName();
            const int logFd = ::open (logPath.toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);

            if (logFd < 0 || pipe2 (ready, O_CLOEXEC) != 0)
            {
                whyNot = "no log or pipe for the X server: " + std::string (std::strerror (errno));
                return;
            }

            const pid_t parent = getpid();
            pid = fork();

            if (pid == 0)
            {
                prctl (PR_SET_PDEATHSIG, SIGTERM);

                if (getppid() != parent)
                    _exit (127);

                const int null = ::open ("/dev/null", O_RDWR);
                dup2 (null, 0);
                dup2 (null, 1);
                dup2 (logFd, 2);

                // The server writes its display number there once it takes clients.
                if (ready[1] == 3)
                    fcntl (3, F_SETFD, 0);
                else
                    dup2 (ready[1], 3);

                execv (argv[0], argv.data());
                _exit (127);
            }

            close (ready[1]);
            close (logFd);

            // Its line may come in more than one write.
            std::string number;
            pollfd waitFor { ready[0], POLLIN, 0 };
            char byte = 0;

            while (pid > 0 && number.size() < 8 && poll (&waitFor, 1, 10000) == 1 && read (ready[0], &byte, 1) == 1 && byte != '\n')
                number += byte;

            close (ready[0]);

            if (number != "0" || byte != '\n')
            {
                int status = 0;
                const auto ended = pid > 0 && waitpid (pid, &status, WNOHANG) == pid;
                whyNot = "Xvfb did not start in namespaces of its own (read \"" + number + "\", "
                         + (ended ? "wait status " + std::to_string (status) : "still running") + "): " + getLog().trim().toStdString();

                if (ended)
                    pid = -1;
            }
        }

        ~PrivateXServer()
        {
            stop();
            logFolder.deleteRecursively();
        }

        bool isReady() const { return whyNot.empty() && pid > 0; }

        /** Ends the server and waits for it. */
        void stop()
        {
            if (pid > 0 && kill (pid, SIGTERM) == 0)
                waitpid (pid, nullptr, 0);

            pid = -1;
        }

        /** A launcher that runs a command in the server's namespaces. */
        std::vector<std::string> inside() const
        {
            return { nsenter, "--target", std::to_string (pid), "--net", "--mount", "--" };
        }

        juce::File getLogFile() const { return logFolder.getChildFile ("xvfb.log"); }
        juce::String getLog() const { return getLogFile().loadFileAsString(); }

        std::string whyNot;

    private:
        juce::File logFolder;
        std::string nsenter;
        pid_t pid = -1;

        JUCE_DECLARE_NON_COPYABLE (PrivateXServer)
    };
}

TEST_F (RenderTool, ConnectsToNoDisplayAndOutlivesOne)
{
    // With DISPLAY unset and with DISPLAY naming a running server, the render
    // opens no connection to it, and the server's end mid-render ends nothing.
    struct Case
    {
        const char* what;
        std::vector<std::string> environment; // what env(1) does before the tool starts
    };

    const std::vector<Case> cases {
        { "DISPLAY unset", { "-u", "DISPLAY" } },
        { "DISPLAY=:0, a running server", { "DISPLAY=:0" } },
    };

    const auto in = writeBurst ("in.wav");
    const auto out = folder.getChildFile ("out.wav");
    const auto env = ScratchFileSystems::findProgram ("env");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        out.deleteFile();
        PrivateXServer server;

        if (! server.isReady())
            GTEST_SKIP() << server.whyNot;

        // A render of some seconds in single frames: 20 s of tail.
        auto launcher = server.inside();
        launcher.push_back (env);
        launcher.insert (launcher.end(), c.environment.begin(), c.environment.end());
        int output[2];
        ASSERT_EQ (pipe2 (output, O_CLOEXEC), 0);
        const pid_t pid = startRender ({ "--quiet", "--block", "1", "--tail", "20", in.getFullPathName(), out.getFullPathName() }, output[1], launcher);
        close (output[1]);
        ASSERT_GT (pid, 0);

        const bool writing = waitUntilWritingInto (pid, folder);
        int status = 0;
        const bool endedEarly = waitpid (pid, &status, WNOHANG) == pid;
        const auto log = server.getLog();
        server.stop();

        const auto printed = UnprivilegedChild::readToEnd (output[0]);
        close (output[0]);

        if (! endedEarly)
        {
            ASSERT_EQ (waitpid (pid, &status, 0), pid);
        }

        EXPECT_TRUE (writing && ! endedEarly) << "the render was not under way as the server ended";
        EXPECT_FALSE (log.contains (" connected from")) << "the render connected to the X server:\n" << log;
        EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0) << "wait status " << status << ": " << printed;
        EXPECT_EQ (entriesIn (folder).joinIntoString ("|"), "in.wav|out.wav");

        juce::AudioBuffer<float> rendered;
        double rate = 0.0;
        EXPECT_TRUE (readAudio (out, rendered, rate));
        EXPECT_EQ (rendered.getNumSamples(), 30000 + 20 * 44100);
    }
}

//==============================================================================
/** A stop signal at a moment of the output's placing, in a child of this
    program that writes one output through OutputFile. */
struct StopMoment
{
    const char* what;
    bool unnamedFiles;      // the file system offers them (else O_TMPFILE is answered as FAT answers it)
    bool outputExists;
    Moment moment;
    bool fromAnotherThread;
    bool stops;             // the child ends by the signal and leaves the folder as it was; else it finishes, its output in place
};

void PrintTo (const StopMoment& row, std::ostream* out)
{
    *out << row.what;
}

class RenderToolStops : public RenderTool, public ::testing::WithParamInterface<StopMoment>
{
};

TEST_P (RenderToolStops, EndAsTheOutputStands)
{
    const auto& row = GetParam();

    if (row.unnamedFiles && ! hasUnnamedFiles (folder))
        GTEST_SKIP() << folder.getFullPathName() << " is on a file system without unnamed files (O_TMPFILE)";

    const auto out = folder.getChildFile ("out.wav");

    if (row.outputExists)
    {
        ASSERT_TRUE (out.replaceWithText ("the previous output"));
    }

    const auto before = entriesIn (folder);
    int report[2];
    ASSERT_EQ (pipe (report), 0);
    const pid_t pid = fork();
    ASSERT_GE (pid, 0);

    if (pid == 0)
    {
        close (report[0]);
        signal (SIGTERM, SIG_DFL);
        OutputFile::removeOnSignals();
        stopScript.withoutUnnamedFiles = ! row.unnamedFiles;
        stopScript.moment = row.moment;
        stopScript.fromAnotherThread = row.fromAnotherThread;
        stopScript.reportTo = report[1];
        stopScript.armed = true;

        juce::AudioBuffer<float> audio (2, 4410);
        audio.clear();
        fillNoise (audio, 0, 4410, 0.5f, 3);
        OutputFile file (out);
        juce::String error;
        const bool whole = file.open (44100.0, 2, 24, error) && file.write (audio, 4410, error);
        stopAt (Moment::whileWriting);
        _exit (whole && file.commit (error) ? 0 : 1);
    }

    close (report[1]);
    int status = 0;
    ASSERT_EQ (waitpid (pid, &status, 0), pid);
    char reached[8];
    const auto timesReached = read (report[0], reached, sizeof (reached));
    close (report[0]);

    EXPECT_EQ (timesReached, 1) << "the moment was not reached once";

    if (row.stops)
    {
        EXPECT_TRUE (WIFSIGNALED (status) && WTERMSIG (status) == SIGTERM) << "wait status " << status;
        EXPECT_EQ (entriesIn (folder).joinIntoString ("|"), before.joinIntoString ("|"));

        if (row.outputExists)
        {
            EXPECT_EQ (out.loadFileAsString(), "the previous output");
        }
    }
    else
    {
        EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0) << "wait status " << status;
        EXPECT_EQ (entriesIn (folder).joinIntoString ("|"), "out.wav");

        juce::AudioBuffer<float> written;
        double rate = 0.0;
        EXPECT_TRUE (readAudio (out, written, rate));
        EXPECT_EQ (written.getNumSamples(), 4410);
    }
}

INSTANTIATE_TEST_SUITE_P (
    Moments, RenderToolStops,
    ::testing::Values (
        // Without unnamed files: the hidden file is removed however soon after its creation the stop comes.
        StopMoment { "HiddenFileJustCreated", false, false, Moment::afterCreate, false, true },
        StopMoment { "HiddenFileJustCreatedSignalOnAnotherThread", false, true, Moment::afterCreate, true, true },
        StopMoment { "HiddenFileBeingWritten", false, true, Moment::whileWriting, true, true },
        // Once the rename has put the output in place, the run finishes as done.
        StopMoment { "HiddenFileJustRenamed", false, false, Moment::afterRename, false, false },
        StopMoment { "HiddenFileJustRenamedSignalOnAnotherThread", false, true, Moment::afterRename, true, false },
        // With unnamed files: nothing named until complete; then named as the
        // output, or under a hidden name that then replaces the output.
        StopMoment { "UnnamedFileBeingWritten", true, true, Moment::whileWriting, false, true },
        StopMoment { "UnnamedFileJustNamed", true, false, Moment::afterLink, false, false },
        StopMoment { "UnnamedFileJustNamedHiddenSignalOnAnotherThread", true, true, Moment::afterLink, true, false },
        StopMoment { "UnnamedFileJustRenamedOverTheOutput", true, true, Moment::afterRename, false, false }),
    [] (const auto& test) { return std::string (test.param.what); });

//==============================================================================
struct BadInput
{
    const char* what;
    std::vector<std::string> arguments; // IN and OUT stand for the files
    int exitCode;
    const char* message;
};

/** How a case shows in the test list: its arguments, not its bytes. */
void PrintTo (const BadInput& input, std::ostream* out)
{
    *out << "tarvex-render";

    for (const auto& a : input.arguments)
        *out << " " << a;
}

class RenderToolErrors : public RenderTool, public ::testing::WithParamInterface<BadInput>
{
};

TEST_P (RenderToolErrors, FailsClearlyAndWritesNothing)
{
    const auto in = writeBurst ("in.wav");
    const auto inBefore = in.loadFileAsString();
    folder.getChildFile ("not-audio.wav").replaceWithText ("these are not samples");
    ASSERT_TRUE (writeWav (folder.getChildFile ("empty.wav"), juce::AudioBuffer<float> (2, 0), 44100.0));
    ASSERT_TRUE (in.createSymbolicLink (folder.getChildFile ("link.wav"), true));
    ASSERT_TRUE (folder.getChildFile ("folder").createDirectory());

    juce::StringArray args;

    for (const auto& a : GetParam().arguments)
    {
        juce::String arg (a);
        arg = arg.replace ("IN", in.getFullPathName()).replace ("OUT", folder.getChildFile ("out.wav").getFullPathName());
        arg = arg.replace ("DIR", folder.getFullPathName());
        args.add (arg);
    }

    const auto before = folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no).size();
    const auto run = runRender (args);

    EXPECT_EQ (run.exitCode, GetParam().exitCode) << run.output;
    EXPECT_TRUE (run.output.contains (juce::String (GetParam().message).replace ("DIR", folder.getFullPathName()))) << run.output;
    EXPECT_FALSE (folder.getChildFile ("out.wav").exists());
    EXPECT_EQ (folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no).size(), before);
    EXPECT_EQ (in.loadFileAsString(), inBefore);
}

INSTANTIATE_TEST_SUITE_P (
    Cases, RenderToolErrors,
    ::testing::Values (
        BadInput { "MissingInput", { "DIR/missing.wav", "OUT" }, 1, "does not exist" },
        BadInput { "UnreadableInput", { "DIR/not-audio.wav", "OUT" }, 1, "cannot be read as audio" },
        BadInput { "EmptyInput", { "DIR/empty.wav", "OUT" }, 1, "holds no audio (0 frames); nothing was written" },
        BadInput { "UnknownPreset", { "--preset", "Basic/No Such Preset", "IN", "OUT" }, 2, "unknown preset" },
        BadInput { "MissingPresetFile", { "--preset-file", "DIR/none.tarvexpreset", "IN", "OUT" }, 1, "does not exist" },
        BadInput { "NotAPresetFile", { "--preset-file", "DIR/not-audio.wav", "IN", "OUT" }, 1, "not a Tarvex preset file" },
        BadInput { "UnknownParameter", { "--set", "Feedbak=0.5", "IN", "OUT" }, 2, "unknown parameter" },
        BadInput { "ValueAboveOne", { "--set", "Feedback=1.5", "IN", "OUT" }, 2, "from 0 to 1" },
        BadInput { "ValueBelowZero", { "--set", "Mix=-0.1", "IN", "OUT" }, 2, "from 0 to 1" },
        BadInput { "ValueNotANumber", { "--set", "Mix=loud", "IN", "OUT" }, 2, "not a number" },
        BadInput { "InputIsFolder", { "DIR/folder", "OUT" }, 1, "the input DIR/folder is a folder" },
        BadInput { "NoInputGiven", { "", "OUT" }, 2, "no input file was given (its argument is empty)" },
        BadInput { "NoOutputGiven", { "IN", "" }, 2, "no output file was given (its argument is empty)" },
        BadInput { "NoPresetFileGiven", { "--preset-file", "", "IN", "OUT" }, 2, "--preset-file: no preset file was given" },
        BadInput { "NoPluginGiven", { "--plugin", "", "IN", "OUT" }, 2, "--plugin: no plug-in bundle was given" },
        BadInput { "NoDemoFileGiven", { "--write-demo", "" }, 2, "--write-demo: no output file was given" },
        BadInput { "PresetFileIsFolder", { "--preset-file", "DIR/folder", "IN", "OUT" }, 1, "the preset file DIR/folder is a folder" },
        BadInput { "OutputIsInput", { "IN", "IN" }, 1, "the output DIR/in.wav is the input file; choose another output" },
        BadInput { "OutputIsInputByAnotherPath", { "IN", "DIR/./in.wav" }, 1, "is the input file; choose another output" },
        BadInput { "OutputIsLinkToInput", { "IN", "DIR/link.wav" }, 1, "the output DIR/link.wav is the input file" },
        BadInput { "InputIsLinkToOutput", { "DIR/link.wav", "IN" }, 1, "the output DIR/in.wav is the input file" },
        BadInput { "OutputFolderIsAFile", { "IN", "DIR/in.wav/out.wav" }, 1, "the folder DIR/in.wav of the output is a file" },
        BadInput { "OutputNotWav", { "IN", "DIR/out.flac" }, 2, "must be a .wav file" },
        BadInput { "OutputFolderMissing", { "IN", "DIR/nowhere/out.wav" }, 1, "does not exist" },
        BadInput { "MissingPlugin", { "--plugin", "DIR/None.vst3", "IN", "OUT" }, 1, "does not exist" },
        BadInput { "OutputNotWritable", { "IN", "/proc/out.wav" }, 1, "cannot write /proc/out.wav" },
        BadInput { "BitsBelowRange", { "--bits", "8", "IN", "OUT" }, 2, "--bits 8: expected 16, 24 or 32" },
        BadInput { "BitsWithinRange", { "--bits", "20", "IN", "OUT" }, 2, "--bits 20: expected 16, 24 or 32" },
        BadInput { "BadBpm", { "--bpm", "0", "IN", "OUT" }, 2, "--bpm" },
        BadInput { "NegativeTail", { "--tail", "-1", "IN", "OUT" }, 2, "--tail" },
        BadInput { "NoOutput", { "IN" }, 2, "expected exactly two files" },
        BadInput { "UnknownOption", { "--louder", "IN", "OUT" }, 2, "unknown option" }),
    [] (const auto& test) { return std::string (test.param.what); });
