/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "UnitViews.h"

#include "../../fx/FXUCompressor.h"
#include "../../fx/FXUPitchShift.h"
#include "../../widgets/OnOffKnob.h"

namespace
{
    // Gives each effect unit's view its layout, its texts and its extras on top of the shared
    // control building. All views but the generic one read kinds and centres from a table whose
    // rows follow the parameter indices; the generic one computes a grid. During setUnit the base
    // class builds the controls by asking these overrides, and only afterwards can a view add
    // captions or adjust a control. Views that add captions finish with resized to place them. The
    // synced and pitch texts read the view's own controls, so they follow what it shows.
    constexpr int small = TarvexInsertView::smallKnob;
    constexpr int big = TarvexInsertView::bigKnob;
    constexpr int twoWay = TarvexInsertView::twoWaySwitch;
    constexpr int threeWay = TarvexInsertView::threeWaySwitch;

    /** A control's kind and centre; parameters past the table get a small knob at (0, 0). */
    struct Place
    {
        int kind, x, y;
    };

    template <size_t n>
    Place placeOf (const Place (&table)[n], int index) noexcept
    {
        // The bound comes from the array itself, so a row added to a table widens the check. A
        // small knob at (0, 0) shows only its lower right quarter.
        return index >= 0 && index < (int) n ? table[index] : Place { small, 0, 0 };
    }

    template <size_t n>
    juce::Point<int> centreOf (const Place (&table)[n], int index) noexcept
    {
        const auto p = placeOf (table, index);
        return { p.x, p.y };
    }

    // Row i serves parameter i, for kind and centre alike. Rows 2 and 3 must stay two-way switches
    // because pannerWaveformIndex and pannerSyncIndex point at them; the other tables and index
    // constants are tied in the same way.
    const Place pannerPlaces[]     { { small, 164, 129 }, { big, 57, 118 }, { twoWay, 164, 77 }, { twoWay, 164, 31 }, { small, 57, 31 } };
    const Place delayPlaces[]      { { small, 45, 132 }, { small, 112, 132 }, { small, 112, 60 }, { small, 45, 60 }, { twoWay, 164, 25 }, { small, 179, 132 } };
    const Place chorusPlaces[]     { { big, 57, 116 }, { big, 169, 116 }, { small, 77, 28 }, { small, 149, 28 } };
    const Place flangerPlaces[]    { { big, 57, 116 }, { big, 169, 116 }, { small, 46, 28 }, { small, 114, 28 }, { small, 181, 28 } };
    const Place reverbPlaces[]     { { big, 57, 116 }, { small, 77, 28 }, { big, 169, 116 }, { small, 149, 28 } };
    const Place vibratoPlaces[]    { { big, 169, 116 }, { big, 57, 116 }, { small, 77, 28 }, { small, 149, 28 } };
    const Place tremoloPlaces[]    { { small, 175, 124 }, { big, 51, 124 }, { small, 51, 31 }, { small, 115, 76 }, { twoWay, 164, 31 } };
    const Place compressorPlaces[] { { big, 73, 116 }, { small, 163, 126 }, { twoWay, 112, 38 } };
    const Place boosterPlaces[]    { { big, 112, 116 }, { small, 62, 28 }, { small, 162, 28 } };
    const Place distortionPlaces[] { { big, 112, 116 }, { small, 62, 28 }, { small, 162, 28 } };
    const Place mbGatePlaces[]     { { small, 45, 28 }, { small, 179, 28 }, { small, 45, 120 }, { small, 179, 120 }, { small, 112, 80 } };
    const Place pitcherPlaces[]    { { big, 112, 121 }, { small, 173, 45 }, { small, 51, 45 } };
    const Place tapePlaces[]       { { small, 45, 120 }, { small, 179, 120 }, { small, 179, 28 }, { small, 45, 28 }, { small, 112, 80 } };
    const Place filterPlaces[]     { { big, 57, 116 }, { big, 169, 116 }, { threeWay, 67, 28 }, { small, 169, 28 } };
    // The switch at (154, 12) covers y 2 to 22, so a caption above it would start at y -18. Only
    // the other switch gets one, in setUnit.
    const Place stereoidPlaces[]   { { big, 53, 39 }, { small, 154, 53 }, { twoWay, 154, 12 }, { twoWay, 112, 149 } };
    const Place bitcrushPlaces[]   { { big, 112, 76 } };

