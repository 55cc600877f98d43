/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "TarvexAudioProcessorEditor.h"

#include <processor/ParameterSpec.h>
#include <resources/SharedFonts.h>
#include <widgets/ImageHelpers.h>
#include <widgets/WidgetFonts.h>

#include <cmath>

namespace
{
    // Indexed by rack number and used as the first part of image names: rack 1 loads
    // "peri_insert_label" and "peri_insert_background". Changing a name here means renaming those
    // images too.
    const char* const rackNames[3] = { "pre", "peri", "post" };

    const juce::Colour captionColour (0xffeeeeee);
    const juce::Colour boxFillColour (0xff323729);
    const juce::Colour boxOutlineColour (0xff31312f);
    const juce::Colour boxTextColour (0xff9bd9c3);
    const juce::Colour warningColour (0xffff0000);

    constexpr float sectionCaptionHeight = 18.0f;
    constexpr float knobCaptionHeight = 13.2f;
    // The side of a global knob in pixels. placeKnob also uses it to centre the caption under the
    // knob, so the two stay aligned if it changes.
    constexpr int knobSize = 42;

    /** The size an image is drawn at: a double-size image at half its pixel size. */
    juce::Rectangle<int> logicalImageSize (const juce::Image& image)
    {
        // An image that failed to load gives an empty rectangle, so placeImage then leaves its
        // component with no size.
        if (! image.isValid())
            return {};

        // A double-size image of 632 by 80 pixels, for example, is laid out at 316 by 40. Dividing
        // as a double leaves the rounding to roundToInt instead of cutting off the fraction.
        const double divisor = isDoubleSizeImage (image) ? 2.0 : 1.0;
        return { juce::roundToInt (image.getWidth() / divisor), juce::roundToInt (image.getHeight() / divisor) };
    }
}

//==============================================================================
void TarvexAudioProcessorEditor::MixLockLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                                                       bool highlighted, bool)
{
    // One opacity serves the outline, the tick and the text: 1.0 under the mouse, 0.9 at rest and
    // 0.4 when disabled.
    const float alpha = button.isEnabled() ? (highlighted ? 1.0f : 0.9f) : 0.4f;
    // A 12 px square centred on the button's height: in the 20 px high button it spans y = 4 to
    // 16. It ends at x = 14, which leaves 3 px before the text that starts at 17.
    const juce::Rectangle<float> box (2.0f, (float) button.getHeight() * 0.5f - 6.0f, 12.0f, 12.0f);

    g.setColour (juce::Colours::white.withAlpha (alpha));
    g.drawRoundedRectangle (box, 3.0f, 1.0f);

    if (button.getToggleState())
        g.fillRoundedRectangle (box.reduced (3.0f), 1.5f);

    g.setFont (WidgetFonts::makeMonoFont (11.0f));
    g.drawText (button.getButtonText(), button.getLocalBounds().withTrimmedLeft (17), juce::Justification::centredLeft, false);
}

