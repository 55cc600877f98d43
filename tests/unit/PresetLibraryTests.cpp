/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "PresetTestSupport.h"
#include "UnprivilegedChild.h"

#include <presets/PresetLibrary.h>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <iostream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace PresetTestSupport;
using SaveResult = PresetLibrary::SaveResult;

namespace
{
    // The tests join these names with "|", so one comparison covers number, order and spelling.
    juce::StringArray namesOf (const PresetCategory& category)
    {
        juce::StringArray names;

        for (const auto& entry : category.presets)
            names.add (entry.name);

        return names;
    }

    juce::StringArray fileNamesOf (const juce::Array<juce::File>& files)
    {
        juce::StringArray names;

        for (const auto& file : files)
            names.add (file.getFileName());

        return names;
    }

    // The pattern takes in files of any ending, so a leftover under another name would also show
    // up in the joined list.
    juce::StringArray presetFilesIn (const juce::File& folder)
    {
        return fileNamesOf (findSortedChildFiles (folder, juce::File::findFiles, "*"));
    }
}

//==============================================================================
TEST (PresetLibrary, DisplayNames)
{
    struct Row { const char* fileName; bool user; const char* expected; };
    // A factory name loses its ending and everything up to the first underscore:
    // "02_Dark_Room.tarvexpreset" gives "Dark_Room", "a__b" gives "_b" and "01_" gives an empty
    // name. Without an underscore it becomes "Unknown name". A user name loses only the last
    // ending, so the dot in "Take 1.2" stays.
    const Row rows[] = {
        { "01_Lo_Fi", false, "Lo_Fi" },
        { "02_Dark_Room.tarvexpreset", false, "Dark_Room" },
        { "02_Dark_Room.tarvexpreset", true, "02_Dark_Room" },
        { "Take 1.2.tarvexpreset", true, "Take 1.2" },
        { "Basic", false, "Unknown name" },
        { "noprefix.tarvexpreset", false, "Unknown name" },
        { "", false, "Unknown name" },
        { "a__b", false, "_b" },
        { "01_", false, "" },
        { "noext", true, "noext" },
    };

    for (const auto& row : rows)
        EXPECT_EQ (makePresetDisplayName (row.fileName, row.user), juce::String (row.expected)) << row.fileName;
}

TEST (PresetLibrary, SortedListingIgnoresLetterCase)
{
    TempFolder temp;

    for (auto name : { "b.tarvexpreset", "A.tarvexpreset", "a b.tarvexpreset", "_x.tarvexpreset", "Abc.tarvexpreset",
                       "Abc 2.tarvexpreset", "1.tarvexpreset", "Mixed.TarvexPreset", "notes.txt" })
        writePreset (temp.root, name);

    // A folder with the preset ending has to be missing from the file listing and present in the
    // folder listing below.
    temp.root.getChildFile ("folder.tarvexpreset").createDirectory();

    const auto files = findSortedChildFiles (temp.root, juce::File::findFiles, "*.tarvexpreset");
    // This order comes from comparing whole file names in upper case. A space (0x20) sorts before
    // the dot (0x2E), so "a b" precedes "A" and "Abc 2" precedes "Abc". The underscore (0x5F)
    // sorts after "Z" (0x5A), so "_x" is last; folding to lower case would put it before the
    // letters.
    EXPECT_EQ (fileNamesOf (files).joinIntoString ("|"),
               "1.tarvexpreset|a b.tarvexpreset|A.tarvexpreset|Abc 2.tarvexpreset|Abc.tarvexpreset|b.tarvexpreset|"
               "Mixed.TarvexPreset|_x.tarvexpreset");

    const auto folders = findSortedChildFiles (temp.root, juce::File::findDirectories, "*");
    EXPECT_EQ (fileNamesOf (folders).joinIntoString ("|"), "folder.tarvexpreset");

    EXPECT_TRUE (findSortedChildFiles (temp.root.getChildFile ("missing"), juce::File::findFiles, "*").isEmpty());
}

//==============================================================================
/** A preset tree with factory categories, rejected files, an empty category and user presets. */
class PresetLibraryScan : public ::testing::Test
{
protected:
    // googletest builds a new fixture for each test, so a test may delete files from this tree
    // without touching the others.
    void SetUp() override
    {
        const auto basic = temp.factory ("01_Basic");
        writePreset (basic, "05_4th.tarvexpreset", 0.65f);
        writePreset (basic, "01_Intro.tarvexpreset");
        writeBytes (basic.getChildFile ("02_Dark_Room.tarvexpreset"), makeBody ({ { 0, 0.2f } })); // a bare body
        writePreset (basic, "03_Upper.TARVEXPRESET");
        writePreset (basic, "noprefix.tarvexpreset");
        // One byte short of a bare body and without a header, so the scan must drop it.
        writeBytes (basic.getChildFile ("04_Broken.tarvexpreset"), juce::MemoryBlock (423, true));
        writePreset (basic, "readme.txt");
        basic.getChildFile ("06_Folder.tarvexpreset").createDirectory();

        writePreset (temp.factory ("02_Lo_Fi"), "01_Tape.tarvexpreset");
        temp.factory ("03_Empty").createDirectory();
        writePreset (temp.factory ("Misc"), "01_Thing.tarvexpreset");
        // A preset directly in the factory folder belongs to no category and must not turn up in
        // any list.
        writePreset (temp.root.getChildFile ("Factory Presets"), "04_Stray.tarvexpreset");

        // Written out of order, so the listing has to do the sorting.
        for (auto name : { "b", "A", "a b", "02_Dark_Room", "Take 1.2" })
            writePreset (temp.user(), juce::String (name) + ".tarvexpreset");

        writeBytes (temp.user().getChildFile ("c.tarvexpreset"), juce::MemoryBlock (3, true));
    }

