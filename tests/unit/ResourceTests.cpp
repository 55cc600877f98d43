/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include <resources/NamedResources.h>
#include <resources/SharedFonts.h>

#include <TarvexBinaryData.h>

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace
{
    /** An image of the set: base name, single-size pixel size and the scales it exists in. */
    struct ImageEntry
    {
        // Together with a scale this makes the table name. It has neither the scale nor the "_png"
        // ending, both of which resourceName adds.
        std::string base;
        // The size at scale 1. expectImages multiplies it by the scale, so the double-size file of
        // a 42 by 42 entry has to decode to 84 by 84.
        int width, height;
        // A list of { 2 } means there is no single-size file. The table test then rejects the bare
        // name as well as requiring the "2x" one.
        std::vector<int> scales;
    };

    // Scale 1 puts no number in the name: ("zoom_in", 1) gives "zoom_in_png" and ("zoom_in", 2)
    // gives "zoom_in2x_png".
    std::string resourceName (const std::string& base, int scale)
    {
        return base + (scale == 1 ? "" : std::to_string (scale) + "x") + "_png";
    }

    // These entries make 75 names: 24 in two scales (48), two disabled buttons in double size only
    // (2), eight shadows in three scales (24) and the icon (1). The table test counts on that sum,
    // so a new image changes it there too.
    const std::vector<ImageEntry>& editorImages()
    {
        static const std::vector<ImageEntry> images {
            { "background", 1224, 720, { 1, 2 } },
            { "section_overlay", 212, 384, { 1, 2 } },
            { "tarvex_logo", 158, 52, { 1, 2 } },
            { "velmor_logo", 60, 12, { 1, 2 } },
            { "sockets", 932, 186, { 1, 2 } },
            { "pre_insert_background", 259, 259, { 1, 2 } },
            { "peri_insert_background", 259, 259, { 1, 2 } },
            { "post_insert_background", 259, 259, { 1, 2 } },
            { "pre_insert_label", 11, 186, { 1, 2 } },
            { "peri_insert_label", 11, 186, { 1, 2 } },
            { "post_insert_label", 11, 186, { 1, 2 } },
            { "small_knob_white", 42, 42, { 1, 2 } },
            { "small_knob_shadow", 77, 69, { 1, 2 } },
            { "big_knob_shadow", 137, 115, { 1, 2 } },
            { "small_knob_on", 42, 42, { 1, 2 } },
            { "small_knob_off", 42, 42, { 1, 2 } },
            { "big_knob_on", 65, 65, { 1, 2 } },
            { "big_knob_off", 65, 65, { 1, 2 } },
            { "slider_thumb", 14, 32, { 1, 2 } },
            { "move_symbol", 23, 12, { 1, 2 } },
            { "zoom_in", 30, 30, { 1, 2 } },
            { "zoom_out", 30, 30, { 1, 2 } },
            { "button_preset_left", 16, 16, { 1, 2 } },
            { "button_preset_right", 16, 16, { 1, 2 } },
            { "button_preset_left_disabled", 16, 16, { 2 } },
            { "button_preset_right_disabled", 16, 16, { 2 } },
            { "shadow_N", 10, 10, { 1, 2, 3 } },
            { "shadow_NE", 10, 10, { 1, 2, 3 } },
            { "shadow_E", 10, 10, { 1, 2, 3 } },
            { "shadow_SE", 10, 10, { 1, 2, 3 } },
            { "shadow_S", 10, 10, { 1, 2, 3 } },
            { "shadow_SW", 10, 10, { 1, 2, 3 } },
            { "shadow_W", 10, 10, { 1, 2, 3 } },
            { "shadow_NW", 10, 10, { 1, 2, 3 } },
            { "tarvex_icon", 1024, 1024, { 1 } },
        };
        return images;
    }

    /** The preset manager's images, double size only, decoded straight from their bytes. */
    const std::vector<ImageEntry>& presetManagerImages()
    {
        static const std::vector<ImageEntry> images {
            { "pm_save_as", 72, 24, { 2 } }, { "pm_save_as_pressed", 72, 24, { 2 } },
            { "pm_save", 53, 24, { 2 } }, { "pm_save_pressed", 53, 24, { 2 } }, { "pm_save_disabled", 53, 24, { 2 } },
            { "pm_load", 60, 24, { 2 } }, { "pm_load_pressed", 60, 24, { 2 } },
            { "pm_export", 68, 24, { 2 } }, { "pm_export_pressed", 68, 24, { 2 } },
            { "pm_delete", 18, 18, { 2 } }, { "pm_delete_pressed", 18, 18, { 2 } },
            { "pm_dialog_cancel", 48, 24, { 2 } }, { "pm_dialog_cancel_pressed", 48, 24, { 2 } },
            { "pm_dialog_save", 56, 24, { 2 } }, { "pm_dialog_save_pressed", 56, 24, { 2 } }, { "pm_dialog_save_disabled", 56, 24, { 2 } },
            { "pm_dialog_overwrite", 56, 24, { 2 } }, { "pm_dialog_overwrite_pressed", 56, 24, { 2 } },
            { "pm_dialog_delete", 48, 24, { 2 } }, { "pm_dialog_delete_pressed", 48, 24, { 2 } },
            { "pm_caption_preset_name", 53, 7, { 2 } }, { "pm_caption_category", 41, 7, { 2 } }, { "pm_caption_preset", 30, 7, { 2 } },
            { "pm_frame_top", 16, 16, { 2 } }, { "pm_frame_left", 16, 16, { 2 } }, { "pm_frame_right", 16, 16, { 2 } },
            { "pm_frame_bottom", 16, 16, { 2 } }, { "pm_frame_top_left", 16, 16, { 2 } }, { "pm_frame_top_right", 16, 16, { 2 } },
            { "pm_frame_bottom_left", 16, 16, { 2 } }, { "pm_frame_bottom_right", 16, 16, { 2 } }, { "pm_frame_centre", 16, 16, { 2 } },
        };
        return images;
    }

    // Whole table names, used as they stand. The font test loads each one and the table test
    // expects each one, with a count of four written there.
    const char* const fontNames[] = { "overpassmonolight_otf", "OverpassLight_ttf", "OverpassSemiBold_ttf", "OverpassRegular_ttf" };

    // The size is tested first, so memcmp reads neither a resource shorter than eight bytes nor
    // the null pointer of a failed lookup that reports size 0.
    bool hasPngSignature (const void* data, int size)
    {
        static const unsigned char signature[] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };
        return size >= 8 && std::memcmp (data, signature, sizeof (signature)) == 0;
    }

    // An ASSERT leaves only this function, so a missing or undecodable image ends the walk through
    // its list, while a wrong size is reported and the walk goes on.
    void expectImages (const std::vector<ImageEntry>& images)
    {
        for (const auto& image : images)
            for (int scale : image.scales)
            {
                const auto name = resourceName (image.base, scale);
                // The same lines run for every image, so a failure's line number alone would not
                // tell which one is meant.
                SCOPED_TRACE (name);

                // A lookup that found the data but forgot to set the size would leave -1 here, and
                // the signature check would then fail.
                int size = -1;
                const void* data = findNamedResource (name.c_str(), size);
                ASSERT_NE (data, nullptr);
                EXPECT_TRUE (hasPngSignature (data, size));

                // Decoding goes further than the signature: a file cut short after its first eight
                // bytes would pass the check above but give no valid image.
                const auto decoded = juce::ImageFileFormat::loadFrom (data, (size_t) size);
                ASSERT_TRUE (decoded.isValid());
                EXPECT_EQ (decoded.getWidth(), image.width * scale);
                EXPECT_EQ (decoded.getHeight(), image.height * scale);
            }
    }

    /** The name the table gives a source file: blanks and dots become "_", then
        everything but ASCII letters, digits and "_" is dropped. */
    std::string nameFromFileName (const std::string& fileName)
    {
        std::string name;
        for (char c : fileName)
        {
            // With these rules "zoom_in.png" becomes "zoom_in_png", and a name such as "a-b 2.png"
            // becomes "ab_2_png". Plain range comparisons keep the result independent of the
            // locale, and bytes outside ASCII fall through and are dropped.
            if (c == ' ' || c == '.')
                name += '_';
            else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')
                name += c;
        }
        return name;
    }

    bool endsWith (const std::string& s, const std::string& suffix)
    {
        // The length test has to come first: the sizes are unsigned, so for a shorter s the
        // subtraction would wrap to a huge position and compare would throw.
        return s.size() >= suffix.size() && s.compare (s.size() - suffix.size(), suffix.size(), suffix) == 0;
    }
}

