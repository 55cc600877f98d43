/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    tarvex_presetgen: builds factory preset bodies from their readable source.

    A source file holds one preset as "key = value" lines ('#' starts a comment):
        category = 01_Basic            folder of the category, with its order prefix
        file = 05_4th                  file name of the preset, with its order prefix
        Time = 0.65                    any host parameter 0..93 by its host name, 0..1
        Modulation Mix = 0x3E23D736    or the exact float bits in hexadecimal
        Pre Slot 3 type = Delay        a slot's unit by its list name (or its id)
    Everything not given is 0 (an Empty slot). The body is the 424-byte
    preset-only state: 94 little-endian float32 values, then 12 int32 slot types.

    Usage: tarvex_presetgen --bodies OUTDIR SOURCE...
           writes OUTDIR/<source base name>.tvx for each source (the bodies the
           plug-in embeds);
           tarvex_presetgen --files OUTDIR SOURCE...
           writes OUTDIR/<category>/<file>.tarvexpreset for each source: the
           16-byte preset file header and the body, 440 bytes, as installed
           into "Factory Presets". Category and file names need a two-digit
           order prefix ("01_Basic", "05_4th"); within a category no two
           presets may share a file or display name.
*/

#include "fx/FXTypeNames.h"
#include "presets/PresetFileHeader.h"
#include "processor/ParameterLayout.h"
#include "processor/StateChunk.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
    struct Preset
    {
        std::string category, file;
        StateChunk state;
    };

    std::string trim (const std::string& s)
    {
        const auto b = s.find_first_not_of (" \t\r");
        if (b == std::string::npos)
            return {};
        const auto e = s.find_last_not_of (" \t\r");
        return s.substr (b, e - b + 1);
    }

    std::string lower (std::string s)
    {
        for (auto& c : s)
            c = (char) std::tolower ((unsigned char) c);
        return s;
    }

    bool parseValue (const std::string& text, float& out)
    {
        if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        {
            char* end = nullptr;
            errno = 0;
            const unsigned long bits = std::strtoul (text.c_str() + 2, &end, 16);
            if (errno != 0 || *end != 0 || bits > 0xffffffffUL)
                return false;
            const uint32_t b = (uint32_t) bits;
            std::memcpy (&out, &b, 4);
        }
        else
        {
            char* end = nullptr;
            out = std::strtof (text.c_str(), &end);
            if (end == text.c_str() || *end != 0)
                return false;
        }

        return std::isfinite (out) && out >= 0.0f && out <= 1.0f;
    }

    bool parseType (const std::string& text, int32_t& out)
    {
        for (int i = 0; i < FXTypeNames::count; ++i)
        {
            if (lower (text) == lower (FXTypeNames::listNames[i]))
            {
                out = i;
                return true;
            }
        }

        char* end = nullptr;
        const long v = std::strtol (text.c_str(), &end, 10);
        if (end == text.c_str() || *end != 0 || v < 0 || v >= FXTypeNames::count)
            return false;

        out = (int32_t) v;
        return true;
    }

    bool readPreset (const std::string& path, Preset& preset)
    {
        std::ifstream in (path);
        if (! in)
        {
            std::cerr << path << ": cannot be read\n";
            return false;
        }

        std::map<std::string, int> parameterByName;
        for (int i = 0; i < StateChunkLayout::numValues; ++i)
            parameterByName[lower (ParameterLayout::parameterName (i))] = i;

        std::map<std::string, int> slotByName;
        for (int r = 0; r < ParameterLayout::numRacks; ++r)
            for (int s = 0; s < ParameterLayout::slotsPerRack; ++s)
                slotByName[lower (std::string (ParameterLayout::rackNames[r]) + " slot " + std::to_string (s + 1) + " type")] = r * 4 + s;

        std::map<std::string, int> seen;
        std::string line;
        int lineNumber = 0;

        while (std::getline (in, line))
        {
            ++lineNumber;
            const auto hash = line.find ('#');
            if (hash != std::string::npos)
                line.resize (hash);
            line = trim (line);
            if (line.empty())
                continue;

            const auto eq = line.find ('=');
            auto fail = [&] (const std::string& why)
            {
                std::cerr << path << ":" << lineNumber << ": " << why << "\n";
                return false;
            };

            if (eq == std::string::npos)
                return fail ("expected 'key = value'");

            const std::string key = lower (trim (line.substr (0, eq)));
            const std::string value = trim (line.substr (eq + 1));

            if (seen.count (key))
                return fail ("'" + key + "' given twice");
            seen[key] = lineNumber;

            if (key == "category")
                preset.category = value;
            else if (key == "file")
                preset.file = value;
            else if (auto p = parameterByName.find (key); p != parameterByName.end())
            {
                if (! parseValue (value, preset.state.values[p->second]))
                    return fail ("'" + value + "' is not a value in 0..1");
            }
            else if (auto s = slotByName.find (key); s != slotByName.end())
            {
                if (! parseType (value, preset.state.slotTypes[s->second]))
                    return fail ("'" + value + "' is not a unit type");
            }
            else
                return fail ("unknown key '" + key + "'");
        }

        if (preset.category.empty() || preset.file.empty())
        {
            std::cerr << path << ": 'category' and 'file' are required\n";
            return false;
        }

        return true;
    }

    bool writeFile (const std::string& path, const std::vector<uint8_t>& bytes)
    {
        std::ofstream out (path, std::ios::binary | std::ios::trunc);
        out.write (reinterpret_cast<const char*> (bytes.data()), (std::streamsize) bytes.size());
        out.close();

        if (! out)
        {
            std::cerr << path << ": cannot be written\n";
            return false;
        }

        return true;
    }

    /** "NN_name": two digits, an underscore, then a name that is safe as a
        file name (no separators or control characters). */
    bool isOrderedName (const std::string& name)
    {
        if (name.size() < 4 || name.size() > 100 || ! std::isdigit ((unsigned char) name[0])
            || ! std::isdigit ((unsigned char) name[1]) || name[2] != '_')
            return false;

        for (const unsigned char c : name)
            if (c < 0x20 || c == 0x7f || c == '/' || c == '\\')
                return false;

        return name.back() != '.' && name.back() != ' ';
    }

    /** The name the plug-in shows: without the order prefix (the file extension is not part of it here). */
    std::string displayName (const std::string& orderedName)
    {
        return orderedName.substr (3);
    }

    bool writePresetFiles (const std::string& outDir, const std::vector<Preset>& presets)
    {
        std::set<std::string> files;
        std::map<std::string, std::string> categoryByDisplayName;
        std::set<std::string> presetNames;
        bool ok = true;

        for (const auto& preset : presets)
        {
            const auto where = preset.category + "/" + preset.file;

            if (! isOrderedName (preset.category) || ! isOrderedName (preset.file))
            {
                std::cerr << where << ": category and file need an order prefix 'NN_' and a plain name\n";
                ok = false;
                continue;
            }

            const auto lowerCategory = lower (displayName (preset.category));

            if (auto c = categoryByDisplayName.find (lowerCategory); c != categoryByDisplayName.end() && c->second != preset.category)
            {
                std::cerr << where << ": the category name is also used by '" << c->second << "'\n";
                ok = false;
                continue;
            }

            categoryByDisplayName[lowerCategory] = preset.category;

            if (! files.insert (lower (where)).second
                || ! presetNames.insert (lowerCategory + "/" + lower (displayName (preset.file))).second)
            {
                std::cerr << where << ": another preset of that category has the same name\n";
                ok = false;
                continue;
            }

            std::error_code error;
            const auto folder = std::filesystem::path (outDir) / preset.category;
            std::filesystem::create_directories (folder, error);

            if (error)
            {
                std::cerr << folder.string() << ": cannot be created\n";
                ok = false;
                continue;
            }

            const auto body = preset.state.encode (true);
            const auto contents = PresetFileHeader::makeFile (body.data(), body.size());
            ok = writeFile ((folder / (preset.file + ".tarvexpreset")).string(), contents) && ok;
        }

        return ok;
    }

    std::string baseName (const std::string& path)
    {
        auto name = path.substr (path.find_last_of ('/') + 1);
        const auto dot = name.find_last_of ('.');
        return dot == std::string::npos ? name : name.substr (0, dot);
    }
}

int main (int argc, char** argv)
{
    const bool bodies = argc >= 3 && std::strcmp (argv[1], "--bodies") == 0;
    const bool files = argc >= 3 && std::strcmp (argv[1], "--files") == 0;

    if (! bodies && ! files)
    {
        std::cerr << "usage: tarvex_presetgen --bodies OUTDIR SOURCE...\n"
                     "       tarvex_presetgen --files OUTDIR SOURCE...\n";
        return 2;
    }

    const std::string outDir = argv[2];
    std::vector<Preset> presets;
    bool ok = true;

    for (int i = 3; i < argc; ++i)
    {
        Preset preset;

        if (! readPreset (argv[i], preset))
        {
            ok = false;
            continue;
        }

        if (bodies)
            ok = writeFile (outDir + "/" + baseName (argv[i]) + ".tvx", preset.state.encode (true)) && ok;
        else
            presets.push_back (preset);
    }

    if (files)
        ok = writePresetFiles (outDir, presets) && ok;

    return ok ? 0 : 1;
}
