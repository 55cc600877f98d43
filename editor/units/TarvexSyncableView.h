/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "TarvexInsertView.h"

/**
    The view of a unit that follows the host tempo (Panner, Delay, Tremolo):
    while a parameter is synced, its text names the tempo division that the
    processor plays for the value, chosen between the unit's own bounds. The
    tempo plays no part in the text.
*/
class TarvexSyncableView : public TarvexInsertView
{
public:
    TarvexSyncableView() = default;

    /** True while the parameter follows the tempo (the view's Sync switch is on). */
    virtual bool isParameterSynced (int index) = 0;

    juce::String getValueText (int index, float value) override;
    void setBPM (double newBpm) override;

    double getBPM() const noexcept { return bpm; }

protected:
    double bpm = 120.0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarvexSyncableView)
};