TEST (NamedResources, EditorImagesArePngsOfTheirSize)
{
    expectImages (editorImages());
}

TEST (NamedResources, PresetManagerImagesArePngsOfTheirSize)
{
    expectImages (presetManagerImages());
}

TEST (NamedResources, ZoomInHasThePngSignatureAndNoBareName)
{
    int size = -1;
    const void* data = findNamedResource ("zoom_in_png", size);
    ASSERT_NE (data, nullptr);
    EXPECT_GT (size, 8);
    EXPECT_TRUE (hasPngSignature (data, size));

    // Set back to -1 so that the 0 expected below can only come from the failed lookup itself.
    size = -1;
    EXPECT_EQ (findNamedResource ("zoom_in", size), nullptr);
    EXPECT_EQ (size, 0);
}

TEST (NamedResources, FontsMakeTypefacesOfTheRightKind)
{
    for (const char* name : fontNames)
    {
        SCOPED_TRACE (name);
        int size = 0;
        const void* data = findNamedResource (name, size);
        ASSERT_NE (data, nullptr);
        // A rough lower bound that stops the test before an empty or stub entry is handed to the
        // font loader.
        ASSERT_GT (size, 1000);

        const auto typeface = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
        ASSERT_NE (typeface, nullptr);
        EXPECT_TRUE (typeface->getName().startsWith ("Overpass"));

        // The value font is monospaced, the others proportional.
        const juce::Font font = juce::Font (typeface).withHeight (20.0f);
        // The widths of four narrow and four wide letters are equal only in a monospaced font.
        // Comparing that equality with this flag checks both directions: the value font must be
        // monospaced and the other three must not be.
        const bool monospaced = std::strcmp (name, "overpassmonolight_otf") == 0;
        EXPECT_EQ (font.getStringWidthFloat ("iiii") == font.getStringWidthFloat ("MMMM"), monospaced);
    }
}

