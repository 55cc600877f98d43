/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "PMModalDialogue.h"
#include "PMResources.h"

namespace
{
    // Gives the labels of both dialogues the same behaviour. A minimum horizontal scale of 1 stops
    // JUCE from squeezing long text to fit, and clicks pass through to the dialogue underneath.
    void setUpLabel (juce::Label& label, const juce::Font& font, float height)
    {
        label.setJustificationType (juce::Justification::centred);
        label.setFont (font.withHeight (height));
        label.setMinimumHorizontalScale (1.0f);
        label.setInterceptsMouseClicks (false, false);
    }

    // Dims the whole component to about two thirds black, then draws the box on top. The area
    // passed in has to match the box that resized() works out, or the labels and buttons will sit
    // off it.
    void paintDialogueBox (juce::Graphics& g, juce::Rectangle<float> area)
    {
        g.fillAll (juce::Colour (0xaa000000));
        g.setColour (juce::Colour (0xff333333));
        g.fillRoundedRectangle (area, 4.0f);
    }
}

//==============================================================================
PMModalDialogue::PMModalDialogue (juce::Component* parent, Delegate* d)
    : font (PMResources::makeDialogueFont()), parentView (parent), delegate (d)
{
    using PMResources::getImage;

    setUpLabel (questionLabel, font, 22.0f);
    setUpLabel (detailLabel, font, 16.0f);
    addAndMakeVisible (questionLabel);
    addAndMakeVisible (detailLabel);

    const auto yes = getImage ("pm_dialog_delete");
    yesButton.setImages (yes, getImage ("pm_dialog_delete_pressed"), yes, this, {});
    const auto no = getImage ("pm_dialog_cancel");
    noButton.setImages (no, getImage ("pm_dialog_cancel_pressed"), no, this, {});
    addAndMakeVisible (yesButton);
    addAndMakeVisible (noButton);
}

void PMModalDialogue::setYesImages (juce::Image normal, juce::Image pressed)
{
    // The normal image also fills the third slot, as in the constructor, so no separate picture is
    // needed there.
    yesButton.setImages (normal, pressed, normal, this, {});
}

// The two indices are only stored here and handed back with a yes, so the delegate knows which
// preset the question was about. parentView must not be null, and the dialogue's bounds are not
// set here: its owner has to size it to cover the panel.
void PMModalDialogue::show (const juce::String& question, const juce::String& detail, int category, int preset)
{
    categoryIndex = category;
    presetIndex = preset;
    questionLabel.setText (question, juce::dontSendNotification);
    detailLabel.setText (detail, juce::dontSendNotification);
    setVisible (true);
    parentView->addAndMakeVisible (this);
    toFront (false);
}

void PMModalDialogue::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    paintDialogueBox (g, { w / 2.0f - 125.0f, h / 2.0f - 60.0f, 250.0f, 120.0f });
}

void PMModalDialogue::resized()
{
    // The box is 250 by 120, centred. In a 400 by 300 panel its corner is (75, 90), yes spans x
    // 267 to 315 and no spans 209 to 257, leaving 10 px between them and 10 px to the box's right
    // edge.
    const int x0 = (int) ((float) getWidth() / 2.0f - 125.0f), y0 = (int) ((float) getHeight() / 2.0f - 60.0f);
    questionLabel.setBounds (x0 + 5, y0 + 10, 240, 20);
    detailLabel.setBounds (x0 + 5, y0 + 45, 240, 15);
    yesButton.setBounds (x0 + 192, y0 + 86, 48, 24);
    noButton.setBounds (x0 + 134, y0 + 86, 48, 24);
}

void PMModalDialogue::buttonClicked (PMSimpleButton* button)
{
    if (button != &yesButton && button != &noButton)
        return;

    // Closed before the answer is acted on, so that the answer may open it again.
    parentView->removeChildComponent (this);

    if (button == &yesButton)
        delegate->modalDialogueClosed (this, 1, categoryIndex, presetIndex);
}