    TempFolder temp;
};

TEST_F (PresetLibraryScan, CategoriesAndPresets)
{
    PresetLibrary library (temp.root);
    const auto categories = library.getCategories();

    // Presets are ordered by file name, not by display name: 01, 02, 03, 05, then "noprefix". The
    // broken 04 file and the folder named 06 leave no gap, so "4th" has index 3. "Misc" sorts
    // behind the numbered folders, and the user category closes the list.
    struct Expected { const char* name; const char* folder; bool user; const char* presets; };
    const Expected expected[] = {
        { "Basic", "01_Basic", false, "Intro|Dark_Room|Upper|4th|Unknown name" },
        { "Lo_Fi", "02_Lo_Fi", false, "Tape" },
        { "Empty", "03_Empty", false, "" },
        { "Unknown name", "Misc", false, "Thing" },
        { "User Presets", "User Presets", true, "02_Dark_Room|a b|A|b|Take 1.2" },
    };

    // The loop indexes expected by category, so a different count has to end the test here.
    ASSERT_EQ (categories.size(), (int) std::size (expected));

    for (int c = 0; c < categories.size(); ++c)
    {
        const auto& category = categories.getReference (c);
        SCOPED_TRACE (category.name.toStdString());
        EXPECT_EQ (category.name, juce::String (expected[c].name));
        EXPECT_EQ (category.folderName, juce::String (expected[c].folder));
        EXPECT_EQ (category.isUserCategory, expected[c].user);
        EXPECT_EQ (category.index, c);
        EXPECT_EQ (namesOf (category).joinIntoString ("|"), juce::String (expected[c].presets));

        for (int p = 0; p < category.presets.size(); ++p)
        {
            const auto& entry = category.presets.getReference (p);
            EXPECT_TRUE (entry.isValid);
            EXPECT_EQ (entry.index, p); // rejected files use up no index
            EXPECT_EQ (entry.categoryIndex, c);
            EXPECT_EQ (entry.isUserPreset, expected[c].user);
            EXPECT_TRUE (entry.file.existsAsFile());
        }
    }

    // Four factory categories come first, hence 4. Scanning selects nothing: a new library has an
    // invalid current preset under a placeholder name until something is selected.
    EXPECT_EQ (library.getFirstUserCategoryIndex(), 4);
    EXPECT_FALSE (library.getCurrentPreset().isValid);
    EXPECT_EQ (library.getCurrentPreset().name, "missing preset");
}

// The user category is listed even when its folder does not exist. Its index is then 0, and tests
// without factory folders rely on that.
TEST (PresetLibrary, NoFoldersLeaveOnlyTheEmptyUserCategory)
{
    TempFolder temp;
    PresetLibrary library (temp.root.getChildFile ("nothing here"));

    const auto categories = library.getCategories();
    ASSERT_EQ (categories.size(), 1);
    EXPECT_TRUE (categories[0].isUserCategory);
    EXPECT_EQ (categories[0].name, "User Presets");
    EXPECT_TRUE (categories[0].presets.isEmpty());
    EXPECT_FALSE (library.getCurrentPreset().isValid);
    EXPECT_FALSE (temp.root.getChildFile ("nothing here").exists()); // scanning creates nothing
}

TEST_F (PresetLibraryScan, QueriesAndFileReads)
{
    PresetLibrary library (temp.root);

    EXPECT_EQ (library.getPresetName (0, 3), "4th");
    // "Basic" holds indices 0 to 4 and the categories also run from 0 to 4, so 5 is one past the
    // end in both places. Out of range gives an empty name, not a failure.
    EXPECT_EQ (library.getPresetName (0, 5), "");
    EXPECT_EQ (library.getPresetName (-1, 0), "");
    EXPECT_EQ (library.getPresetName (5, 0), "");

    // This search ignores letter case but needs the whole name, so "Take" does not find "Take
    // 1.2". selectPresetByName, tested further down, matches case exactly.
    EXPECT_EQ (library.findPresetByName ("TAKE 1.2", 4).index, 4);
    EXPECT_EQ (library.findPresetByName ("a B", 4).name, "a b");
    EXPECT_FALSE (library.findPresetByName ("Take", 4).isValid);
    EXPECT_FALSE (library.findPresetByName ("4th", 7).isValid);

    EXPECT_TRUE (library.isValidPresetIndex (0, 4));
    EXPECT_FALSE (library.isValidPresetIndex (0, 5));
    // Category 2 is the empty one: a valid category, yet without a valid preset index.
    EXPECT_FALSE (library.isValidPresetIndex (2, 0));
    EXPECT_FALSE (library.isValidPresetIndex (-1, 0));

    // loadPresetFile returns the file as stored, 16 header bytes included (440), while
    // readPresetData returns the body alone (424).
    const auto file = library.loadPresetFile (0, 3);
    ASSERT_NE (file, nullptr);
    EXPECT_EQ (file->getSize(), 440u);

    const auto body = library.readPresetData (0, 3);
    ASSERT_NE (body, nullptr);
    EXPECT_EQ (body->getSize(), 424u);
    EXPECT_EQ (bodyValue (*body, 0), 0.65f);

    // A file without a header passes through the same call and gives its value unchanged; index 1
    // is the bare "02_Dark_Room" file.
    const auto bare = library.readPresetData (0, 1);
    ASSERT_NE (bare, nullptr);
    EXPECT_EQ (bodyValue (*bare, 0), 0.2f);

    EXPECT_EQ (library.readPresetData (0, 5), nullptr);
    EXPECT_EQ (library.readPresetData (-1, 0), nullptr);
    EXPECT_EQ (library.loadPresetFile (0, -1), nullptr);

    // A listed file that became unreadable yields nothing.
    library.getCategories()[0].presets[0].file.deleteFile();
    EXPECT_EQ (library.readPresetData (0, 0), nullptr);
}

