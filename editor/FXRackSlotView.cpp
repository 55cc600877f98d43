/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "FXRackSlotView.h"

#include "units/TarvexInsertView.h"

#include <fx/FXCatalog.h>
#include <widgets/ImageHelpers.h>
#include <widgets/WidgetFonts.h>

namespace
{
    const juce::Colour chooserTextColour (0xff31312f);
}

//==============================================================================
FXRackSlotView::ListLookAndFeel::ListLookAndFeel() = default;

juce::Font FXRackSlotView::ListLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    // Extra kerning is a proportion of the font height, so 0.025 at height 20 adds about half a
    // pixel between letters.
    return WidgetFonts::makeCaptionFont (fontHeight).withExtraKerningFactor (0.025f);
}

void FXRackSlotView::ListLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The name gets the whole width left of the menu mark, and is never squeezed.
    label.setBorderSize ({ 1, 1, 1, 1 });
    label.setMinimumHorizontalScale (1.0f);
    label.setBounds (0, 0, juce::jmax (0, box.getWidth() - markWidth), box.getHeight());
    label.setFont (getComboBoxFont (box));
}

void FXRackSlotView::ListLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool,
                                                    int, int, int, int, juce::ComboBox& box)
{
    // The three-bar menu mark at the right end; no background, outline or arrow.
    g.setColour (chooserTextColour.withAlpha (box.isEnabled() ? 1.0f : 0.2f));
    // The bars are placed around the middle: at a height of 22, c is 11 and they start at y 6, 10
    // and 14, each 2 px high with a 2 px gap. Their left edge, width - 19, lies 2 px right of the
    // label.
    const int c = juce::roundToInt (height * 0.5);

    for (int y : { c - 5, c - 1, c + 3 })
        g.fillRect (width - 19, y, 11, 2);
}

void FXRackSlotView::ListLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                         bool isSeparator, bool isActive, bool isHighlighted,
                                                         bool isTicked, bool hasSubMenu,
                                                         const juce::String& text, const juce::String& shortcutKeyText,
                                                         const juce::Drawable* icon, const juce::Colour* textColour)
{
    // The base class is told that the item is not ticked, so it leaves its own tick out and the
    // dot below can take that place.
    juce::LookAndFeel_V4::drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, false, hasSubMenu,
                                             text, shortcutKeyText, icon, textColour);

    // An icon occupies the same space as the tick, so an item with an icon gets no dot.
    if (! isTicked || isSeparator || icon != nullptr)
        return;

    // A dot where LookAndFeel_V4 puts its tick, in the colour it left for the text.
    auto r = area.reduced (1);
    // These steps repeat the base class's layout. A 200 x 26 row shrinks to 188 x 24 inside the
    // margins, the tick area is 24 / 1.3, rounded to 18 px wide, and the dot's centre lands at x
    // 15.
    r.removeFromLeft (juce::jmin (5, area.getWidth() / 20));
    r.removeFromRight (juce::jmin (5, area.getWidth() / 20));
    auto tickArea = r.removeFromLeft (juce::jmin (r.getWidth(), juce::roundToInt ((float) r.getHeight() / 1.3f))).toFloat();
    tickArea = tickArea.reduced (tickArea.getWidth() / 5.0f, 0.0f);
    g.fillEllipse (juce::Rectangle<float> (6.0f, 6.0f).withCentre (tickArea.getCentre()));
}

