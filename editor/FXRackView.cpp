/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "FXRackView.h"

#include "units/TarvexInsertView.h"

#include <fx/FXRack.h>

namespace
{
    /** JUCE's proxy animation snapshots the component at the display's
        scale and needs a display to exist (it has none headless). */
    bool canAnimateWithProxy()
    {
        return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
    }
}

FXRackView::FXRackView (const juce::Image& slotBackground)
{
    dropHighlight.setFillColour (juce::Colour (0x1c000000));

    for (int i = 0; i < numSlots; ++i)
    {
        auto slot = std::make_unique<FXRackSlotView>();
        slot->setSlotIndex (i);
        slot->addListener (this);
        slot->setBackgroundImage (slotBackground);
        // The slot itself is not a mouse target, only its children are, so a press on its
        // background arrives in mouseDown here.
        slot->setInterceptsMouseClicks (false, true);
        addAndMakeVisible (slot.get());
        // Moved last, since the local pointer is null afterwards. From construction to destruction
        // each place holds a slot, which is why the loops use them without a null check.
        slots[(size_t) i] = std::move (slot);
    }
}

FXRackView::~FXRackView()
{
    // Running animations refer to the slots, so they are stopped before the slots are deleted;
    // false leaves the slots where they are.
    animator.cancelAllAnimations (false);

    if (dropHighlight.getParentComponent() == this)
        removeChildComponent (&dropHighlight);

    // Each slot deletes its own unit view.
    for (auto& slot : slots)
        slot.reset();
}

//==============================================================================
int FXRackView::slotOfParameter (int flatIndex) noexcept
{
    // With 24 unit parameters, flat index 13 is parameter 1 of slot 2, and 26 is the bypass of
    // slot 2, because the bypasses follow all the unit parameters.
    return FXRack::slotOfParameter (flatIndex, numUnitParameters);
}

int FXRackView::unitParameterOf (int flatIndex) noexcept
{
    return FXRack::unitParameterOfParameter (flatIndex, numUnitParameters);
}

int FXRackView::parameterIndexOf (int unitParameter, int slot) noexcept
{
    return FXRack::parameterIndexOf (unitParameter, slot, numSlots);
}

FXRackSlotView* FXRackView::getSlot (int position) const
{
    return juce::isPositiveAndBelow (position, numSlots) ? slots[(size_t) position].get() : nullptr;
}

int FXRackView::getUnitType (int position) const
{
    auto* slot = getSlot (position);
    return slot != nullptr ? slot->getUnitType() : 0;
}

void FXRackView::setParameterValue (int flatIndex, float value)
{
    if (auto* slot = getSlot (slotOfParameter (flatIndex)))
        slot->setParameterValue (unitParameterOf (flatIndex), value);
}

void FXRackView::setSlotUnitType (int type, int position)
{
    if (auto* slot = getSlot (position))
        if (slot->getUnitType() != type)
            slot->setUnitType (type, true);
}

void FXRackView::setBPM (double bpm)
{
    for (auto& slot : slots)
        slot->setBPM (bpm);
}

void FXRackView::setSlotBackground (const juce::Image& image)
{
    for (auto& slot : slots)
    {
        slot->setBackgroundImage (image);
        slot->reloadImages();
    }
}

juce::String FXRackView::getParameterText (int flatIndex, bool reducedDrive) const
{
    const int p = unitParameterOf (flatIndex);
    auto* slot = getSlot (slotOfParameter (flatIndex));

    if (slot == nullptr || slot->getUnitView() == nullptr || p == FXRackSlotView::bypassIndex)
        return {};

    return slot->getUnitView()->getCurrentValueText (p, reducedDrive);
}

juce::String FXRackView::getValueText (int flatIndex, float value, bool reducedDrive) const
{
    const int p = unitParameterOf (flatIndex);
    auto* slot = getSlot (slotOfParameter (flatIndex));

    if (slot == nullptr || slot->getUnitView() == nullptr || p == FXRackSlotView::bypassIndex)
        return {};

    return slot->getUnitView()->getHostValueText (p, value, reducedDrive);
}

