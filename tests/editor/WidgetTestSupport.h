/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    What the widget and slider tests share: synthetic mouse events delivered
    straight to a component's handlers, and an owner that records every call
    a control makes, in order.
*/

#pragma once

#include "PeerMouse.h"

#include "widgets/VMUICallback.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace WidgetTestSupport
{
    /** A mouse event in c's coordinates; each event gets a later time stamp. */
    inline juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> position,
                                        juce::ModifierKeys mods = {}, int clicks = 1,
                                        juce::Point<float> downPosition = {}, bool dragged = false)
    {
        static juce::int64 clock = 1000000;
        clock += 50;
        const juce::Time time (clock);

        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &c, &c, time, downPosition, time, clicks, dragged);
    }

    /** Press, drags and release as a user's mouse delivers them (left button held). */
    struct Mouse
    {
        juce::Component& c;
        juce::ModifierKeys mods {};
        juce::Point<float> downAt {};

        juce::ModifierKeys held() const { return mods.withFlags (juce::ModifierKeys::leftButtonModifier); }

        void down (float x, float y, int clicks = 1)
        {
            downAt = { x, y };
            c.mouseDown (mouseEvent (c, downAt, held(), clicks, downAt, false));
        }

        void drag (float x, float y) { c.mouseDrag (mouseEvent (c, { x, y }, held(), 1, downAt, true)); }
        void up (float x, float y, int clicks = 1) { c.mouseUp (mouseEvent (c, { x, y }, mods, clicks, downAt, false)); }
        void doubleClick (float x, float y) { c.mouseDoubleClick (mouseEvent (c, { x, y }, held(), 2, { x, y }, false)); }

        void wheel (float deltaY)
        {
            juce::MouseWheelDetails details {};
            details.deltaX = 0.0f;
            details.deltaY = deltaY;
            details.isReversed = false;
            details.isSmooth = false;
            details.isInertial = false;
            c.mouseWheelMove (mouseEvent (c, { 1.0f, 1.0f }, mods), details);
        }

        /** A click: press and release at one point. */
        void click (float x, float y)
        {
            down (x, y);
            up (x, y);
        }

        /** A user's double-click through JUCE's own mouse source: press, release,
            press, release, then the double-click after the second release. */
        void userDoubleClick (float x, float y) { PeerMouse::doubleClick (c, { x, y }); }
    };

    struct Call
    {
        enum Kind
        {
            began,
            changed,
            ended,
            pressed,
            released,
            entered,
            exited
        };

        Kind kind;
        int index = 0;
        float value = 0.0f;
    };

    inline const char* kindName (Call::Kind kind)
    {
        const char* names[] = { "began", "changed", "ended", "pressed", "released", "entered", "exited" };
        return names[(int) kind];
    }

    inline std::ostream& operator<< (std::ostream& os, const Call& call)
    {
        os << kindName (call.kind) << "(" << call.index;

        if (call.kind == Call::changed)
            os << ", " << call.value;

        return os << ")";
    }

    inline bool operator== (const Call& a, const Call& b)
    {
        return a.kind == b.kind && a.index == b.index
            && (a.kind != Call::changed || std::abs (a.value - b.value) < 1.0e-5f);
    }

    inline Call began (int index) { return { Call::began, index, 0.0f }; }
    inline Call changed (int index, float value) { return { Call::changed, index, value }; }
    inline Call ended (int index) { return { Call::ended, index, 0.0f }; }
    inline Call pressed (int index) { return { Call::pressed, index, 0.0f }; }
    inline Call released (int index) { return { Call::released, index, 0.0f }; }

    /** Records every report; answers getDefaultValue and getValue with its fields. */
    class RecordingOwner : public VMUICallback
    {
    public:
        void valueChanged (EComponent*, int index, float value) override { calls.push_back ({ Call::changed, index, value }); }
        void mouseEntered (EComponent*, int index) override { calls.push_back ({ Call::entered, index, 0.0f }); }
        void mouseExited (EComponent*, int index) override { calls.push_back ({ Call::exited, index, 0.0f }); }

        void controlPressed (EComponent*, int index, juce::Point<float> centre) override
        {
            lastCentre = centre;
            calls.push_back ({ Call::pressed, index, 0.0f });
        }

        void controlReleased (EComponent*, int index) override { calls.push_back ({ Call::released, index, 0.0f }); }
        float getDefaultValue (int) override { return defaultValue; }
        float getValue (int) override { return ownerValue; }
        void gestureBegan (EComponent*, int index) override { calls.push_back ({ Call::began, index, 0.0f }); }
        void gestureEnded (EComponent*, int index) override { calls.push_back ({ Call::ended, index, 0.0f }); }

        /** Only the gesture and value reports, in order. */
        std::vector<Call> protocol() const
        {
            std::vector<Call> result;

            for (const auto& call : calls)
                if (call.kind == Call::began || call.kind == Call::changed || call.kind == Call::ended)
                    result.push_back (call);

            return result;
        }

        /** Every began is followed by exactly one ended before the next began. */
        bool gesturesBalanced() const
        {
            int open = 0;

            for (const auto& call : calls)
            {
                if (call.kind == Call::began && ++open > 1)
                    return false;

                if (call.kind == Call::ended && --open < 0)
                    return false;
            }

            return open == 0;
        }

        std::vector<Call> calls;
        float defaultValue = 0.0f;
        float ownerValue = 0.0f;
        juce::Point<float> lastCentre;
    };
}