TEST_F (PresetLibraryScan, SelectionByNamesAndHashes)
{
    PresetLibrary library (temp.root);

    // The hash starts at 0 and takes h * 31 + code point for each character. For "4th": 52, then
    // 52 * 31 + 116 = 1728, then 1728 * 31 + 104 = 53672. The fixed numbers would catch a change
    // of the formula that the comparison with juce::String::hashCode cannot.
    EXPECT_EQ (PresetLibrary::hashName ("Basic"), 63955982);
    EXPECT_EQ (PresetLibrary::hashName ("4th"), 53672);
    EXPECT_EQ (PresetLibrary::hashName (""), 0);
    EXPECT_EQ (PresetLibrary::hashName (juce::String (juce::CharPointer_UTF8 ("\xc3\xa9"))), 233); // one code point
    for (auto name : { "User Presets", "Take 1.2", "a long name that wraps the 32-bit hash around several times" })
        EXPECT_EQ (PresetLibrary::hashName (name), juce::String (name).hashCode()) << name;

    // Both hashes have to match, the category's first and then the preset's within it. They are
    // taken from display names, not from file names.
    EXPECT_TRUE (library.selectPresetByHashes (63955982, 53672));
    auto current = library.getCurrentPreset();
    EXPECT_TRUE (current.isValid);
    EXPECT_EQ (current.name, "4th");
    EXPECT_EQ (current.categoryIndex, 0);
    EXPECT_EQ (current.index, 3);

    int categoryHash = 0, presetHash = 0;
    EXPECT_TRUE (library.getCurrentPresetHashes (categoryHash, presetHash));
    EXPECT_EQ (categoryHash, 63955982);
    EXPECT_EQ (presetHash, 53672);

    // Wrong preset hash in the right category, then wrong category hash: either way the selection
    // stays as it was. A failed search by name, below, behaves differently and makes the current
    // preset invalid.
    EXPECT_FALSE (library.selectPresetByHashes (63955982, 12345));
    EXPECT_FALSE (library.selectPresetByHashes (1, 53672));
    EXPECT_EQ (library.getCurrentPreset().name, "4th");
    EXPECT_TRUE (library.getCurrentPreset().isValid);

    EXPECT_TRUE (library.selectPresetByHashes (PresetLibrary::hashName ("User Presets"), PresetLibrary::hashName ("Take 1.2")));
    EXPECT_EQ (library.getCurrentPreset().categoryIndex, 4);
    EXPECT_EQ (library.getCurrentPreset().index, 4);

    EXPECT_TRUE (library.selectPresetByName ("Basic", "Intro"));
    EXPECT_EQ (library.getCurrentPreset().index, 0);

    // Names match exactly; a failed search leaves an invalid preset named as wanted.
    EXPECT_FALSE (library.selectPresetByName ("basic", "4th"));
    current = library.getCurrentPreset();
    EXPECT_FALSE (current.isValid);
    EXPECT_EQ (current.name, "4th");
    EXPECT_EQ (current.categoryIndex, 0);
    // The position is the one "Intro" left behind, not that of "4th", which sits at index 3. An
    // invalid current preset therefore carries a name and an index that need not belong together.
    EXPECT_EQ (current.index, 0);
    // An invalid current preset gives no hashes, so callers must look at the result before they
    // use the two numbers.
    EXPECT_FALSE (library.getCurrentPresetHashes (categoryHash, presetHash));

    // A selection by position makes the current preset valid again. The refused positions after it
    // (category 1 holds one preset, and category 5 is past the end) leave "Tape" selected.
    EXPECT_TRUE (library.selectPreset (1, 0));
    EXPECT_FALSE (library.selectPreset (-1, 0));
    EXPECT_FALSE (library.selectPreset (1, -1));
    EXPECT_FALSE (library.selectPreset (1, 1));
    EXPECT_FALSE (library.selectPreset (5, 0));
    EXPECT_EQ (library.getCurrentPreset().name, "Tape");

    // Only the name changes, less its ending, and the entry turns invalid. Category and file still
    // belong to the preset selected before, so the file of an invalid entry does not hold what its
    // name says.
    library.setCurrentPresetName ("Imported.tarvexpreset");
    current = library.getCurrentPreset();
    EXPECT_FALSE (current.isValid);
    EXPECT_EQ (current.name, "Imported");
    EXPECT_EQ (current.categoryIndex, 1);
    EXPECT_EQ (current.file.getFileName(), "01_Tape.tarvexpreset");
}