//==============================================================================
TarvexAudioProcessorEditor::TarvexAudioProcessorEditor (TarvexAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      audioProcessor (p),
      presetController (p.getPresetLibrary(), this, PresetManagerStyle::createEditorStyle())
{
    // Paired with removeChangeListener in the destructor. The processor may outlive the editor, so
    // a listener left registered would be called after it is gone.
    audioProcessor.addChangeListener (this);

    // compactView is the view asked for, while compactShown is the one on the screen. They differ
    // when a host doesn't give the editor the size it wants.
    compactView = audioProcessor.compactView.load (std::memory_order_relaxed) == 1;
    // Must be known before any loadScaledImage call below. The timer later compares against it to
    // notice that the display's scale has changed.
    displayScale = (double) getDisplayScale (this);

    valueFont = WidgetFonts::makeMonoFont (16.0f, 0.05f);
    captionFont = WidgetFonts::makeCaptionFont (17.0f);
    captionFont.setExtraKerningFactor (0.1f);
    // Matched by SharedFonts::release() at the end of the destructor.
    SharedFonts::getOrCreate (valueFont, valueFont, valueFont);

    // Clamped because the number indexes the three-element rack arrays, whatever the processor has
    // stored.
    selectedRack = juce::jlimit (0, 2, audioProcessor.selectedRack.load (std::memory_order_relaxed));

    // Children added later lie in front, so the order of these calls is the stacking order: the
    // background, then content with nearly all controls, then the few parts added directly to the
    // editor.
    background.setImage ("background");
    background.placement = juce::RectanglePlacement::fillDestination;
    background.setOpaque (true);
    addAndMakeVisible (background);
    addAndMakeVisible (content);

    sectionOverlay.setImage ("section_overlay");
    productLogo.setImage ("tarvex_logo");
    makerLogo.setImage ("velmor_logo");
    content.addAndMakeVisible (sectionOverlay);
    content.addAndMakeVisible (productLogo);
    content.addAndMakeVisible (makerLogo);

    for (int r = 0; r < 3; ++r)
    {
        socketImages[(size_t) r].setImage ("sockets");
        content.addAndMakeVisible (socketImages[(size_t) r]);
        insertLabelImages[(size_t) r].setImage ((juce::String (rackNames[r]) + "_insert_label").toRawUTF8());
        content.addAndMakeVisible (insertLabelImages[(size_t) r]);
    }

    versionLabel.setText (juce::String ("v") + JucePlugin_VersionString, juce::dontSendNotification);
    versionLabel.setFont (valueFont.withHeight (11.0f));
    versionLabel.setColour (juce::Label::textColourId, captionColour);
    versionLabel.setJustificationType (juce::Justification::centred);
    content.addAndMakeVisible (versionLabel);

    backgroundDrawings.lineColour = boxOutlineColour;
    backgroundDrawings.tickColour = juce::Colour (0xffededed);
    // Added before the racks and controls, so the lines and knob marks it paints lie behind them
    // although it covers the view's whole area.
    content.addAndMakeVisible (backgroundDrawings);

    // Loaded before the addGlobalKnob calls below, which hand the knobs this member's address.
    smallKnobWhite = loadScaledImage ("small_knob_white", (float) displayScale);

    for (int r = 0; r < 3; ++r)
    {
        auto rack = std::make_unique<FXRackView> (loadScaledImage ((juce::String (rackNames[r]) + "_insert_background").toRawUTF8(), (float) displayScale));
        rack->setRackIndex (r);

        // The processor's units from the first frame on, not only after the first poll.
        for (int s = 0; s < FXRackView::numSlots; ++s)
            rack->setSlotUnitType (audioProcessor.getSlotType (r, s), s);

        rack->setBPM (audioProcessor.getBpm());

        // f counts through one rack's parameters across its slots. Adding rackBase (r) turns it
        // into the index the processor uses. The slot types are set before the values, so the
        // values reach the units they belong to.
        for (int f = 0; f < FXRackView::getNumParameters(); ++f)
            rack->setParameterValue (f, parameterValue (ParameterLayout::rackBase (r) + f));

        // Registered after the types and values are in place, so nothing in this set-up can come
        // back as a user's edit and be written to the processor.
        rack->addListener (this);
        content.addAndMakeVisible (rack.get()); // hidden by updateLayoutForViewMode where the view shows one rack
        rackViews[(size_t) r] = std::move (rack);
    }

    stepper.setListener (this);
    content.addAndMakeVisible (stepper);
    // In the compact view the stepper lies within the rack's bounds (x = 987 to 1012 inside 42 to
    // 1112), so it has to stay in front to be seen and clicked.
    stepper.setAlwaysOnTop (true);

    setUpSlider (delayTimeSlider, ParameterLayout::time, 0.0, 4000.0, "ms");
    // The false marks this as showing a state that already exists. valueChanged passes true when
    // the user flips the switch, and then the slider converts and writes its own parameter.
    delayTimeSlider.setSynced (parameterValue (ParameterLayout::sync) >= 0.5f, false);
    // The synced slider shows the parameter's division from the start, not only after the first poll.
    delayTimeSlider.setNormalisedValue (parameterValue (ParameterLayout::time));
    setUpCaptionLabel (delayTimeCaption, "DELAY TIME", sectionCaptionHeight);
    content.addAndMakeVisible (delayTimeCaption);

    setUpSlider (feedbackSlider, ParameterLayout::feedback, 0.0, 200.0, "%");
    setUpCaptionLabel (feedbackCaption, "FEEDBACK", sectionCaptionHeight);
    content.addAndMakeVisible (feedbackCaption);

    addToggleBox (feedbackModeCaption, "MODE", feedbackModeBox, "NORM");
    // setTexts takes the text of the upper half of the range first: "DIRECT" from 0.5 and "NORM"
    // below. The sync, freeze and freeze mode boxes follow the same order, which is why the latter
    // passes name 1 before name 0.
    feedbackModeBox.setTexts ("DIRECT", "NORM");
    bindControl (feedbackModeBox, ParameterLayout::feedbackMode);

    addToggleBox (syncCaption, "SYNC", syncBox, "ON");
    syncBox.setTexts ("ON", "OFF");
    bindControl (syncBox, ParameterLayout::sync);

    addToggleBox (freezeCaption, "FREEZE", freezeBox, "OFF");
    freezeBox.setTexts ("ON", "OFF");
    bindControl (freezeBox, ParameterLayout::freeze);

    // The host's own value names, in capitals: "PRE" below 0.5 (the read before the Loop rack), "POST" from 0.5.
    const auto& freezeModeNames = ParameterSpec::forIndex (ParameterLayout::freezeMode)->valueNames;
    addToggleBox (freezeModeCaption, "MODE", freezeModeBox, freezeModeNames[0].toUpperCase());
    freezeModeBox.setTexts (freezeModeNames[1].toUpperCase(), freezeModeNames[0].toUpperCase());
    bindControl (freezeModeBox, ParameterLayout::freezeMode);

    // A frame with no parameter: it isn't passed to bindControl, so the timer leaves it alone. The
    // preset reveal button is laid over it in both views.
    addToggleBox (presetCaption, "PRESET", presetFrame, {});

    setUpCaptionLabel (modulationCaption, "MODULATION", sectionCaptionHeight);
    content.addAndMakeVisible (modulationCaption);

    addGlobalKnob (ParameterLayout::modulationMix, modMixCaption, "MIX", modMixKnob);
    addGlobalKnob (ParameterLayout::modulationDepth, modDepthCaption, "DEPTH", modDepthKnob);
    addGlobalKnob (ParameterLayout::modulationFreq, modFreqCaption, "FREQ", modFreqKnob);

    setUpCaptionLabel (limiterCaption, "LIMITER", sectionCaptionHeight);
    content.addAndMakeVisible (limiterCaption);
    setUpCaptionLabel (masterCaption, "MASTER", sectionCaptionHeight);
    content.addAndMakeVisible (masterCaption);

    addGlobalKnob (ParameterLayout::limiterThreshold, thresholdCaption, "THRESHOLD", thresholdKnob);
    addGlobalKnob (ParameterLayout::mix, masterMixCaption, "MIX", masterMixKnob);

    content.addAndMakeVisible (readout);

    mixLockButton.setButtonText ("MIX LOCK");
    // The button keeps a pointer to this look-and-feel, so the destructor has to detach it again.
    mixLockButton.setLookAndFeel (&mixLockLookAndFeel);
    mixLockButton.setWantsKeyboardFocus (false);
    mixLockButton.setToggleState (audioProcessor.mixLock.load (std::memory_order_relaxed) != 0, juce::dontSendNotification);
    // The processor holds the lock's state and the button only mirrors it. The timer copies it
    // back without a notification, so that path can't run this handler.
    mixLockButton.onClick = [this]
    {
        audioProcessor.mixLock.store (mixLockButton.getToggleState() ? 1 : 0, std::memory_order_relaxed);
    };
    // A child of the editor, not of content, so it lies in front of content. Its position can
    // still be worked out from content's children, because content fills the editor from its top
    // left corner.
    addAndMakeVisible (mixLockButton);

    // Only prepared here. updateDelayWarning makes it a child of the editor while the warning
    // applies and takes it out again afterwards.
    delayWarningLabel.setText ("Too long delay", juce::dontSendNotification);
    delayWarningLabel.setColour (juce::Label::textColourId, warningColour);
    delayWarningLabel.setJustificationType (juce::Justification::centred);
    delayWarningLabel.setInterceptsMouseClicks (false, false);

    zoomButton.setImages (loadScaledImage ("zoom_in", (float) displayScale), loadScaledImage ("zoom_out", (float) displayScale));
    zoomButton.toggleState = compactView;
    zoomButton.onClick = [this]
    {
        // Asks for the other view than the one on the screen.
        compactView = ! compactShown;
        // Without this store the next timer tick would find the processor's old choice and switch
        // the view back. Negating the shown view matters if a host kept the full size after
        // compact was asked for: a click then asks for compact again, not for the view already on
        // the screen.
        audioProcessor.compactView.store (compactView ? 1 : 0, std::memory_order_relaxed);
        updateLayoutForViewMode();
    };
    content.addAndMakeVisible (zoomButton);

    // Has to come after the racks and controls are built: it sets the size, which runs resized at
    // once, and that dereferences all three rack views.
    updateLayoutForViewMode();

    presetController.refresh();
    addAndMakeVisible (presetController.getRevealButton());

    // From here on the timer carries changes made elsewhere, such as host automation or a restored
    // state, into the controls.
    startTimer (timerIntervalMs);
}

// The order matters: polling and open gestures end while the racks and the listener registration
// still exist, and the racks are destroyed here rather than with the other members, so that they
// are gone before the shared fonts are released.
TarvexAudioProcessorEditor::~TarvexAudioProcessorEditor()
{
    stopTimer();

    // The editor may close in the middle of a drag: the host never keeps a gesture open.
    endOpenGestures (0, ParameterLayout::numParameters);
    clearReadout();

    audioProcessor.removeChangeListener (this);

    for (auto& rack : rackViews)
        rack.reset();

    // JUCE requires that no component still refers to a look-and-feel when it is destroyed.
    mixLockButton.setLookAndFeel (nullptr);
    SharedFonts::release();
}

//==============================================================================
juce::AudioProcessorParameter& TarvexAudioProcessorEditor::parameter (int index) const
{
    // The pointer is dereferenced unchecked, so the index must lie between 0 and numParameters -
    // 1. beginGesture, isGestureOpen and getValue test it before they come here.
    return *audioProcessor.getParameterByIndex (index);
}

// Values are normalised to 0..1 as JUCE's parameters hold them, which is why the switches are read
// against 0.5. ParameterSpec's denormalise turns them into displayed units.
float TarvexAudioProcessorEditor::parameterValue (int index) const
{
    return parameter (index).getValue();
}

bool TarvexAudioProcessorEditor::isGestureOpen (int parameterIndex) const noexcept
{
    // An index out of range counts as not open, so endGesture ignores it as well.
    return juce::isPositiveAndBelow (parameterIndex, ParameterLayout::numParameters) && gestureOpen[(size_t) parameterIndex];
}

int TarvexAudioProcessorEditor::getNumOpenGestures() const noexcept
{
    return (int) std::count (gestureOpen.begin(), gestureOpen.end(), true);
}

// Keeps the begin and end calls a host hears in balance, with at most one open gesture per
// parameter. Beginning twice on one index sends begin, end, begin and leaves one open, so a single
// endGesture closes it. An index out of range is ignored.
void TarvexAudioProcessorEditor::beginGesture (int index)
{
    if (! juce::isPositiveAndBelow (index, ParameterLayout::numParameters))
        return;

    // A gesture whose control vanished without ending it is closed first.
    if (gestureOpen[(size_t) index])
        parameter (index).endChangeGesture();

    parameter (index).beginChangeGesture();
    gestureOpen[(size_t) index] = true;
}

void TarvexAudioProcessorEditor::endGesture (int index)
{
    // Gestures closed early (before a rebuild) are not ended twice.
    if (! isGestureOpen (index))
        return;

    // Cleared before the host is called, so that if the call leads back here for the same
    // parameter, the gesture isn't ended a second time.
    gestureOpen[(size_t) index] = false;
    parameter (index).endChangeGesture();
}

void TarvexAudioProcessorEditor::endOpenGestures (int firstIndex, int count)
{
    // Parameters without an open gesture are skipped by endGesture, so a whole range can be swept
    // without knowing what is being dragged.
    for (int i = firstIndex; i < firstIndex + count; ++i)
        endGesture (i);
}

// Sets the value first and then tells the listeners, so one that reads the parameter back gets the
// new value. It opens no gesture: the caller has one open already or uses writeParameterInGesture.
void TarvexAudioProcessorEditor::writeParameter (int index, float value)
{
    auto& p = parameter (index);
    p.setValue (value);
    p.sendValueChangedMessageToListeners (value);
}

void TarvexAudioProcessorEditor::writeParameterInGesture (int index, float value)
{
    // If the user is dragging this parameter, beginGesture closes that gesture first. None is open
    // afterwards, and the drag's own endGesture then does nothing.
    beginGesture (index);
    writeParameter (index, value);
    endGesture (index);
}

//==============================================================================
void TarvexAudioProcessorEditor::setUpSlider (TarvexSlider& slider, int parameterIndex, double minimum, double maximum,
                                              const juce::String& unit)
{
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::TextBoxAbove, false, 104, 25);
    slider.setRange (minimum, maximum, 1.0);
    slider.setTextValueSuffix (" " + unit);
    // The slider gets the parameter itself instead of going through bindControl, so it isn't in
    // globalControls and timerCallback refreshes it separately.
    slider.setParameter (&parameter (parameterIndex));
    slider.setNormalisedValue (parameterValue (parameterIndex));
    slider.updateDoubleClickValue();
    content.addAndMakeVisible (slider);
}

