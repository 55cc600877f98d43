/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "VMUICallback.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The base of the editor's value controls: a normalised value (0..1), the
    owner's index of the parameter it stands for and the owner to report to.
    A control never touches a parameter itself; without an owner it still
    reacts to the mouse and repaints but reports nothing.

    Gestures: every gesture a control begins it ends exactly once. When the
    control (or a parent) is disabled while a press is open, the gesture ends
    at once and the rest of that press is ignored.
*/
class EComponent : public juce::Component
{
public:
    EComponent() = default;
    ~EComponent() override = default;

    virtual void setCallback (VMUICallback* newCallback);

    /** Stores the value without telling the owner; repaints when asked to. */
    virtual void setValue (float newValue, bool shouldRepaint);

    /** The two-argument form with repaint. */
    virtual void setValue (float newValue);

    virtual float getValue() const;
    virtual void setParameterIndex (int index);
    virtual int getParameterIndex() const;
    virtual float getNormalisedValue() const;
    virtual void setNormalisedValue (float newValue);

    /** Takes the owner's value for parameterIndex when it differs from the
        stored one (repainting), and reports it back only when notify is true. */
    virtual void refreshFromCallback (bool notify);

    /** Reloads the control's images at the current scale; nothing here. */
    virtual void reloadImages();

    VMUICallback* getCallback() const noexcept { return callback; }

    /** True between a reported gestureBegan and its gestureEnded. */
    bool isGestureOpen() const noexcept { return gestureOpen; }

    /** Ends an open gesture when the control or a parent becomes disabled. */
    void enablementChanged() override;

protected:
    /** Starts a press: clears a press cut short before, reports gestureBegan
        (once) when there is an owner. */
    void beginGesture();

    /** Reports gestureEnded when a gesture is open. */
    void endGesture();

    /** Reports the stored value to the owner, if any. */
    void reportValue();

    /** Starts a new press (clears the cut flag) without reporting anything. */
    void startPress() noexcept { pressCut = false; }

    /** True once a disabled parent cut the current press short. */
    bool isPressCut() const noexcept { return pressCut; }

    /** Called after a press was cut short, for controls to drop their press state. */
    virtual void pressCutShort() {}

    VMUICallback* callback = nullptr;
    float value = 0.0f;
    int parameterIndex = -1;

private:
    bool gestureOpen = false;
    bool pressCut = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EComponent)
};