//==============================================================================
TEST (PresetLibrary, Stepping)
{
    // One: x, y | Two: (empty) | Three: z | User Presets: u (or empty)
    TempFolder withUser, withoutUser;

    // Both trees have the factory categories 0 to 2 with an empty one in the middle, so stepping
    // has to cross or stop at an empty category. The user category is 3 and holds a preset in only
    // one of the trees.
    for (auto* temp : { &withUser, &withoutUser })
    {
        writePreset (temp->factory ("01_One"), "01_x.tarvexpreset");
        writePreset (temp->factory ("01_One"), "02_y.tarvexpreset");
        temp->factory ("02_Two").createDirectory();
        writePreset (temp->factory ("03_Three"), "01_z.tarvexpreset");
    }

    writePreset (withUser.user(), "u.tarvexpreset");

    enum Step { next, previous };
    // What a step returns and what is current afterwards are separate columns, since a step may
    // return the error entry while the current preset stays valid. endC = -1 stands for a current
    // preset that is still invalid.
    struct Row
    {
        bool user;
        int c, p; // start; c = -1: an invalid current preset
        Step step;
        bool hasNextBefore;
        const char* returned; // "error" for the error entry
        int endC, endP;
    };

    // hasNextPreset may be true although the step goes nowhere: at 0/1 a later category follows,
    // but the step lands on the empty "Two" and returns "y" again. At 2/0 without user presets
    // nothing follows, so next returns the error entry and "z" stays current. With a user preset
    // the same step reaches "u" at 3/0.
    const Row rows[] = {
        { false, 0, 0, next, true, "y", 0, 1 },
        { false, 0, 1, next, true, "y", 0, 1 },     // into the empty category: stays
        { false, 2, 0, next, false, "error", 2, 0 }, // the empty user category is stepped around
        { false, 2, 0, previous, false, "z", 2, 0 }, // back into the empty category: stays
        { false, 0, 1, previous, true, "x", 0, 0 },
        { false, 0, 0, previous, true, "error", 0, 0 },
        { true, 2, 0, next, true, "u", 3, 0 },
        { true, 3, 0, next, false, "error", 3, 0 },
        { true, 3, 0, previous, false, "z", 2, 0 },
        { true, -1, 0, next, false, "error", -1, 0 },
        { true, -1, 0, previous, false, "error", -1, 0 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String::formatted ("user %d, start %d/%d, %s", (int) row.user, row.c, row.p,
                                               row.step == next ? "next" : "previous").toStdString());

        // A new library for each row keeps one step from influencing the next row's start.
        PresetLibrary library ((row.user ? withUser : withoutUser).root);

        if (row.c >= 0)
        {
            ASSERT_TRUE (library.selectPreset (row.c, row.p));
        }
        else
        {
            // Position 0/0 does have a successor, so the false from hasNextPreset in these rows is
            // due to the invalid mark and not to the place in the list.
            ASSERT_TRUE (library.selectPreset (0, 0));
            library.markCurrentPresetInvalid();
        }

        EXPECT_EQ (library.hasNextPreset(), row.hasNextBefore);

        const auto returned = row.step == next ? library.selectNextPreset() : library.selectPreviousPreset();
        EXPECT_EQ (returned.name, juce::String (row.returned));
        // The valid flag has to agree with the name: only the error entry may be invalid.
        EXPECT_EQ (returned.isValid, juce::String (row.returned) != "error");

        const auto current = library.getCurrentPreset();

        if (row.endC >= 0)
        {
            EXPECT_TRUE (current.isValid);
            EXPECT_EQ (current.categoryIndex, row.endC);
            EXPECT_EQ (current.index, row.endP);
        }
        else
        {
            EXPECT_FALSE (current.isValid);
        }
    }
}

//==============================================================================
TEST (PresetLibrary, UnsafeNamesAreRefused)
{
    struct Row { juce::String name; bool valid; };
    // juce::File::getChildFile takes a name that starts with "/" or "~" as an absolute path and
    // resolves "..", so such names could lead out of the user folder. A tilde further in, three
    // dots or a leading dot do no such thing and pass. Control characters are refused in both
    // ranges, below 0x20 and from 0x7F on. The length limit is 100 characters.
    const Row rows[] = {
        { "Mix", true },
        { "Take 1.2", true },
        { "...", true },
        { "a~b", true },
        { ".hidden", true },
        { juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 \xe2\x82\xac")), true },
        { juce::String::repeatedString ("x", 100), true },
        { juce::String::repeatedString ("x", 101), false },
        { "", false },
        { "   ", false },
        { ".", false },
        { "..", false },
        { "../evil", false },
        { "a/b", false },
        { "a\\b", false },
        { "/abs", false },
        { "~", false },
        { "~user", false },
        { "tab\there", false },
        { "line\nbreak", false },
        { juce::String ("del") + juce::String::charToString (0x7f), false },
        { juce::String ("c1") + juce::String::charToString (0x85), false },
        // 100 characters, but 300 bytes as a file name: over the 255-byte limit.
        { juce::String::repeatedString (juce::String (juce::CharPointer_UTF8 ("\xe2\x82\xac")), 100), false },
    };

    TempFolder temp;
    temp.user().createDirectory();
    PresetLibrary library (temp.root);
    const int user = library.getFirstUserCategoryIndex();
    const auto body = makeBody();

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name.toStdString());
        EXPECT_EQ (PresetLibrary::isValidPresetName (row.name), row.valid);

        if (! row.valid)
        {
            // The whole tree is compared, not just the user folder, because "../evil" would land
            // one level higher. Overwriting is allowed in the call, so the refusal cannot come
            // from a name that is taken.
            const auto before = listTree (temp.root);
            EXPECT_EQ (library.savePreset (body, row.name, user, true), SaveResult::failed);
            EXPECT_EQ (listTree (temp.root), before);
        }
    }
}

//==============================================================================
class PresetLibrarySave : public ::testing::Test
{
protected:
    // Each file holds a different first value, which tells the tests whose contents they read
    // back. With one factory category, the user category has index 1.
    void SetUp() override
    {
        writePreset (temp.factory ("01_Basic"), "05_4th.tarvexpreset", 0.65f);
        writePreset (temp.user(), "Mix.tarvexpreset", 0.1f);
        writePreset (temp.user(), "Old.tarvexpreset", 0.2f);
    }

    TempFolder temp;
};