void TarvexAudioProcessorEditor::setUpCaptionLabel (juce::Label& label, const juce::String& text, float height)
{
    label.setFont (captionFont.withHeight (height));
    label.setColour (juce::Label::textColourId, captionColour);
    label.setJustificationType (juce::Justification::centred);
    // Captions overlap their controls slightly, a value box by 1 px and a knob by 2 px. Letting
    // clicks through keeps those rows usable.
    label.setInterceptsMouseClicks (false, false);
    label.setText (text, juce::dontSendNotification);
}

void TarvexAudioProcessorEditor::addToggleBox (juce::Label& caption, const juce::String& captionText, ValueBox& box,
                                               const juce::String& boxText)
{
    setUpCaptionLabel (caption, captionText, sectionCaptionHeight);
    content.addAndMakeVisible (caption);

    box.font = valueFont;
    // The colours go by position: 0 is the fill, 1 the outline and 2 the text. updateDelayWarning
    // relies on this when it turns the sync box's outline red.
    box.colours[0] = boxFillColour;
    box.colours[1] = boxOutlineColour;
    box.colours[2] = boxTextColour;
    box.outlineThickness = 1.2f;
    box.setText (boxText);
    content.addAndMakeVisible (box);
}

void TarvexAudioProcessorEditor::addGlobalKnob (int parameterIndex, juce::Label& caption, const juce::String& captionText,
                                                VMImageKnob& knob)
{
    // The knob keeps a pointer, not a copy, so smallKnobWhite must stay at this address.
    // reloadImages relies on it to give the global knobs a new image with one assignment.
    knob.image = &smallKnobWhite;
    bindControl (knob, parameterIndex);
    knob.knobSize = knobSize;
    content.addAndMakeVisible (knob);

    setUpCaptionLabel (caption, captionText, knobCaptionHeight);
    content.addAndMakeVisible (caption);
    backgroundDrawings.addKnob (&knob);
}

// Links a control to a parameter in both directions: edits arrive through the callback in
// valueChanged, and the timer refreshes what is listed in globalControls. The value is set before
// the callback, so the initial value can't be reported back as an edit.
void TarvexAudioProcessorEditor::bindControl (EComponent& control, int parameterIndex)
{
    control.setParameterIndex (parameterIndex);
    control.setValue (parameterValue (parameterIndex), false);
    control.setCallback (this);
    globalControls.add (&control);
}

VMImageKnob& TarvexAudioProcessorEditor::getGlobalKnob (int parameterIndex)
{
    switch (parameterIndex)
    {
        case ParameterLayout::modulationMix: return modMixKnob;
        case ParameterLayout::modulationDepth: return modDepthKnob;
        case ParameterLayout::modulationFreq: return modFreqKnob;
        case ParameterLayout::limiterThreshold: return thresholdKnob;
        // Any index that isn't one of the four above gives the master mix knob, so a wrong index
        // goes unnoticed.
        default: return masterMixKnob;
    }
}

