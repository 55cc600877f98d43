/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include <fx/FXCatalog.h>
#include <fx/FXRack.h>

#include <gtest/gtest.h>

#include <memory>

// Pins down the effect ids and the rack's flat parameter numbering. Ids 0 to 18 each have a
// catalogue name and a factory product, while ids outside that range give "Unknown" and an empty
// unit.
TEST (FXCatalog, NamesAndUnknownIds)
{
    EXPECT_STREQ (getFXTypeName (0), "Empty");
    EXPECT_STREQ (getFXTypeName (1), "Vozir Aziruv");
    EXPECT_STREQ (getFXTypeName (13), "Multiband Gate");
    EXPECT_STREQ (getFXTypeName (18), "Bitcrush");
    EXPECT_STREQ (getFXTypeName (19), "Unknown");
    EXPECT_STREQ (getFXTypeName (-1), "Unknown");
}

TEST (FXCatalog, CreatesEveryTypeWithItsOwnNameAndParameterCount)
{
    // These are the units' own names, which may differ from the catalogue's: id 13 is "Multiband
    // Gate" there and "Gate" here.
    struct Row { int type; const char* name; int parameters; };
    const Row rows[] = {
        { 0, "EMPTY", 0 }, { 1, "Roder Panne(e)r", 5 }, { 2, "Delay", 6 }, { 3, "Chorus", 4 },
        { 4, "Flanger", 5 }, { 5, "Phaser", 6 }, { 6, "Reverb", 4 }, { 7, "Vibrato", 4 },
        { 8, "Tremolo", 5 }, { 9, "Equalizer", 6 }, { 10, "Compressor", 3 }, { 11, "Booster", 3 },
        { 12, "Distortion", 3 }, { 13, "Gate", 5 }, { 14, "Pitcher", 3 }, { 15, "Tape Saturation", 5 },
        { 16, "Filter", 4 }, { 17, "Stereoid", 4 }, { 18, "Bitcrush", 1 },
        { 19, "EMPTY", 0 }, { -1, "EMPTY", 0 }
    };

    for (const auto& row : rows)
    {
        // The factory hands over ownership. It returns a working unit without parameters for an
        // unknown id, so callers get an object and not null.
        std::unique_ptr<FXUnit> unit (createFXUnit (row.type));
        ASSERT_NE (unit, nullptr);
        EXPECT_STREQ (unit->getName(), row.name) << "type " << row.type;
        EXPECT_EQ (unit->getNumParameters(), row.parameters) << "type " << row.type;
        EXPECT_FALSE (unit->isBypassed());
    }
}

TEST (FXCatalog, RackParameterIndexing)
{
    // Four slots of 6 parameters fill indices 0 to 23, followed by one bypass per slot. So 23 is
    // slot 3, parameter 5, and 25 is the bypass of slot 1, reported as parameter 6. Names count
    // from 1.
    EXPECT_EQ (FXRack::slotOfParameter (23, 24), 3);
    EXPECT_EQ (FXRack::unitParameterOfParameter (23, 24), 5);
    EXPECT_EQ (FXRack::slotOfParameter (25, 24), 1);
    EXPECT_EQ (FXRack::unitParameterOfParameter (25, 24), 6);
    EXPECT_EQ (FXRack::parameterIndexOf (6, 1, 4), 25);
    EXPECT_EQ (FXRack::parameterIndexOf (5, 3, 4), 23);
    EXPECT_EQ (FXRack::getNumParametersForSlots (4), 28);
    EXPECT_EQ (FXRack::getParameterName (0), "Slot 1 param 1");
    EXPECT_EQ (FXRack::getParameterName (23), "Slot 4 param 6");
    EXPECT_EQ (FXRack::getParameterName (24), "Slot 1 bypass");
    EXPECT_EQ (FXRack::getParameterName (27), "Slot 4 bypass");
}
