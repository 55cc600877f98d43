/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "TarvexInsertView.h"

#include "../../fx/UnitValueTexts.h"
#include "../../widgets/HorizontalSwitch.h"
#include "../../widgets/HorizontalSwitch3.h"
#include "../../widgets/OnOffKnob.h"
#include "../../widgets/WidgetFonts.h"

namespace
{
    // Builds and runs the controls of a unit view. setUnit makes one knob or switch per unit
    // parameter, with its labels, and stores them in parameter order, so an index leads straight
    // to its control. Kinds, centres and texts come from virtual calls, which cannot reach the
    // particular view from the constructor, so building waits for setUnit. resized then places
    // each entry, relying on the label order left by buildControls, and paint draws scales and
    // shadows beneath the knobs. An index without a control reads as 0 and ignores writes.
    constexpr juce::uint32 switchColour = 0xffeeeeee;

    // On and off get the same colour, so colour does not tell the two values apart.
    void setSwitchLook (HorizontalSwitch& s)
    {
        s.onColour = juce::Colour (switchColour);
        s.offColour = juce::Colour (switchColour);
        s.thumbColour = juce::Colour (switchColour);
        s.inset = 2.0f;
    }
}

TarvexInsertView::TarvexInsertView()
    : captionFont (WidgetFonts::makeCaptionFont (14.0f).withExtraKerningFactor (0.1f))
{
}

TarvexInsertView::~TarvexInsertView()
{
    // The controls hold this view as their callback and are its children, so they are deleted
    // while its members still exist.
    clearControls();
}

int TarvexInsertView::getCaptionHeight (int)
{
    return 20;
}

juce::String TarvexInsertView::getSwitchText (int, int position)
{
    switch (position)
    {
        case 0:  return "OFF";
        case 1:  return "ON";
        default: return {};
    }
}

void TarvexInsertView::setBPM (double)
{
}

int TarvexInsertView::knobSizeOf (int kind) noexcept
{
    switch (kind)
    {
        case smallKnob: return OnOffKnob::smallKnobSize;
        case bigKnob:   return OnOffKnob::bigKnobSize;
        default:        return 0;
    }
}

const TarvexInsertView::ControlEntry* TarvexInsertView::getControlEntry (int index) const noexcept
{
    // An entry's position equals its parameter index, as buildControls appends one entry per
    // parameter. The pointer leads into the vector, so it must not be kept across a rebuild.
    return index >= 0 && index < (int) controls.size() ? &controls[(size_t) index] : nullptr;
}

EComponent* TarvexInsertView::findControl (int index) const noexcept
{
    const auto* entry = getControlEntry (index);
    return entry != nullptr ? entry->control.get() : nullptr;
}

EComponent* TarvexInsertView::getControl (int index)
{
    return findControl (index);
}

juce::String TarvexInsertView::getValueText (int index, float value)
{
    return formatUnitValueText (getUnitType(), unit.get(), index, value);
}

void TarvexInsertView::setUnit (FXUnit* newUnit)
{
    FXUnitView::setUnit (newUnit);
    // Uses the unit now held and not newUnit, since the base class may keep one it already has.
    buildControls (unit.get());
}

void TarvexInsertView::setBypassed (bool shouldBeBypassed)
{
    if (shouldBeBypassed == bypassed)
        return;

    // Kept as well as applied: buildControls reads it to set the enabled state of controls made
    // later.
    bypassed = shouldBeBypassed;

    for (auto& entry : controls)
    {
        entry.control->setEnabled (! bypassed);
        entry.control->repaint();
    }
}

float TarvexInsertView::getValue (int index)
{
    const auto* control = findControl (index);
    return control != nullptr ? control->getValue() : 0.0f;
}

void TarvexInsertView::setValue (int index, float value)
{
    if (auto* control = findControl (index))
        control->setValue (value);
}

void TarvexInsertView::reloadImages()
{
    const float scale = getDisplayScale (this);
    smallShadow.load (scale);
    bigShadow.load (scale);

    for (auto& entry : controls)
        entry.control->reloadImages();

    repaint();
}

void TarvexInsertView::clearControls()
{
    controls.clear();
}