//==============================================================================
void TarvexAudioProcessorEditor::updateLayoutForViewMode()
{
    // Asks for the chosen view's size; what shows is decided by the size the
    // editor gets (resized), which a host may keep as it was.
    const int w = compactView ? compactWidth : fullWidth;
    const int h = compactView ? compactHeight : fullHeight;

    // JUCE calls resized only when the size really changes. If the editor already has the wanted
    // size, the layout has to be run by hand or the view would stay as it was.
    if (getWidth() == w && getHeight() == h)
        resized();
    else
        setSize (w, h);
}

bool TarvexAudioProcessorEditor::holdsFullView (int width, int height) noexcept
{
    // Both dimensions must fit: an editor that is wide enough but one pixel too low gets the
    // compact view.
    return width >= fullWidth && height >= fullHeight;
}

void TarvexAudioProcessorEditor::showView (bool compact)
{
    // Components are hidden and shown in place: the stacking order never changes.
    compactShown = compact;

    if (compact)
    {
        // In the compact view the three racks share the same bounds, so just the selected one may
        // be visible.
        for (int r = 0; r < 3; ++r)
            setRackShown (r, r == selectedRack);

        // The compact layout puts the three socket images in one place. The first stands for
        // whichever rack is selected, so it stays visible.
        socketImages[1].setVisible (false);
        socketImages[2].setVisible (false);
        stepper.setVisible (true);
        stepper.setIndex (selectedRack);
        // The compact layout gives this logo no position, so it must not show there.
        makerLogo.setVisible (false);
    }
    else
    {
        for (int r = 0; r < 3; ++r)
        {
            // Enables the racks again as well, since the compact view disables those it hides.
            setRackShown (r, true);
            socketImages[(size_t) r].setVisible (true);
        }

        stepper.setVisible (false);
        makerLogo.setVisible (true);
    }

    // The button follows the view on the screen, not the one asked for. The test avoids a repaint
    // on every resize, and repaint is needed because toggleState is a plain field.
    if (zoomButton.toggleState != compact)
    {
        zoomButton.toggleState = compact;
        zoomButton.repaint();
    }
}

void TarvexAudioProcessorEditor::resized()
{
    // The view that the editor's size holds: the full view wherever it
    // fits, else the compact one. At the size it asked for that is the view
    // chosen; a host that keeps another size gets the view that fits it,
    // never one cut off. The size is never changed from here, so such a
    // host is not fought.
    showView (! holdsFullView (getWidth(), getHeight()));
    background.setBounds (getLocalBounds());

    // showView has just set compactShown from the editor's size, so the layout chosen here matches
    // the visible components.
    if (compactShown)
        layoutCompactView();
    else
        layoutFullView();

    // Measured from the editor's real bottom right corner, with a 12 px margin, so the button
    // stays reachable when a host gives another size.
    zoomButton.setBounds (getWidth() - 42, getHeight() - 42, 30, 30);
    // These two are placed relative to boxes that the layout above has just moved, so they must
    // come after it. In the compact view the button lands at x = 604 + 44 + 96 = 744 and y = 284 -
    // 23 = 261.
    mixLockButton.setBounds (presetFrame.getX() + 44 + presetFrame.getWidth() / 2, presetCaption.getY(), 60, 20);
    delayWarningLabel.setBounds (syncBox.getX() - 10, syncCaption.getY() - 30, syncBox.getWidth() + 20, 30);
    content.setBounds (getLocalBounds());
}

void TarvexAudioProcessorEditor::placeImage (VMImage& image, int x, int y)
{
    image.setBounds (logicalImageSize (image.getImage()).withPosition (x, y));
}

void TarvexAudioProcessorEditor::placeValueBox (juce::Label& caption, juce::Component& box, int x, int y, int w)
{
    // For a box at y = 284 the caption spans 261 to 285, overlapping the box's first row by one
    // pixel.
    caption.setBounds (x, y - 23, w, 24);
    box.setBounds (x, y, w, 25);
}

void TarvexAudioProcessorEditor::placeKnob (VMImageKnob& knob, juce::Label& caption, int x, int y)
{
    knob.setBounds (x, y, knobSize, knobSize);
    // Centres the 80 px caption under the 42 px knob: it starts (80 - 42) / 2 = 19 px to the left.
    // For a knob at x = 631 it begins at 612, and both are centred on 652.
    caption.setBounds ((int) (x - (80 - knobSize) * 0.5), y + knobSize - 2, 80, 24);
}

/** Where the global controls sit in one view. Points are top-left corners;
    a slider's caption sits 23 px above it, the mode boxes beside the
    sliders, the modulation knobs 72 px apart, the master column 95 px
    right of the limiter's. */
struct TarvexAudioProcessorEditor::GlobalControlsLayout
{
    // The two tables below fill these fields by position, so a field that is added or moved here
    // has to be added or moved in both.
    juce::Point<int> preset;
    int revealX, revealWidth;
    juce::Point<int> presetPanel;
    juce::Point<int> delayTimeSlider, feedbackSlider;
    // Shared by the sync and feedback mode boxes, which take their y from the slider they sit
    // beside.
    int modeBoxX;
    juce::Point<int> freezeBox;
    int freezeModeBoxX;
    // A whole rectangle, since the caption's width differs between the views: 216 px in the
    // compact one and 182 px in the full one.
    juce::Rectangle<int> modulationCaption;
    juce::Point<int> firstModulationKnob, limiterCaption, thresholdKnob;
};

// preset, reveal button x and width, panel; delay time and feedback sliders, mode boxes' x;
// freeze box, freeze mode box's x; modulation caption, first knob; limiter caption, threshold knob
const TarvexAudioProcessorEditor::GlobalControlsLayout TarvexAudioProcessorEditor::compactLayout {
    { 604, 284 }, 581, 238, { 210, 105 },
    { 70, 285 }, { 70, 372 }, 179,
    { 289, 285 }, 396,
    { 272, 324, 216, 24 }, { 287, 364 },
    { 604, 334 }, { 631, 364 }
};

const TarvexAudioProcessorEditor::GlobalControlsLayout TarvexAudioProcessorEditor::fullLayout {
    { 1000, 114 }, 977, 239, { 610, 45 },
    { 1005, 195 }, { 1005, 292 }, 1113,
    { 1005, 388 }, 1112,
    { 1005, 440, 182, 24 }, { 1004, 480 },
    { 1002, 569 }, { 1029, 600 }
};