//==============================================================================
PMMessageBox::PMMessageBox (juce::Component* parent)
    : font (PMResources::makeDialogueFont()), parentView (parent)
{
    setUpLabel (titleLabel, font, 22.0f);
    setUpLabel (detailLabel, font, 16.0f);
    addAndMakeVisible (titleLabel);
    addAndMakeVisible (detailLabel);

    // Drawn at 96 by 48, twice the 48 by 24 that resized() gives the button, to stay sharp on
    // high-density screens.
    const juce::Colour green (0xff5a9a3c);
    okButton.setImages (PMResources::drawDialogueButton ("OK", green, false, 96, 48),
                        PMResources::drawDialogueButton ("OK", green, true, 96, 48),
                        PMResources::drawDialogueButton ("OK", green, false, 96, 48), this, {});
    addAndMakeVisible (okButton);
}

juce::String PMMessageBox::elideMiddle (const juce::String& text, const juce::Font& font, float width)
{
    if (font.getStringWidthFloat (text) <= width)
        return text;

    // The bytes are the UTF-8 form of the ellipsis character. They go through CharPointer_UTF8
    // because a juce::String made from a plain char pointer expects ASCII.
    const juce::String ellipsis (juce::CharPointer_UTF8 ("\xe2\x80\xa6"));
    // An odd count gives its extra character to the front: keeping 5 of "abcdefghij" yields
    // "abc…ij".
    auto shortened = [&text, &ellipsis] (int keep)
    {
        const int tail = keep / 2;
        return text.substring (0, keep - tail) + ellipsis + text.substring (text.length() - tail);
    };

    // The most characters that still fit, kept from both ends.
    int fits = 0, tooMany = text.length();

    // Binary search: fits is a count known to fit, or 0, and tooMany one known to be too wide.
    // With 10 characters and room for 5, the tries are 5 (fits), 7 and 6 (too wide), and fits ends
    // at 5. If not even one character fits, the ellipsis alone is returned, whatever its width.
    while (tooMany - fits > 1)
    {
        const int keep = (fits + tooMany) / 2;

        if (font.getStringWidthFloat (shortened (keep)) <= width)
            fits = keep;
        else
            tooMany = keep;
    }

    return shortened (fits);
}

juce::String PMMessageBox::makeDetail (const juce::String& subject, const juce::String& reason, const juce::Font& font, float width)
{
    if (subject.isEmpty())
        return reason;

    // A file name may hold line breaks; they would push the reason out of sight.
    const auto name = subject.replaceCharacters ("\r\n\t", "   ");
    const auto oneLine = name + ": " + reason;

    if (font.getStringWidthFloat (oneLine) <= width)
        return oneLine;

    // Otherwise the name gets a line of its own, shortened in its middle when it must be.
    return elideMiddle (name, font, width - font.getStringWidthFloat (":")) + ":\n" + reason;
}

void PMMessageBox::show (const juce::String& title, const juce::String& subject, const juce::String& reason)
{
    // Text is measured against the label's inner width, 230 px with JUCE's default side borders of
    // 5, and in the label's own font, because the font member does not have the label's height of
    // 16.
    const auto textWidth = (float) (detailWidth - detailLabel.getBorderSize().getLeftAndRight());
    titleLabel.setText (title, juce::dontSendNotification);
    detailLabel.setText (makeDetail (subject, reason, detailLabel.getFont(), textWidth), juce::dontSendNotification);
    setVisible (true);
    parentView->addAndMakeVisible (this);
    toFront (false);
}

void PMMessageBox::close()
{
    // JUCE ignores the removal of a component that is not a child, so closing a box that isn't
    // showing does nothing.
    parentView->removeChildComponent (this);
}

void PMMessageBox::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    paintDialogueBox (g, { w / 2.0f - 125.0f, h / 2.0f - 60.0f, 250.0f, 120.0f });
}

void PMMessageBox::resized()
{
    const int x0 = (int) ((float) getWidth() / 2.0f - 125.0f), y0 = (int) ((float) getHeight() / 2.0f - 60.0f);
    titleLabel.setBounds (x0 + 5, y0 + 10, 240, 20);
    // The detail ends at y0 + 78, 8 px above the OK button, which leaves height for the two lines
    // makeDetail() may produce.
    detailLabel.setBounds (x0 + 5, y0 + 38, detailWidth, detailHeight);
    okButton.setBounds (x0 + 192, y0 + 86, 48, 24);
}

void PMMessageBox::buttonClicked (PMSimpleButton* button)
{
    if (button == &okButton)
        close();
}