//==============================================================================
FXRackSlotView::FXRackSlotView()
{
    unitChooser.setJustificationType (juce::Justification::centred);
    unitChooser.setColour (juce::ComboBox::textColourId, chooserTextColour);
    unitChooser.setLookAndFeel (&listLookAndFeel);
    unitChooser.setWantsKeyboardFocus (false);

    // Ids are type + 1 because a combo box keeps id 0 for no selection.
    for (int type = 0; type < numFXTypes; ++type)
        unitChooser.addItem (juce::String (getFXTypeName (type)).toUpperCase(), type + 1);

    unitChooser.setSelectedId (unitType + 1, juce::dontSendNotification);
    addAndMakeVisible (unitChooser);
    unitChooser.addListener (this);

    bypassSwitch.setParameterIndex (0);
    bypassSwitch.setCallback (this);
    bypassSwitch.setValue (0.0f, false);
    addAndMakeVisible (bypassSwitch);

    bypassed = true;
    // Called directly, since setUnitType (0) would return at once: unitType is already 0, and no
    // view would be built.
    rebuildUnitView (true);

    shadow = juce::DropShadow (juce::Colour (0x80000000), 3, { 1, 0 });
}

FXRackSlotView::~FXRackSlotView()
{
    unitChooser.removeListener (this);
    // The chooser holds a plain pointer to listLookAndFeel, which is declared after it and so
    // destroyed first. The pointer has to be cleared before that happens.
    unitChooser.setLookAndFeel (nullptr);

    if (unitView != nullptr)
        unitView->removeListener (this);
}

void FXRackSlotView::setUnitType (int type, bool updateChooser)
{
    if (type == unitType)
        return;

    unitType = type;
    rebuildUnitView (updateChooser);
}

void FXRackSlotView::rebuildUnitView (bool updateChooser)
{
    if (unitView != nullptr)
    {
        // Deleting the old view invalidates pointers obtained earlier from getUnitView, so callers
        // must fetch the view again after a type change.
        removeChildComponent (unitView.get());
        unitView.reset();
    }

    unitView.reset (createUnitView (unitType));
    // Presses between the controls (and on the move symbol) reach the rack view, which picks the slot up.
    unitView->setInterceptsMouseClicks (false, true);
    addAndMakeVisible (unitView.get());
    unitView->addListener (this);
    unitView->setUnitType (unitType);
    unitView->setUnit (createFXUnit (unitType));
    unitView->setBypassed (bypassed);

    if (updateChooser)
        unitChooser.setSelectedId (unitType + 1, juce::dontSendNotification);

    // This must follow setSelectedId, which would put the item's name back into the chooser.
    blankChooserIfEmpty();

    const bool hasUnit = unitType != 0;
    bypassSwitch.setEnabled (hasUnit);
    bypassSwitch.setVisible (hasUnit);

    unitView->toFront (false);
    // The slot's own size has not changed, so no layout would follow by itself and the new view
    // would stay without bounds.
    resized();
    repaint();
}

void FXRackSlotView::blankChooserIfEmpty()
{
    // The empty unit shows no name at all.
    if (unitType == 0)
        unitChooser.setText ({}, juce::dontSendNotification);
}

void FXRackSlotView::setParameterValue (int index, float value)
{
    if (index == bypassIndex)
        setBypassed (value > 0.5f); // as the rack applies it: on above 0.5
    else if (unitView != nullptr)
        unitView->setValue (index, value);
}

float FXRackSlotView::getParameterValue (int index) const
{
    if (index == bypassIndex)
        return bypassed ? 1.0f : 0.0f;

    return unitView != nullptr ? unitView->getValue (index) : 0.0f;
}

void FXRackSlotView::setBypassed (bool shouldBeBypassed)
{
    if (shouldBeBypassed == bypassed)
        return;

    bypassed = shouldBeBypassed;
    // The switch shows "running", the opposite of bypassed: it stands at 1 while the unit runs.
    bypassSwitch.setValue (bypassed ? 0.0f : 1.0f);

    if (unitView != nullptr)
        unitView->setBypassed (bypassed);
}

void FXRackSlotView::setBPM (double bpm)
{
    // Only a TarvexInsertView takes the tempo. The slot keeps no copy, so a view built later needs
    // another call.
    if (auto* insertView = dynamic_cast<TarvexInsertView*> (unitView.get()))
        insertView->setBPM (bpm);
}

