/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "RenderOptions.h"

#include <cmath>
#include <cstdlib>

// Turns the command line of the renderer into checked settings, or into one message naming the
// first problem found. A single pass over the arguments fills the fields option by option and
// collects whatever is not an option; conditions that depend on several arguments wait until that
// pass is over, so options may come in any order. Text becomes numbers and paths through two small
// helpers, which small lambdas inside the loop wrap with the error messages. Nothing is opened or
// loaded here, so a successful result says only that the arguments fit together.
const char* const RenderOptions::usage =
    "Usage: tarvex-render [options] INPUT OUTPUT.wav\n"
    "       tarvex-render --write-demo OUTPUT.wav [--rate HZ]\n"
    "       tarvex-render --list-presets | --list-parameters\n"
    "\n"
    "Runs an audio file (WAV, AIFF, FLAC or Ogg Vorbis) through the Tarvex VST3\n"
    "plug-in, loaded the way a DAW loads it, with the transport playing, and writes\n"
    "a stereo WAV file at the input's sample rate. An existing OUTPUT file is\n"
    "replaced.\n"
    "\n"
    "Options:\n"
    "  --preset CATEGORY/NAME  load a factory or user preset, e.g. \"Basic/4th\",\n"
    "                          \"User Presets/My Echo\" (see --list-presets)\n"
    "  --preset-file FILE      load a preset file (.tarvexpreset)\n"
    "  --set NAME=VALUE        set a parameter, by host name or ID, to a normalised\n"
    "                          value 0..1, after the preset; repeatable.\n"
    "                          e.g. --set \"Feedback=0.25\" (50 %) --set \"Mix=0.3\" (30 %);\n"
    "                          --list-parameters shows what 0 and 1 mean for each\n"
    "  --bpm BPM               tempo of the transport (default 120)\n"
    "  --tail SECONDS          render this much past the end of the input so that\n"
    "                          the echoes ring out (default 0)\n"
    "  --block FRAMES          frames per block handed to the plug-in, 1..8192 (default 512)\n"
    "  --bits 16|24|32         output sample format; 32 is floating point (default 24)\n"
    "  --plugin PATH           the Tarvex.vst3 bundle to load (default: the build tree's,\n"
    "                          else ~/.vst3/Tarvex.vst3)\n"
    "  --quiet                 no progress bar\n"
    "  --write-demo FILE       write the built-in demo (drums and plucked notes, 8 s)\n"
    "                          as a WAV file, untouched by the plug-in (an existing\n"
    "                          FILE is replaced)\n"
    "  --rate HZ               sample rate of the demo (default 48000)\n"
    "  --list-presets          print the installed presets as CATEGORY/NAME\n"
    "  --list-parameters       print the plug-in's parameters: index, host name, ID,\n"
    "                          what 0 and 1 mean, the default and the value in\n"
    "                          the default preset (where a render starts)\n"
    "  --help                  this text\n"
    "\n"
    "A finished render ends with one line: the file written, its length, sample\n"
    "rate and format. An input of no frames, or one cut short (a header that\n"
    "promises more frames than the file holds), is an error.\n"
    "Exit status: 0 done, 1 a file or the plug-in failed, 2 bad arguments;\n"
    "stopped by a signal (Ctrl-C), 128 + its number.\n"
    "Nothing is written, and an existing output is left as it was, when anything\n"
    "fails or the render is stopped.\n";

namespace
{
    // Accepts text only if all of it, apart from surrounding spaces, is one finite number: "0.25"
    // and "1e2" pass, "0.5x" and "inf" do not. The value may be overwritten even when the result
    // is false, so callers must not use it then.
    bool parseNumber (const juce::String& text, double& value)
    {
        const auto utf8 = text.trim().toStdString();

        if (utf8.empty())
            return false;

        // strtod stops at the first character it cannot use. Requiring the terminating zero there
        // rejects trailing text, and also text with no number at all, where end stays at the
        // start. An overflow such as "1e999" gives infinity, which isfinite rejects.
        char* end = nullptr;
        value = std::strtod (utf8.c_str(), &end);
        return end != nullptr && *end == 0 && std::isfinite (value);
    }

    // A relative path is resolved against the working directory, while an absolute one is taken as
    // it is, because getChildFile returns absolute paths unchanged.
    juce::File fileFromArgument (const juce::String& path)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }
}

