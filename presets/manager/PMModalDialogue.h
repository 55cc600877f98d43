/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "PMSimpleButton.h"

/**
    A yes / no question laid over the preset panel (the delete question:
    "Delete preset?" with the preset's name). It adds itself to its parent view
    when shown and removes itself when either button is clicked; only yes is
    reported.
*/
class PMModalDialogue : public juce::Component,
                        public PMSimpleButton::Delegate
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        /** result 1: yes. */
        virtual void modalDialogueClosed (PMModalDialogue* dialogue, int result, int categoryIndex, int presetIndex) = 0;
    };

    PMModalDialogue (juce::Component* parentView, Delegate* delegate);

    void show (const juce::String& question, const juce::String& detail, int categoryIndex, int presetIndex);

    /** Another pair of images for the yes button (the default is "Delete"). */
    void setYesImages (juce::Image normal, juce::Image pressed);

    juce::Label& getQuestionLabel() noexcept { return questionLabel; }
    juce::Label& getDetailLabel() noexcept { return detailLabel; }
    PMSimpleButton& getYesButton() noexcept { return yesButton; }
    PMSimpleButton& getNoButton() noexcept { return noButton; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (PMSimpleButton* button) override;

private:
    int categoryIndex = 0, presetIndex = 0;
    juce::Label questionLabel, detailLabel;
    PMSimpleButton yesButton, noButton;
    juce::Font font;
    juce::Component* parentView;
    Delegate* delegate;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PMModalDialogue)
};

/**
    A short message laid over the preset panel in the look of its dialogues,
    for a flow that failed: a title, one line of detail and an OK button that
    closes it. It adds itself to its parent view when shown.
*/
class PMMessageBox : public juce::Component,
                     public PMSimpleButton::Delegate
{
public:
    explicit PMMessageBox (juce::Component* parentView);

    void show (const juce::String& title, const juce::String& detail);
    void close();

    juce::Label& getTitleLabel() noexcept { return titleLabel; }
    juce::Label& getDetailLabel() noexcept { return detailLabel; }
    PMSimpleButton& getOkButton() noexcept { return okButton; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (PMSimpleButton* button) override;

private:
    juce::Label titleLabel, detailLabel;
    PMSimpleButton okButton;
    juce::Font font;
    juce::Component* parentView;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PMMessageBox)
};
