/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "TarvexSyncableView.h"

#include "../../processor/TempoDivision.h"

juce::String TarvexSyncableView::getValueText (int index, float value)
{
    if (unit == nullptr || ! isParameterSynced (index))
        return TarvexInsertView::getValueText (index, value);

    // The same choice the rack makes for the unit's synced parameter.
    return TempoDivision::fromValueInRange (value, unit->getMinSyncDivision(), unit->getMaxSyncDivision()).getName();
}

void TarvexSyncableView::setBPM (double newBpm)
{
    bpm = newBpm;
}