void TarvexAudioProcessorEditor::layoutCompactView()
{
    backgroundDrawings.setBounds (0, 0, compactWidth, compactHeight);
    placeImage (productLogo, 848, 334);
    // fillDestination keeps the image's proportions and crops what doesn't fit the 480 by 200
    // area. The full view stretches it to its own logical size instead, so each layout must set
    // the placement afresh.
    sectionOverlay.placement = juce::RectanglePlacement::fillDestination;
    sectionOverlay.setBounds (40, 250, 480, 200);
    versionLabel.setBounds (848, 378, 158, 14);

    for (int r = 0; r < 3; ++r)
    {
        // The three racks and their images get identical positions. showView has already decided
        // which of them are visible.
        placeImage (socketImages[(size_t) r], 35, 19);
        placeImage (insertLabelImages[(size_t) r], 12, 19);
        rackViews[(size_t) r]->setBounds (42, 12, 1070, 259);
    }

    stepper.setBounds (987, 49, 25, 142);

    placeGlobalControls (compactLayout);
    finishLayout();
}

void TarvexAudioProcessorEditor::layoutFullView()
{
    backgroundDrawings.setBounds (0, 0, fullWidth, fullHeight);
    placeImage (productLogo, 1019, 17);
    placeImage (makerLogo, 1067, 691);
    sectionOverlay.placement = juce::RectanglePlacement::stretchToFit;
    placeImage (sectionOverlay, 989, 167);
    versionLabel.setBounds (1019, 63, 158, 14);

    for (int r = 0; r < 3; ++r)
    {
        // Sockets and labels step by 245 px but the racks by 240. The racks start at y = 12, 252
        // and 492 and are 259 px high, so neighbours overlap by 19 px, with the later one in
        // front.
        placeImage (socketImages[(size_t) r], 35, 19 + 245 * r);
        placeImage (insertLabelImages[(size_t) r], 12, 19 + 245 * r);
        rackViews[(size_t) r]->setBounds (42, 12 + 240 * r, 1070, 259);
    }

    placeGlobalControls (fullLayout);
    finishLayout();
}

void TarvexAudioProcessorEditor::placeGlobalControls (const GlobalControlsLayout& layout)
{
    placeValueBox (presetCaption, presetFrame, layout.preset.x, layout.preset.y, 192);
    // The button has the frame's height and is wider on both sides, so it covers the frame: in the
    // compact view it spans x = 581 to 819 over the frame's 604 to 796.
    presetController.getRevealButton().setBounds (layout.revealX, layout.preset.y, layout.revealWidth, 25);
    presetController.getView().setBounds (layout.presetPanel.x, layout.presetPanel.y, 370, 335);

    // The mode box lies within the slider's bounds: in the compact view the slider spans x = 70 to
    // 252 and the box 179 to 249. Both boxes were added to content after their sliders, so they
    // lie in front and get the clicks. The 104 px caption ends before the box begins.
    const auto placeSlider = [&] (juce::Label& caption, juce::Component& slider, juce::Label& boxCaption,
                                  juce::Component& box, juce::Point<int> at)
    {
        caption.setBounds (at.x, at.y - 23, 104, 24);
        slider.setBounds (at.x, at.y, 182, 62);
        placeValueBox (boxCaption, box, layout.modeBoxX, at.y, 70);
    };

    placeSlider (delayTimeCaption, delayTimeSlider, syncCaption, syncBox, layout.delayTimeSlider);
    placeSlider (feedbackCaption, feedbackSlider, feedbackModeCaption, feedbackModeBox, layout.feedbackSlider);
    placeValueBox (freezeCaption, freezeBox, layout.freezeBox.x, layout.freezeBox.y, 72);
    placeValueBox (freezeModeCaption, freezeModeBox, layout.freezeModeBoxX, layout.freezeBox.y, 72);

    modulationCaption.setBounds (layout.modulationCaption);
    const auto knob = layout.firstModulationKnob;
    placeKnob (modMixKnob, modMixCaption, knob.x, knob.y);
    placeKnob (modDepthKnob, modDepthCaption, knob.x + 72, knob.y);
    placeKnob (modFreqKnob, modFreqCaption, knob.x + 144, knob.y);

    const auto limiter = layout.limiterCaption;
    limiterCaption.setBounds (limiter.x, limiter.y, 96, 24);
    masterCaption.setBounds (limiter.x + 95, limiter.y, 96, 24);
    placeKnob (thresholdKnob, thresholdCaption, layout.thresholdKnob.x, layout.thresholdKnob.y);
    placeKnob (masterMixKnob, masterMixCaption, layout.thresholdKnob.x + 95, layout.thresholdKnob.y);
}

void TarvexAudioProcessorEditor::finishLayout()
{
    // The connector line from the freeze box to the freeze mode box.
    const float y = (float) (freezeModeBox.getY() + freezeModeBox.getHeight() / 2);
    // Reads the boxes' bounds, so placeGlobalControls must have run first. In the compact view the
    // line goes from x = 289 + 72 = 361 to 396, at y = 285 + 12 = 297.
    backgroundDrawings.line = juce::Line<float> ((float) freezeBox.getRight(), y, (float) freezeModeBox.getX(), y);
    backgroundDrawings.repaint();
}

//==============================================================================
void TarvexAudioProcessorEditor::reloadImages()
{
    // The caller must have updated displayScale already, or the images would be loaded again at
    // the old scale.
    const auto scale = (float) displayScale;

    for (auto* image : { &background, &sectionOverlay, &productLogo, &makerLogo })
        image->reloadImages();

    for (int r = 0; r < 3; ++r)
    {
        socketImages[(size_t) r].reloadImages();
        insertLabelImages[(size_t) r].reloadImages();
        rackViews[(size_t) r]->setSlotBackground (loadScaledImage ((juce::String (rackNames[r]) + "_insert_background").toRawUTF8(), scale));
    }

    backgroundDrawings.reloadImages();
    delayTimeSlider.reloadImages();
    feedbackSlider.reloadImages();
    // Assigned into the same member the global knobs point to, so those knobs need no new pointer,
    // only the repaint below.
    smallKnobWhite = loadScaledImage ("small_knob_white", scale);
    zoomButton.setImages (loadScaledImage ("zoom_in", scale), loadScaledImage ("zoom_out", scale));

    for (auto* knob : { &modMixKnob, &modDepthKnob, &modFreqKnob, &thresholdKnob, &masterMixKnob })
        knob->repaint();

    zoomButton.repaint();
}

