/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "FXRackSlotView.h"
#include "VMFillComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

/**
    One rack (Pre, Loop or Post) as four slot views side by side, 231 px
    apart and 259 px wide, so neighbours overlap by 28 px. A press on a
    slot's 225 x 215 px area picks it up; dropping it over another place
    moves it there by swaps of neighbours, each reported to the listeners
    before it is made, and the slots glide into place.

    Slot events become rack events numbered rack-wide: unit parameter p of
    slot s is s * 6 + p, the bypass of slot s is 24 + s. Message thread only.
*/
class FXRackView : public juce::Component,
                   public FXRackSlotView::Listener
{
public:
    static constexpr int numSlots = 4;
    static constexpr int numUnitParameters = 24;
    static constexpr int slotPitch = 231;
    static constexpr int slotWidth = 259;
    static constexpr int animationMs = 265;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void rackSlotUnitChanged (FXRackView* rack, FXRackSlotView* slot, bool changed) = 0;
        virtual void rackSlotsSwapped (FXRackView* rack, FXRackSlotView* a, FXRackSlotView* b) = 0;
        virtual void rackParameterChanged (int rackIndex, int flatIndex, float value, FXUnitView* unitView) = 0;
        virtual void rackGestureBegan (int rackIndex, int flatIndex, FXUnitView* unitView) = 0;
        virtual void rackGestureEnded (int rackIndex, int flatIndex) = 0;
    };

    explicit FXRackView (const juce::Image& slotBackground);
    ~FXRackView() override;

    void setRackIndex (int index) noexcept { rackIndex = index; }
    int getRackIndex() const noexcept { return rackIndex; }

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    /** Host-side values, types, tempo and images, pushed by the editor. Report nothing. */
    void setParameterValue (int flatIndex, float value);
    void setSlotUnitType (int type, int position);
    void setBPM (double bpm);
    void setSlotBackground (const juce::Image& image);

    /** The read-out texts of a rack parameter (empty without a unit view and for bypasses). */
    juce::String getParameterText (int flatIndex, bool reducedDrive) const;
    juce::String getValueText (int flatIndex, float value, bool reducedDrive) const;

    /** The top centre of the parameter's control in the parent's coordinates
        (the slot's or unit view's corner when there is no such control). */
    juce::Point<float> getControlPosition (int flatIndex) const;

    static int slotOfParameter (int flatIndex) noexcept;
    static int unitParameterOf (int flatIndex) noexcept;
    static int parameterIndexOf (int unitParameter, int slot) noexcept;
    static int getNumParameters() noexcept { return numSlots * 7; }

    int getUnitType (int position) const;
    FXRackSlotView* getSlot (int position) const;
    FXRackSlotView* getDraggedSlot() const noexcept { return draggedSlot; }
    const VMFillComponent& getDropHighlight() const noexcept { return dropHighlight; }

    /** Where a display exists, dropped slots glide home: this puts them there at once. */
    void finishSlotAnimations() { animator.cancelAllAnimations (true); }

    /** The place of a slot at rest. */
    juce::Rectangle<int> getSlotBounds (int position) const { return { position * slotPitch, 0, slotWidth, getHeight() }; }

    //==============================================================================
    void resized() override;
    bool hitTest (int x, int y) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    void slotGestureBegan (FXRackSlotView* slot, FXUnitView* unitView, int index) override;
    void slotGestureEnded (FXRackSlotView* slot, FXUnitView* unitView, int index) override;
    void slotValueChanged (FXRackSlotView* slot, FXUnitView* unitView, int index, float value) override;
    void slotUnitTypeChanged (FXRackSlotView* slot) override;

private:
    /** Overlap of a slot with the dragged one: the width of their intersection, 0 without one. */
    static int overlapWidth (const juce::Component& q, const juce::Component& d);
    bool covers (const FXRackSlotView& q) const;
    /** The first place in position order that the dragged slot covers, -1 for none. */
    int findDropPosition() const;

    void moveSlot (int from, int to);
    void swapSlots (int i, int j);
    void layOutSlotsAnimated();

    int flatIndexOfSlotEvent (const FXRackSlotView& slot, int index) const;

    std::array<std::unique_ptr<FXRackSlotView>, numSlots> slots;
    juce::ListenerList<Listener> listeners; // called last-added first
    int rackIndex = 0;
    juce::ComponentDragger dragger;
    juce::ComponentBoundsConstrainer constrainer;
    FXRackSlotView* draggedSlot = nullptr;
    juce::ComponentAnimator animator;
    VMFillComponent dropHighlight;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FXRackView)
};
