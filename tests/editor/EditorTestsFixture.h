/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    What the editor, rack and slot tests share: a recording host (every
    parameter change and gesture the processor reports, in order) and
    synthetic mouse events.
*/

#pragma once

#include "EditorTestSupport.h"
#include "support/HostEvent.h"
#include "support/TestProcessor.h"

#include <editor/TarvexAudioProcessorEditor.h>
#include <processor/TarvexAudioProcessor.h>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace EditorTests
{
    /** Listens to the processor the way a plug-in wrapper does: every
        notifying write and every gesture of the 95 parameters, in order. */
    class RecordingHost : public juce::AudioProcessorListener
    {
    public:
        explicit RecordingHost (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
        ~RecordingHost() override { processor.removeListener (this); }

        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float v) override
        {
            events.push_back ({ HostEvent::value, index, v });
        }

        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
        {
            events.push_back ({ HostEvent::begin, index });
            ++openGestures[(size_t) index];
        }

        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
        {
            events.push_back ({ HostEvent::end, index });
            --openGestures[(size_t) index];
        }

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        int totalOpenGestures() const
        {
            int n = 0;

            for (int g : openGestures)
                n += g;

            return n;
        }

        /** Every gesture opened was closed, and none was closed without being opened. */
        bool gesturesBalanced() const
        {
            for (int g : openGestures)
                if (g != 0)
                    return false;

            return true;
        }

        void clear() { events.clear(); }

        std::vector<HostEvent> events;
        std::array<int, ParameterLayout::numParameters> openGestures {};

    private:
        juce::AudioProcessor& processor;
    };

    /** A mouse event for component c at a position in c's coordinates, pressed at downPosition. */
    inline juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> position, juce::Point<float> downPosition,
                                     int clicks = 1, juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &c, &c, now, downPosition, now, clicks,
                                 position != downPosition);
    }

    inline juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> position)
    {
        return mouseAt (c, position, position);
    }

    /** Press, move in steps and release on a component, in its coordinates. */
    inline void drag (juce::Component& c, juce::Point<float> from, juce::Point<float> to, int steps = 4)
    {
        c.mouseDown (mouseAt (c, from));

        for (int i = 1; i <= steps; ++i)
            c.mouseDrag (mouseAt (c, from + (to - from) * ((float) i / (float) steps), from));

        c.mouseUp (mouseAt (c, to, from, 1, juce::ModifierKeys()));
    }

    inline void click (juce::Component& c, juce::Point<float> at)
    {
        c.mouseDown (mouseAt (c, at));
        c.mouseUp (mouseAt (c, at, at, 1, juce::ModifierKeys()));
    }

    inline void clickCentre (juce::Component& c)
    {
        click (c, c.getLocalBounds().toFloat().getCentre());
    }

    /** A processor and its editor, opened as a host opens it. */
    struct EditorFixture
    {
        EditorFixture()
        {
            editor = std::make_unique<TarvexAudioProcessorEditor> (processor);
        }

        TarvexAudioProcessor processor;
        std::unique_ptr<TarvexAudioProcessorEditor> editor;
    };
}
