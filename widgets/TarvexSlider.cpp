/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "TarvexSlider.h"

#include <cmath>

static bool isAsciiDigit (juce::juce_wchar c) noexcept { return c >= '0' && c <= '9'; }

TarvexSlider::TarvexSlider()
{
    setLookAndFeel (&tarvexLookAndFeel);
    setVelocityModeParameters (1.0, 1, 0.0, true, juce::ModifierKeys::altModifier);

    onValueChange = [this]
    {
        if (parameter != nullptr)
            writeParameter (getNormalisedValue());
    };

    // Only the outermost pair of drag notifications frames the host gesture,
    // should juce::Slider ever nest them; a double-click, which JUCE delivers
    // after the second click's release, makes a pair of its own.
    onDragStart = [this] { beginGestureOnParameter(); };
    onDragEnd = [this] { endGestureOnParameter(); };
}

TarvexSlider::~TarvexSlider()
{
    // juce::Slider ends a drag still in progress from its own destructor, when
    // this part is already gone: close the host gesture here and cut the callbacks.
    onDragStart = nullptr;
    onDragEnd = nullptr;
    onValueChange = nullptr;
    setParameter (nullptr);
    setLookAndFeel (nullptr);
}

void TarvexSlider::beginGestureOnParameter()
{
    if (parameter == nullptr)
        return;

    if (gestureDepth++ == 0)
        parameter->beginChangeGesture();
}

void TarvexSlider::endGestureOnParameter()
{
    if (gestureDepth == 0)
        return;

    if (--gestureDepth == 0 && parameter != nullptr)
        parameter->endChangeGesture();
}

void TarvexSlider::writeParameter (float v)
{
    if (parameter == nullptr)
        return;

    const bool ownGesture = gestureDepth == 0;

    if (ownGesture)
        beginGestureOnParameter();

    parameter->setValue (v);
    parameter->sendValueChangedMessageToListeners (v);

    if (ownGesture)
        endGestureOnParameter();
}

void TarvexSlider::setParameter (juce::AudioProcessorParameter* newParameter)
{
    if (newParameter == parameter)
        return;

    if (gestureDepth > 0 && parameter != nullptr)
        parameter->endChangeGesture();

    gestureDepth = 0;
    parameter = newParameter;
    updateDoubleClickValue();
}

float TarvexSlider::getNormalisedValue()
{
    const double minimum = getMinimum();
    const double span = juce::jmax (getMaximum(), minimum) - minimum;

    if (span <= 0.0)
        return 0.0f;

    return (float) juce::jlimit (0.0, 1.0, (getValue() - minimum) / span);
}

void TarvexSlider::setNormalisedValue (float x)
{
    const double minimum = getMinimum();
    const double newValue = minimum + (double) x * (juce::jmax (getMaximum(), minimum) - minimum);

    if (newValue != getValue())
    {
        setValue (newValue, juce::dontSendNotification);
        updateText();
    }
}

void TarvexSlider::updateDoubleClickValue()
{
    if (parameter == nullptr)
        return;

    const double d = (double) parameter->getDefaultValue();
    setDoubleClickReturnValue (true, getMinimum() + d * (getMaximum() - getMinimum()), juce::ModifierKeys());
}

void TarvexSlider::reloadImages()
{
    tarvexLookAndFeel.reloadImages (getDisplayScale (this));
    repaint();
}

void TarvexSlider::lookAndFeelChanged()
{
    juce::Slider::lookAndFeelChanged();
    keepValueBoxOutOfFocus();
}

void TarvexSlider::enablementChanged()
{
    juce::Slider::enablementChanged();
    keepValueBoxOutOfFocus();
}

void TarvexSlider::keepValueBoxOutOfFocus()
{
    // juce::Slider means its value box to take no keyboard focus, but making
    // the box editable asks for the focus again. A box that holds the focus
    // becomes the component that a window gives the focus back to whenever
    // it is focused anew. Inside a host's window that happens after every
    // click (the host's window manager focuses the host's top-level window,
    // then the editor's own window takes the focus back), and it comes after
    // the click has opened the box's text field: the field stays open but
    // gets no keys. A click on any part of the editor that takes no focus
    // gives the focus to the first component that does, which was the time
    // box. The text field takes the focus itself when it opens.
    for (auto* child : getChildren())
        if (auto* box = dynamic_cast<juce::Label*> (child))
            box->setWantsKeyboardFocus (false);
}

void TarvexSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    auto scaled = wheel;
    scaled.deltaX *= wheelScale;
    scaled.deltaY *= wheelScale;
    juce::Slider::mouseWheelMove (e, scaled);
}

bool TarvexSlider::readNumberAndUnit (const juce::String& text, double& number, juce::String& unit)
{
    const auto trimmed = text.trim();
    auto p = trimmed.getCharPointer();
    const auto start = p;
    int digits = 0;

    if (*p == '+' || *p == '-')
        ++p;

    for (; isAsciiDigit (*p); ++p)
        ++digits;

    if (*p == '.')
        for (++p; isAsciiDigit (*p); ++p)
            ++digits;

    if (digits == 0)
        return false;

    // Digits only: too many of them give an infinity, which clamps, never a NaN.
    number = juce::String (start, p).getDoubleValue();
    unit = juce::String (p).trimStart();
    return ! std::isnan (number);
}

double TarvexSlider::constrainValue (double v) const
{
    if (getMaximum() <= getMinimum())
        return getMinimum();

    // The snapping and clamping juce::Slider applies to a value it is given.
    return juce::NormalisableRange<double> (getMinimum(), getMaximum(), getInterval()).snapToLegalValue (v);
}

double TarvexSlider::getValueFromText (const juce::String& text)
{
    double number = 0.0;
    juce::String unit;

    if (readNumberAndUnit (text, number, unit) && (unit.isEmpty() || unit.equalsIgnoreCase (getTextValueSuffix().trim())))
        return constrainValue (number);

    return getValue();
}
