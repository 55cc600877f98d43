/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    What the unit view tests share: the view of each unit type, a view
    set up as the slot view sets it up, a listener that records the exact
    sequence of reports, and synthetic mouse events.
*/

#pragma once

#include "EditorTestSupport.h"

#include "editor/FXRackSlotView.h"
#include "editor/units/UnitViews.h"
#include "fx/FXCatalog.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace UnitViewTestSupport
{
    /** The view class of each unit type: the slot view's own factory. */
    inline std::unique_ptr<FXUnitView> makeViewOfClass (int type)
    {
        return std::unique_ptr<FXUnitView> (createUnitView (type));
    }

    /** A view of the unit type with its unit, as the slot view builds it, in a 225 x 181 area. */
    inline std::unique_ptr<TarvexInsertView> makeView (int type)
    {
        std::unique_ptr<TarvexInsertView> view (dynamic_cast<TarvexInsertView*> (makeViewOfClass (type).release()));
        view->setUnitType (type);
        view->setUnit (createFXUnit (type));
        view->setBypassed (false);
        view->setBounds (0, 34, 225, 181);
        return view;
    }

    /** Records every report of a view as text: "began 2", "changed 2 0.5", "ended 2". */
    class RecordingListener : public FXUnitView::Listener
    {
    public:
        void unitGestureBegan (FXUnitView* view, int index) override { record (view, "began " + juce::String (index)); }
        void unitGestureEnded (FXUnitView* view, int index) override { record (view, "ended " + juce::String (index)); }

        void unitValueChanged (FXUnitView* view, int index, float value) override
        {
            record (view, "changed " + juce::String (index) + " " + juce::String (value));
        }

        juce::StringArray events;
        std::function<void()> onEvent;
        FXUnitView* expectedView = nullptr;

    private:
        void record (FXUnitView* view, const juce::String& text)
        {
            if (expectedView != nullptr)
            {
                EXPECT_EQ (view, expectedView);
            }

            events.add (text);

            if (onEvent)
                onEvent();
        }
    };

    /** A mouse event on a component at a point in its own coordinates. */
    inline juce::MouseEvent mouseEventAt (juce::Component& c, juce::Point<float> position, int clicks = 1,
                                          juce::ModifierKeys modifiers = {})
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &c, &c, now, position, now, clicks, false);
    }

    inline juce::MouseEvent mouseEventAtCentre (juce::Component& c, int clicks = 1)
    {
        return mouseEventAt (c, c.getLocalBounds().getCentre().toFloat(), clicks);
    }
}
