/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "StepButton.h"
#include "VerticalValueBox.h"

#include <array>
#include <memory>

/**
    The compact view's rack selector: the rack name stacked vertically
    ("PRE", "LOOP", "POST") between a back button at the top and a forward
    button at the bottom; a button is hidden at its end of the range.
*/
class Stepper : public juce::Component,
                public StepButton::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void stepChanged (Stepper* stepper, int index) = 0;
    };

    Stepper();
    ~Stepper() override;

    /** Selects a rack without telling the listener. */
    void setIndex (int newIndex);
    int getIndex() const noexcept { return index; }

    void setListener (Listener* newListener) noexcept { listener = newListener; }

    /** Each button visible only while it can step. */
    void updateButtons();

    void stepButtonClicked (StepButton* button) override;
    void resized() override;

    StepButton& getStepButton (int which) noexcept { return *stepButtons[(size_t) juce::jlimit (0, 1, which)]; }
    VerticalValueBox& getBox() noexcept { return box; }
    const juce::String& getName (int which) const noexcept { return names[(size_t) juce::jlimit (0, 2, which)]; }

private:
    std::array<juce::String, 3> names { "PRE", "LOOP", "POST" };
    int index = 1;
    juce::Font font;
    VerticalValueBox box;
    std::array<std::unique_ptr<StepButton>, 2> stepButtons;
    Listener* listener = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Stepper)
};
