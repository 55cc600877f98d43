/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The value read-out that fades in above a control while the user changes
    it. The owner places it, calls show() with the value text and sets it
    shown while the gesture lasts; stepFade(), called every 60 ms, moves its
    opacity 0.08 towards 1 while shown and towards 0 otherwise. It takes no
    mouse clicks and starts invisible.
*/
class VMChangeView : public juce::Component
{
public:
    VMChangeView();
    ~VMChangeView() override = default;

    /** Stores the three and repaints; leaves shown and the opacity alone. */
    void show (float newValue, const juce::String& newText, const juce::String& newUnitText);

    /** One fade step. */
    void stepFade();

    void setShown (bool shouldBeShown) noexcept { shown = shouldBeShown; }
    bool isShown() const noexcept { return shown; }

    /** The fade's opacity 0..1. */
    float getFadeAlpha() const noexcept { return alpha; }

    float getShownValue() const noexcept { return value; }
    const juce::String& getText() const noexcept { return text; }
    const juce::String& getUnitText() const noexcept { return unitText; }

    /** The font the text is drawn in: the shared value font at height 12, or
        the embedded monospaced face when no shared holder exists. */
    juce::Font getTextFont() const;

    void paint (juce::Graphics&) override;

    static constexpr float fadeStep = 0.08f;

private:
    bool shown = false;
    float value = 0.0f;
    juce::String text;
    juce::String unitText;
    float alpha = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VMChangeView)
};
