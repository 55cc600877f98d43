/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include <fx/FXCatalog.h>
#include <fx/UnitValueTexts.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
    /** One unit of every type, as the editor keeps them for names and texts. */
    struct EditorUnits
    {
        EditorUnits()
        {
            for (int type = 0; type < numFXTypes; ++type)
            {
                units.emplace_back (createFXUnit (type));
                units.back()->initialise();
            }
        }

        FXUnit* operator[] (int type) const { return units[(size_t) type].get(); }

        std::vector<std::unique_ptr<FXUnit>> units;
    };

    struct Row
    {
        int type, index;
        float value;
        const char* text;
    };
}

TEST (UnitValueTexts, SharedFormatters)
{
    EXPECT_EQ (formatDecibels (-100.0f), "-inf");
    EXPECT_EQ (formatDecibels (-250.0f), "-inf");
    EXPECT_EQ (formatDecibels (-99.9f), "-99.9 dB");
    EXPECT_EQ (formatDecibels (0.0f), "0.0 dB");
    EXPECT_EQ (formatDecibels (-0.0f), "0.0 dB");
    EXPECT_EQ (formatDecibels (6.0206f), "6.0 dB");

    EXPECT_EQ (formatFrequency (20.0f, 0), "20 Hz");
    EXPECT_EQ (formatFrequency (440.5f, 1), "440.5 Hz");
    EXPECT_EQ (formatFrequency (0.25f, 2), "0.25 Hz");
    EXPECT_EQ (formatFrequency (999.4f, 0), "999 Hz");
    EXPECT_EQ (formatFrequency (1000.0f, 0), "1.00 kHz");
    EXPECT_EQ (formatFrequency (1200.0f, 0), "1.20 kHz");
    EXPECT_EQ (formatFrequency (20000.0f, 1), "20.000 kHz");

    EXPECT_EQ (formatNumberWithLabel (16.0f, "", 2), "16.00 ");
    EXPECT_EQ (formatNumberWithLabel (-12.0f, "dB", 0), "-12 dB");
    EXPECT_EQ (formatNumberWithLabel (-3.5f, "dB", 1), "-3.5 dB");

    // rounding to an integer takes halves to even
    EXPECT_EQ (formatNumberWithLabel (2.5f, "%", 0), "2 %");
    EXPECT_EQ (formatNumberWithLabel (3.5f, "%", 0), "4 %");
    EXPECT_EQ (formatNumberWithLabel (-2.5f, "%", 0), "-2 %");
    EXPECT_EQ (formatNumberWithLabel (-3.5f, "%", 0), "-4 %");
    EXPECT_EQ (formatNumberWithLabel (0.5f, "%", 0), "0 %");
    EXPECT_EQ (formatNumberWithLabel (2.5000002f, "%", 0), "3 %");
    EXPECT_EQ (formatNumberWithLabel (-0.4f, "%", 0), "0 %");
    EXPECT_EQ (formatFrequency (440.5f, 0), "440 Hz");
    EXPECT_EQ (formatFrequency (441.5f, 0), "442 Hz");

    EXPECT_EQ (formatGenericUnitValue (nullptr, 0, 0.5f, 0), "");
}

