/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "PresetLibrary.h"

#include "PresetFileHeader.h"

#include <algorithm>
#include <cstring>

//==============================================================================
juce::String makePresetDisplayName (const juce::String& fileName, bool isUserPreset)
{
    juce::String text;

    if (isUserPreset)
    {
        text = fileName;
    }
    else
    {
        // Only the order prefix goes: "01_Lo_Fi" shows as "Lo_Fi".
        juce::StringArray tokens;
        tokens.addTokens (fileName, "_", "");

        if (tokens.size() < 2)
            return "Unknown name";

        // Joining from token 1 puts back the underscores after the first: "01_Lo_Fi.tarvexpreset"
        // splits into "01", "Lo" and "Fi.tarvexpreset" and gives "Lo_Fi.tarvexpreset", which the
        // cut below turns into "Lo_Fi".
        text = tokens.joinIntoString ("_", 1);
    }

    // Only the last dot counts, so "Pad 1.5.tarvexpreset" becomes "Pad 1.5". Folder names pass
    // through here too, and one with a dot loses its tail in the same way.
    const int dot = text.lastIndexOfChar ('.');
    return dot >= 0 ? text.substring (0, dot) : text;
}

juce::Array<juce::File> findSortedChildFiles (const juce::File& folder, int whatToLookFor, const juce::String& wildcard)
{
    juce::Array<juce::File> result;

    if (! folder.isDirectory())
        return result;

    // The wildcard is matched here rather than by the iterator, which would
    // respect letter case on Linux.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", whatToLookFor))
    {
        const auto file = entry.getFile();

        if (file.getFileName().matchesWildcard (wildcard, true))
            result.add (file);
    }

    // The directory iterator promises no order, while list positions, and so preset indexes,
    // follow from this one. Full paths can be compared because the files share one parent folder,
    // which leaves the names to decide.
    std::sort (result.begin(), result.end(), [] (const juce::File& a, const juce::File& b)
    {
        const auto& nameA = a.getFullPathName();
        const auto& nameB = b.getFullPathName();

        if (const int order = nameA.compareIgnoreCase (nameB))
            return order < 0;

        return nameA.compare (nameB) < 0; // a fixed order for names equal but for case
    });

    return result;
}

//==============================================================================
PresetLibrary::PresetLibrary()
    : folders (productName)
{
    // Runs in the body because the scan needs folders, which is the last member to be constructed.
    rescanAll();
}

PresetLibrary::PresetLibrary (const juce::File& rootFolder)
    : folders (productName, rootFolder)
{
    rescanAll();
}

//==============================================================================
void PresetLibrary::rescanAll()
{
    // The lock is a JUCE CriticalSection, which the same thread may enter again, so rescanCategory
    // and the other public methods can be called while it is held here.
    const juce::ScopedLock sl (lock);

    categories.clear();
    // The old position would point into a list that is about to be rebuilt. With the flag off, the
    // refresh in rescanCategory leaves the current preset alone, so a caller has to select again
    // after a full rescan.
    currentPreset.isValid = false;
    currentPreset.name = "missing preset";

    juce::File factoryFolder;

    if (folders.getFactoryDataFile (factoryFolderName, factoryFolder))
    {
        const auto folderList = findSortedChildFiles (factoryFolder, juce::File::findDirectories, "*");

        for (int i = 0; i < folderList.size(); ++i)
        {
            PresetCategory category;
            category.name = makePresetDisplayName (folderList[i].getFileName(), false);
            category.folderName = folderList[i].getFileName();
            category.index = i;
            // Added before its scan, since rescanCategory looks the category up by index. The list
            // was cleared above, so i is also the category's position in it.
            categories.add (category);
            rescanCategory (i);
        }
    }

    PresetCategory user;
    user.isUserCategory = true;
    user.name = userFolderName;
    user.folderName = userFolderName;
    // The user category comes after all factory folders, so its index equals their number: with 3
    // factory folders it is 3, and without a factory folder it is 0.
    user.index = categories.size();
    categories.add (user);
    // The result is ignored: before the first save the folder may not exist, and the category then
    // simply stays empty.
    rescanCategory (user.index);
}

