/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "../PresetLibrary.h"
#include "PMSimpleButton.h"
#include "PresetManagerStyle.h"

/**
    The preset caption bar: the current preset's name (in the style's colour
    for a valid preset, or the other colour), a click that opens the preset
    panel, and the previous and next arrows at its two ends.
*/
class PMRevealButton : public juce::Component,
                       public PMSimpleButton::Delegate
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void revealPresetPanel() = 0;
        virtual void loadNextPreset() = 0;
        virtual void loadPreviousPreset() = 0;
        virtual bool hasNextPreset() = 0;
        virtual bool hasPreviousPreset() = 0;
    };

    PMRevealButton (Delegate* delegate, const PresetManagerStyle& style);

    /** Sets each arrow's enabled flag and repaints the arrows that changed. */
    void setArrowsEnabled (bool previousEnabled, bool nextEnabled);

    /** Shows the entry and asks the delegate which arrows may step. */
    void setCurrentPreset (const PresetEntry& entry);

    const PresetEntry& getCurrentPreset() const noexcept { return currentPreset; }
    PMSimpleButton& getPreviousButton() noexcept { return previousButton; }
    PMSimpleButton& getNextButton() noexcept { return nextButton; }
    const PresetManagerStyle& getStyle() const noexcept { return style; }
    bool isPressed() const noexcept { return pressed; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void buttonClicked (PMSimpleButton* button) override;

private:
    PresetManagerStyle style;
    juce::Justification justification { juce::Justification::centred };
    bool pressed = false;
    Delegate* delegate;
    PresetEntry currentPreset;
    PMSimpleButton previousButton, nextButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PMRevealButton)
};
