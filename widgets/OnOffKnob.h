/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "ImageHelpers.h"
#include "VMImageKnob.h"

/**
    The unit views' knob: the "on" image while it and all its parents are
    enabled, the "off" image otherwise (its unit bypassed). It turns and
    reports values either way. Both images follow the scale they are drawn at.
*/
class OnOffKnob : public VMImageKnob
{
public:
    /** The two kinds the unit views build. */
    static constexpr const char* smallOnName = "small_knob_on";
    static constexpr const char* smallOffName = "small_knob_off";
    static constexpr const char* bigOnName = "big_knob_on";
    static constexpr const char* bigOffName = "big_knob_off";
    static constexpr int smallKnobSize = 42;
    static constexpr int bigKnobSize = 65;

    OnOffKnob (int knobSize, const char* onName, const char* offName);
    ~OnOffKnob() override = default;

    /** A small (42 px) or big (65 px) unit knob. */
    static std::unique_ptr<OnOffKnob> createSmall();
    static std::unique_ptr<OnOffKnob> createBig();

    void reloadImages() override;
    const juce::Image* getImage() const override;
    void paint (juce::Graphics&) override;
    void enablementChanged() override;

    const juce::String& getOnImageName() const noexcept { return onImageName; }
    const juce::String& getOffImageName() const noexcept { return offImageName; }

protected:
    ScaledImage onImage, offImage;
    juce::String onImageName, offImageName;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OnOffKnob)
};