bool PresetLibrary::rescanCategory (int categoryIndex)
{
    const juce::ScopedLock sl (lock);

    if (! juce::isPositiveAndBelow (categoryIndex, categories.size()))
        return false;

    // A reference into the array, so nothing in this method may add or remove categories while it
    // is in use.
    auto& category = categories.getReference (categoryIndex);
    juce::File folder;

    const bool exists = category.isUserCategory
                            ? folders.getUserDataFile (category.folderName, folder)
                            : folders.getFactoryDataFile (juce::String (factoryFolderName) + "/" + category.folderName, folder);

    // Checked before the list is cleared, so a missing folder leaves the earlier entries as they
    // were.
    if (! exists)
        return false;

    category.presets.clear();

    const auto files = findSortedChildFiles (folder, juce::File::findFiles, juce::String ("*.") + presetFileExtension);
    // Counts accepted files only, which keeps entry.index equal to the entry's position in
    // presets: when the first of three files is rejected, the other two get 0 and 1.
    int accepted = 0;

    for (const auto& file : files)
    {
        // Reads and tests the whole file, so a rescan costs one read per candidate and a rejected
        // file is not listed.
        if (! isValidPresetFile (file))
            continue;

        PresetEntry entry;
        entry.isValid = true;
        entry.name = makePresetDisplayName (file.getFileName(), category.isUserCategory);
        entry.index = accepted++;
        entry.categoryIndex = categoryIndex;
        entry.isUserPreset = category.isUserCategory;
        entry.file = file;
        category.presets.add (entry);

        // Keeps the current preset's position and file up to date after a save or delete.
        if (currentPreset.isValid && currentPreset.categoryIndex == categoryIndex && currentPreset.name == entry.name)
            currentPreset = entry;
    }

    return true;
}

//==============================================================================
PresetCategory PresetLibrary::getCategory (int categoryIndex) const
{
    // Takes no lock itself, so callers must hold it. The default record has isUserCategory false,
    // which lets callers use that flag as a range check as well.
    return juce::isPositiveAndBelow (categoryIndex, categories.size()) ? categories.getReference (categoryIndex)
                                                                      : PresetCategory();
}

PresetEntry PresetLibrary::getEntry (int categoryIndex, int presetIndex) const
{
    if (! isValidPresetIndex (categoryIndex, presetIndex))
        return {};

    return categories.getReference (categoryIndex).presets.getReference (presetIndex);
}

int PresetLibrary::presetCount (int categoryIndex) const
{
    // Zero for a position out of range lets the stepping code do its arithmetic on neighbouring
    // categories without checking them first.
    return juce::isPositiveAndBelow (categoryIndex, categories.size()) ? categories.getReference (categoryIndex).presets.size()
                                                                      : 0;
}

PresetEntry PresetLibrary::makeErrorEntry()
{
    // isValid stays false by default, so the name only tells this record apart from an empty one.
    PresetEntry entry;
    entry.name = "error";
    return entry;
}

juce::Array<PresetCategory> PresetLibrary::getCategories() const
{
    const juce::ScopedLock sl (lock);
    return categories;
}

PresetEntry PresetLibrary::getCurrentPreset() const
{
    const juce::ScopedLock sl (lock);
    return currentPreset;
}

int PresetLibrary::getFirstUserCategoryIndex() const
{
    const juce::ScopedLock sl (lock);

    for (const auto& category : categories)
        if (category.isUserCategory)
            return category.index;

    return -1;
}

juce::String PresetLibrary::getPresetName (int categoryIndex, int presetIndex) const
{
    const juce::ScopedLock sl (lock);
    return getEntry (categoryIndex, presetIndex).name;
}

