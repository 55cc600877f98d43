/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    tarvex-render: runs an audio file through the Tarvex VST3, hosted through
    JUCE's VST3 hosting as a DAW hosts it, and writes a WAV file. See
    RenderOptions.cpp for the command line.
*/

#include "DemoSignal.h"
#include "HostedPlugin.h"
#include "InputLength.h"
#include "OutputFile.h"
#include "PresetFiles.h"
#include "RenderOptions.h"
#include "TarvexHostState.h"
#include "dsp/TempoDivision.h"
#include "processor/ParameterLayout.h"
#include "processor/ParameterSpec.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace
{
    constexpr int exitFailed = 1;
    constexpr int exitBadArguments = 2;

    /** Whether the progress bar is drawn on a line that has not been ended yet. */
    bool progressLineOpen = false;

    /** Ends the progress bar's line, if it is open: whatever is printed next
        starts on a line of its own, not after the bar. */
    void endProgressLine()
    {
        if (std::exchange (progressLineOpen, false))
            std::cerr << "\n";
    }

    /** Prints why the run failed; returns the exit status to end with. */
    int fail (int status, const juce::String& message)
    {
        endProgressLine();
        std::cerr << "tarvex-render: " << message << "\n";

        if (status == exitBadArguments)
            std::cerr << "Try 'tarvex-render --help'.\n";

        return status;
    }

    /** The absolute path with links resolved, for a file that may not exist yet. */
    juce::String resolvedPath (const juce::File& file)
    {
        char buffer[PATH_MAX];

        if (realpath (file.getFullPathName().toRawUTF8(), buffer) != nullptr)
            return juce::String::fromUTF8 (buffer);

        if (realpath (file.getParentDirectory().getFullPathName().toRawUTF8(), buffer) != nullptr)
            return juce::String::fromUTF8 (buffer) + "/" + file.getFileName();

        return file.getFullPathName();
    }

    /** Whether a file given to be read can be ("the input", "the preset file"); false with a message. */
    bool checkReadable (const juce::File& file, const juce::String& what, juce::String& error)
    {
        const auto path = file.getFullPathName();
        struct stat info;

        if (::stat (path.toRawUTF8(), &info) != 0)
        {
            const int failure = errno;
            error = what + " " + path + (failure == ENOENT || failure == ENOTDIR ? " does not exist" : " cannot be read (" + juce::String (std::strerror (failure)) + ")");
            return false;
        }

        if (S_ISDIR (info.st_mode))
        {
            error = what + " " + path + " is a folder";
            return false;
        }

        // Without blocking: a named pipe would wait for a writer.
        const int fd = ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);

        if (fd < 0)
        {
            const int failure = errno;
            error = what + " " + path + " cannot be read (" + juce::String (std::strerror (failure)) + ")";
            return false;
        }

        ::close (fd);
        return true;
    }

    /** Whether an output can be written there, without writing anything. */
    bool checkOutput (const juce::File& output, const juce::File* input, juce::String& error)
    {
        if (input != nullptr && resolvedPath (*input) == resolvedPath (output))
        {
            error = "the output " + output.getFullPathName() + " is the input file; choose another output";
            return false;
        }

        if (output.isDirectory())
        {
            error = "the output " + output.getFullPathName() + " is a folder";
            return false;
        }

        const auto folder = output.getParentDirectory();
        struct stat info;

        if (::stat (folder.getFullPathName().toRawUTF8(), &info) != 0)
        {
            const int failure = errno;
            error = failure == ENOENT || failure == ENOTDIR ? "the folder " + folder.getFullPathName() + " of the output does not exist"
                                                            : "cannot write " + output.getFullPathName() + " (" + juce::String (std::strerror (failure)) + ")";
            return false;
        }

        if (! S_ISDIR (info.st_mode))
        {
            error = "the folder " + folder.getFullPathName() + " of the output is a file";
            return false;
        }

        if (! folder.hasWriteAccess())
        {
            error = "cannot write " + output.getFullPathName() + " (its folder cannot be written)";
            return false;
        }

        return true;
    }

    /** A progress bar on stderr, when that is a terminal. */
    class ProgressBar
    {
    public:
        ProgressBar (bool enabled, int64_t totalIn, double rateIn)
            : shown (enabled && isatty (STDERR_FILENO) != 0 && totalIn > 0), total (totalIn), rate (rateIn) {}

        void update (int64_t done)
        {
            if (! shown)
                return;

            const int percent = (int) (100 * done / total);

            if (percent == lastPercent)
                return;

            lastPercent = percent;
            constexpr int width = 40;
            const int filled = percent * width / 100;
            std::cerr << "\r[" << std::string ((size_t) filled, '#') << std::string ((size_t) (width - filled), '.') << "] "
                      << percent << "%  " << juce::String ((double) done / rate, 1) << " of "
                      << juce::String ((double) total / rate, 1) << " s" << std::flush;
            progressLineOpen = true;
        }

        void finish() { endProgressLine(); }

    private:
        bool shown;
        int64_t total;
        double rate;
        int lastPercent = -1;
    };

    /** Whether the plug-in bundle, and everything in it, may be read; false with a message.
        JUCE itself only reports that it found no plug-in there. */
    bool checkBundleReadable (const juce::File& bundle, juce::String& error)
    {
        // The system's reason why a part may not be read, or 0.
        auto whyUnreadable = [] (const juce::File& part)
        { return ::access (part.getFullPathName().toRawUTF8(), part.isDirectory() ? R_OK | X_OK : R_OK) == 0 ? 0 : errno; };

        if (! bundle.isDirectory())
            return true;

        if (const int failure = whyUnreadable (bundle))
        {
            error = "the VST3 bundle " + bundle.getFullPathName() + " cannot be read (" + juce::String (std::strerror (failure)) + ")";
            return false;
        }

        for (const auto& entry : juce::RangedDirectoryIterator (bundle, true, "*", juce::File::findFilesAndDirectories))
        {
            if (const int failure = whyUnreadable (entry.getFile()))
            {
                error = "the VST3 bundle " + bundle.getFullPathName() + " cannot be read ("
                        + entry.getFile().getRelativePathFrom (bundle) + ": " + juce::String (std::strerror (failure)) + ")";
                return false;
            }
        }

        return true;
    }

    std::unique_ptr<juce::AudioPluginInstance> loadTarvex (const RenderOptions& options, double sampleRate, juce::String& error)
    {
        const auto bundle = options.plugin != juce::File() ? options.plugin : HostedPlugin::getDefaultTarvexVST3();

        if (! checkBundleReadable (bundle, error))
            return {};

        return HostedPlugin::loadVST3 (bundle, sampleRate, options.blockSize, error);
    }

    int writeDemo (const RenderOptions& options)
    {
        juce::String error;

        if (! checkOutput (options.output, nullptr, error))
            return fail (exitFailed, error);

        const auto demo = DemoSignal::generate (options.demoSampleRate);
        OutputFile out (options.output);

        if (! out.open (options.demoSampleRate, demo.getNumChannels(), options.bitsPerSample, error))
            return fail (exitFailed, error);

        if (! out.write (demo, demo.getNumSamples(), error) || ! out.commit (error))
            return fail (exitFailed, error);

        std::cout << options.output.getFullPathName() << "\n";
        return 0;
    }

    /** Where the presets come from, for a machine that has none. */
    juce::String noPresetsInstalled()
    {
        return "no presets are installed in " + PresetFiles::getRootFolder().getFullPathName()
               + "; tools/run.sh installs the factory presets there (or its install step alone: cmake --install build)";
    }

    int listPresets()
    {
        const auto presets = PresetFiles::listPresets();

        for (const auto& p : presets)
            std::cout << p.getPath() << "\n";

        if (presets.isEmpty())
        {
            const auto message = noPresetsInstalled();
            std::cerr << message.substring (0, 1).toUpperCase() << message.substring (1) << "\n";
        }

        return 0;
    }

    /** At most 'decimals' decimals, without trailing zeros: "500", "0.125", "-10". */
    juce::String plainNumber (double value, int decimals)
    {
        auto text = juce::String (value, decimals); // always has that many decimals

        return text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
    }

    /** A normalised value in the parameter's own terms: "500 ms", "On", "4th . (Sync on)", "bypassed". */
    juce::String describeValue (int index, float value, bool synced)
    {
        namespace PL = ParameterLayout;

        if (const auto* row = ParameterSpec::forIndex (index))
        {
            if (index == PL::time && synced)
                return TempoDivision::fromNormalisedTime (value).getName().trimEnd() + " (Sync on)";

            if (row->kind == ParameterSpec::choice)
                return row->valueNames[value >= 0.5f ? 1 : 0];

            return plainNumber (row->denormalise (value), 2) + " " + row->unit;
        }

        if ((index - PL::numGlobals) % PL::parametersPerRack >= 24)
            return value > 0.5f ? "bypassed" : "on";

        return {}; // a unit's own parameter: its meaning depends on the unit
    }

    /** What 0 and 1 mean for a parameter. */
    juce::String describeRange (int index)
    {
        namespace PL = ParameterLayout;

        if (const auto* row = ParameterSpec::forIndex (index))
        {
            if (index == PL::time)
                return "0 = " + describeValue (index, 0.0f, false) + ", 1 = " + describeValue (index, 1.0f, false)
                       + "; with Sync on 0 = " + TempoDivision::fromNormalisedTime (0.0f).getName().trimEnd()
                       + ", 1 = " + TempoDivision::fromNormalisedTime (1.0f).getName().trimEnd()
                       + " (" + juce::String (TempoDivision::numDivisions) + " note values)";

            if (row->kind == ParameterSpec::choice)
                return "0 = " + describeValue (index, 0.0f, false) + ", 1 = " + describeValue (index, 1.0f, false);

            return "0 = " + describeValue (index, 0.0f, false) + ", 1 = " + describeValue (index, 1.0f, false)
                   + ", linear";
        }

        if ((index - PL::numGlobals) % PL::parametersPerRack >= 24)
            return "0 = on, 1 = bypassed";

        return "0..1 as the unit in the slot reads it (its range depends on the unit)";
    }

    int listParameters (const RenderOptions& options)
    {
        namespace PL = ParameterLayout;

        juce::String error;
        auto tarvex = loadTarvex (options, 48000.0, error);

        if (tarvex == nullptr)
            return fail (exitFailed, error);

        // A new instance starts on the default preset; a render starts there too
        // unless --preset or --preset-file says otherwise.
        StateChunk start;

        if (! TarvexHostState::read (*tarvex, start))
            return fail (exitFailed, "the loaded plug-in's state is not Tarvex's");

        std::cout << "Values are normalised, 0 to 1 (--set NAME=VALUE).\n"
                     "index\tname\tID\twhat 0 and 1 mean\tdefault\tin the default preset\n";

        for (int i = 0; i < PL::numParameters; ++i)
        {
            int index = -1;
            auto* parameter = TarvexHostState::findParameter (*tarvex, juce::String (PL::parameterId (i)), index);

            if (parameter == nullptr)
                continue;

            const float defaultValue = parameter->getDefaultValue();
            const float startValue = i < StateChunkLayout::numValues ? start.values[i] : start.feedbackMode;
            const bool startSynced = start.values[PL::sync] >= 0.5f;

            auto show = [i] (float value, bool synced)
            {
                const auto meaning = describeValue (i, value, synced);
                return plainNumber (value, 4) + (meaning.isEmpty() ? juce::String() : " = " + meaning);
            };

            std::cout << i << "\t" << PL::parameterName (i) << "\t" << PL::parameterId (i) << "\t"
                      << describeRange (i) << "\t" << show (defaultValue, false) << "\t"
                      << show (startValue, startSynced) << "\n";
        }

        return 0;
    }

    /** A length of audio: "3.00 s (132300 frames)". */
    juce::String describeLength (int64_t frames, double sampleRate)
    {
        return juce::String ((double) frames / sampleRate, 2) + " s (" + juce::String (frames) + (frames == 1 ? " frame)" : " frames)");
    }

    /** The line a finished render ends with: what was written, how long, at what rate, in what format. */
    juce::String describeWritten (const juce::File& output, int64_t frames, double sampleRate, int bits)
    {
        return "Wrote " + output.getFullPathName() + ": " + describeLength (frames, sampleRate) + " at "
               + plainNumber (sampleRate, 2) + " Hz, stereo WAV, " + juce::String (bits) + (bits == 32 ? "-bit float" : "-bit integer");
    }

    int render (const RenderOptions& options)
    {
        juce::String error;

        // Everything is checked before anything is written.
        if (! checkReadable (options.input, "the input", error))
            return fail (exitFailed, error);

        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (options.input));

        if (reader == nullptr || reader->sampleRate <= 0.0 || reader->numChannels < 1)
            return fail (exitFailed, "the input " + options.input.getFullPathName() + " cannot be read as audio (WAV, AIFF, FLAC or Ogg Vorbis)");

        if (reader->lengthInSamples <= 0)
            return fail (exitFailed, "the input " + options.input.getFullPathName() + " holds no audio (0 frames); nothing was written");

        const double sampleRate = reader->sampleRate;
        const auto held = InputLength::framesHeld (formats, options.input, *reader);

        if (held < reader->lengthInSamples)
            return fail (exitFailed, "the input " + options.input.getFullPathName() + " is cut short: its header promises "
                                         + describeLength (reader->lengthInSamples, sampleRate) + ", the file holds "
                                         + describeLength (held, sampleRate) + "; nothing was written");

        if (! checkOutput (options.output, &options.input, error))
            return fail (exitFailed, error);

        if (sampleRate < 44100.0)
            std::cerr << "tarvex-render: note: Tarvex runs sample rates below 44100 Hz as 44100 Hz, so at "
                      << sampleRate << " Hz its delay times come out longer than set\n";

        if (reader->numChannels == 1)
            std::cerr << "tarvex-render: note: the input is mono; its channel feeds both of the plug-in's inputs\n";

        if (reader->numChannels > 2)
            std::cerr << "tarvex-render: note: the input has " << (int) reader->numChannels
                      << " channels; its first two are used\n";

        StateChunk presetBody;
        bool hasPreset = false;
        PresetFiles::Entry presetEntry;

        if (options.presetPath.isNotEmpty())
        {
            if (! PresetFiles::findPreset (options.presetPath, presetEntry))
                return fail (exitBadArguments, "unknown preset " + options.presetPath.quoted() + ": "
                                                   + (PresetFiles::listPresets().isEmpty() ? noPresetsInstalled() : "see --list-presets"));

            if (! PresetFiles::readPresetBody (presetEntry.file, presetBody, error))
                return fail (exitFailed, error);

            hasPreset = true;
        }
        else if (options.presetFile != juce::File())
        {
            if (! checkReadable (options.presetFile, "the preset file", error)
                || ! PresetFiles::readPresetBody (options.presetFile, presetBody, error))
                return fail (exitFailed, error);

            hasPreset = true;
        }

        auto tarvex = loadTarvex (options, sampleRate, error);

        if (tarvex == nullptr)
            return fail (exitFailed, error);

        if (! HostedPlugin::setLayout (*tarvex, 2))
            return fail (exitFailed, "the plug-in refuses a stereo layout");

        StateChunk state;

        if (! TarvexHostState::read (*tarvex, state))
            return fail (exitFailed, "the loaded plug-in's state is not Tarvex's");

        if (hasPreset)
        {
            TarvexHostState::applyPresetBody (state, presetBody);

            if (options.presetPath.isNotEmpty())
            {
                // The plug-in finds its current preset again by these.
                state.hasPresetHashes = true;
                state.categoryHash = PresetFiles::hashName (presetEntry.category);
                state.presetHash = PresetFiles::hashName (presetEntry.name);
            }
        }

        // Values that the state carries go in with it, before the plug-in is
        // prepared, so that the render starts on them without a glide. Freeze
        // (which no state restores) and the wrapper's own parameters go in as
        // parameter changes with the first block.
        std::vector<std::pair<juce::AudioProcessorParameter*, float>> parameterChanges;

        for (const auto& setting : options.settings)
        {
            int index = -1;
            auto* parameter = TarvexHostState::findParameter (*tarvex, setting.name, index);

            if (parameter == nullptr)
                return fail (exitBadArguments, "unknown parameter " + setting.name.quoted() + " (see --list-parameters)");

            if (index >= 0 && index < StateChunkLayout::numValues && index != ParameterLayout::freeze)
                state.values[index] = setting.value;
            else if (index == ParameterLayout::feedbackMode)
                state.feedbackMode = setting.value;
            else
                parameterChanges.emplace_back (parameter, setting.value);
        }

        if (! TarvexHostState::write (*tarvex, state))
            return fail (exitFailed, "the plug-in did not take its state");

        for (const auto& [parameter, value] : parameterChanges)
            parameter->setValue (value);

        const int numChannels = juce::jmax (2, HostedPlugin::getNumBufferChannels (*tarvex));
        TransportPlayHead playHead (sampleRate, options.bpm);
        tarvex->setPlayHead (&playHead);
        tarvex->prepareToPlay (sampleRate, options.blockSize);

        OutputFile out (options.output);

        if (! out.open (sampleRate, 2, options.bitsPerSample, error))
            return fail (exitFailed, error);

        const int64_t inputFrames = reader->lengthInSamples;
        const int64_t totalFrames = inputFrames + (int64_t) std::llround (options.tailSeconds * sampleRate);
        juce::AudioBuffer<float> buffer (numChannels, options.blockSize);
        juce::MidiBuffer midi;
        ProgressBar progress (! options.quiet, totalFrames, sampleRate);

        for (int64_t done = 0; done < totalFrames;)
        {
            const int n = (int) juce::jmin ((int64_t) options.blockSize, totalFrames - done);
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), numChannels, n);
            block.clear();

            if (done < inputFrames)
            {
                const int fromFile = (int) juce::jmin ((int64_t) n, inputFrames - done);

                if (! reader->read (&block, 0, fromFile, done, true, true))
                    return fail (exitFailed, "reading " + options.input.getFullPathName() + " failed");
            }

            tarvex->processBlock (block, midi);
            midi.clear();

            if (! out.write (block, n, error))
                return fail (exitFailed, error);

            playHead.advance (n);
            done += n;
            progress.update (done);
        }

        progress.finish();
        tarvex->releaseResources();

        if (! out.commit (error))
            return fail (exitFailed, error);

        endProgressLine();
        std::cout << describeWritten (options.output, totalFrames, sampleRate, options.bitsPerSample) << "\n";
        return 0;
    }
}