// The value texts of every unit type. Delay Time, Phaser Stages, Pitcher
// Pitch and the Vibrato and Tremolo Phase come from their unit's own display
// map: Stages counts the sections that run, Phase is the distance the right
// channel really runs ahead (at most half a cycle).
TEST (UnitValueTexts, GoldenTable)
{
    const Row rows[] = {
        // Vozir Aziruv (panner)
        { 1, 0, 0.25f, "25 %" }, { 1, 1, 0.25f, "1.00 Hz" }, { 1, 1, 1.0f, "4.00 Hz" },
        { 1, 2, 0.7f, "" }, { 1, 3, 1.0f, "" },
        { 1, 4, 0.5f, "C" }, { 1, 4, 0.25f, "R: 50" }, { 1, 4, 0.0f, "R: 100" },
        { 1, 4, 1.0f, "L: 100" }, { 1, 4, 0.7f, "L: 40" }, { 1, 4, 0.49f, "R: 2" }, { 1, 4, 0.4975f, "R: 0" },
        // Delay
        { 2, 0, 0.0f, "50 ms" }, { 2, 0, 1.0f, "1000 ms" }, { 2, 0, 0.5f, "249 ms" },
        { 2, 1, 0.2f, "20 %" }, { 2, 5, 0.3f, "30 %" }, { 2, 1, 0.025f, "2 %" }, { 2, 5, 0.035f, "4 %" },
        { 2, 2, 0.0f, "20 Hz" }, { 2, 2, 0.3f, "470 Hz" }, { 2, 2, 1.0f, "5.02 kHz" },
        { 2, 3, 0.0f, "100 Hz" }, { 2, 3, 0.25f, "725 Hz" }, { 2, 3, 1.0f, "10.10 kHz" }, { 2, 4, 0.8f, "" },
        // Chorus
        { 3, 0, 0.2f, "1.00 Hz" }, { 3, 0, 1.0f, "5.00 Hz" }, { 3, 1, 0.2f, "20 %" }, { 3, 3, 0.5f, "50 %" },
        // Flanger
        { 4, 0, 0.2f, "0.20 Hz" }, { 4, 0, 1.0f, "1.00 Hz" }, { 4, 3, 0.0f, "200 Hz" }, { 4, 3, 0.2f, "792 Hz" },
        { 4, 3, 1.0f, "15.00 kHz" }, { 4, 1, 0.25f, "25 %" }, { 4, 4, 0.5f, "50 %" },
        // Phaser
        { 5, 0, 0.25f, "0.50 Hz" }, { 5, 0, 1.0f, "2.00 Hz" }, { 5, 2, 0.5f, "950 Hz" }, { 5, 2, 1.0f, "3.20 kHz" },
        { 5, 5, 0.0f, "1 " }, { 5, 5, 0.5f, "4 " }, { 5, 5, 1.0f, "7 " },
        { 5, 1, 0.5f, "50 %" }, { 5, 3, 0.3f, "30 %" }, { 5, 4, 1.0f, "100 %" },
        // Reverb
        { 6, 0, 0.4f, "40 %" }, { 6, 1, 0.5f, "50 %" }, { 6, 2, 0.3f, "30 %" }, { 6, 3, 0.035f, "4 %" },
        // Vibrato
        { 7, 0, 0.25f, "25 %" }, { 7, 1, 0.0f, "0.50 Hz" }, { 7, 1, 0.4f, "4.30 Hz" }, { 7, 1, 1.0f, "10.00 Hz" },
        { 7, 2, 0.5f, "0 %" }, { 7, 2, 0.0f, "-100 %" }, { 7, 2, 1.0f, "100 %" }, { 7, 3, 0.5f, "90 deg" }, { 7, 3, 1.0f, "180 deg" },
        // Tremolo
        { 8, 0, 0.25f, "25 %" }, { 8, 1, 0.4f, "4.30 Hz" }, { 8, 1, 1.0f, "10.00 Hz" }, { 8, 2, 0.25f, "-50 %" },
        { 8, 3, 1.0f, "180 deg" }, { 8, 3, 0.25f, "45 deg" }, { 8, 4, 1.0f, "" },
        // Equalizer
        { 9, 0, 0.0f, "20 Hz" }, { 9, 0, 1.0f, "120 Hz" }, { 9, 1, 0.5f, "290 Hz" }, { 9, 1, 1.0f, "500 Hz" },
        { 9, 2, 0.5f, "0.0 dB" }, { 9, 2, 1.0f, "24.0 dB" }, { 9, 2, 0.0f, "-24.0 dB" }, { 9, 5, 0.25f, "-12.0 dB" },
        { 9, 3, 0.0f, "7.50 kHz" }, { 9, 3, 1.0f, "20.00 kHz" }, { 9, 4, 0.5f, "9.80 kHz" }, { 9, 4, 0.0f, "1.60 kHz" },
        // Compressor
        { 10, 0, 0.5f, "50 %" }, { 10, 1, 0.0f, "-inf" }, { 10, 1, 0.000004f, "-inf" }, { 10, 1, 0.5f, "0.0 dB" },
        { 10, 1, 1.0f, "6.0 dB" }, { 10, 1, 0.25f, "-6.0 dB" }, { 10, 2, 0.0f, "FAST" }, { 10, 2, 0.49f, "FAST" },
        { 10, 2, 0.5f, "SLOW" }, { 10, 2, 1.0f, "SLOW" },
        // Booster: the same text for every parameter, halves to even
        { 11, 0, 0.5f, "50 %" }, { 11, 1, 0.5f, "50 %" }, { 11, 2, 0.5f, "50 %" }, { 11, 0, 0.025f, "2 %" },
        { 11, 1, 0.035f, "4 %" }, { 11, 2, 1.0f, "100 %" }, { 11, 0, 0.0f, "0 %" },
        // Distortion (without the reduced-drive option)
        { 12, 0, 1.0f, "100 %" }, { 12, 0, 0.5f, "50 %" }, { 12, 1, 0.0f, "1.00 kHz" }, { 12, 1, 0.5f, "2.75 kHz" },
        { 12, 1, 1.0f, "8.00 kHz" }, { 12, 2, 0.0f, "-inf" }, { 12, 2, 0.7f, "-3.1 dB" }, { 12, 2, 1.0f, "0.0 dB" },
        // Multiband Gate
        { 13, 0, 1.0f, "0.0 dB" }, { 13, 1, 0.0f, "-160.0 dB" }, { 13, 2, 0.5f, "-80.0 dB" }, { 13, 3, 0.75f, "-40.0 dB" },
        { 13, 4, 0.5f, "50 %" }, { 13, 4, 0.025f, "2 %" }, { 13, 4, 0.035f, "4 %" },
        // Pitcher
        { 14, 1, 0.0f, "-10.0 dB" }, { 14, 1, 0.5f, "0.0 dB" }, { 14, 1, 1.0f, "10.0 dB" },
        { 14, 2, 1.0f, "100 %" }, { 14, 2, 0.0f, "5 %" },
        { 14, 0, 0.5f, "0 %" }, // Pitch at the unit's default Range
        // Tape Saturation
        { 15, 0, 0.66666698f, "0.0 dB" }, { 15, 0, 0.0f, "-48.0 dB" }, { 15, 1, 1.0f, "24.0 dB" },
        { 15, 2, 0.7f, "70 %" }, { 15, 4, 1.0f, "100 %" },
        // Filter
        { 16, 0, 0.0f, "20 Hz" }, { 16, 0, 1.0f, "20000 Hz" }, { 16, 0, 0.5f, "2518 Hz" }, { 16, 1, 0.5f, "50 %" },
        { 16, 2, 0.32f, "Lowpass" }, { 16, 2, 0.33f, "Bandpass" }, { 16, 2, 0.66f, "Bandpass" }, { 16, 2, 0.67f, "Highpass" },
        { 16, 3, 0.0f, "12 dB/oct" }, { 16, 3, 0.5f, "24 dB/oct" }, { 16, 3, 1.0f, "48 dB/oct" },
        // Stereoid
        { 17, 0, 0.5f, "Stereo" }, { 17, 0, 0.0f, "Mono" }, { 17, 0, 0.75f, "150 %" }, { 17, 0, 0.0125f, "2 %" },
        { 17, 0, 0.0175f, "4 %" }, { 17, 0, 0.0025f, "Mono" }, { 17, 1, 1.0f, "50 ms" }, { 17, 1, 0.1f, "5 ms" },
        { 17, 2, 1.0f, "1 " }, { 17, 2, 0.4f, "0 " }, { 17, 3, 0.5f, "1 " },
        // Bitcrush
        { 18, 0, 1.0f, "16.00 " }, { 18, 0, 0.0f, "3.00 " }, { 18, 0, 0.5f, "9.50 " },
    };

    EditorUnits units;

    for (const auto& row : rows)
        EXPECT_EQ (formatUnitValueText (row.type, units[row.type], row.index, row.value), juce::String (row.text))
            << "type " << row.type << " index " << row.index << " value " << row.value;
}