PresetEntry PresetLibrary::findPresetByName (const juce::String& name, int categoryIndex) const
{
    const juce::ScopedLock sl (lock);

    if (! juce::isPositiveAndBelow (categoryIndex, categories.size()))
        return {};

    for (const auto& entry : categories.getReference (categoryIndex).presets)
        if (entry.name.compareIgnoreCase (name) == 0)
            return entry;

    return {};
}

bool PresetLibrary::isValidPresetIndex (int categoryIndex, int presetIndex) const
{
    const juce::ScopedLock sl (lock);
    // The order matters: the category is checked first because getReference must not be given an
    // index outside the array.
    return juce::isPositiveAndBelow (categoryIndex, categories.size())
        && juce::isPositiveAndBelow (presetIndex, categories.getReference (categoryIndex).presets.size());
}

bool PresetLibrary::hasNextPreset() const
{
    const juce::ScopedLock sl (lock);

    if (! currentPreset.isValid)
        return false;

    const int n = categories.size();
    const int c = currentPreset.categoryIndex;
    const int p = currentPreset.index;

    // At or past the last entry of the last category: with 3 categories and 4 presets in the last,
    // category 2 and preset 3 end the list. An empty last category gives a limit of -1, which any
    // position in it meets.
    if (c >= n - 1 && p >= presetCount (n - 1) - 1)
        return false;

    // An empty user category at the end is stepped around.
    if (c == n - 2 && p >= presetCount (c) - 1 && presetCount (n - 1) == 0)
        return false;

    return true;
}

int PresetLibrary::hashName (const juce::String& name) noexcept
{
    juce::uint32 h = 0;

    // Unsigned arithmetic makes the wrap on overflow well defined. "Ab" gives 65 after the first
    // step, then 31 * 65 + 98 = 2113.
    for (auto p = name.getCharPointer(); ! p.isEmpty();)
        h = 31u * h + (juce::uint32) p.getAndAdvance();

    return (int) h;
}

bool PresetLibrary::getCurrentPresetHashes (int& categoryHash, int& presetHash) const
{
    const juce::ScopedLock sl (lock);

    if (! currentPreset.isValid)
        return false;

    // Both hashes come from display names, not positions or file names, so renaming a factory
    // folder from "01_Lo" to "05_Lo" leaves its hash the same.
    categoryHash = hashName (getCategory (currentPreset.categoryIndex).name);
    presetHash = hashName (currentPreset.name);
    return true;
}

//==============================================================================
bool PresetLibrary::selectPreset (int categoryIndex, int presetIndex)
{
    const juce::ScopedLock sl (lock);

    if (! isValidPresetIndex (categoryIndex, presetIndex))
        return false;

    // Stores a copy, so the current preset outlives a rebuild of the list it came from.
    currentPreset = getEntry (categoryIndex, presetIndex);
    return true;
}

bool PresetLibrary::selectPresetByName (const juce::String& categoryName, const juce::String& presetName)
{
    const juce::ScopedLock sl (lock);

    for (const auto& category : categories)
    {
        // Display names need not be unique: "01_Pad" and "02_Pad" both show as "Pad". The search
        // therefore goes on through later categories of the same name until one holds the preset.
        if (category.name != categoryName)
            continue;

        for (const auto& entry : category.presets)
        {
            if (entry.name == presetName)
            {
                currentPreset = entry;
                return true;
            }
        }
    }

    // Only the flag and the name change. Position and file still belong to the preset selected
    // before, so isValid has to be checked before they are used.
    currentPreset.isValid = false;
    currentPreset.name = presetName;
    return false;
}

bool PresetLibrary::selectPresetByHashes (int categoryHash, int presetHash)
{
    const juce::ScopedLock sl (lock);

    for (const auto& category : categories)
    {
        if (hashName (category.name) != categoryHash)
            continue;

        for (const auto& entry : category.presets)
            if (hashName (entry.name) == presetHash)
                return selectPreset (entry.categoryIndex, entry.index);
    }

    return false;
}

