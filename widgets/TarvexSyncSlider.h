/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "TarvexSlider.h"

/**
    The delay-time slider: milliseconds (0..4000, skewed) or, while synced,
    a slider index 0..20 for the 21 tempo divisions, the fastest at the left.
    While synced the index and its text come from the processor's own mapping
    of the normalised time (TempoDivision::fromNormalisedTime), so the slider
    always names the division that is heard.
*/
class TarvexSyncSlider : public TarvexSlider
{
public:
    static constexpr double maximumMilliseconds = 4000.0;
    static constexpr double millisecondsSkew = 0.4;
    static constexpr int defaultSyncedIndex = 13;

    TarvexSyncSlider();
    ~TarvexSyncSlider() override = default;

    /** Converts between milliseconds and divisions at bpm; with pushToParameter
        the new value is written to the parameter inside a gesture. */
    void setSynced (bool shouldBeSynced, bool pushToParameter);
    bool isSynced() const noexcept { return synced; }

    void setBpm (double newBpm) noexcept { bpm = newBpm; }
    double getBpm() const noexcept { return bpm; }

    void setNormalisedValue (float x) override;
    void updateDoubleClickValue() override;
    juce::String getTextFromValue (double value) override;

    /** Reads a typed time: "350", "350 ms", "350ms", "1.2 s", "1.2s". While synced it also
        reads a division's name as the box shows it, trailing blank and letter case aside
        ("4th", "8th t", "1 bar ."), and a time selects the division nearest it at bpm, as
        switching sync on from that time does. Text that holds no value gives back the
        current value, so nothing is written and the box shows that value again. */
    double getValueFromText (const juce::String& text) override;

    /** While synced: the division number (0 = "1 bar .", 20 = "64th t") that a slider value stands for. */
    int getDivisionIndexForValue (double value) const;

private:
    /** The division nearest a time at bpm (division 0 for 0 ms). */
    int nearestDivision (double milliseconds) const noexcept;

    bool synced = false;
    double bpm = 120.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarvexSyncSlider)
};