EComponent* TarvexInsertView::createControl (int kind)
{
    switch (kind)
    {
        case bigKnob:        return new OnOffKnob (OnOffKnob::bigKnobSize, OnOffKnob::bigOnName, OnOffKnob::bigOffName);
        case twoWaySwitch:   return new HorizontalSwitch();
        case threeWaySwitch: return new HorizontalSwitch3();
        // A kind not listed ends up as a small knob, so the result is never null. The caller owns
        // it.
        case smallKnob:
        default:             return new OnOffKnob (OnOffKnob::smallKnobSize, OnOffKnob::smallOnName, OnOffKnob::smallOffName);
    }
}

// The label becomes a visible child at once, but the caller must store the pointer in an entry's
// labels, which delete it. It has no bounds until resized runs.
juce::Label* TarvexInsertView::createCaptionLabel (const juce::String& text, juce::Justification justification)
{
    auto* label = new juce::Label();
    label->setText (text, juce::dontSendNotification);
    label->setFont (captionFont);
    label->setColour (juce::Label::textColourId, juce::Colour (labelColour));
    label->setJustificationType (justification);
    // At 1.0 JUCE does not squeeze a long text, so a narrower caption needs a narrower font, as in
    // FXUMBGateView::setUnit.
    label->setMinimumHorizontalScale (1.0f);
    // Labels can overlap a neighbouring control: the Panner's left waveform text covers x 69 to
    // 141 and reaches over the big knob's lower-lying corner area, so clicks must pass through.
    label->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (label);
    return label;
}

void TarvexInsertView::buildControls (FXUnit* forUnit)
{
    clearControls();

    // Without a unit the count is 0, so the loop, which uses forUnit unchecked, does not run and
    // the view stays empty.
    const int n = forUnit != nullptr ? forUnit->getNumParameters() : 0;

    for (int i = 0; i < n; ++i)
    {
        ControlEntry entry;
        entry.kind = getControlKind (i);
        entry.control.reset (createControl (entry.kind));

        const auto centredVertically = juce::Justification::verticallyCentred;

        if (entry.kind == twoWaySwitch || entry.kind == threeWaySwitch)
        {
            // The cast is unchecked: createControl must return a HorizontalSwitch, or a class
            // derived from it, for both switch kinds.
            setSwitchLook (*static_cast<HorizontalSwitch*> (entry.control.get()));

            if (entry.kind == threeWaySwitch)
            {
                // resized reads the labels by position, so the order left, lower, right is fixed.
                // The outer texts are justified towards the switch and stay beside it whatever
                // their length.
                entry.labels.emplace_back (createCaptionLabel (getSwitchText (i, 2), juce::Justification::right | centredVertically));
                entry.labels.emplace_back (createCaptionLabel (getSwitchText (i, 1), juce::Justification::horizontallyCentred | centredVertically));
                entry.labels.emplace_back (createCaptionLabel (getSwitchText (i, 0), juce::Justification::left | centredVertically));
            }
            else
            {
                entry.labels.emplace_back (createCaptionLabel (getSwitchText (i, 1), juce::Justification::right | centredVertically));
                entry.labels.emplace_back (createCaptionLabel (getSwitchText (i, 0), juce::Justification::left | centredVertically));
            }
        }
        else
        {
            entry.labels.emplace_back (createCaptionLabel (forUnit->getParameterName (i), juce::Justification::centred));
        }

        auto& control = *entry.control;
        control.setParameterIndex (i);
        control.setCallback (this);
        control.setValue (forUnit->getDefaultValue (i), false);
        control.setEnabled (! bypassed);
        addAndMakeVisible (control);

        // Only the unique_ptrs move; the components keep their addresses, so the view's child list
        // stays right.
        controls.push_back (std::move (entry));
    }

    // A rebuild leaves the view's size alone, so JUCE would not trigger this layout. It follows
    // the loop because a centre may depend on the number of controls, as in FXUGenericView.
    resized();
}

// Appends behind the switch's own labels, where resized expects the caption (third or fourth), so
// add one per build at most. It places nothing itself: the caller must run resized afterwards.
void TarvexInsertView::addSwitchCaption (int index, const juce::String& text)
{
    if (index >= 0 && index < (int) controls.size())
        controls[(size_t) index].labels.emplace_back (createCaptionLabel (text, juce::Justification::centred));
}