PresetEntry PresetLibrary::selectNextPreset()
{
    const juce::ScopedLock sl (lock);

    // Also turns away an invalid current preset, whose position must not be used for a step.
    if (! hasNextPreset())
        return makeErrorEntry();

    const int c = currentPreset.categoryIndex;
    const int p = currentPreset.index;

    // Stepping into an empty category selects nothing: the current preset stays.
    if (p + 1 == presetCount (c))
        selectPreset (c + 1, 0);
    else
        selectPreset (c, p + 1);

    return currentPreset;
}

PresetEntry PresetLibrary::selectPreviousPreset()
{
    const juce::ScopedLock sl (lock);

    const int c = currentPreset.categoryIndex;
    const int p = currentPreset.index;

    if (! currentPreset.isValid || (c == 0 && p == 0))
        return makeErrorEntry();

    // Within a category this is one step back; from its first preset it goes to the last one of
    // the category before. From category 1, preset 0, with 3 presets in category 0, it selects
    // category 0, preset 2. If that category is empty the index is -1, selectPreset refuses it and
    // the current preset stays.
    if (p > 0)
        selectPreset (c, p - 1);
    else
        selectPreset (c - 1, presetCount (c - 1) - 1);

    return currentPreset;
}

void PresetLibrary::setCurrentPresetName (const juce::String& fileName)
{
    const juce::ScopedLock sl (lock);
    currentPreset.isValid = false;
    // Treated as a user name, so an underscore is kept: "My_Lead.tarvexpreset" becomes "My_Lead",
    // not "Lead".
    currentPreset.name = makePresetDisplayName (fileName, true);
}

void PresetLibrary::markCurrentPresetInvalid()
{
    const juce::ScopedLock sl (lock);
    currentPreset.isValid = false;
}

//==============================================================================
std::unique_ptr<juce::MemoryBlock> PresetLibrary::loadPresetFile (int categoryIndex, int presetIndex) const
{
    const juce::ScopedLock sl (lock);

    if (! isValidPresetIndex (categoryIndex, presetIndex))
        return nullptr;

    // The full path is absolute, so loadFile takes it as it is instead of looking below the user
    // data folder. This is what lets factory presets load through the same call.
    return folders.loadFile (getEntry (categoryIndex, presetIndex).file.getFullPathName());
}

std::unique_ptr<juce::MemoryBlock> PresetLibrary::readPresetData (int categoryIndex, int presetIndex) const
{
    // No lock is needed here: loadPresetFile takes it for the lookup and the read, and the block
    // it returns belongs to this call alone.
    const auto data = loadPresetFile (categoryIndex, presetIndex);

    if (data == nullptr)
        return nullptr;

    // The cast to int cannot overflow, since loadFile returns at most 65536 bytes.
    return parsePresetData (data->getData(), (int) data->getSize());
}

std::unique_ptr<juce::MemoryBlock> PresetLibrary::readPresetFile (const juce::File& file)
{
    juce::MemoryBlock data;

    if (! AppDataFolder::readRegularFile (file, data, PresetFileHeader::maxFileSize))
        return nullptr;

    return parsePresetData (data.getData(), (int) data.getSize());
}

bool PresetLibrary::isValidPresetFile (const juce::File& file)
{
    return readPresetFile (file) != nullptr;
}

std::unique_ptr<juce::MemoryBlock> PresetLibrary::parsePresetData (const void* data, int size)
{
    // A negative size has to go before the cast to size_t, which would turn it into a huge number.
    if (data == nullptr || size < 0)
        return nullptr;

    size_t offset = 0, bodySize = 0;

    // presetBodySize limits a bare body only. Behind a header the body may have another length, so
    // a caller that needs 424 bytes must check the size of the block.
    if (! PresetFileHeader::findBody (data, (size_t) size, presetBodySize, offset, bodySize))
        return nullptr;

    // Copies the body, so the result stays usable after the source data is gone.
    return std::make_unique<juce::MemoryBlock> (static_cast<const char*> (data) + offset, bodySize);
}

