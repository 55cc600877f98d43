/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "TarvexSliderLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** Owns a slider's look-and-feel; a base of the slider, so it is built
    before and destroyed after the slider and its value box. */
class TarvexSliderLookAndFeelHolder
{
protected:
    TarvexSliderLookAndFeel tarvexLookAndFeel;
};

/**
    A linear slider bound to one host parameter: dragging, wheel steps,
    double-clicks and typed values write the parameter (setValue followed by
    sendValueChangedMessageToListeners) inside one change gesture per user
    action. An unbound slider moves and shows values but writes nothing.
    Values pushed in with setNormalisedValue never write.
*/
class TarvexSlider : protected TarvexSliderLookAndFeelHolder,
                     public juce::Slider
{
public:
    TarvexSlider();
    ~TarvexSlider() override;

    /** Shows minimum + x (maximum - minimum) without writing the parameter. */
    virtual void setNormalisedValue (float x);

    /** (value - minimum) / (maximum - minimum), clamped to 0..1. */
    virtual float getNormalisedValue();

    /** Double-click returns to the parameter's default (when bound). */
    virtual void updateDoubleClickValue();

    /** Binds the host parameter (null unbinds) and updates the double-click value.
        A gesture open on the previous parameter is ended first. */
    void setParameter (juce::AudioProcessorParameter* newParameter);
    juce::AudioProcessorParameter* getParameter() const noexcept { return parameter; }

    /** Reloads the thumb at the current scale and repaints. */
    void reloadImages();

    TarvexSliderLookAndFeel& getSliderLookAndFeel() noexcept { return tarvexLookAndFeel; }

    /** True while a change gesture on the parameter is open. */
    bool isGestureOpen() const noexcept { return gestureDepth > 0; }

    /** The value box is made again (juce::Slider does it when its look or its
        text box style changes, and makes the box editable once more when the
        slider is enabled again): each time, it is kept out of the keyboard focus. */
    void lookAndFeelChanged() override;
    void enablementChanged() override;

    /** Wheel deltas reach juce::Slider scaled by 0.1. */
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    /** Reads typed text: the whole of it, blanks around it aside, must be a number,
        optionally followed by the unit of the text suffix ("50", "50 %", "50%"); the
        number is clamped to the range and snapped to the interval. Text that holds no
        value gives back the current value: nothing is written and the box shows that
        value again. */
    double getValueFromText (const juce::String& text) override;

    static constexpr float wheelScale = 0.1f;

protected:
    /** Writes v to the parameter, inside the open gesture or a gesture of its own. */
    void writeParameter (float v);

    void beginGestureOnParameter();
    void endGestureOnParameter();

    /** Splits text into a plain decimal number ("12", "-0.5", ".5", "+3"; no exponent,
        no decimal comma) and what follows it, trimmed, as its unit; false when the text
        does not start with such a number. */
    static bool readNumberAndUnit (const juce::String& text, double& number, juce::String& unit);

    /** v clamped to the range and snapped to the interval, as juce::Slider keeps its value. */
    double constrainValue (double v) const;

    juce::AudioProcessorParameter* parameter = nullptr;

private:
    /** Only the value box's text field takes the keyboard focus, while it is open. */
    void keepValueBoxOutOfFocus();

    int gestureDepth = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarvexSlider)
};