TEST (NamedResources, NoteAndPresetBodies)
{
    int size = 0;
    const auto* text = static_cast<const char*> (findNamedResource ("todo_txt", size));
    ASSERT_NE (text, nullptr);
    ASSERT_EQ (size, 272);
    // Newline and printable ASCII only, so a carriage return, a tab or a byte from 0x7f up fails
    // with its position.
    for (int i = 0; i < size; ++i)
        EXPECT_TRUE (text[i] == '\n' || (text[i] >= 0x20 && text[i] < 0x7f)) << "byte " << i;

    // The loop below would pass without checking anything if the table had no "_tvx" entries, so
    // one known preset is required first.
    ASSERT_NE (findNamedResource ("basic4_tvx", size), nullptr);

    for (int i = 0; i < TarvexBinaryData::namedResourceListSize; ++i)
    {
        const std::string name = TarvexBinaryData::namedResourceList[i];
        if (endsWith (name, "_tvx"))
        {
            // The pointer is not needed, because the name comes from the table itself. The call is
            // made for the size it writes, which must be the same 424 bytes for each preset body.
            findNamedResource (name.c_str(), size);
            EXPECT_EQ (size, 424) << name;
        }
    }
}

TEST (NamedResources, TableHoldsTheListedEntriesOnly)
{
    std::set<std::string> expected (std::begin (fontNames), std::end (fontNames));
    expected.insert ("todo_txt");
    for (const auto* images : { &editorImages(), &presetManagerImages() })
        for (const auto& image : *images)
            for (int scale : image.scales)
                expected.insert (resourceName (image.base, scale));

    // The set would swallow a name listed twice, so the count is checked as well: 75 editor
    // images, 32 preset manager images, four fonts and the note make 112.
    EXPECT_EQ (expected.size(), 75u + 32u + 4u + 1u);

    std::set<std::string> found;
    for (int i = 0; i < TarvexBinaryData::namedResourceListSize; ++i)
    {
        const std::string name = TarvexBinaryData::namedResourceList[i];
        found.insert (name);
        // Preset bodies are let through by their ending, whatever their number. Anything else in
        // the table must be one of the expected names.
        EXPECT_TRUE (expected.count (name) == 1 || endsWith (name, "_tvx")) << name << " is not a listed resource";

        // Every name is formed from its file's name.
        EXPECT_EQ (name, nameFromFileName (TarvexBinaryData::getNamedResourceOriginalFilename (name.c_str())));
    }

    // The other direction: the loop above catches entries too many, this one catches entries that
    // are missing.
    for (const auto& name : expected)
        EXPECT_EQ (found.count (name), 1u) << name << " is missing";
}

