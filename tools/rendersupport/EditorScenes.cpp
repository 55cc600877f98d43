/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "EditorScenes.h"

#include "SceneImages.h"

#include <fx/FXCatalog.h>
#include <widgets/ImageHelpers.h>

#include <cstdlib>

namespace EditorScenes
{
    // Makes the folder first and changes the environment after, so a failed mkdtemp returns false
    // with HOME and the XDG variables as they were.
    bool isolateHome()
    {
        // A writable array, because mkdtemp replaces the X's in place with the name it chose.
        char pattern[] = "/tmp/tarvex-shots-home-XXXXXX";

        if (mkdtemp (pattern) == nullptr)
            return false;

        // Static so that the exit handler can still read the path after this function has
        // returned. It is built before the handler is registered, so it is destroyed after the
        // handler has run.
        static const juce::String home (pattern);
        setenv ("HOME", pattern, 1);
        setenv ("XDG_CONFIG_HOME", (home + "/.config").toRawUTF8(), 1);
        setenv ("XDG_DATA_HOME", (home + "/.local/share").toRawUTF8(), 1);
        // atexit takes a plain function pointer, so the lambda captures nothing and reaches the
        // path through the static.
        std::atexit ([] { juce::File (home).deleteRecursively(); });
        return true;
    }

    RackSet mockupUnits()
    {
        return { { { fxChorus, fxCompressor, fxEmpty, fxBooster },
                   { fxDelay, fxTapeSaturation, fxReverb, fxPitcher },
                   { fxDistortion, fxTremolo, fxFlanger, fxEmpty } } };
    }

    // Eight types here are absent from mockupUnits; Delay, Compressor, Tremolo and a second Panner
    // fill the last rack.
    RackSet otherUnits()
    {
        return { { { fxPanner, fxPhaser, fxEqualizer, fxMultibandGate },
                   { fxFilter, fxStereoid, fxBitcrush, fxVibrato },
                   { fxDelay, fxCompressor, fxTremolo, fxPanner } } };
    }

    void dressProcessor (TarvexAudioProcessor& processor, const RackSet& units, bool compact, int selectedRack)
    {
        // Goes through the base class pointer to call setValue with a normalised value (0 to 1).
        // Unlike setValueNotifyingHost, setValue does not tell the host or parameter listeners.
        auto set = [&processor] (int index, float v)
        {
            static_cast<juce::AudioProcessorParameter*> (processor.getParameterByIndex (index))->setValue (v);
        };

        // The fixed seed gives the same 72 values on each run. They are drawn in rack, slot,
        // parameter order, so another loop order would change the pictures.
        juce::Random random (7);

        for (int r = 0; r < 3; ++r)
        {
            for (int s = 0; s < 4; ++s)
            {
                processor.setSlotType (r, s, units[(size_t) r][(size_t) s], false);

                // Knob values fall from 0.2 up to just under 0.8, clear of both ends of the range.
                for (int p = 0; p < 6; ++p)
                    set (ParameterLayout::slotParameter (r, s, p), 0.2f + 0.6f * random.nextFloat());

                // Rack 1, slot 2 (counted from zero) is the single bypassed slot: the Reverb in
                // mockupUnits, the Bitcrush in otherUnits.
                set (ParameterLayout::slotBypass (r, s), (r == 1 && s == 2) ? 1.0f : 0.0f);
            }
        }

        // A normalised value: 375 / 4000 = 0.09375.
        set (ParameterLayout::time, 375.0f / 4000.0f);
        set (ParameterLayout::sync, 0.0f);
        set (ParameterLayout::feedback, 0.225f);
        set (ParameterLayout::modulationMix, 0.3f);
        set (ParameterLayout::modulationDepth, 0.5f);
        set (ParameterLayout::modulationFreq, 0.2f);
        set (ParameterLayout::limiterThreshold, 1.0f);
        set (ParameterLayout::mix, 0.5f);
        processor.compactView = compact ? 1 : 0;
        processor.selectedRack = selectedRack;
    }

    // Calls the timer callback directly, so the editor advances by an exact number of steps
    // without a running message loop.
    void tick (TarvexAudioProcessorEditor& editor, int times)
    {
        for (int i = 0; i < times; ++i)
            editor.timerCallback();
    }

    // The event counts as a drag when position differs from down, and as a plain press when they
    // are equal. Both times are the same instant, with one click and the left button held.
    juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> position, juce::Point<float> down)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position,
                                 juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure,
                                 juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                                 juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY,
                                 &c, &c, now, down, now, 1, position != down);
    }

    // The margin is added before the clipping, so near an edge it shrinks. A 20 x 20 component at
    // (2, 10) with margin 8 grows to (-6, 2, 36, 36) and is cut to (0, 2, 30, 36).
    juce::Rectangle<int> areaOf (TarvexAudioProcessorEditor& editor, juce::Component& c, int margin)
    {
        return editor.getLocalArea (&c, c.getLocalBounds()).expanded (margin).getIntersection (editor.getLocalBounds());
    }

    juce::Image renderEditor (const RackSet& units, bool compact, int selectedRack, float scale, const EditorAction& action,
                              std::vector<RenderScenes::Region>* regions, const Crop& crop)
    {
        // Forcing the scale makes every image load (and follow) its double-size variant at 2.
        ScopedForcedDisplayScale forced (scale);
        // Declared before the editor, which refers to it, so that it is destroyed after the
        // editor.
        TarvexAudioProcessor processor;
        dressProcessor (processor, units, compact, selectedRack);
        TarvexAudioProcessorEditor editor (processor);
        tick (editor, 2);

        if (action)
            action (processor, editor);

        // Worked out after the action, which may move or resize what the crop measures.
        const auto area = crop ? crop (editor) : editor.getLocalBounds();

        if (regions != nullptr)
            *regions = RenderScenes::componentRegions (editor, area);

        // Drawn whole, then cut: a part drawn on its own can differ at its edges by a few levels.
        const auto image = RenderScenes::snapshot (editor, editor.getLocalBounds(), scale);
        // The area is in editor units and the image in pixels: at scale 2, (10, 20, 100, 50) cuts
        // out (20, 40, 200, 100).
        return crop ? image.getClippedImage ((area.toFloat() * scale).toNearestInt()) : image;
    }

    juce::Image renderLongNameCaption (bool compact, float scale, std::vector<RenderScenes::Region>* regions)
    {
        // Hands the view an entry built in memory, so the long name appears without a preset being
        // saved.
        const auto showLongName = [] (TarvexAudioProcessor&, TarvexAudioProcessorEditor& editor)
        {
            PresetEntry entry;
            entry.isValid = true;
            entry.isUserPreset = true;
            entry.name = RenderScenes::longPresetName;
            editor.getPresetController().getView().setCurrentPreset (entry);
        };

        const auto captionArea = [] (TarvexAudioProcessorEditor& editor)
        {
            return areaOf (editor, editor.getPresetController().getRevealButton(), 8);
        };

        return renderEditor (mockupUnits(), compact, 1, scale, showLongName, regions, captionArea);
    }
}