    /** Text at a position counted from the switch's right end, from a list of up to three. */
    juce::String textAt (std::initializer_list<const char*> texts, int position)
    {
        // Position 0 is the right end, so a list reads from right to left: SINE, SQUARE puts SINE
        // to the right of the switch and SQUARE to the left.
        return position >= 0 && position < (int) texts.size() ? juce::String (texts.begin()[position]) : juce::String();
    }

    constexpr int pannerWaveformIndex = 2;
    constexpr int pannerSyncIndex = 3;
    constexpr int pannerRateIndex = 1;
    constexpr int delaySyncIndex = 4;
    constexpr int delayTimeIndex = 0;
    constexpr int tremoloSyncIndex = 4;
    constexpr int tremoloFrequencyIndex = 1;
    constexpr int filterTypeIndex = 2;
    constexpr int filterOrdersIndex = 3;
    constexpr int filterOrderSteps = 4;
    constexpr int stereoidSideIndex = 2;
    constexpr int stereoidDiffusionIndex = 3;
    // These two come from the unit class and follow it; the plain numbers above must be kept in
    // step by hand.
    constexpr int pitchIndex = FXUPitchShift::pitchIndex;
    constexpr int pitchRangeIndex = FXUPitchShift::rangeIndex;
}

//==============================================================================
int FXUGenericView::getControlKind (int)
{
    return smallKnob;
}

juce::Point<int> FXUGenericView::getControlCentre (int index)
{
    // Counts the controls built so far, so the answer is right only after the build loop has
    // ended, which is when buildControls lays out.
    const int n = getNumControls();

    if (index < 0 || index >= n)
        return {};

    const int columns = n > 4 ? 3 : 2;
    const int column = index % columns;
    const int row = index / columns;
    // Rounds up: 5 controls in 3 columns give 4 / 3 + 1 = 2 rows.
    const int rows = (n - 1) / columns + 1;
    // Leaves 12 px free at either side. A width of 225 with three columns gives a step of 67 and
    // centres at x 45, 112 and 179.
    const float step = (float) (getWidth() - 24) / (float) columns;

    const int x = (int) ((float) (int) ((step - 42.0f) * 0.5f) + (float) column * step + 12.0f + 21.0f);
    // A row takes 74 px: a 42 px knob, its 20 px caption and 12 px before the next row. The + 12
    // takes back the gap after the last row, which centres the block. A height of 181 with two
    // rows gives centres at y 43 and 117.
    const int y = 74 * row + (int) ((float) (getHeight() + 12 - 74 * rows) * 0.5f) + 21;
    return { x, y };
}

//==============================================================================
int FXUPannerView::getControlKind (int index) { return placeOf (pannerPlaces, index).kind; }
juce::Point<int> FXUPannerView::getControlCentre (int index) { return centreOf (pannerPlaces, index); }

juce::String FXUPannerView::getSwitchText (int index, int position)
{
    if (index == pannerWaveformIndex)
        return textAt ({ "SINE", "SQUARE" }, position);

    if (index == pannerSyncIndex)
        return textAt ({ "OFF", "ON" }, position);

    return {};
}

bool FXUPannerView::isParameterSynced (int index)
{
    // Reads the Sync switch shown in the view, and 0.5 itself counts as on. Before the controls
    // are built getValue answers 0, so nothing is synced.
    return index == pannerRateIndex && getValue (pannerSyncIndex) >= 0.5f;
}

void FXUPannerView::setUnit (FXUnit* newUnit)
{
    // This must come first: it deletes the old controls and builds the ones the captions attach
    // to.
    TarvexSyncableView::setUnit (newUnit);
    addSwitchCaption (pannerWaveformIndex, "WAVEFORM");
    addSwitchCaption (pannerSyncIndex, "Sync");
    // The base call laid out before the captions existed, so they have no bounds until this second
    // pass. The other views that add captions need it too.
    resized();
}

//==============================================================================
int FXUDelayView::getControlKind (int index) { return placeOf (delayPlaces, index).kind; }
juce::Point<int> FXUDelayView::getControlCentre (int index) { return centreOf (delayPlaces, index); }

bool FXUDelayView::isParameterSynced (int index)
{
    // Here parameter 0 is the synced one. The switch itself is parameter 4 and takes its OFF and
    // ON texts from TarvexInsertView.
    return index == delayTimeIndex && getValue (delaySyncIndex) >= 0.5f;
}