TEST_F (PresetLibrarySave, SaveMakesTheWrittenPresetCurrent)
{
    PresetLibrary library (temp.root);
    const int user = library.getFirstUserCategoryIndex();
    const auto body = makeBody ({ { 0, 0.3f } });

    ASSERT_EQ (library.savePreset (body, "Take 1.2", user, false), SaveResult::saved);

    const auto file = temp.user().getChildFile ("Take 1.2.tarvexpreset");
    // The 424-byte body plus the 16-byte header.
    EXPECT_EQ (file.getSize(), 440);
    // addFileHeader grows the block it is given, so a save has to add the header to a copy;
    // otherwise the caller would be left with 440 bytes.
    EXPECT_EQ (body.getSize(), 424u); // the caller's body is left as it was

    const auto current = library.getCurrentPreset();
    EXPECT_TRUE (current.isValid);
    EXPECT_TRUE (current.isUserPreset);
    EXPECT_EQ (current.name, "Take 1.2");
    EXPECT_EQ (current.categoryIndex, user);
    EXPECT_EQ (current.index, 2); // Mix, Old, Take 1.2
    EXPECT_EQ (current.file, file);

    // Reading through the reported position shows that the list was brought up to date and that
    // the index leads to the new file, not to one that stood there before.
    const auto back = library.readPresetData (current.categoryIndex, current.index);
    ASSERT_NE (back, nullptr);
    EXPECT_TRUE (*back == body);

    // No temporary file is left behind.
    EXPECT_EQ (presetFilesIn (temp.user()).joinIntoString ("|"), "Mix.tarvexpreset|Old.tarvexpreset|Take 1.2.tarvexpreset");
}

TEST_F (PresetLibrarySave, SaveReplacesANameEqualButForLetterCase)
{
    PresetLibrary library (temp.root);
    const int user = library.getFirstUserCategoryIndex();

    EXPECT_TRUE (library.isSaveTargetTaken ("mix", user));
    // Without leave to overwrite, a name that differs only in letter case already counts as taken.
    // With leave, the save below goes to the existing file.
    EXPECT_EQ (library.savePreset (makeBody ({ { 0, 0.7f } }), "mix", user, false), SaveResult::nameTaken);
    ASSERT_EQ (library.savePreset (makeBody ({ { 0, 0.7f } }), "mix", user, true), SaveResult::saved);

    // The file keeps its old spelling: saving as "mix" writes "Mix" and adds no second file, even
    // where the file system would allow both. The current preset takes its name from that file,
    // not from the request.
    EXPECT_EQ (presetFilesIn (temp.user()).joinIntoString ("|"), "Mix.tarvexpreset|Old.tarvexpreset");
    const auto current = library.getCurrentPreset();
    EXPECT_TRUE (current.isValid);
    EXPECT_EQ (current.name, "Mix");
    EXPECT_EQ (current.index, 0);

    const auto back = library.readPresetData (user, 0);
    ASSERT_NE (back, nullptr);
    EXPECT_EQ (bodyValue (*back, 0), 0.7f);

    ASSERT_EQ (library.savePreset (makeBody ({ { 0, 0.8f } }), "MIX", user, true), SaveResult::saved);
    EXPECT_EQ (presetFilesIn (temp.user()).size(), 2);
    EXPECT_EQ (bodyValue (*library.readPresetData (user, 0), 0), 0.8f);
}

TEST_F (PresetLibrarySave, SaveOutsideTheUserCategoryOrWithoutABodyWritesNothing)
{
    PresetLibrary library (temp.root);
    // Something valid is selected first, so the end of the test can show that refused saves leave
    // the selection alone.
    ASSERT_TRUE (library.selectPresetByName ("Basic", "4th"));
    const auto before = listTree (temp.root);

    // Index 0 is the factory category, and -1 and 2 lie outside the list. Category 1 in the last
    // call is the right one, so there only the empty body can cause the refusal.
    EXPECT_EQ (library.savePreset (makeBody(), "New", 0, true), SaveResult::failed);
    EXPECT_EQ (library.savePreset (makeBody(), "New", -1, true), SaveResult::failed);
    EXPECT_EQ (library.savePreset (makeBody(), "New", 2, true), SaveResult::failed);
    EXPECT_EQ (library.savePreset (juce::MemoryBlock(), "New", 1, true), SaveResult::failed);

    EXPECT_EQ (listTree (temp.root), before);
    EXPECT_EQ (library.getCurrentPreset().name, "4th");
    EXPECT_TRUE (library.getCurrentPreset().isValid);
}

TEST (PresetLibrary, SaveCreatesTheMissingUserFolder)
{
    TempFolder temp;
    // Neither the root nor the user folder in it exists. Building the library creates neither, so
    // the first save has to make both. With no factory folders the user category is 0.
    const auto root = temp.root.getChildFile ("new root");
    PresetLibrary library (root);

    ASSERT_EQ (library.savePreset (makeBody(), "First", 0, false), SaveResult::saved);
    EXPECT_TRUE (root.getChildFile ("User Presets/First.tarvexpreset").existsAsFile());
    EXPECT_EQ (library.getCurrentPreset().name, "First");
}

TEST (PresetLibrary, SaveStopsWhereTheUserFolderIsAFile)
{
    TempFolder temp;
    // Puts a regular file at the path where the user folder should be.
    writeBytes (temp.user(), makeBody());
    PresetLibrary library (temp.root);

    // Capturing has to begin before the save, as the message goes to stdout during the call and is
    // compared word for word.
    testing::internal::CaptureStdout();
    EXPECT_EQ (library.savePreset (makeBody(), "New", 0, false), SaveResult::failed);
    EXPECT_EQ (testing::internal::GetCapturedStdout(), "Invalid path (pathname is file)\n");
    // The single entry is the file itself: it was neither removed nor turned into a folder.
    EXPECT_EQ (listTree (temp.root).joinIntoString ("|"), "User Presets");
}

