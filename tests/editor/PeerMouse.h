/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    Mouse input through JUCE's own MouseInputSource, with or without a display.
    A window peer of ours takes the place of the X11 one: it hands the source
    the presses and releases an X server reports (ButtonPress, ButtonRelease),
    and the source does the rest as in use: it finds the component under the
    pointer, counts the clicks and calls the handlers, double-click included,
    in JUCE's own order. Time stamps are given, never read from the clock.
*/

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace PeerMouse
{
    /** A desktop window that shows the top-level component of a control for
        as long as it lives, and hands pointer events to JUCE as a peer does. */
    class Window : public juce::Component
    {
    public:
        explicit Window (juce::Component& control)
            : content (*control.getTopLevelComponent()),
              target (control)
        {
            const auto area = content.getBounds().getUnion ({ 0, 0, 1, 1 });
            setBounds (0, 0, area.getRight(), area.getBottom());
            addAndMakeVisible (content);
            setVisible (true);
            addToDesktop (0);
        }

        ~Window() override
        {
            removeFromDesktop();
            removeChildComponent (&content);
        }

        /** The pointer moves to a point of the control (its own coordinates). */
        void move (juce::Point<float> p) { send (p, false, 20); }

        /** The left button goes down, or up, at a point of the control. */
        void press (juce::Point<float> p) { send (p, true, 20); }
        void release (juce::Point<float> p) { send (p, false, 80); }

        /** A user's double-click: the pointer arrives, then two quick clicks on one spot. */
        void doubleClick (juce::Point<float> p)
        {
            move (p);
            press (p);
            release (p);
            press (p);
            release (p);
        }

    private:
        struct Peer : public juce::ComponentPeer
        {
            Peer (juce::Component& c, int flags) : juce::ComponentPeer (c, flags) {}

            void* getNativeHandle() const override { return nullptr; }
            void setVisible (bool) override {}
            void setTitle (const juce::String&) override {}
            void setBounds (const juce::Rectangle<int>&, bool) override {}
            juce::Rectangle<int> getBounds() const override { return component.getBounds(); }
            juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + component.getPosition().toFloat(); }
            juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - component.getPosition().toFloat(); }
            using juce::ComponentPeer::localToGlobal;
            using juce::ComponentPeer::globalToLocal;
            void setMinimised (bool) override {}
            bool isMinimised() const override { return false; }
            void setFullScreen (bool) override {}
            bool isFullScreen() const override { return false; }
            void setIcon (const juce::Image&) override {}
            bool contains (juce::Point<int> p, bool) const override { return component.getLocalBounds().contains (p); }
            OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
            juce::BorderSize<int> getFrameSize() const override { return {}; }
            bool setAlwaysOnTop (bool) override { return false; }
            void toFront (bool) override {}
            void toBehind (juce::ComponentPeer*) override {}
            bool isFocused() const override { return false; }
            void grabFocus() override {}
            void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}
            void repaint (const juce::Rectangle<int>&) override {}
            void performAnyPendingRepaintsNow() override {}
            void setAlpha (float) override {}
            juce::StringArray getAvailableRenderingEngines() override { return {}; }
        };

        juce::ComponentPeer* createNewPeer (int styleFlags, void*) override { return new Peer (*this, styleFlags); }

        void send (juce::Point<float> pointInTarget, bool buttonDown, juce::int64 millisecondsSinceLast)
        {
            // Every window starts well after the last one's events, so no click counts across windows.
            static juce::int64 clock = juce::Time::currentTimeMillis();
            clock += millisecondsSinceLast + (sent++ == 0 ? 10000 : 0);

            // The X11 peer keeps the global modifier keys in step with the buttons.
            const auto buttons = buttonDown ? juce::ModifierKeys::leftButtonModifier : 0;
            juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withoutMouseButtons().withFlags (buttons);

            auto* peer = getPeer();
            jassert (peer != nullptr);
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, getLocalPoint (&target, pointInTarget),
                                    juce::ModifierKeys::currentModifiers, juce::MouseInputSource::defaultPressure,
                                    juce::MouseInputSource::defaultOrientation, clock);
        }

        juce::Component& content;
        juce::Component& target;
        int sent = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Window)
    };

    /** A user's double-click on a point of a control (its own coordinates), as JUCE delivers it. */
    inline void doubleClick (juce::Component& control, juce::Point<float> p)
    {
        Window window (control);
        window.doubleClick (p);
    }
}