void FXUDelayView::setUnit (FXUnit* newUnit)
{
    TarvexSyncableView::setUnit (newUnit);
    addSwitchCaption (delaySyncIndex, "Sync");
    resized();
}

//==============================================================================
int FXUChorusView::getControlKind (int index) { return placeOf (chorusPlaces, index).kind; }
juce::Point<int> FXUChorusView::getControlCentre (int index) { return centreOf (chorusPlaces, index); }

int FXUFlangerView::getControlKind (int index) { return placeOf (flangerPlaces, index).kind; }
juce::Point<int> FXUFlangerView::getControlCentre (int index) { return centreOf (flangerPlaces, index); }

int FXUReverbView::getControlKind (int index) { return placeOf (reverbPlaces, index).kind; }
juce::Point<int> FXUReverbView::getControlCentre (int index) { return centreOf (reverbPlaces, index); }

int FXUVibratoView::getControlKind (int index) { return placeOf (vibratoPlaces, index).kind; }
juce::Point<int> FXUVibratoView::getControlCentre (int index) { return centreOf (vibratoPlaces, index); }

//==============================================================================
int FXUTremoloView::getControlKind (int index) { return placeOf (tremoloPlaces, index).kind; }
juce::Point<int> FXUTremoloView::getControlCentre (int index) { return centreOf (tremoloPlaces, index); }

bool FXUTremoloView::isParameterSynced (int index)
{
    return index == tremoloFrequencyIndex && getValue (tremoloSyncIndex) >= 0.5f;
}

void FXUTremoloView::setUnit (FXUnit* newUnit)
{
    TarvexSyncableView::setUnit (newUnit);
    addSwitchCaption (tremoloSyncIndex, "Sync");
    resized();
}

//==============================================================================
int FXUCompressorView::getControlKind (int index) { return placeOf (compressorPlaces, index).kind; }
juce::Point<int> FXUCompressorView::getControlCentre (int index) { return centreOf (compressorPlaces, index); }

// The index can be ignored because the compressor's table holds a single switch, parameter 2.
juce::String FXUCompressorView::getSwitchText (int, int position)
{
    // Value 0 (right end) selects the shorter times, value 1 (left end) the longer ones.
    return FXUCompressor::getTypeStateName (position);
}

//==============================================================================
int FXUBoosterView::getControlKind (int index) { return placeOf (boosterPlaces, index).kind; }
juce::Point<int> FXUBoosterView::getControlCentre (int index) { return centreOf (boosterPlaces, index); }

int FXUDistortionView::getControlKind (int index) { return placeOf (distortionPlaces, index).kind; }
juce::Point<int> FXUDistortionView::getControlCentre (int index) { return centreOf (distortionPlaces, index); }

//==============================================================================
int FXUMBGateView::getControlKind (int index) { return placeOf (mbGatePlaces, index).kind; }
juce::Point<int> FXUMBGateView::getControlCentre (int index) { return centreOf (mbGatePlaces, index); }

int FXUMBGateView::getCaptionHeight (int index)
{
    // A height of 40 moves the centred text of a knob at y 28 from y 59 to 69. Under a knob at y
    // 120 the area covers y 141 to 181, which just fills the view's height.
    return index >= 0 && index < numThresholds ? 40 : 20;
}

void FXUMBGateView::setUnit (FXUnit* newUnit)
{
    // Has already laid out the controls when it returns, so the label widths measured below are
    // set. They depend on the knob size, not on the size of the view.
    TarvexInsertView::setUnit (newUnit);

    // The four threshold names share one narrower face, just enough for the longest
    // to fit the caption's inner width on one line; the Release caption keeps the plain face.
    std::vector<juce::Label*> captions;
    float widest = 0.0f, room = 0.0f;

    for (int i = 0; i < numThresholds; ++i)
    {
        if (const auto* entry = getControlEntry (i))
        {
            auto* label = entry->labels.front().get();
            // A knob's first label is its caption. The pointers are used only within this call,
            // before another build could delete the labels.
            captions.push_back (label);
            widest = juce::jmax (widest, captionFont.getStringWidthFloat (label->getText()));
            // The threshold knobs are all small, so every pass finds the same room: a 79 px
            // caption less the label's border.
            room = (float) label->getBorderSize().subtractedFrom (label->getLocalBounds()).getWidth();
        }
    }

    // A little slack for the rounding of the glyph positions.
    const float fitted = room - 1.0f;

    // Names that fit already keep the plain face; the font is never widened.
    if (widest <= fitted)
        return;

    // Scaling by the widest name makes the shorter ones fit as well. With 68 px to fill and a
    // widest name of 85 px, all are drawn at 0.8 of their width.
    const auto font = captionFont.withHorizontalScale (fitted / widest);

    for (auto* label : captions)
        label->setFont (font);
}

