/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "../../fx/FXUnit.h"
#include "../../widgets/EComponent.h"
#include "../../widgets/VMUICallback.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/**
    The view of one effect unit's controls inside a rack slot.

    The view owns a unit of its own, used only for parameter counts, names,
    labels, defaults and value texts; no audio ever runs through it, so the
    editor never touches the units the audio thread runs. Its controls report
    to the view (as their VMUICallback), which passes value changes and
    gestures on to its listeners (the slot view). Values come back only
    through setValue and setBypassed. Message thread only.
*/
class FXUnitView : public juce::Component,
                   public VMUICallback
{
public:
    /** The slot view's end of the chain: index is the unit parameter 0..5, value normalised. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void unitGestureBegan (FXUnitView* view, int index) = 0;
        virtual void unitGestureEnded (FXUnitView* view, int index) = 0;
        virtual void unitValueChanged (FXUnitView* view, int index, float value) = 0;
    };

    FXUnitView();
    ~FXUnitView() override;

    /** The control of a parameter, or null (none here). */
    virtual EComponent* getControl (int index);

    /** With a unit: its display value in JUCE's default float format, a blank and its label; else empty. */
    virtual juce::String getValueText (int index, float value);

    /** The text for the host side's read-out: sets the unit's option (the Loop rack's reduced
        Distortion drive) first, then answers getValueText. */
    virtual juce::String getHostValueText (int index, float value, bool reducedDrive);

    virtual int getUnitType();

    /** Hands the view its unit (made by createFXUnit), which the view owns from then on
        (a unit already held by setOwnedUnit stays as it is); the particular views build
        their controls for it here. */
    virtual void setUnit (FXUnit* newUnit);

    virtual bool isBypassed();
    virtual void setBypassed (bool shouldBeBypassed);

    /** A control's value (0 here). Also answers VMUICallback::getValue. */
    float getValue (int index) override;

    /** Shows a value from the host side without reporting it (nothing here). */
    virtual void setValue (int index, float value);

    /** The text of the control's current value. */
    juce::String getCurrentValueText (int index, bool reducedDrive);

    void setUnitType (int type) noexcept { unitType = type; }

    /** Takes ownership of the unit (deleting one held before); the view's own, never processed. */
    void setOwnedUnit (FXUnit* newUnit);
    FXUnit* getUnit() const noexcept { return unit.get(); }

    /** Listeners are called from the last added to the first. */
    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    // VMUICallback: the controls' reports go to the listeners.
    void valueChanged (EComponent* source, int index, float value) override;
    float getDefaultValue (int index) override;
    void gestureBegan (EComponent* source, int index) override;
    void gestureEnded (EComponent* source, int index) override;

protected:
    juce::Array<Listener*> listeners;
    int unitType = 0;
    bool bypassed = false;
    std::unique_ptr<FXUnit> unit;

private:
    /** Calls every listener, the last added first; one removed meanwhile is skipped. */
    template <typename Callback>
    void callListeners (Callback&& callback);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FXUnitView)
};