void TarvexInsertView::resized()
{
    for (int i = 0; i < (int) controls.size(); ++i)
    {
        auto& entry = controls[(size_t) i];
        const auto centre = getControlCentre (i);
        const float cx = (float) centre.x, cy = (float) centre.y;
        const int h = getCaptionHeight (i);
        auto& labels = entry.labels;

        if (entry.kind == twoWaySwitch)
        {
            // A centre of (164, 77) puts the switch at x 145, y 67, with 4 px between it and each
            // text. A caption of height 20 then covers y 47 to 67, ending at the switch's top
            // edge.
            const int x0 = (int) (cx - 19.0f), y0 = (int) (cy - 10.0f);
            entry.control->setBounds (x0, y0, 38, 20);
            labels[0]->setBounds (x0 - 76, y0, 72, 20);
            labels[1]->setBounds (x0 + 42, y0, 72, 20);

            if (labels.size() > 2)
                labels[2]->setBounds ((int) (cx - 95.0f), (int) (cy - 10.0f - (float) h), 190, h);
        }
        else if (entry.kind == threeWaySwitch)
        {
            const int x0 = (int) (cx - 28.0f), y0 = (int) (cy - 10.0f);
            entry.control->setBounds (x0, y0, 56, 20);
            labels[0]->setBounds (x0 - 74, y0, 72, 20);
            labels[1]->setBounds (x0, y0 + 20, 56, 20);
            labels[2]->setBounds (x0 + 58, y0, 72, 20);

            if (labels.size() > 3)
                labels[3]->setBounds ((int) (cx - 102.0f), (int) (cy - 12.0f - (float) h), 204, h);
        }
        else
        {
            const int s = knobSizeOf (entry.kind);
            const float half = (float) s * 0.5f;
            entry.control->setBounds ((int) (cx - half), (int) (cy - half), s, s);

            // Cut to whole pixels: 79 for a 42 px knob, 123 for a 65 px one.
            const int w = (int) (1.9f * (float) s);
            labels[0]->setBounds ((int) (cx - (float) w * 0.5f), (int) (cy + half), w, h);
        }
    }
}

void TarvexInsertView::paint (juce::Graphics& g)
{
    smallShadow.ensureScale (g);
    bigShadow.ensureScale (g);

    for (const auto& entry : controls)
    {
        if (entry.kind != smallKnob && entry.kind != bigKnob)
            continue;

        const auto& c = *entry.control;
        const int s = knobSizeOf (entry.kind);
        // Taken from the bounds rather than getControlCentre, so the scale follows the whole-pixel
        // rounding in resized: a big knob centred on x 57 starts at 24, and its true centre is
        // 56.5.
        const juce::Point<float> centre ((float) c.getX() + (float) c.getWidth() * 0.5f, (float) c.getY() + (float) s * 0.5f);

        if (entry.kind == smallKnob)
        {
            drawKnobTicks (g, centre, (float) s * 0.5f + 3.0f, 4.0f);
            drawScaledImageAt (g, smallShadow, c.getX() - 18, c.getY(), 1.0f);
        }
        else
        {
            drawKnobScale (g, centre, (float) s * 0.5f, 4.0f, 8.0f);
            drawScaledImageAt (g, bigShadow, c.getX() - 36, c.getY(), 1.0f);
        }
    }
}

void TarvexInsertView::drawKnobScale (juce::Graphics& g, juce::Point<float> centre, float radius, float shortLength, float longLength)
{
    for (int i = 0; i <= 40; ++i)
    {
        // y grows downwards, so the lines run clockwise in steps of 6.75 degrees: i = 0 lies at
        // 0.75 pi (lower left), 20 at 1.5 pi (top) and 40 at 2.25 pi (lower right).
        const float angle = (0.75f + (float) i * 0.0375f) * juce::MathConstants<float>::pi;
        const juce::Point<float> direction (std::cos (angle), std::sin (angle));
        const float length = i % 5 == 0 ? longLength : shortLength;
        g.drawLine ({ centre + direction * radius, centre + direction * (radius + length) }, 0.5f);
    }
}