// Nothing is reset at the start and the settings are appended to, so call this on a fresh object.
// After a false result some fields may already hold new values, and the object should not be used.
bool RenderOptions::parse (const juce::StringArray& args, juce::String& error)
{
    juce::StringArray positional;
    bool rateGiven = false;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];

        // Moves the loop index on to the value, so the loop does not see it as an argument of its
        // own. The value is taken even if it starts with a dash: "--bpm -5" fails on its range,
        // not as an unknown option. arg refers to the array element and so still names the option
        // in messages.
        auto takeValue = [&] (juce::String& out) -> bool
        {
            if (i + 1 >= args.size())
            {
                error = arg + " needs a value";
                return false;
            }

            out = args[++i];
            return true;
        };

        auto takePath = [&] (juce::File& out, const char* what) -> bool
        {
            juce::String path;

            if (! takeValue (path))
                return false;

            // An empty path would otherwise resolve to the working directory itself.
            if (path.isEmpty())
            {
                error = arg + ": no " + what + " was given (its argument is empty)";
                return false;
            }

            out = fileFromArgument (path);
            return true;
        };

        // Both limits are inclusive. The target is written before the range is checked, so a
        // rejected number can remain in it.
        auto takeNumber = [&] (double& out, double minimum, double maximum) -> bool
        {
            juce::String text;

            if (! takeValue (text))
                return false;

            if (! parseNumber (text, out) || out < minimum || out > maximum)
            {
                error = arg + " " + text + ": expected a number from " + juce::String (minimum) + " to " + juce::String (maximum);
                return false;
            }

            return true;
        };

        // Help ends parsing at once: later arguments are not read and the checks after the loop
        // are skipped. An error in an earlier argument is still reported first.
        if (arg == "--help" || arg == "-h")
        {
            mode = Mode::help;
            return true;
        }

        if (arg == "--preset")
        {
            if (! takeValue (presetPath))
                return false;

            if (! presetPath.containsChar ('/'))
            {
                error = "--preset " + presetPath + ": expected CATEGORY/NAME, e.g. \"Basic/4th\"";
                return false;
            }
        }
        else if (arg == "--preset-file")
        {
            if (! takePath (presetFile, "preset file"))
                return false;
        }
        else if (arg == "--set")
        {
            juce::String text;

            if (! takeValue (text))
                return false;

            // Splitting at the last equals sign lets a name contain one: "A=B=0.5" gives the name
            // "A=B" and the value 0.5. The index is -1 without a sign and 0 without a name, and
            // both are refused.
            const int equals = text.lastIndexOfChar ('=');
            double value = 0.0;

            if (equals <= 0)
            {
                error = "--set " + text + ": expected NAME=VALUE, e.g. \"Feedback=0.25\"";
                return false;
            }

            const auto name = text.substring (0, equals).trim();
            const auto valueText = text.substring (equals + 1);

            if (! parseNumber (valueText, value))
            {
                error = "--set " + text + ": " + valueText.trim().quoted() + " is not a number";
                return false;
            }

            if (value < 0.0 || value > 1.0)
            {
                error = "--set " + text + ": the value must be normalised, from 0 to 1 (--list-parameters shows what 0 and 1 mean)";
                return false;
            }

            // Entries keep the order of the command line, and a repeated name is stored again
            // rather than replacing the earlier one.
            settings.push_back ({ name, (float) value });
        }
        else if (arg == "--bpm")
        {
            if (! takeNumber (bpm, 1.0, 999.0))
                return false;
        }
        else if (arg == "--tail")
        {
            if (! takeNumber (tailSeconds, 0.0, 3600.0))
                return false;
        }
        else if (arg == "--block")
        {
            double frames = 0.0;

            if (! takeNumber (frames, 1.0, 8192.0))
                return false;

            // The range check lets 512.5 through, and the cast below would silently cut it to 512.
            if (frames != std::floor (frames))
            {
                error = "--block: expected a whole number of frames";
                return false;
            }

            blockSize = (int) frames;
        }
        else if (arg == "--bits")
        {
            juce::String text;
            double bits = 0.0;

            if (! takeValue (text))
                return false;

            // Exact comparison is sound here because a double holds these small whole numbers
            // exactly; "24.0" is accepted too.
            if (! parseNumber (text, bits) || (bits != 16.0 && bits != 24.0 && bits != 32.0))
            {
                error = "--bits " + text + ": expected 16, 24 or 32";
                return false;
            }

            bitsPerSample = (int) bits;
        }
        else if (arg == "--rate")
        {
            if (! takeNumber (demoSampleRate, 8000.0, 384000.0))
                return false;

            // The rate alone cannot show whether the option was used, since giving 48000 equals
            // the default.
            rateGiven = true;
        }
        else if (arg == "--plugin")
        {
            if (! takePath (plugin, "plug-in bundle"))
                return false;
        }
        else if (arg == "--quiet" || arg == "-q")
        {
            quiet = true;
        }
        else if (arg == "--write-demo")
        {
            if (! takePath (output, "output file"))
                return false;

            // Each mode option overwrites the mode, so the last one given decides.
            mode = Mode::writeDemo;
        }
        else if (arg == "--list-presets")
        {
            mode = Mode::listPresets;
        }
        else if (arg == "--list-parameters")
        {
            // Leaves the loop running, unlike help, so the remaining arguments are still checked.
            mode = Mode::listParameters;
        }
        else if (arg.startsWith ("-") && arg.length() > 1)
        {
            error = "unknown option " + arg;
            return false;
        }
        else
        {
            positional.add (arg);
        }
    }

    // A default File means that no preset file was given.
    if (presetPath.isNotEmpty() && presetFile != juce::File())
    {
        error = "--preset and --preset-file exclude each other";
        return false;
    }

    // Checked after the loop because the rate may come before the option that selects the demo.
    if (rateGiven && mode != Mode::writeDemo)
    {
        error = "--rate only applies to --write-demo (a render runs at the input's sample rate)";
        return false;
    }

    if (mode == Mode::render)
    {
        if (positional.size() != 2)
        {
            error = positional.isEmpty() ? "expected INPUT and OUTPUT files" : "expected exactly two files, INPUT and OUTPUT";
            return false;
        }

        // An empty argument still counts towards the two expected, so it has to be caught
        // separately. If both are empty, the input is the one reported.
        if (positional[0].isEmpty() || positional[1].isEmpty())
        {
            error = juce::String ("no ") + (positional[0].isEmpty() ? "input" : "output") + " file was given (its argument is empty)";
            return false;
        }

        input = fileFromArgument (positional[0]);
        output = fileFromArgument (positional[1]);
    }
    else if (! positional.isEmpty())
    {
        error = "unexpected argument " + positional[0];
        return false;
    }

    // Covers both ways of setting the output. The extension is compared without regard to case, so
    // "OUT.WAV" passes.
    if ((mode == Mode::render || mode == Mode::writeDemo) && ! output.hasFileExtension ("wav"))
    {
        error = "the output " + output.getFullPathName() + " must be a .wav file";
        return false;
    }

    return true;
}
