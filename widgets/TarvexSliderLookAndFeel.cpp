/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "TarvexSliderLookAndFeel.h"

#include "WidgetFonts.h"

namespace
{
    /** The label font of every slider, made once per process (height 14, as created). */
    const juce::Font& sliderFont()
    {
        static const juce::Font font = WidgetFonts::makeMonoFont (14.0f);
        return font;
    }
}

TarvexSliderLookAndFeel::TarvexSliderLookAndFeel() = default;

void TarvexSliderLookAndFeel::reloadImages (float scale)
{
    thumbImage.load (scale);
}

void TarvexSliderLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                                float sliderPos, float, float,
                                                juce::Slider::SliderStyle, juce::Slider&)
{
    static const juce::Colour trackColour (0xff2f2f2f);
    static const juce::PathStrokeType stroke (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    const float centreY = (float) y + (float) height / 2.0f;

    juce::Path track;
    track.startNewSubPath ((float) x, centreY);
    track.lineTo ((float) (x + width), centreY);

    g.setColour (trackColour);
    g.strokePath (track, stroke);

    // Must come before get(), which would otherwise give the variant for the old scale.
    thumbImage.ensureScale (g);
    drawImageCentred (g, thumbImage.get(), sliderPos, centreY, 1.0f, 1.0f, 0.0f);
}

int TarvexSliderLookAndFeel::getSliderThumbRadius (juce::Slider&)
{
    // Equals the side inset in getSliderLayout: a slider 100 px wide has its track from 7 to 93,
    // so a thumb of this radius stays inside at both ends. Change them together.
    return 7;
}

juce::Label* TarvexSliderLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    auto* label = juce::LookAndFeel_V4::createSliderTextBox (slider);
    // Makes the box use getLabelFont and drawLabel below. JUCE expects a look-and-feel to outlive
    // the components that use it.
    label->setLookAndFeel (this);
    return label;
}

juce::Slider::SliderLayout TarvexSliderLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    const int boxWidth = slider.getTextBoxWidth();
    const int boxHeight = slider.getTextBoxHeight();
    int boxX = 0;

    // Other alignments leave the box at the left edge. With a slider 120 wide and a box 50 wide,
    // centred gives 35 and right gives 70.
    if (textBoxAlignment == textBoxCentred)
        boxX = (slider.getWidth() - boxWidth) / 2;
    else if (textBoxAlignment == textBoxRight)
        boxX = slider.getWidth() - boxWidth;

    juce::Slider::SliderLayout layout;
    layout.textBoxBounds = { boxX, 0, boxWidth, boxHeight };
    // jmax keeps the width from going negative on a slider narrower than 14.
    layout.sliderBounds = { 7, slider.getHeight() - 32, juce::jmax (slider.getWidth() - 14, 0), 32 };
    return layout;
}

juce::Font TarvexSliderLookAndFeel::getLabelFont (juce::Label&)
{
    // A copy, so the kerning and height set here leave the shared font as it was.
    auto font = sliderFont();
    font.setExtraKerningFactor (0.05f);
    return font.withHeight (16.0f);
}

void TarvexSliderLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const int width = label.getWidth();
    const int height = label.getHeight();

    g.fillAll (juce::Colour (0xff323729));

    juce::Path topEdge;
    topEdge.addRectangle (0.0f, 0.0f, (float) width, 1.0f);
    // Only the shadow of the strip is drawn, not the strip itself, which darkens the box just
    // under its top edge.
    juce::DropShadow (juce::Colour (0xe6000000), 3, { 0, 1 }).drawForPath (g, topEdge);

    const bool enabled = label.isEnabled();
    const float alpha = enabled ? 1.0f : 0.5f;

    // While editing, the open text field shows the text, so it isn't drawn here as well.
    if (! label.isBeingEdited())
    {
        const auto font = getLabelFont (label);
        auto area = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
        area.removeFromTop (juce::jmin (2, area.getHeight()));

        const juce::Colour textColour (0xff9bd9c3);
        g.setColour (textColour.withMultipliedAlpha (alpha));
        g.setFont (font);
        // At least one line even in a low box: 12 / 16 gives 0, raised to 1, while 40 / 16 gives
        // 2.
        g.drawFittedText (label.getText(), area, label.getJustificationType(),
                          juce::jmax (1, (int) ((float) area.getHeight() / font.getHeight())),
                          label.getMinimumHorizontalScale());

        // For the outline drawn last, dimmed like the text.
        g.setColour (juce::Colour (0xff31312f).withMultipliedAlpha (alpha));
    }
    else if (enabled)
    {
        g.setColour (juce::Colour (0xff31312f));
    }

    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height), 1.0f);
}