void PresetLibrary::addFileHeader (juce::MemoryBlock& block)
{
    PresetFileHeader header;
    header.version = headerVersion;
    // Taken before the insert, while the block still holds only the body: 424 + 16 = 440. Calling
    // this twice on a block would put a second header in front of the first.
    header.totalSize = (juce::uint32) (block.getSize() + PresetFileHeader::size);

    juce::uint8 bytes[PresetFileHeader::size];
    header.writeTo (bytes);
    block.insert (bytes, sizeof (bytes), 0);
}

//==============================================================================
bool PresetLibrary::isValidPresetName (const juce::String& name)
{
    // trim serves this test only; leading and trailing spaces in an accepted name are kept.
    if (name.trim().isEmpty() || name.length() > maxPresetNameLength)
        return false;

    // "." and ".." name folders, and on macOS and Linux JUCE reads a path with a leading "~" as a
    // home folder, so getChildFile would leave the user folder.
    if (name == "." || name == ".." || name.startsWithChar ('~'))
        return false;

    for (auto p = name.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        // Rejects both ranges of control characters, below 0x20 with 0x7F and from 0x80 to 0x9F,
        // and both kinds of slash on every platform, so a name valid on one system is valid on the
        // others.
        if (c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0) || c == '/' || c == '\\')
            return false;
    }

    // The file name, with its dot and extension, must fit the usual 255-byte limit.
    const auto fileNameBytes = name.getNumBytesAsUTF8() + 1 + std::strlen (presetFileExtension);
    // The dot and extension take 13 bytes, which leaves 242 for the name. The limit on characters
    // does not ensure this: 100 characters of 3 bytes each make 300.
    return fileNameBytes <= 255;
}

bool PresetLibrary::isStorableBody (const juce::MemoryBlock& presetBody)
{
    // A file must pass the acceptance test once written.
    return ! presetBody.isEmpty() && presetBody.getSize() + PresetFileHeader::size <= PresetFileHeader::maxFileSize;
}

juce::File PresetLibrary::getUserFolder() const
{
    juce::File folder;
    // The result is ignored because the path is set even when the folder does not exist yet, as
    // before the first save.
    folders.getUserDataFile (userFolderName, folder);
    return folder;
}

juce::File PresetLibrary::getSaveTarget (const juce::String& name) const
{
    if (! isValidPresetName (name))
        return {};

    // With a valid name, the child built below lies directly in this folder.
    const auto folder = getUserFolder();
    const auto exact = folder.getChildFile (name + "." + presetFileExtension);

    // Asks for anything at the path, not only a preset, so a folder or a dangling link of that
    // name is reported as the target too.
    if (AppDataFolder::isPathTaken (exact))
        return exact;

    // Only where no file has the exact name: a preset that differs in letter case.
    for (const auto& file : findSortedChildFiles (folder, juce::File::findFiles, juce::String ("*.") + presetFileExtension))
        if (makePresetDisplayName (file.getFileName(), true).equalsIgnoreCase (name) && isValidPresetFile (file))
            return file;

    return exact;
}

bool PresetLibrary::isSaveTargetTaken (const juce::String& name, int categoryIndex) const
{
    const juce::ScopedLock sl (lock);

    // False as well for an index out of range, through the default record of getCategory.
    if (! getCategory (categoryIndex).isUserCategory)
        return false;

    const auto target = getSaveTarget (name);
    // An invalid name gives an empty File, which counts as not taken; savePreset refuses such a
    // name by itself.
    return target != juce::File() && AppDataFolder::isPathTaken (target);
}