// The editor sets the option on a Loop-rack Distortion before asking for its Drive text.
TEST (UnitValueTexts, DistortionDriveFollowsTheReducedDriveOption)
{
    std::unique_ptr<FXUnit> unit (createFXUnit (fxDistortion));
    unit->setParameterOption (0, true);
    EXPECT_EQ (formatUnitValueText (fxDistortion, unit.get(), 0, 1.0f), "10 %");
    EXPECT_EQ (formatUnitValueText (fxDistortion, unit.get(), 0, 0.25f), "2 %");
    EXPECT_EQ (formatUnitValueText (fxDistortion, unit.get(), 1, 1.0f), "8.00 kHz");

    unit->setParameterOption (0, false);
    EXPECT_EQ (formatUnitValueText (fxDistortion, unit.get(), 0, 1.0f), "100 %");
}

// No unit, the bypass index and indices a type does not have all give the empty text.
TEST (UnitValueTexts, EmptyOutsideTheParameters)
{
    EditorUnits units;
    const int parameterCounts[numFXTypes] = { 0, 5, 6, 4, 5, 6, 4, 4, 5, 6, 3, 3, 3, 5, 3, 5, 4, 4, 1 };

    for (int type = 0; type < numFXTypes; ++type)
    {
        EXPECT_EQ (formatUnitValueText (type, nullptr, 0, 0.5f), "") << "type " << type;

        for (int index : { -1, parameterCounts[type], 6, 7 })
            EXPECT_EQ (formatUnitValueText (type, units[type], index, 0.5f), "") << "type " << type << " index " << index;
    }

    // other type ids: the unit's display value in JUCE's default format, a blank and its label
    EXPECT_EQ (formatUnitValueText (19, units[fxBooster], 0, 0.5f), "0.5 ");
    EXPECT_EQ (formatUnitValueText (-3, units[fxEqualizer], 2, 1.0f), "24 dB");
    EXPECT_EQ (formatUnitValueText (0, units[fxEmpty], 0, 0.5f), "");
}

TEST (UnitValueTexts, PitcherPitchFollowsTheUnitsCurrentRange)
{
    std::unique_ptr<FXUnit> unit (createFXUnit (fxPitcher));
    unit->initialise();

    unit->setParameter (2, 1.0f); // full range: Pitch spans -100 % .. 100 %
    EXPECT_EQ (formatUnitValueText (fxPitcher, unit.get(), 0, 1.0f), "100 %");
    EXPECT_EQ (formatUnitValueText (fxPitcher, unit.get(), 0, 0.0f), "-100 %");

    unit->setParameter (2, 0.0f); // narrowest range: 5 % of the span
    EXPECT_EQ (formatUnitValueText (fxPitcher, unit.get(), 0, 1.0f), "5 %");
    EXPECT_EQ (formatUnitValueText (fxPitcher, unit.get(), 0, 0.0f), "-5 %");
}