TEST_F (PresetLibrarySave, AFailedWriteIsNoSuccessEvenWhereAnOlderFileExists)
{
    PresetLibrary library (temp.root);
    const int user = library.getFirstUserCategoryIndex();
    ASSERT_TRUE (library.selectPresetByName ("Basic", "4th"));
    const auto mixFile = temp.user().getChildFile ("Mix.tarvexpreset");
    juce::MemoryBlock oldBytes;
    ASSERT_TRUE (mixFile.loadFileAsData (oldBytes));

    // Files may grow to 100 bytes at most while saving: the 440-byte write fails.
    const auto oldHandler = std::signal (SIGXFSZ, SIG_IGN);
    // By default SIGXFSZ ends the process. While it is ignored, a write past the limit returns an
    // error that the library can report.
    rlimit oldLimit {};
    ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &oldLimit), 0);
    rlimit limit = oldLimit;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be set again
    // without special rights.
    limit.rlim_cur = 100;
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &limit), 0);

    // The result is kept and checked only after limit and handler are restored. A failing check at
    // this point would make googletest write its report under the 100-byte limit.
    const bool saved = library.savePreset (makeBody ({ { 0, 0.9f } }), "Mix", user, true) == SaveResult::saved;

    setrlimit (RLIMIT_FSIZE, &oldLimit);
    std::signal (SIGXFSZ, oldHandler);

    EXPECT_FALSE (saved);
    juce::MemoryBlock nowBytes;
    ASSERT_TRUE (mixFile.loadFileAsData (nowBytes));
    // The old bytes must survive in full, so a save may not truncate the preset's file before the
    // new contents are completely written. The listing at the end shows that the failed attempt
    // leaves no partial file either.
    EXPECT_TRUE (nowBytes == oldBytes);
    EXPECT_EQ (library.getCurrentPreset().name, "4th");
    EXPECT_TRUE (library.getCurrentPreset().isValid);
    EXPECT_EQ (presetFilesIn (temp.user()).joinIntoString ("|"), "Mix.tarvexpreset|Old.tarvexpreset");
}

//==============================================================================
TEST (PresetLibrary, Delete)
{
    TempFolder temp;
    writePreset (temp.factory ("01_Basic"), "05_4th.tarvexpreset");

    for (auto name : { "a", "b", "c" })
        writePreset (temp.user(), juce::String (name) + ".tarvexpreset");

    PresetLibrary library (temp.root);
    const int user = library.getFirstUserCategoryIndex();

    // A factory preset is never deleted; positions out of range do nothing.
    EXPECT_FALSE (library.deletePreset (0, 0));
    EXPECT_TRUE (temp.factory ("01_Basic").getChildFile ("05_4th.tarvexpreset").existsAsFile());
    // The user presets have indices 0 to 2, so 3 is one past the end.
    EXPECT_FALSE (library.deletePreset (user, 3));
    EXPECT_FALSE (library.deletePreset (user, -1));
    EXPECT_FALSE (library.deletePreset (7, 0));

    // Deleting ahead of the current preset moves it down by one.
    ASSERT_TRUE (library.selectPreset (user, 2));
    // "c" is current at index 2. Once "a" at index 0 is gone, the same preset stands at index 1,
    // and the stored position has to follow it.
    ASSERT_TRUE (library.deletePreset (user, 0));
    EXPECT_FALSE (temp.user().getChildFile ("a.tarvexpreset").exists());
    auto current = library.getCurrentPreset();
    EXPECT_TRUE (current.isValid);
    EXPECT_EQ (current.name, "c");
    EXPECT_EQ (current.index, 1);

    // Deleting the current preset leaves it invalid, its name kept.
    ASSERT_TRUE (library.deletePreset (user, 1));
    current = library.getCurrentPreset();
    EXPECT_FALSE (current.isValid);
    EXPECT_EQ (current.name, "c");
    // "a" and "c" are gone from the list as well as from the folder, and no neighbour was selected
    // in place of "c".
    EXPECT_EQ (namesOf (library.getCategories()[user]).joinIntoString ("|"), "b");

    // A save and a delete of the same name return to the same list.
    ASSERT_EQ (library.savePreset (makeBody(), "d", user, false), SaveResult::saved);
    // The save made "d" current, so the current index is its place in the new list: "b" is 0 and
    // "d" is 1.
    ASSERT_TRUE (library.deletePreset (user, library.getCurrentPreset().index));
    EXPECT_EQ (presetFilesIn (temp.user()).joinIntoString ("|"), "b.tarvexpreset");
}

TEST (PresetLibrary, AFailedDeleteLeavesTheCurrentPreset)
{
    TempFolder temp;
    writePreset (temp.user(), "a.tarvexpreset");
    writePreset (temp.user(), "b.tarvexpreset");

    PresetLibrary library (temp.root);
    // Without factory folders the user category is 0, and "a" is its first preset.
    ASSERT_TRUE (library.selectPreset (0, 0));

    // The listed file has been replaced by a folder that holds something.
    const auto path = temp.user().getChildFile ("a.tarvexpreset");
    ASSERT_TRUE (path.deleteFile());
    // The library still lists "a" as a file. A delete that is not recursive fails on a folder with
    // contents, which gives a failure that does not depend on the user's rights.
    writePreset (path, "inside.tarvexpreset");

    EXPECT_FALSE (library.deletePreset (0, 0));
    // A failed delete must not have changed the selection beforehand: "a" stays current and valid
    // although its path is now a folder.
    const auto current = library.getCurrentPreset();
    EXPECT_TRUE (current.isValid);
    EXPECT_EQ (current.name, "a");
    EXPECT_TRUE (path.getChildFile ("inside.tarvexpreset").existsAsFile());
}

