/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "FXUnitView.h"
#include "../../widgets/ImageHelpers.h"

#include <vector>

/**
    A unit view that builds one knob or switch per unit parameter, with caption
    labels, from a few answers of the particular view: the kind of each
    control, its centre and caption height, and the texts beside a switch.

    Knobs show the unit's parameter name below them. A two-way switch shows
    value 1 with its handle at the left end: its labels are, left to right,
    switch text 1 and switch text 0. A three-way switch shows 0 at its left end
    and 1 at its right: switch text 2 on the left, 1 below, 0 on the right.
    Positions are so counted from the right end of the switch.
*/
class TarvexInsertView : public FXUnitView
{
public:
    enum ControlKind
    {
        smallKnob = 0,
        bigKnob = 1,
        twoWaySwitch = 2,
        threeWaySwitch = 3
    };

    /** One control per unit parameter, with the labels placed around it:
        knob [caption]; two-way switch [left, right, caption?];
        three-way switch [left, lower, right, caption?]. */
    struct ControlEntry
    {
        int kind = smallKnob;
        std::unique_ptr<EComponent> control;
        std::vector<std::unique_ptr<juce::Label>> labels;
    };

    TarvexInsertView();
    ~TarvexInsertView() override;

    /** The kind of the control of a parameter (ControlKind). */
    virtual int getControlKind (int index) = 0;

    /** The control's centre inside the 225 x 181 view. */
    virtual juce::Point<int> getControlCentre (int index) = 0;

    /** Height of the caption area: 20; 40 lowers a knob's caption by 10 px. */
    virtual int getCaptionHeight (int index);

    /** The text beside a switch position counted from its right end: "OFF", "ON", else empty. */
    virtual juce::String getSwitchText (int index, int position);

    /** The host tempo (ignored here). */
    virtual void setBPM (double bpm);

    void paint (juce::Graphics& g) override;
    void resized() override;

    EComponent* getControl (int index) override;
    juce::String getValueText (int index, float value) override;
    void setUnit (FXUnit* newUnit) override;
    void setBypassed (bool shouldBeBypassed) override;
    float getValue (int index) override;
    void setValue (int index, float value) override;

    /** Reloads the shadows and every control's images at the scale the view is shown at. */
    void reloadImages();

    int getNumControls() const noexcept { return (int) controls.size(); }

    /** The shadow drawn under a knob of the kind (smallKnob or bigKnob). */
    const juce::Image& getShadowImage (int kind) const noexcept { return kind == bigKnob ? bigShadow.get() : smallShadow.get(); }

    /** The entry of a parameter, or null. */
    const ControlEntry* getControlEntry (int index) const noexcept;

    static constexpr juce::uint32 labelColour = 0xff31312f;

    /** Size of the knob of a kind (42 or 65), 0 for the switches. */
    static int knobSizeOf (int kind) noexcept;

    /** The 41-line scale around a big knob, long ticks every fifth line. */
    static void drawKnobScale (juce::Graphics& g, juce::Point<float> centre, float radius, float shortLength, float longLength);

protected:
    void buildControls (FXUnit* forUnit);
    void clearControls();
    EComponent* createControl (int kind);
    juce::Label* createCaptionLabel (const juce::String& text, juce::Justification justification);

    /** Adds a caption above the switch of a parameter (after the controls are built). */
    void addSwitchCaption (int index, const juce::String& text);

    /** The control of a parameter, for the particular views. */
    EComponent* findControl (int index) const noexcept;

    std::vector<ControlEntry> controls;

    // The knob shadows follow the scale they are drawn at (double size above 1).
    ScaledImage smallShadow { "small_knob_shadow" }, bigShadow { "big_knob_shadow" };
    juce::Font captionFont;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarvexInsertView)
};