// Copies the processor's state into the controls, so that automation, restored states and preset
// loads show. Values are compared first where setting them again would cost work, and they are set
// without being reported as edits.
void TarvexAudioProcessorEditor::timerCallback()
{
    const double scale = (double) getDisplayScale (this);

    if (! (scale == displayScale)) // a NaN on either side counts as a change
    {
        // Stored first because reloadImages reads it. The layout runs again because placeImage
        // takes its sizes from the new images.
        displayScale = scale;
        reloadImages();
        resized();
        repaint();
    }

    // The racks and the two sliders aren't in this list, so they are brought up to date separately
    // below.
    for (auto* control : globalControls)
        control->refreshFromCallback (false);

    // The sync mode is set before the time value, so that the slider interprets the new value in
    // the right mode.
    delayTimeSlider.setSynced (parameterValue (ParameterLayout::sync) >= 0.5f, false);

    if (parameterValue (ParameterLayout::time) != delayTimeSlider.getNormalisedValue())
        delayTimeSlider.setNormalisedValue (parameterValue (ParameterLayout::time));

    delayTimeSlider.setBpm (audioProcessor.getBpm());

    if (parameterValue (ParameterLayout::feedback) != feedbackSlider.getNormalisedValue())
        feedbackSlider.setNormalisedValue (parameterValue (ParameterLayout::feedback));

    pollRacks();

    // The fade advances one step per tick, so its speed depends on timerIntervalMs.
    readout.stepFade();

    const bool lock = audioProcessor.mixLock.load (std::memory_order_relaxed) != 0;

    if (mixLockButton.getToggleState() != lock)
        mixLockButton.setToggleState (lock, juce::dontSendNotification);

    const bool capped = audioProcessor.syncTimeCapped.load (std::memory_order_relaxed);

    // Acts on a change only, since updateDelayWarning repaints the sync box and adds or removes a
    // child component.
    if (capped != delayWarningShown)
    {
        delayWarningShown = capped;
        updateDelayWarning();
    }

    const bool compact = audioProcessor.compactView.load (std::memory_order_relaxed) == 1;

    if (compact != compactView)
    {
        compactView = compact;
        updateLayoutForViewMode();
    }

    const int rack = juce::jlimit (0, 2, audioProcessor.selectedRack.load (std::memory_order_relaxed));

    // The true says that the choice came from the processor, so the stepper is updated and nothing
    // is written back.
    if (rack != selectedRack)
        selectRack (rack, true);
}

void TarvexAudioProcessorEditor::pollRacks()
{
    const double bpm = audioProcessor.getBpm();

    for (int r = 0; r < 3; ++r)
    {
        auto& rack = *rackViews[(size_t) r];

        for (int s = 0; s < FXRackView::numSlots; ++s)
        {
            // Types are compared before the values are copied below, so a slot that has just
            // changed gets its values in the new unit's controls.
            const int type = audioProcessor.getSlotType (r, s);

            if (type != rack.getUnitType (s))
            {
                // The slot's controls are about to go: close their gestures first.
                for (int p = 0; p <= FXRackSlotView::bypassIndex; ++p)
                    endGesture (ParameterLayout::rackBase (r) + FXRackView::parameterIndexOf (p, s));

                // The readout may still show the text of a control that is about to be removed.
                clearReadout();
                rack.setSlotUnitType (type, s);
            }
        }

        rack.setBPM (bpm);

        for (int f = 0; f < FXRackView::getNumParameters(); ++f)
            rack.setParameterValue (f, parameterValue (ParameterLayout::rackBase (r) + f));
    }
}

void TarvexAudioProcessorEditor::showReadoutAt (juce::Point<int> controlTop, const juce::String& text)
{
    // The bounds are in content's coordinates, as are the positions of the global controls.
    readout.setBounds (getReadoutBounds (controlTop));
    readout.show (0.0f, text, {});
    // The false leaves the keyboard focus where it is. The stepper is marked as always on top and
    // still stays in front.
    readout.toFront (false);
    readout.setShown (true);
}

void TarvexAudioProcessorEditor::clearReadout()
{
    readout.setShown (false);
}

void TarvexAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster*)
{
    presetController.refresh();
}

//==============================================================================
std::unique_ptr<juce::MemoryBlock> TarvexAudioProcessorEditor::getPresetState()
{
    auto block = std::make_unique<juce::MemoryBlock>();
    // The flag must match the one setPresetState passes to readStateChunk, as the same data comes
    // back through it.
    audioProcessor.writeStateChunk (*block, true);
    return block;
}

void TarvexAudioProcessorEditor::setPresetState (const void* data, int size)
{
    // The values have to be copied before the reader overwrites them, or there would be nothing
    // left to compare with.
    std::array<float, (size_t) ParameterLayout::numParameters> before {};

    for (int i = 0; i < ParameterLayout::numParameters; ++i)
        before[(size_t) i] = parameter (i).getValue();

    audioProcessor.readStateChunk (data, size, true);

    // The state reader sets the values without telling the host: a preset the
    // user picks here is an edit, so the host hears of every value it changed.
    for (int i = 0; i < ParameterLayout::numParameters; ++i)
    {
        const float value = parameter (i).getValue();

        // A preset that changes three parameters sends three short gestures, and the unchanged
        // ones stay silent. The write sets a value the parameter already holds, for the sake of
        // the notification.
        if (value != before[(size_t) i])
            writeParameterInGesture (i, value);
    }
}

//==============================================================================
void TarvexAudioProcessorEditor::valueChanged (EComponent* source, int index, float value)
{
    // The host hears two changes in a fixed order when sync is flipped: first the converted time,
    // then the switch itself. Sync is therefore not written at the end of this method like the
    // others.
    if (source == &syncBox)
    {
        // The time slider converts its value and writes "Time" in a gesture of its own first.
        delayTimeSlider.setSynced (value >= 0.5f, true);
        writeParameter (index, value);
        return;
    }

    // Relies on the knobs' parameters lying in one run of ParameterLayout, from modulationMix to
    // mix. Just the text changes here, as gestureBegan has already placed the readout.
    if (index >= ParameterLayout::modulationMix && index <= ParameterLayout::mix)
    {
        const auto& row = *ParameterSpec::forIndex (index);
        readout.show (0.0f, formatGlobalValueText (row, row.denormalise (value)), {});
    }

    writeParameter (index, value);
}

float TarvexAudioProcessorEditor::getDefaultValue (int index)
{
    // Defaults are looked up for global parameters only; a rack parameter or a negative index
    // gives 0.
    if (index < 0 || index >= ParameterLayout::numGlobals)
        return 0.0f;

    const auto& row = *ParameterSpec::forIndex (index);
    return row.normalise (row.defaultValue);
}

float TarvexAudioProcessorEditor::getValue (int index)
{
    return juce::isPositiveAndBelow (index, ParameterLayout::numParameters) ? parameterValue (index) : 0.0f;
}

void TarvexAudioProcessorEditor::gestureBegan (EComponent* source, int index)
{
    beginGesture (index);

    // The gesture is open by now, whatever happens next. Feedback mode and the parameters before
    // modulationMix get no readout, and without a source there is no position to show it at.
    if (index == ParameterLayout::feedbackMode || index < ParameterLayout::modulationMix || source == nullptr)
        return;

    const auto& row = *ParameterSpec::forIndex (index);
    const float displayValue = row.denormalise (source->getValue());
    // The middle of the control's top edge, from which getReadoutBounds centres the readout. A
    // knob at x = 631 and 42 px wide gives 652.
    const int centreX = (int) (source->getX() + source->getWidth() * 0.5);

    showReadoutAt ({ centreX, source->getY() }, formatGlobalValueText (row, displayValue));
}

