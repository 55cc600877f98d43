/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "Stepper.h"

#include "WidgetFonts.h"

// Moves an index between 0 and 2 and shows its name between two step buttons. Clicks arrive
// through stepButtonClicked, which changes the index, refreshes the buttons and tells the
// listener; setIndex does the same without the call. The index starts at 1, where both buttons can
// step, so construction doesn't need updateButtons.
Stepper::Stepper()
    : font (WidgetFonts::makeMonoFont (16.0f, 0.05f))
{
    box.colours = { juce::Colour (0xff323729), juce::Colour (0xff31312f), juce::Colour (0xff9bd9c3) };
    box.outlineThickness = 1.2f;
    box.font = font;
    box.setText (names[(size_t) index]);
    addAndMakeVisible (box);

    stepButtons[0] = std::make_unique<StepButton> (this, StepButton::back);
    stepButtons[1] = std::make_unique<StepButton> (this, StepButton::forward);

    for (auto& button : stepButtons)
        addAndMakeVisible (*button);
}

Stepper::~Stepper() = default;

void Stepper::setIndex (int newIndex)
{
    index = juce::jlimit (0, 2, newIndex);
    box.setText (names[(size_t) index]);
    updateButtons();
}

void Stepper::updateButtons()
{
    stepButtons[0]->setVisible (index > 0);
    stepButtons[1]->setVisible (index < 2);

    for (auto& button : stepButtons)
        button->repaint();
}

void Stepper::stepButtonClicked (StepButton* button)
{
    if (button == stepButtons[0].get() && index > 0)
        --index;
    else if (button == stepButtons[1].get() && index < 2)
        ++index;
    else
        return;

    updateButtons();

    if (listener != nullptr)
        listener->stepChanged (this, index);

    // Reads index again after the callback, so a setIndex made by the listener is what the box
    // shows. The listener must not delete the stepper.
    box.setText (names[(size_t) index]);
}

void Stepper::resized()
{
    // The buttons take 19 px each: a height of 100 leaves the box 62, from 19 to 81.
    box.setBounds (0, 19, getWidth(), getHeight() - 38);
    stepButtons[0]->setBounds (0, 0, getWidth(), 19);
    stepButtons[1]->setBounds (0, getHeight() - 19, getWidth(), 19);
}