TEST (NamedResources, HashesAreDistinctAndFollowTheRule)
{
    EXPECT_EQ (hashResourceName ("A"), 65u);
    // The hash starts at 0 and takes each byte as h = 31 h + b, so "AB" gives 65 * 31 + 66 = 2081.
    EXPECT_EQ (hashResourceName ("AB"), 65u * 31u + 66u);
    EXPECT_EQ (hashResourceName ("AB"), 2081u);
    EXPECT_EQ (hashResourceName (""), 0u);
    // As a signed char 0xe9 is -23, which wraps to 0xffffffe9 in 32 bits. Read as unsigned it
    // would give 233 and a different hash.
    EXPECT_EQ (hashResourceName ("\xe9"), 0xffffffe9u) << "bytes count as signed values";

    std::set<unsigned int> hashes;
    // insert reports false for a value already in the set. Two entries with one hash could not be
    // told apart, since the lookup does not compare the names themselves.
    for (int i = 0; i < TarvexBinaryData::namedResourceListSize; ++i)
        EXPECT_TRUE (hashes.insert (hashResourceName (TarvexBinaryData::namedResourceList[i])).second)
            << TarvexBinaryData::namedResourceList[i] << " shares its hash with another name";
}

TEST (NamedResources, LookupComparesHashesOnly)
{
    // Raising the second-last character by one and lowering the last by 31
    // keeps h = 31 h + b, so this other name finds the same entry.
    const char* twin = "zoom_in_poH";
    // 'n' (110) becomes 'o' (111), which adds 31 after the multiplication, and 'g' (103) becomes
    // 'H' (72), which takes 31 away again.
    ASSERT_EQ (hashResourceName (twin), hashResourceName ("zoom_in_png"));

    int size = 0, twinSize = 0;
    const void* data = findNamedResource ("zoom_in_png", size);
    EXPECT_EQ (findNamedResource (twin, twinSize), data);
    EXPECT_EQ (twinSize, size);
}

TEST (NamedResources, UnknownNamesGiveNothing)
{
    // The cast gives the braced list a single element type, const char*. The names cover null,
    // empty, a missing ending, the wrong case, a file name in place of a table name and a plain
    // unknown.
    for (const char* name : { static_cast<const char*> (nullptr), "", "zoom_in", "ZOOM_IN_PNG", "zoom_in.png", "no_such_resource_png" })
    {
        // Any value other than 0 would do: it shows that a failed lookup writes the size instead
        // of leaving the caller's old one.
        int size = 12345;
        EXPECT_EQ (findNamedResource (name, size), nullptr) << (name != nullptr ? name : "(null)");
        EXPECT_EQ (size, 0);
    }
}

TEST (SharedFonts, CountsItsUsersAndKeepsTheFirstFonts)
{
    // The holder and its use count are shared by the whole process, so this test needs every
    // earlier user to have released its share.
    ASSERT_EQ (SharedFonts::get(), nullptr);

    // Two different heights, so that the height read from the holder tells whose fonts it was
    // built from.
    juce::Font firstEditorFont (16.0f), secondEditorFont (30.0f);

    auto* holder = SharedFonts::getOrCreate (firstEditorFont, firstEditorFont, firstEditorFont);
    ASSERT_NE (holder, nullptr);
    EXPECT_EQ (SharedFonts::get(), holder);

    // A second editor gets the first editor's holder, whatever it passes.
    EXPECT_EQ (SharedFonts::getOrCreate (secondEditorFont, secondEditorFont, secondEditorFont), holder);
    EXPECT_FLOAT_EQ (holder->first.getHeight(), 16.0f);
    EXPECT_FLOAT_EQ (holder->third.getHeight(), 16.0f);
    // The second getOrCreate built nothing, but it still counts as a user and needs a release of
    // its own.
    EXPECT_EQ (SharedFonts::getUseCount(), 2);

    // Changing the holder's copy leaves the editor's own font as it was.
    holder->first.setHeight (12.0f);
    EXPECT_FLOAT_EQ (firstEditorFont.getHeight(), 16.0f);

    // One of two users leaves, so the holder must stay for the other. Only the release that brings
    // the count to 0 drops it, and holder must not be used after that.
    SharedFonts::release();
    EXPECT_EQ (SharedFonts::get(), holder);
    EXPECT_EQ (SharedFonts::getUseCount(), 1);

    SharedFonts::release();
    EXPECT_EQ (SharedFonts::get(), nullptr);
    EXPECT_EQ (SharedFonts::getUseCount(), 0);

    // A new first user builds a new holder from its own fonts.
    auto* next = SharedFonts::getOrCreate (secondEditorFont, secondEditorFont, secondEditorFont);
    ASSERT_NE (next, nullptr);
    EXPECT_FLOAT_EQ (next->first.getHeight(), 30.0f);
    // Balances the last getOrCreate, which leaves the shared state empty for whatever runs next in
    // this process.
    SharedFonts::release();
    EXPECT_EQ (SharedFonts::get(), nullptr);
}