juce::Point<float> FXRackView::getControlPosition (int flatIndex) const
{
    // Each level's position is relative to its parent, so the offsets are added up. With the rack
    // at x 10, slot 2 at 462, its view at 0 and a control at x 20 that is 40 px wide, the result
    // is 10 + 462 + 0 + 20 + 20 = 512.
    auto position = getPosition().toFloat();
    auto* slot = getSlot (slotOfParameter (flatIndex));

    if (slot == nullptr)
        return position;

    position += slot->getPosition().toFloat();

    if (auto* view = slot->getUnitView())
    {
        position += view->getPosition().toFloat();

        if (auto* control = view->getControl (unitParameterOf (flatIndex)))
            position += { (float) control->getX() + (float) control->getWidth() * 0.5f, (float) control->getY() };
    }

    return position;
}

//==============================================================================
void FXRackView::resized()
{
    // A dragged slot stays entirely inside the rack view.
    constrainer.setMinimumOnscreenAmounts (getHeight(), getWidth(), getHeight(), getWidth());

    for (int i = 0; i < numSlots; ++i)
        slots[(size_t) i]->setBounds (getSlotBounds (i));
}

// At rest the right limit is 3 * 231 + 225 = 918. It follows the slot in the last place while that
// slot is moved.
bool FXRackView::hitTest (int x, int y)
{
    // Below the slots and right of the last one, clicks reach what lies underneath.
    if (y > FXRackSlotView::hitHeight || x > slots[numSlots - 1]->getX() + FXRackSlotView::hitWidth)
        return false;

    return juce::Component::hitTest (x, y);
}

void FXRackView::mouseDown (const juce::MouseEvent& e)
{
    draggedSlot = nullptr;
    const auto point = e.getPosition();

    // At rest the hit areas do not overlap, being 225 px wide every 231 px, so a press in the 6 px
    // gap, for example at x 228, picks nothing up.
    for (auto& slot : slots)
    {
        if (slot->getHitArea().contains (point))
        {
            draggedSlot = slot.get();
            break;
        }
    }

    if (draggedSlot == nullptr)
        return;

    draggedSlot->setShadow (juce::DropShadow (juce::Colour (0x26000000), 8, { 4, 5 }));
    draggedSlot->toFront (false);
    dragger.startDraggingComponent (draggedSlot, e);
}

void FXRackView::mouseDrag (const juce::MouseEvent& e)
{
    if (draggedSlot == nullptr)
        return;

    dragger.dragComponent (draggedSlot, e, &constrainer);

    // The opacity is set for every slot on each move, so one that is no longer covered becomes
    // fully opaque again.
    for (auto& slot : slots)
        slot->setAlpha (slot.get() != draggedSlot && covers (*slot) ? 0.8f : 1.0f);

    // The place the slot would drop into is darkened, right behind the lifted slot.
    const int target = findDropPosition();

    if (target >= 0)
    {
        dropHighlight.setBounds (getSlotBounds (target).withSize (FXRackSlotView::hitWidth, FXRackSlotView::hitHeight));

        if (dropHighlight.getParentComponent() != this)
            addAndMakeVisible (dropHighlight);

        // Adding the highlight puts it in front, so it has to be sent back behind the dragged
        // slot.
        dropHighlight.toBehind (draggedSlot);
    }
    else if (dropHighlight.getParentComponent() == this)
    {
        removeChildComponent (&dropHighlight);
    }
}

void FXRackView::mouseUp (const juce::MouseEvent&)
{
    if (dropHighlight.getParentComponent() == this)
        removeChildComponent (&dropHighlight);

    for (auto& slot : slots)
        slot->setAlpha (1.0f);

    if (draggedSlot != nullptr)
    {
        // This needs draggedSlot and the bounds it was dropped at, so it must run before the
        // pointer is cleared and the slots are laid out.
        const int target = findDropPosition();

        if (target >= 0)
            moveSlot (draggedSlot->getSlotIndex(), target); // the swaps keep each slot's index its place

        draggedSlot->setShadow (juce::DropShadow (juce::Colour (0x80000000), 4, { 0, 0 }));
        draggedSlot = nullptr;
        // Runs without a target too, which sends the slot back to its own place.
        layOutSlotsAnimated();

        // Neighbours overlap, so the stacking matters. Bringing them forward in place order leaves
        // the rightmost on top, the same stacking the constructor sets up.
        for (auto& slot : slots)
            slot->toFront (false);
    }

    draggedSlot = nullptr;
}