void FXRackSlotView::reloadImages()
{
    moveSymbolImage.load (getDisplayScale (this));

    if (auto* insertView = dynamic_cast<TarvexInsertView*> (unitView.get()))
        insertView->reloadImages();

    repaint();
}

void FXRackSlotView::setShadow (const juce::DropShadow& newShadow)
{
    shadow = newShadow;
    repaint();
}

//==============================================================================
void FXRackSlotView::paint (juce::Graphics& g)
{
    // A shadow whose offset is the origin counts as none. Otherwise it is drawn around the 225 x
    // 215 area, not around the whole 259 px wide component.
    if (! shadow.offset.isOrigin())
        shadow.drawForRectangle (g, { 0, 0, hitWidth, hitHeight });

    drawScaledImageAt (g, backgroundImage, 0, 0, 1.0f);

    const bool gate = unitView != nullptr && unitView->getUnitType() == fxMultibandGate;
    drawScaledImageAt (g, moveSymbolImage, gate ? 101 : 195, 198, 1.0f);
}

void FXRackSlotView::resized()
{
    unitChooser.setBounds (46, 6, 172, 22);
    bypassSwitch.setBounds (16, 12, 21, 11);

    if (unitView != nullptr)
        unitView->setBounds (0, 34, hitWidth, 181);
}

//==============================================================================
void FXRackSlotView::comboBoxChanged (juce::ComboBox*)
{
    // With nothing selected the id is 0, which is raised to 1 and read as the empty type 0; id 4
    // gives type 3.
    const int type = juce::jmax (unitChooser.getSelectedId(), 1) - 1;

    if (type == unitType)
    {
        // Empty picked again in an empty slot: the chooser goes blank again, nothing else changes.
        blankChooserIfEmpty();
        return;
    }

    // A newly chosen unit always starts running: its bypass, off, is one of
    // the values written with it, before its type.
    unitType = type;
    setBypassed (false);
    // setUnitType would return early here, as unitType already holds the new type. The chooser
    // already shows the choice, so it is left alone.
    rebuildUnitView (false);

    // Sent last, so that listeners can read the new type, bypass and view from the slot.
    listeners.call ([this] (Listener& l) { l.slotUnitTypeChanged (this); });
}

void FXRackSlotView::unitGestureBegan (FXUnitView* view, int index)
{
    listeners.call ([this, view, index] (Listener& l) { l.slotGestureBegan (this, view, index); });
}

void FXRackSlotView::unitGestureEnded (FXUnitView* view, int index)
{
    listeners.call ([this, view, index] (Listener& l) { l.slotGestureEnded (this, view, index); });
}

void FXRackSlotView::unitValueChanged (FXUnitView* view, int index, float value)
{
    listeners.call ([this, view, index, value] (Listener& l) { l.slotValueChanged (this, view, index, value); });
}

//==============================================================================
void FXRackSlotView::valueChanged (EComponent*, int, float value)
{
    // Listeners get the bypass, the inverse of the switch: a switch value of 1 is reported as 0
    // under index 6, and exactly 0.5 counts as running. The slot's own state is updated first, so
    // it agrees with what they are told.
    const bool b = value < 0.5f;
    setBypassed (b);

    auto* view = unitView.get();
    listeners.call ([this, view, b] (Listener& l) { l.slotValueChanged (this, view, bypassIndex, b ? 1.0f : 0.0f); });
}

void FXRackSlotView::gestureBegan (EComponent*, int)
{
    // The switch's own index is ignored. The gesture goes out under index 6, as the value change
    // does, so that begin, change and end match.
    auto* view = unitView.get();
    listeners.call ([this, view] (Listener& l) { l.slotGestureBegan (this, view, bypassIndex); });
}

void FXRackSlotView::gestureEnded (EComponent*, int)
{
    auto* view = unitView.get();
    listeners.call ([this, view] (Listener& l) { l.slotGestureEnded (this, view, bypassIndex); });
}
