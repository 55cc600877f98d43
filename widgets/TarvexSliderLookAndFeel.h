/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "ImageHelpers.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Draws the editor's linear sliders: a 2 px track, the thumb image, and the
    value box above the slider (left, centred or right) in the monospaced
    face. The slider area is the bottom 32 px, inset 7 px at both ends.
*/
class TarvexSliderLookAndFeel : public juce::LookAndFeel_V4
{
public:
    enum TextBoxAlignment
    {
        textBoxLeft = 0,
        textBoxCentred = 1,
        textBoxRight = 2
    };

    TarvexSliderLookAndFeel();
    ~TarvexSliderLookAndFeel() override = default;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;
    int getSliderThumbRadius (juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;

    /** Reloads the thumb at a scale. */
    void reloadImages (float scale);

    const juce::Image& getThumbImage() const noexcept { return thumbImage.get(); }

    int textBoxAlignment = textBoxLeft;

private:
    ScaledImage thumbImage { "slider_thumb" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarvexSliderLookAndFeel)
};
