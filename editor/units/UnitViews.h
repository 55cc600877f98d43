/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    The view of every unit type: where its controls sit in the 225 x 181 view,
    which are knobs or switches, and what the switches say. The empty unit,
    the Phaser and the Equalizer share the generic grid of small knobs.
*/

#pragma once

#include "TarvexSyncableView.h"

/** Small knobs on a grid: two columns for up to four parameters, else three. */
class FXUGenericView : public TarvexInsertView
{
public:
    int getControlKind (int index) override;
    juce::Point<int> getControlCentre (int index) override;
};

class FXUPannerView : public TarvexSyncableView
{
public:
    int getControlKind (int index) override;
    juce::Point<int> getControlCentre (int index) override;
    juce::String getSwitchText (int index, int position) override;
    bool isParameterSynced (int index) override;
    void setUnit (FXUnit* newUnit) override;
};

class FXUDelayView : public TarvexSyncableView
{
public:
    int getControlKind (int index) override;
    juce::Point<int> getControlCentre (int index) override;
    bool isParameterSynced (int index) override;
    void setUnit (FXUnit* newUnit) override;
};

class FXUChorusView : public TarvexInsertView
{
public:
    int getControlKind (int index) override;
    juce::Point<int> getControlCentre (int index) override;
};

class FXUFlangerView : public TarvexInsertView
{
public:
    int getControlKind (int index) override;
    juce::Point<int> getControlCentre (int index) override;
};

class FXUReverbView : public TarvexInsertView
{
public:
    int getControlKind (int index) override;
    juce::Point<int> getControlCentre (int index) override;
};

class FXUVibratoView : public TarvexInsertView
{
public:
    int getControlKind (int index) override;
    juce::Point<int> getControlCentre (int index) override;
};

class FXUTremoloView : public TarvexSyncableView
{
public:
    int getControlKind (int index) override;
    juce::Point<int> getControlCentre (int index) override;
    bool isParameterSynced (int index) override;
    void setUnit (FXUnit* newUnit) override;
};

/** Type switch: "FAST" on the right (below 0.5, the shorter times), "SLOW" on the left. */
class FXUCompressorView : public TarvexInsertView
{
public:
    int getControlKind (int index) override;
    juce::Point<int> getControlCentre (int index) override;
    juce::String getSwitchText (int index, int position) override;
};

class FXUBoosterView : public TarvexInsertView
{
public:
    int getControlKind (int index) override;
    juce::Point<int> getControlCentre (int index) override;
};

class FXUDistortionView : public TarvexInsertView
{
public:
    int getControlKind (int index) override;
    juce::Point<int> getControlCentre (int index) override;
};

class FXUMBGateView : public TarvexInsertView
{
public:
    /** The band thresholds are parameters 0..3; their captions sit lower and are squeezed alike to fit one line. */
    static constexpr int numThresholds = 4;

    int getControlKind (int index) override;
    juce::Point<int> getControlCentre (int index) override;
    int getCaptionHeight (int index) override;
    void setUnit (FXUnit* newUnit) override;
};

/** The Pitch knob's text is the offset within the span that Range allows. */
class FXUPitchShiftView : public TarvexInsertView
{
public:
    int getControlKind (int index) override;
    juce::Point<int> getControlCentre (int index) override;
    juce::String getValueText (int index, float value) override;
};

class FXUTapeSaturationView : public TarvexInsertView
{
public:
    int getControlKind (int index) override;
    juce::Point<int> getControlCentre (int index) override;
    int getCaptionHeight (int index) override;
};

/** Type: "LPF" on the left (0), "BPF" below, "HPF" on the right (1); Orders snaps to its four slopes. */
class FXUFilterView : public TarvexInsertView
{
public:
    int getControlKind (int index) override;
    juce::Point<int> getControlCentre (int index) override;
    juce::String getSwitchText (int index, int position) override;
    void setUnit (FXUnit* newUnit) override;
};

class FXUStereoWidthView : public TarvexInsertView
{
public:
    int getControlKind (int index) override;
    juce::Point<int> getControlCentre (int index) override;
    juce::String getSwitchText (int index, int position) override;
    void setUnit (FXUnit* newUnit) override;
};

class FXUBitCrushView : public TarvexInsertView
{
public:
    int getControlKind (int index) override;
    juce::Point<int> getControlCentre (int index) override;
};
