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
    for a flow that failed: a title (what failed) and a detail (what it failed
    on, and why) above an OK button that closes it. The reason is always shown
    whole: "subject: reason" on one line when that fits, otherwise "subject:"
    on a line of its own, the subject shortened in its middle when it is too
    long, and the reason on the next. It adds itself to its parent view when shown.
*/
class PMMessageBox : public juce::Component,
                     public PMSimpleButton::Delegate
{
public:
    explicit PMMessageBox (juce::Component* parentView);

    /** subject may be empty (the detail is then the reason alone). */
    void show (const juce::String& title, const juce::String& subject, const juce::String& reason);
    void close();

    /** The detail's text for a subject and a reason, fitted to width pixels in font. */
    static juce::String makeDetail (const juce::String& subject, const juce::String& reason, const juce::Font& font, float width);

    /** text shortened in its middle with an ellipsis until it fits width pixels in font. */
    static juce::String elideMiddle (const juce::String& text, const juce::Font& font, float width);

    juce::Label& getTitleLabel() noexcept { return titleLabel; }
    juce::Label& getDetailLabel() noexcept { return detailLabel; }
    PMSimpleButton& getOkButton() noexcept { return okButton; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (PMSimpleButton* button) override;

private:
    static constexpr int detailWidth = 240, detailHeight = 40; // room for two lines

    juce::Label titleLabel, detailLabel;
    PMSimpleButton okButton;
    juce::Font font;
    juce::Component* parentView;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PMMessageBox)
};