PresetLibrary::SaveResult PresetLibrary::savePreset (const juce::MemoryBlock& presetBody, const juce::String& name,
                                                     int categoryIndex, bool mayReplace)
{
    const juce::ScopedLock sl (lock);

    // The name must be checked before getSaveTarget is used, because its empty File would give an
    // empty file name.
    if (! getCategory (categoryIndex).isUserCategory || ! isValidPresetName (name) || ! isStorableBody (presetBody))
        return SaveResult::failed;

    // The target's own spelling is used: saving as "lead" where only a valid "Lead.tarvexpreset"
    // exists goes to that file, and the preset is then listed as "Lead".
    return writeUserPreset (presetBody, getSaveTarget (name).getFileName(), categoryIndex, mayReplace);
}

bool PresetLibrary::saveCurrentPreset (const juce::MemoryBlock& presetBody)
{
    const juce::ScopedLock sl (lock);

    // The writer gets only a file name and puts it in the user folder, so a current preset that
    // lies anywhere else must be refused, or a different file would be written.
    if (! currentPreset.isValid || ! currentPreset.isUserPreset || ! getCategory (currentPreset.categoryIndex).isUserCategory
        || currentPreset.file.getParentDirectory() != getUserFolder() || ! isStorableBody (presetBody))
        return false;

    // Its own file, whatever other files differ from its name only in letter case.
    return writeUserPreset (presetBody, currentPreset.file.getFileName(), currentPreset.categoryIndex, true) == SaveResult::saved;
}

PresetLibrary::SaveResult PresetLibrary::writeUserPreset (const juce::MemoryBlock& presetBody, const juce::String& fileName,
                                                          int categoryIndex, bool mayReplace)
{
    // Works on a copy, since the header is inserted in place and the caller's body must stay as it
    // is. Callers hold the lock and have checked the category, the name and the body.
    juce::MemoryBlock fileData (presetBody);
    addFileHeader (fileData);

    const auto written = folders.writeFile (userFolderName, fileName, fileData, mayReplace);

    if (written == AppDataFolder::WriteResult::targetTaken)
    {
        rescanCategory (categoryIndex); // the list shows the file that is there now
        return SaveResult::nameTaken;
    }

    if (written != AppDataFolder::WriteResult::written)
        return SaveResult::failed;

    // Kept because the rescan can replace currentPreset with a fresh entry of the same name, even
    // if the save then turns out to have failed.
    const auto previous = currentPreset;
    rescanCategory (categoryIndex);
    const auto file = getUserFolder().getChildFile (fileName);

    for (const auto& entry : categories.getReference (categoryIndex).presets)
    {
        // Compared by file, not by name: where letter case counts, "a.tarvexpreset" and
        // "a.TARVEXPRESET" are two files with one display name.
        if (entry.file == file)
        {
            currentPreset = entry;
            return SaveResult::saved;
        }
    }

    // Reached when the written file did not make it into the new list, for example because it was
    // removed or changed before the rescan read it.
    currentPreset = previous;
    return SaveResult::failed;
}

bool PresetLibrary::deletePreset (int categoryIndex, int presetIndex)
{
    const juce::ScopedLock sl (lock);

    if (! juce::isPositiveAndBelow (categoryIndex, categories.size()) || ! categories.getReference (categoryIndex).isUserCategory)
        return false;

    if (! isValidPresetIndex (categoryIndex, presetIndex))
        return false;

    // A copy, so the file path does not depend on the list that the rescan below clears.
    const auto entry = getEntry (categoryIndex, presetIndex);

    // Only a preset file is removed; something else now standing at its path stays.
    if (entry.file.isDirectory() || ! entry.file.deleteFile())
        return false;

    // Must come before the rescan, which refreshes a valid current preset only when it finds its
    // name again; the deleted preset would otherwise stay valid with its old position.
    if (currentPreset.categoryIndex == categoryIndex && currentPreset.index == presetIndex)
        currentPreset.isValid = false;

    // Renumbers the entries that followed. If another preset of this category is current, it is
    // found again by name: with preset 3 current, deleting preset 1 moves it to 2.
    rescanCategory (categoryIndex);
    return true;
}
