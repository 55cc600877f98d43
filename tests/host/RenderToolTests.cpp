/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    tarvex-render run end to end as a child process (HOME is the test run's
    temporary folder), on files that the tests write.
*/

#include "HostTestSupport.h"
#include "PresetFiles.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace
{
    CommandRun runRender (const juce::StringArray& arguments)
    {
        juce::StringArray command { TARVEX_RENDER_TOOL };
        command.addArray (arguments);
        return runCommand (command);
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
    // A burst, then the echoes of the default preset's quarter note at 96 BPM
    // with the example's Feedback of 0.25 (50 %): each repeat half as loud.
    const auto in = writeBurst ("in.wav", 2, 44100);
    const auto out = folder.getChildFile ("out.wav");
    const auto run = runRender ({ "--quiet", "--set", "Feedback=0.25", "--bpm", "96", "--tail", "4",
                                  in.getFullPathName(), out.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;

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

        // An hour of tail in small blocks: far longer than the test waits. The
        // signals start at their defaults, whatever the test was started with.
        std::vector<std::string> args { TARVEX_RENDER_TOOL, "--quiet", "--block", "16", "--tail", "3600",
                                        in.getFullPathName().toStdString(), out.getFullPathName().toStdString() };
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
        posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2 (&actions, STDOUT_FILENO, STDERR_FILENO);
        posix_spawnattr_init (&attributes);
        posix_spawnattr_setsigdefault (&attributes, &defaults);
        posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSIGDEF);

        pid_t pid = 0;
        const int spawned = posix_spawn (&pid, argv[0], &actions, &attributes, argv.data(), environ);
        posix_spawn_file_actions_destroy (&actions);
        posix_spawnattr_destroy (&attributes);
        ASSERT_EQ (spawned, 0);

        // Under way once its temporary file holds some audio.
        bool writing = false;

        for (int i = 0; i < 3000 && ! writing; ++i)
        {
            for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, ".*"))
                writing = writing || f.getSize() > 65536;

            if (! writing)
                juce::Thread::sleep (10);
        }

        EXPECT_TRUE (writing);
        kill (pid, signalNumber);

        int status = 0;
        ASSERT_EQ (waitpid (pid, &status, 0), pid);

        // Ended by the signal, as the shell reports it: 128 + its number.
        EXPECT_TRUE (WIFSIGNALED (status) && WTERMSIG (status) == signalNumber) << "wait status " << status;
        EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false), juce::Array<juce::File> { in });
    }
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
    EXPECT_TRUE (run.output.contains (GetParam().message)) << run.output;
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
        BadInput { "OutputIsInput", { "IN", "IN" }, 1, "the output is the input" },
        BadInput { "OutputIsInputByAnotherPath", { "IN", "DIR/./in.wav" }, 1, "the output is the input" },
        BadInput { "OutputIsLinkToInput", { "IN", "DIR/link.wav" }, 1, "the output is the input" },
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