//==============================================================================
int FXUPitchShiftView::getControlKind (int index) { return placeOf (pitcherPlaces, index).kind; }
juce::Point<int> FXUPitchShiftView::getControlCentre (int index) { return centreOf (pitcherPlaces, index); }

juce::String FXUPitchShiftView::getValueText (int index, float value)
{
    // The unit is needed for the label below, so without one the base class answers for the pitch
    // too.
    if (index != pitchIndex || unit == nullptr)
        return TarvexInsertView::getValueText (index, value);

    // The pitch offset within the span that the view's Range control allows.
    const float span = FXUPitchShift::spanFor (getValue (pitchRangeIndex));
    // Comes to span * (2 * value - 1). A value of 0.5 is offset 0 at every span; a value of 1 with
    // a span of 0.5 gives (0.25 + 0.5) * 2 - 1 = 0.5, shown as 50.00. The same pitch value
    // therefore reads differently once the Range control moves.
    const float offset = ((1.0f - span) * 0.5f + span * value) * 2.0f - 1.0f;
    return juce::String (offset * 100.0f, 2) + " " + unit->getParameterLabel (pitchIndex);
}

//==============================================================================
int FXUTapeSaturationView::getControlKind (int index) { return placeOf (tapePlaces, index).kind; }
juce::Point<int> FXUTapeSaturationView::getControlCentre (int index) { return centreOf (tapePlaces, index); }

int FXUTapeSaturationView::getCaptionHeight (int index)
{
    // Parameters 2 and 3 are the two upper knobs in tapePlaces; only their captions are lowered.
    return index == 2 || index == 3 ? 40 : 20;
}

//==============================================================================
int FXUFilterView::getControlKind (int index) { return placeOf (filterPlaces, index).kind; }
juce::Point<int> FXUFilterView::getControlCentre (int index) { return centreOf (filterPlaces, index); }

juce::String FXUFilterView::getSwitchText (int index, int position)
{
    // Counted from the right end: HPF stands to the right of the switch, BPF below it and LPF to
    // the left.
    return index == filterTypeIndex ? textAt ({ "HPF", "BPF", "LPF" }, position) : juce::String();
}

void FXUFilterView::setUnit (FXUnit* newUnit)
{
    TarvexInsertView::setUnit (newUnit);

    // Needed on every setUnit, since each build replaces the knob. The cast gives null, and the
    // steps are left alone, when the parameter has no control or its control is of another class.
    if (auto* orders = dynamic_cast<VMImageKnob*> (findControl (filterOrdersIndex)))
        orders->steps = filterOrderSteps;

    addSwitchCaption (filterTypeIndex, "Type");
    resized();
}

//==============================================================================
int FXUStereoWidthView::getControlKind (int index) { return placeOf (stereoidPlaces, index).kind; }
juce::Point<int> FXUStereoWidthView::getControlCentre (int index) { return centreOf (stereoidPlaces, index); }

juce::String FXUStereoWidthView::getSwitchText (int index, int position)
{
    // LEFT is position 1 and so stands at the left end. The diffusion switch falls through to the
    // base class's OFF and ON.
    if (index == stereoidSideIndex)
        return textAt ({ "RIGHT", "LEFT" }, position);

    return TarvexInsertView::getSwitchText (index, position);
}

void FXUStereoWidthView::setUnit (FXUnit* newUnit)
{
    TarvexInsertView::setUnit (newUnit);
    addSwitchCaption (stereoidDiffusionIndex, "Diffusion");
    resized();
}

//==============================================================================
int FXUBitCrushView::getControlKind (int index) { return placeOf (bitcrushPlaces, index).kind; }
juce::Point<int> FXUBitCrushView::getControlCentre (int index) { return centreOf (bitcrushPlaces, index); }