int main (int argc, char** argv)
{
    // A render needs no display, but JUCE connects to one as its GUI side
    // starts (the message thread of the hosted plug-in's own JUCE does), to
    // DISPLAY or, when that is unset, to ":0.0"; should that server go away,
    // Xlib ends the process. Given a name that Xlib cannot parse, it tries no
    // connection at all. First thing: before any JUCE singleton exists and
    // before the plug-in is loaded.
    setenv ("DISPLAY", "none", 1);

    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    RenderOptions options;
    juce::String error;

    if (! options.parse (args, error))
        return fail (exitBadArguments, error);

    if (options.mode == RenderOptions::Mode::help)
    {
        std::cout << RenderOptions::usage;
        return 0;
    }

    // An interrupted render or demo leaves no temporary file behind.
    OutputFile::removeOnSignals();

    // Plug-in hosting needs JUCE's message manager; this thread is its message thread.
    const juce::ScopedJuceInitialiser_GUI juceRuntime;

    switch (options.mode)
    {
        case RenderOptions::Mode::writeDemo:      return writeDemo (options);
        case RenderOptions::Mode::listPresets:    return listPresets();
        case RenderOptions::Mode::listParameters: return listParameters (options);
        case RenderOptions::Mode::render:
        case RenderOptions::Mode::help:           break;
    }

    return render (options);
}