void TarvexAudioProcessorEditor::gestureEnded (EComponent*, int index)
{
    if (index != ParameterLayout::feedbackMode)
        readout.setShown (false);

    endGesture (index);
}

juce::String TarvexAudioProcessorEditor::formatGlobalValueText (const ParameterSpec& row, float x)
{
    if (row.kind != ParameterSpec::continuous)
    {
        // A stepped parameter's value is rounded to the index of its name. An index outside the
        // names gives an empty text, and a parameter without names shows the number.
        const int n = (int) std::round (x);

        if (row.valueNames.size() > 0)
            return juce::isPositiveAndBelow (n, row.valueNames.size()) ? row.valueNames[n] : juce::String();

        return juce::String (n);
    }

    const juce::String unit (row.unit);

    if (unit == "ms")
        return juce::String ((int) std::round (x)) + " ms";

    if (unit == "%")
        return juce::String ((int) std::round (x)) + "%";

    juce::String number;

    // Keeps about three significant digits: 3.14159 becomes 3.14, 42.37 becomes 42.4 and 250.6
    // becomes 251. The branch is chosen before rounding, so 9.996 reads 10.00. The absolute value
    // makes negative numbers follow the same steps.
    if (std::abs (x) < 10.0f)
        number = juce::String (x, 2);
    else if (std::abs (x) < 100.0f)
        number = juce::String (x, 1);
    else
        number = juce::String ((int) std::round (x));

    return number + " " + unit;
}

juce::Rectangle<int> TarvexAudioProcessorEditor::getReadoutBounds (juce::Point<int> point)
{
    // Centred on the point and ending 10 px above it: the point (652, 364) gives x = 620 to 684
    // and y = 336 to 354.
    return { (int) (point.x - 32.0), point.y - 28, 64, 18 };
}

//==============================================================================
bool TarvexAudioProcessorEditor::isReducedDrive (int rack, int flatIndex, FXUnitView* unitView) const
{
    // Without a unit view the type is unknown and the answer is false, before the view is touched.
    // The flat index is turned into the unit's own parameter number for the processor.
    return unitView != nullptr
           && audioProcessor.isDistortionInLoopRack (rack, (FXType) unitView->getUnitType(), FXRackView::unitParameterOf (flatIndex));
}

template <typename HoldsStand>
bool TarvexAudioProcessorEditor::tellHostOfSlotValue (int r, int s, int unitParameter, float value, HoldsStand&& holdsStand, ToldParameters& told)
{
    // Each call to the host comes only after a look at the holds, made under
    // the processor's selection lock, which is let go before the call: a host
    // may restore on its own thread while it waits for the call to return.
    // A gesture begun is ended.
    const int index = ParameterLayout::rackBase (r) + FXRackView::parameterIndexOf (unitParameter, s);

    // A false return, here or at the end, tells the caller to stop the whole operation.
    if (! juce::isPositiveAndBelow (index, ParameterLayout::numParameters) || ! holdsStand())
        return false;

    beginGesture (index);
    // Looked at again because beginGesture calls the host, and a restore may have landed during
    // that call.
    const bool stands = holdsStand();

    if (stands)
    {
        // Recorded before the host is told, so that a restore landing during the call is still
        // followed by a correction for this parameter.
        told[(size_t) index] = true;
        // Only the listeners are told. The caller has already put the value into the processor
        // under the hold, and setting it again here would bypass the hold and could overwrite a
        // restored value.
        parameter (index).sendValueChangedMessageToListeners (value);
    }

    endGesture (index);
    return stands;
}

void TarvexAudioProcessorEditor::tellHostOfValuesAfterRestores (const ToldParameters& told, std::uint32_t restoresBefore)
{
    // A restore can land between a look at the holds and the call to the
    // host after it, and the host then hears a value the restore replaced.
    // When any restore came during the operation, the host hears again what
    // the processor now holds of every parameter it was told, until no
    // restore comes in between.
    for (auto seen = restoresBefore;;)
    {
        // Read before the values are sent again, so a restore that lands during the sending is
        // noticed on the next round. If the count goes from 4 to 5, the values are sent once and
        // the next look finds 5 and returns; had it reached 6, they would be sent again.
        const auto restores = audioProcessor.getRestoreCount();

        if (restores == seen)
            return;

        seen = restores;

        for (int i = 0; i < ParameterLayout::numParameters; ++i)
        {
            if (told[(size_t) i])
            {
                beginGesture (i);
                parameter (i).sendValueChangedMessageToListeners (parameterValue (i));
                endGesture (i);
            }
        }
    }
}

void TarvexAudioProcessorEditor::rackSlotUnitChanged (FXRackView* rack, FXRackSlotView* slot, bool changed)
{
    const int r = rack->getRackIndex();
    const int s = slot->getSlotIndex();

    // The old unit keeps its values until the new type comes after the new
    // values, its bypass among them. A restore by the host meanwhile wins
    // whole: the rest of the choice is neither written nor told, and the
    // host is left with the restored values.
    const auto restores = audioProcessor.getRestoreCount();
    // Identifies this hold in the calls that follow. The restore count was read just before it, so
    // a restore that falls between the two is counted as well.
    const int hold = audioProcessor.holdSlot (r, s);
    const auto holdStands = [&] { return audioProcessor.slotStillHeld (r, s, hold); };
    ToldParameters told {};
    bool whole = true;

    for (int i = 0; i <= FXRackSlotView::bypassIndex && whole; ++i)
    {
        const float value = slot->getParameterValue (i);
        // The host is told only if the processor accepted the value under the hold. The first
        // refusal ends the loop, and the type below is then left alone.
        whole = audioProcessor.setHeldSlotValue (r, s, hold, i, value) && tellHostOfSlotValue (r, s, i, value, holdStands, told);
    }

    if (whole)
        audioProcessor.setHeldSlotType (r, s, hold, slot->getUnitType(), changed);

    // Runs after a broken-off change too, since the host may already have been told some values
    // that a restore then replaced.
    tellHostOfValuesAfterRestores (told, restores);
}

