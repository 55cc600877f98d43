/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "FXRackView.h"
#include "QueuedXEventDispatcher.h"
#include "XErrorGuard.h"

#include <presets/manager/PresetManagerController.h>
#include <processor/TarvexAudioProcessor.h>
#include <widgets/BackgroundDrawings.h>
#include <widgets/ImageToggleButton.h>
#include <widgets/Stepper.h>
#include <widgets/TarvexSyncSlider.h>
#include <widgets/ToggleValueBox.h>
#include <widgets/VMChangeView.h>
#include <widgets/VMImage.h>
#include <widgets/VMImageKnob.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

struct ParameterSpec;

/**
    The plug-in's editor: the full view (1224 x 720, all three racks and the
    global controls in a column on the right) and the compact view
    (1024 x 460, one rack chosen with a stepper, the global controls in a band
    below it), switched with the zoom button and kept in the processor's state.
    The view chosen is the size the editor asks its host for; the view shown
    is the one the size it gets holds (a host may keep its window's size).

    Controls report to the editor, which writes the host parameters inside
    change gestures; a 60 ms timer polls the processor and brings every
    control, slot type, the tempo, the view settings and the delay warning
    up to date. The editor ends every gesture it opened before a control can
    vanish (a slot rebuilt from the host side, the editor closing).
    Message thread only.
*/
class TarvexAudioProcessorEditor : public juce::AudioProcessorEditor,
                                   public PresetManagerController::PresetDataProvider,
                                   public juce::ChangeListener,
                                   private juce::Timer,
                                   public VMUICallback,
                                   public FXRackView::Listener,
                                   public Stepper::Listener
{
public:
    static constexpr int fullWidth = 1224;
    static constexpr int fullHeight = 720;
    static constexpr int compactWidth = 1024;
    static constexpr int compactHeight = 460;
    static constexpr int timerIntervalMs = 60;

    explicit TarvexAudioProcessorEditor (TarvexAudioProcessor&);
    ~TarvexAudioProcessorEditor() override;

    void resized() override;

    /** Asks for the chosen view's size (and lays out again when the editor has it). */
    void updateLayoutForViewMode();

    /** True when a size holds the full view; any smaller size shows the compact one. */
    static bool holdsFullView (int width, int height) noexcept;

    /** The 60 ms poll (public so that tests and tools can run one tick). */
    void timerCallback() override;

    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    //==============================================================================
    // Preset data for the preset manager.
    std::unique_ptr<juce::MemoryBlock> getPresetState() override;
    void setPresetState (const void* data, int size) override;
    juce::AudioProcessorEditor* getEditor() override { return this; }
    juce::Component* getEditorComponent() override { return this; }

    //==============================================================================
    void valueChanged (EComponent* source, int index, float value) override;
    float getDefaultValue (int index) override;
    float getValue (int index) override;
    void gestureBegan (EComponent* source, int index) override;
    void gestureEnded (EComponent* source, int index) override;

    void rackSlotUnitChanged (FXRackView* rack, FXRackSlotView* slot, bool changed) override;
    void rackSlotsSwapped (FXRackView* rack, FXRackSlotView* a, FXRackSlotView* b) override;
    void rackParameterChanged (int rackIndex, int flatIndex, float value, FXUnitView* unitView) override;
    void rackGestureBegan (int rackIndex, int flatIndex, FXUnitView* unitView) override;
    void rackGestureEnded (int rackIndex, int flatIndex) override;

    void stepChanged (Stepper*, int index) override;
    void selectRack (int index, bool fromTimer);
    void updateDelayWarning();

    /** The read-out text of a global parameter's display value ("500 ms", "0.50 Hz", "20%"). */
    static juce::String formatGlobalValueText (const ParameterSpec& row, float displayValue);

    /** The read-out box for a control whose top centre is at point. */
    static juce::Rectangle<int> getReadoutBounds (juce::Point<int> point);

    //==============================================================================
    // For tests and tools: the editor's parts.
    bool isCompactView() const noexcept { return compactView; }
    bool isCompactViewShown() const noexcept { return compactShown; }
    int getSelectedRack() const noexcept { return selectedRack; }
    bool isDelayWarningShown() const noexcept { return delayWarningShown; }
    bool isGestureOpen (int parameterIndex) const noexcept;
    int getNumOpenGestures() const noexcept;

    FXRackView& getRackView (int rack) const { return *rackViews[(size_t) juce::jlimit (0, 2, rack)]; }
    TarvexSyncSlider& getDelayTimeSlider() noexcept { return delayTimeSlider; }
    TarvexSlider& getFeedbackSlider() noexcept { return feedbackSlider; }
    ToggleValueBox& getSyncBox() noexcept { return syncBox; }
    ToggleValueBox& getFreezeBox() noexcept { return freezeBox; }
    ToggleValueBox& getFreezeModeBox() noexcept { return freezeModeBox; }
    ToggleValueBox& getFeedbackModeBox() noexcept { return feedbackModeBox; }
    ValueBox& getPresetFrame() noexcept { return presetFrame; }
    VMImageKnob& getGlobalKnob (int parameterIndex);
    VMChangeView& getReadout() noexcept { return readout; }
    Stepper& getStepper() noexcept { return stepper; }
    ImageToggleButton& getZoomButton() noexcept { return zoomButton; }
    juce::ToggleButton& getMixLockButton() noexcept { return mixLockButton; }
    juce::Label& getDelayWarningLabel() noexcept { return delayWarningLabel; }
    juce::Component& getContent() noexcept { return content; }
    PresetManagerController& getPresetController() noexcept { return presetController; }

    /** Every named part, for layout tests and the real-window tests. */
    juce::Component* findPart (const juce::String& name);

private:
    juce::AudioProcessorParameter& parameter (int index) const;
    float parameterValue (int index) const;

    // Gestures the editor opened, so that none is left open.
    void beginGesture (int index);
    void endGesture (int index);
    void endOpenGestures (int firstIndex, int count);
    void writeParameter (int index, float value);
    void writeParameterInGesture (int index, float value);
    /** The parameters a unit choice or a swap told the host of. */
    using ToldParameters = std::array<bool, ParameterLayout::numParameters>;
    /** A slot value the processor has set under a hold, told to the host in a
        gesture of its own and noted in told; each call to the host only while
        holdsStand(). False, and no value told, once a restore ended the hold. */
    template <typename HoldsStand>
    bool tellHostOfSlotValue (int rack, int slot, int unitParameter, float value, HoldsStand&& holdsStand, ToldParameters& told);
    /** After a unit choice or a swap: when a restore came since restoresBefore,
        the host hears again what the processor holds of every parameter told. */
    void tellHostOfValuesAfterRestores (const ToldParameters& told, std::uint32_t restoresBefore);

    void setUpSlider (TarvexSlider& slider, int parameterIndex, double minimum, double maximum, const juce::String& unit);
    void setUpCaptionLabel (juce::Label& label, const juce::String& text, float height);
    void addToggleBox (juce::Label& caption, const juce::String& captionText, ValueBox& box, const juce::String& boxText);
    void addGlobalKnob (int parameterIndex, juce::Label& caption, const juce::String& captionText, VMImageKnob& knob);
    void bindControl (EComponent& control, int parameterIndex);

    void showView (bool compact);
    void layoutCompactView();
    void layoutFullView();
    void placeImage (VMImage& image, int x, int y);
    void placeValueBox (juce::Label& caption, juce::Component& box, int x, int y, int w);
    void placeKnob (VMImageKnob& knob, juce::Label& caption, int x, int y);
    struct GlobalControlsLayout;
    static const GlobalControlsLayout compactLayout, fullLayout;
    void placeGlobalControls (const GlobalControlsLayout& layout);
    void finishLayout();

    void reloadImages();
    void pollRacks();
    void showReadoutAt (juce::Point<int> controlTop, const juce::String& text);
    void clearReadout();
    void setRackShown (int rack, bool shown);
    bool isReducedDrive (int rack, int flatIndex, FXUnitView* unitView) const;

    XErrorGuard xErrorGuard; // first and last: an X error on JUCE's connection never ends the host
    TarvexAudioProcessor& audioProcessor;
    std::array<std::unique_ptr<FXRackView>, 3> rackViews;
    TarvexSyncSlider delayTimeSlider;
    TarvexSlider feedbackSlider;
    ToggleValueBox syncBox, freezeBox, freezeModeBox, feedbackModeBox;
    ValueBox presetFrame;
    juce::Label delayTimeCaption, syncCaption, feedbackCaption, freezeCaption, freezeModeCaption,
        modulationCaption, modMixCaption, modDepthCaption, modFreqCaption, masterCaption,
        masterMixCaption, limiterCaption, thresholdCaption, presetCaption, feedbackModeCaption;
    VMImageKnob modMixKnob, modDepthKnob, modFreqKnob, thresholdKnob, masterMixKnob;
    juce::Array<EComponent*> globalControls; // the boxes and knobs bound to host parameters
    VMChangeView readout;
    VMImage background, sectionOverlay, productLogo, makerLogo;
    std::array<VMImage, 3> socketImages, insertLabelImages;
    BackgroundDrawings backgroundDrawings;
    juce::Image smallKnobWhite;
    juce::Font valueFont, captionFont;
    juce::Label versionLabel;
    ImageToggleButton zoomButton;
    double displayScale = 1.0;
    juce::Component content;

    struct MixLockLookAndFeel : public juce::LookAndFeel_V4
    {
        void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;
    };

    MixLockLookAndFeel mixLockLookAndFeel;
    juce::ToggleButton mixLockButton;
    bool delayWarningShown = false;
    juce::Label delayWarningLabel;
    bool compactView = false; // the view chosen: the processor's setting
    bool compactShown = false; // the view on the screen
    int selectedRack = 1;
    Stepper stepper;
    PresetManagerController presetController;

    std::array<bool, ParameterLayout::numParameters> gestureOpen {};
    QueuedXEventDispatcher queuedXEvents; // what a closed menu or dialogue covered is drawn at once

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarvexAudioProcessorEditor)
};