//==============================================================================
int FXRackView::overlapWidth (const juce::Component& q, const juce::Component& d)
{
    const auto a = q.getBounds();
    const auto b = d.getBounds();
    // Neighbours at rest span 0 to 259 and 231 to 490, which gives 259 - 231 = 28. A negative
    // width or height means there is a gap between the two.
    const int width = juce::jmin (a.getRight(), b.getRight()) - juce::jmax (a.getX(), b.getX());
    const int height = juce::jmin (a.getBottom(), b.getBottom()) - juce::jmax (a.getY(), b.getY());
    return (width < 0 || height < 0) ? 0 : width;
}

bool FXRackView::covers (const FXRackSlotView& q) const
{
    // Half of 259 is 129.5, so 130 shared pixels are needed. A slot dragged right from place 0
    // covers place 1 once its x reaches 102, where the overlap is 102 + 259 - 231 = 130.
    return draggedSlot != nullptr && (double) overlapWidth (q, *draggedSlot) > draggedSlot->getWidth() * 0.5;
}

int FXRackView::findDropPosition() const
{
    // Two places can be covered at once: a slot dragged from place 0 covers both 1 and 2 while its
    // x is 333 to 360, and the lower one wins. The dragged slot is skipped because it overlaps
    // itself completely.
    for (int t = 0; t < numSlots; ++t)
        if (slots[(size_t) t].get() != draggedSlot && covers (*slots[(size_t) t]))
            return t;

    return -1;
}

void FXRackView::moveSlot (int from, int to)
{
    // Swapping neighbours shifts the slots in between by one place and keeps their order. Moving
    // place 0 to 2 turns A B C D into B A C D and then B C A D. Equal places swap nothing.
    if (from >= to)
        for (int k = from; k > to; --k)
            swapSlots (k, k - 1);
    else
        for (int k = from; k < to; ++k)
            swapSlots (k, k + 1);
}

void FXRackView::swapSlots (int i, int j)
{
    auto* a = slots[(size_t) i].get();
    auto* b = slots[(size_t) j].get();

    // Reported while both slots still carry their old indices.
    listeners.call ([this, a, b] (Listener& l) { l.rackSlotsSwapped (this, a, b); });

    std::swap (slots[(size_t) i], slots[(size_t) j]);
    // The indices are exchanged along with the pointers, so a slot's index is its place again
    // before the next swap is reported. The bounds stay as they are until layOutSlotsAnimated
    // runs.
    const int indexA = a->getSlotIndex();
    a->setSlotIndex (b->getSlotIndex());
    b->setSlotIndex (indexA);
}

void FXRackView::layOutSlotsAnimated()
{
    const bool proxy = canAnimateWithProxy();

    for (int i = 0; i < numSlots; ++i)
    {
        auto* slot = slots[(size_t) i].get();

        if (proxy)
        {
            // The end speeds of 0 let the slot start and stop gently.
            animator.animateComponent (slot, getSlotBounds (i), 1.0f, animationMs, true, 0.0, 0.0);
        }
        else
        {
            slot->setBounds (getSlotBounds (i));
            slot->setAlpha (1.0f);
        }
    }
}

//==============================================================================
int FXRackView::flatIndexOfSlotEvent (const FXRackSlotView& slot, int index) const
{
    // The number comes from the place the slot has now. After a move from place 0 to 2, the same
    // control reports parameter 1 as 13 instead of 1.
    return parameterIndexOf (index, slot.getSlotIndex());
}

void FXRackView::slotGestureBegan (FXRackSlotView* slot, FXUnitView* unitView, int index)
{
    const int f = flatIndexOfSlotEvent (*slot, index);
    listeners.call ([this, f, unitView] (Listener& l) { l.rackGestureBegan (rackIndex, f, unitView); });
}

void FXRackView::slotGestureEnded (FXRackSlotView* slot, FXUnitView*, int index)
{
    const int f = flatIndexOfSlotEvent (*slot, index);
    listeners.call ([this, f] (Listener& l) { l.rackGestureEnded (rackIndex, f); });
}

void FXRackView::slotValueChanged (FXRackSlotView* slot, FXUnitView* unitView, int index, float value)
{
    const int f = flatIndexOfSlotEvent (*slot, index);
    listeners.call ([this, f, value, unitView] (Listener& l) { l.rackParameterChanged (rackIndex, f, value, unitView); });
}

void FXRackView::slotUnitTypeChanged (FXRackSlotView* slot)
{
    // The slot itself is passed instead of a flat index, so listeners can read its new type,
    // bypass and values from it.
    listeners.call ([this, slot] (Listener& l) { l.rackSlotUnitChanged (this, slot, false); });
}