void TarvexAudioProcessorEditor::rackSlotsSwapped (FXRackView* rack, FXRackSlotView* a, FXRackSlotView* b)
{
    // Both slots are held at once, and the processor takes their units and
    // values with the holds, so no restore falls between them. Both keep
    // their old units and values until each new type comes after its values;
    // both new units are reset and faded in by the audio thread. A restore
    // meanwhile ends both holds and wins whole: the rest of the swap is
    // neither written nor told, no hold is left, and the host is left with
    // the restored values.
    const auto restores = audioProcessor.getRestoreCount();
    const auto swap = audioProcessor.holdSlotsForSwap (rack->getRackIndex(), a->getSlotIndex(), b->getSlotIndex());

    // Without the holds nothing has been written or told, so there is nothing to undo.
    if (! swap.has_value())
        return;

    const auto holdsStand = [&] { return audioProcessor.swapStillHeld (*swap); };
    ToldParameters told {};
    bool whole = true;

    for (int i = 0; i <= FXRackSlotView::bypassIndex && whole; ++i)
    {
        // Puts value i into both slots before the host hears of either, so the host isn't told of
        // a half-done pair.
        whole = audioProcessor.setSwappedSlotValues (*swap, i);

        // Slot k takes the other slot's value, hence 1 - k: slot 0 is told values[1] and slot 1 is
        // told values[0]. They come from the copy made with the holds, so writing one slot can't
        // alter what the other receives.
        for (size_t k = 0; k < 2 && whole; ++k)
            whole = tellHostOfSlotValue (swap->rack, swap->slots[k], i, swap->values[1 - k][(size_t) i], holdsStand, told);
    }

    if (whole)
        audioProcessor.setSwappedSlotTypes (*swap);

    tellHostOfValuesAfterRestores (told, restores);
}

void TarvexAudioProcessorEditor::rackParameterChanged (int r, int f, float value, FXUnitView* unitView)
{
    // The gesture around this write is opened by rackGestureBegan and closed by rackGestureEnded.
    writeParameter (ParameterLayout::rackBase (r) + f, value);

    auto& rack = getRackView (r);
    showReadoutAt (rack.getControlPosition (f).toInt(), rack.getValueText (f, value, isReducedDrive (r, f, unitView)));
}

void TarvexAudioProcessorEditor::rackGestureBegan (int r, int f, FXUnitView* unitView)
{
    beginGesture (ParameterLayout::rackBase (r) + f);
    // Sets the text only. The readout gets its position and is shown by the first
    // rackParameterChanged that follows.
    readout.show (0.0f, getRackView (r).getParameterText (f, isReducedDrive (r, f, unitView)), {});
}

void TarvexAudioProcessorEditor::rackGestureEnded (int r, int f)
{
    endGesture (ParameterLayout::rackBase (r) + f);
    readout.setShown (false);
}

//==============================================================================
void TarvexAudioProcessorEditor::stepChanged (Stepper*, int index)
{
    selectRack (index, false);
}

void TarvexAudioProcessorEditor::selectRack (int index, bool fromTimer)
{
    index = juce::jlimit (0, 2, index);
    const int old = selectedRack;
    selectedRack = index;

    // The news goes to the side that doesn't have it yet: the stepper when the processor changed,
    // the processor when the user stepped. Without the store the next timer tick would undo the
    // user's choice.
    if (fromTimer)
        stepper.setIndex (index);
    else
        audioProcessor.selectedRack.store (index, std::memory_order_relaxed);

    // The full view shows all the racks, so the selection is just remembered for the compact one.
    if (! compactShown)
        return;

    // Hiding comes before showing, so that a call with the rack already selected still leaves it
    // visible.
    setRackShown (old, false);
    setRackShown (index, true);
}

void TarvexAudioProcessorEditor::setRackShown (int r, bool shown)
{
    // A hidden rack is disabled too, which ends any gesture its controls hold.
    for (juce::Component* c : { static_cast<juce::Component*> (rackViews[(size_t) r].get()),
                                static_cast<juce::Component*> (&insertLabelImages[(size_t) r]) })
    {
        c->setVisible (shown);
        c->setEnabled (shown);
    }
}

void TarvexAudioProcessorEditor::updateDelayWarning()
{
    syncBox.colours[1] = delayWarningShown ? warningColour : boxOutlineColour;
    syncBox.repaint();

    if (delayWarningShown)
    {
        // The parent is the record of whether the label is in place, so repeated calls neither add
        // nor remove it twice. Its bounds are set in resized even while it has no parent, so it
        // appears in the right spot.
        if (delayWarningLabel.getParentComponent() == nullptr)
            addAndMakeVisible (delayWarningLabel);
    }
    else if (delayWarningLabel.getParentComponent() == this)
    {
        removeChildComponent (&delayWarningLabel);
    }
}

//==============================================================================
juce::Component* TarvexAudioProcessorEditor::findPart (const juce::String& name)
{
    // Built anew on each call, so the rack pointers are the current ones. The editor or its preset
    // controller keeps ownership of what is returned. The warning label is found even while it
    // isn't on the screen.
    const std::pair<const char*, juce::Component*> parts[] = {
        { "background", &background },
        { "content", &content },
        { "backgroundDrawings", &backgroundDrawings },
        { "productLogo", &productLogo },
        { "makerLogo", &makerLogo },
        { "sectionOverlay", &sectionOverlay },
        { "versionLabel", &versionLabel },
        { "socketImages0", &socketImages[0] },
        { "socketImages1", &socketImages[1] },
        { "socketImages2", &socketImages[2] },
        { "insertLabelImages0", &insertLabelImages[0] },
        { "insertLabelImages1", &insertLabelImages[1] },
        { "insertLabelImages2", &insertLabelImages[2] },
        { "rackViews0", rackViews[0].get() },
        { "rackViews1", rackViews[1].get() },
        { "rackViews2", rackViews[2].get() },
        { "stepper", &stepper },
        { "presetCaption", &presetCaption },
        { "presetFrame", &presetFrame },
        { "delayTimeCaption", &delayTimeCaption },
        { "delayTimeSlider", &delayTimeSlider },
        { "syncCaption", &syncCaption },
        { "syncBox", &syncBox },
        { "feedbackCaption", &feedbackCaption },
        { "feedbackSlider", &feedbackSlider },
        { "feedbackModeCaption", &feedbackModeCaption },
        { "feedbackModeBox", &feedbackModeBox },
        { "freezeCaption", &freezeCaption },
        { "freezeBox", &freezeBox },
        { "freezeModeCaption", &freezeModeCaption },
        { "freezeModeBox", &freezeModeBox },
        { "modulationCaption", &modulationCaption },
        { "modMixKnob", &modMixKnob },
        { "modMixCaption", &modMixCaption },
        { "modDepthKnob", &modDepthKnob },
        { "modDepthCaption", &modDepthCaption },
        { "modFreqKnob", &modFreqKnob },
        { "modFreqCaption", &modFreqCaption },
        { "limiterCaption", &limiterCaption },
        { "masterCaption", &masterCaption },
        { "thresholdKnob", &thresholdKnob },
        { "thresholdCaption", &thresholdCaption },
        { "masterMixKnob", &masterMixKnob },
        { "masterMixCaption", &masterMixCaption },
        { "readout", &readout },
        { "zoomButton", &zoomButton },
        { "mixLockButton", &mixLockButton },
        { "delayWarningLabel", &delayWarningLabel },
        { "PMRevealButton", &presetController.getRevealButton() },
        { "PresetManagerView", &presetController.getView() },
    };

    for (const auto& part : parts)
        if (name == part.first)
            return part.second;

    // Names must match exactly, including case; an unknown one gives null, which the caller has to
    // check.
    return nullptr;
}
