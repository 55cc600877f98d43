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

    /** Wheel deltas reach juce::Slider scaled by 0.1. */
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    static constexpr float wheelScale = 0.1f;

protected:
    /** Writes v to the parameter, inside the open gesture or a gesture of its own. */
    void writeParameter (float v);

    void beginGestureOnParameter();
    void endGestureOnParameter();

    juce::AudioProcessorParameter* parameter = nullptr;

private:
    int gestureDepth = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarvexSlider)
};