//==============================================================================
TEST (PresetLibrary, UseFromTwoThreads)
{
    // The editor saves, deletes and steps while the host saves and restores state.
    TempFolder temp;
    writePreset (temp.factory ("01_Basic"), "05_4th.tarvexpreset");
    PresetLibrary library (temp.root);
    const int user = library.getFirstUserCategoryIndex();
    std::atomic<bool> done { false };

    // The thread uses library and done by reference, so it has to be joined before either goes out
    // of scope.
    std::thread host ([&]
    {
        const int basic = PresetLibrary::hashName ("Basic"), fourth = PresetLibrary::hashName ("4th");

        while (! done.load())
        {
            int c = 0, p = 0;
            // The result is ignored: whether the current preset is valid at this moment depends on
            // what the other thread has just done.
            library.getCurrentPresetHashes (c, p);
            library.selectPresetByHashes (basic, fourth);
            (void) library.getCategories();
        }
    });

    for (int i = 0; i < 60; ++i)
    {
        // Five names take turns, so i = 5 saves "p0" again. Saves thus meet new names as well as
        // names already in the folder, and each must succeed because overwriting is allowed.
        const auto name = "p" + juce::String (i % 5);
        // EXPECT and not ASSERT: an ASSERT would return from the test while the thread can still
        // be joined, and the std::thread destructor would then end the process.
        EXPECT_EQ (library.savePreset (makeBody(), name, user, true), SaveResult::saved);
        library.selectNextPreset();
        library.selectPreviousPreset();

        // Deletes whatever is first in the user list. The preset may be the current one, so the
        // other thread also meets entries that disappear or turn invalid.
        if (i % 3 == 0)
            library.deletePreset (user, 0);
    }

    done.store (true);
    host.join();

    // Which preset is current in the end depends on timing and is not checked. What has to hold
    // after the join is that the list names no file that is missing from the folder.
    for (const auto& entry : library.getCategories()[user].presets)
        EXPECT_TRUE (entry.file.existsAsFile());
}

//==============================================================================
TEST (PresetLibrary, ASaveNeverReplacesAFileItWasNotToldToReplace)
{
    // Two instances of the plug-in on one folder, both open before either saves.
    TempFolder temp;
    temp.user().createDirectory();
    // Both libraries scan the empty folder now, so neither list learns by itself what the other
    // one writes later.
    PresetLibrary a (temp.root), b (temp.root);
    const int user = a.getFirstUserCategoryIndex();
    const auto lead = temp.user().getChildFile ("Lead.tarvexpreset");

    ASSERT_FALSE (a.isSaveTargetTaken ("Lead", user));
    ASSERT_EQ (b.savePreset (makeBody ({ { 0, 0.2f } }), "Lead", user, false), SaveResult::saved);

    // A's list does not know "Lead" yet; the folder does.
    EXPECT_TRUE (a.isSaveTargetTaken ("Lead", user));
    EXPECT_EQ (a.savePreset (makeBody ({ { 0, 0.9f } }), "Lead", user, false), SaveResult::nameTaken);
    // The value b wrote is still there, so the refused save did not touch the file. As a has
    // selected nothing so far, its current preset stays invalid.
    EXPECT_EQ (bodyValue (*PresetLibrary::readPresetFile (lead), 0), 0.2f);
    EXPECT_FALSE (a.getCurrentPreset().isValid);
    EXPECT_EQ (namesOf (a.getCategories()[user]).joinIntoString ("|"), "Lead"); // the list follows the folder

    // A file copied in by hand, and anything else standing at the name, a dangling link included.
    const auto copied = writePreset (temp.user(), "Copied.tarvexpreset", 0.3f);
    const auto linked = temp.user().getChildFile ("Linked.tarvexpreset");
    // The link's target does not exist, so a check that follows links would call the name free.
    // The entry itself has to be looked at.
    ASSERT_TRUE (juce::File::createSymbolicLink (linked, temp.root.getChildFile ("nowhere").getFullPathName(), false));

    for (const auto* name : { "Copied", "Linked" })
    {
        SCOPED_TRACE (name);
        EXPECT_TRUE (a.isSaveTargetTaken (name, user));
        EXPECT_EQ (a.savePreset (makeBody ({ { 0, 0.9f } }), name, user, false), SaveResult::nameTaken);
    }

    EXPECT_EQ (bodyValue (*PresetLibrary::readPresetFile (copied), 0), 0.3f);
    EXPECT_TRUE (linked.isSymbolicLink());
    // Had a save written through the link, the file would now exist here.
    EXPECT_FALSE (temp.root.getChildFile ("nowhere").exists());

    // Only when told to: then the file is replaced and becomes current.
    ASSERT_EQ (a.savePreset (makeBody ({ { 0, 0.9f } }), "Lead", user, true), SaveResult::saved);
    EXPECT_EQ (bodyValue (*PresetLibrary::readPresetFile (lead), 0), 0.9f);
    EXPECT_EQ (a.getCurrentPreset().file, lead);
    // The replacement concerned "Lead" alone; the other two entries still stand and no temporary
    // file was added.
    EXPECT_EQ (entriesIn (temp.user()).joinIntoString ("|"), "Copied.tarvexpreset|Lead.tarvexpreset|Linked.tarvexpreset");
}

TEST (PresetLibrary, AnExactNameWinsOverACaseTwin)
{
    TempFolder temp;
    // The two names differ only in letter case, so this test needs a file system that keeps them
    // apart.
    const auto upper = writePreset (temp.user(), "Lead.tarvexpreset", 0.1f);
    const auto lower = writePreset (temp.user(), "lead.tarvexpreset", 0.2f);
    PresetLibrary library (temp.root);
    const int user = library.getFirstUserCategoryIndex();

    // Compares names exactly, because findPresetByName ignores letter case and could return either
    // twin. Gives false when the name is not in the list.
    auto select = [&library, user] (const juce::String& name)
    {
        const auto presets = library.getCategories()[user].presets;

        for (const auto& entry : presets)
            if (entry.name == name)
                return library.selectPreset (user, entry.index);

        return false;
    };

    // Dereferences the body without a check, so the file must exist and be readable when this is
    // called.
    auto valueOf = [] (const juce::File& file) { return bodyValue (*PresetLibrary::readPresetFile (file), 0); };

    // Save writes the current preset's own file and keeps it current.
    ASSERT_TRUE (select ("lead"));
    ASSERT_TRUE (library.saveCurrentPreset (makeBody ({ { 0, 0.7f } })));
    EXPECT_EQ (valueOf (lower), 0.7f);
    EXPECT_EQ (valueOf (upper), 0.1f);
    EXPECT_EQ (library.getCurrentPreset().name, "lead");
    EXPECT_EQ (library.getCurrentPreset().file, lower);

    // Save As under an exact name writes that file, whichever twin is current.
    EXPECT_EQ (library.getSaveTarget ("Lead"), upper);
    // "lead" is current during both queries, yet each name leads to its own file: an exact match
    // comes before one that ignores case and before the current preset.
    EXPECT_EQ (library.getSaveTarget ("lead"), lower);
    ASSERT_EQ (library.savePreset (makeBody ({ { 0, 0.8f } }), "Lead", user, true), SaveResult::saved);
    EXPECT_EQ (valueOf (upper), 0.8f);
    EXPECT_EQ (valueOf (lower), 0.7f);
    EXPECT_EQ (library.getCurrentPreset().name, "Lead");

    // Save after its own file vanished writes it anew, never its twin.
    ASSERT_TRUE (select ("lead"));
    // The file goes away behind the library's back, so the entry stays listed and current. "Lead"
    // is now the only match when case is ignored, and the save must still not fall back on it.
    ASSERT_TRUE (lower.deleteFile());
    ASSERT_TRUE (library.saveCurrentPreset (makeBody ({ { 0, 0.4f } })));
    EXPECT_EQ (valueOf (lower), 0.4f);
    EXPECT_EQ (valueOf (upper), 0.8f);
    EXPECT_EQ (library.getCurrentPreset().name, "lead");

    // Save refuses a factory or an invalid current preset.
    library.markCurrentPresetInvalid();
    EXPECT_FALSE (library.saveCurrentPreset (makeBody()));
    EXPECT_EQ (entriesIn (temp.user()).joinIntoString ("|"), "Lead.tarvexpreset|lead.tarvexpreset");
}

namespace
{
    // lstat looks at the entry itself. stat would follow a link, and a link to a regular file
    // would then pass as one.
    bool isRegularFile (const juce::File& file)
    {
        struct stat info;
        return lstat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
    }
}

TEST (PresetLibrary, ASaveNeverFollowsAPlantedLink)
{
    TempFolder temp;
    temp.user().createDirectory();
    const auto outside = temp.root.getChildFile ("outside");
    outside.createDirectory();
    // A readable preset with its own value 0.6, so a write through the link at "Lead" would show
    // as a changed value or an unreadable file.
    const auto victim = writeBytes (outside.getChildFile ("victim"), makeBody ({ { 0, 0.6f } }));

    // Dangling links where a save's temporary file used to go, and a link at the preset's own name.
    const auto stolen = outside.getChildFile ("stolen");
    // Nothing exists at the target yet. Opening one of these links to create a file would bring it
    // into being, and the checks below look for exactly that.
    for (const auto* name : { ".tarvex-saving.tmp", ".tarvex-saving2.tmp", ".tarvex-saving(2).tmp" })
        ASSERT_TRUE (juce::File::createSymbolicLink (temp.user().getChildFile (name), stolen.getFullPathName(), false));
    ASSERT_TRUE (juce::File::createSymbolicLink (temp.user().getChildFile ("Lead.tarvexpreset"), victim.getFullPathName(), false));

    // A user's own rights count; root would ignore the read-only folder below.
    UnprivilegedChild::run (temp.root, [&] (bool unprivileged)
    {
        using C = UnprivilegedChild;
        PresetLibrary library (temp.root);
        const int user = library.getFirstUserCategoryIndex();
        const auto lead = temp.user().getChildFile ("Lead.tarvexpreset");

        // Overwriting is allowed, so the link at the preset's name has to be replaced by a file of
        // its own. The next two checks tell this apart from a write through the link, which would
        // leave the link in place and change its target.
        C::check (library.savePreset (makeBody ({ { 0, 0.9f } }), "Lead", user, true) == SaveResult::saved, "Lead was not saved");
        C::check (isRegularFile (lead), "the preset is not a regular file");
        C::check (PresetLibrary::readPresetFile (victim) != nullptr
                      && bodyValue (*PresetLibrary::readPresetFile (victim), 0) == 0.6f, "the link's target was written");
        C::check (! stolen.exists(), "a file was written through a planted link");
        C::check (temp.user().getChildFile (".tarvex-saving.tmp").isSymbolicLink(), "the planted link was touched");
        // Three links plus "Lead" make four entries; a fifth would be a file the save left behind.
        C::check (entriesIn (temp.user()).size() == 4, "a temporary file was left");

        if (! unprivileged)
        {
            C::say ("SKIP ", "the read-only folder check needs an unprivileged user");
            return;
        }

        // A folder the user cannot write: the save fails and still writes nothing through the links.
        chmod (temp.user().getFullPathName().toRawUTF8(), 0555);
        C::check (library.savePreset (makeBody(), "Other", user, false) == SaveResult::failed, "a save into a read-only folder succeeded");
        // Rights are restored before the remaining checks, since removing entries from the
        // temporary folder later needs write permission on it.
        chmod (temp.user().getFullPathName().toRawUTF8(), 0755);
        C::check (! stolen.exists(), "a file was written through a planted link into a read-only folder");
        C::check (! temp.user().getChildFile ("Other.tarvexpreset").exists(), "a preset appeared in a read-only folder");
    });
}
