/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "units/FXUnitView.h"

#include <widgets/HorizontalSwitch.h>
#include <widgets/ImageHelpers.h>
#include <widgets/VMUICallback.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/**
    One slot of a rack: the unit chooser, the bypass switch, the move symbol
    and the view of the chosen unit, drawn over the rack's slot background
    (225 x 215 px of a 259 px wide component).

    Upwards it reports a newly chosen unit (shown running: its bypass off,
    which the editor writes with the unit's values), bypass changes and the gestures
    and values of its unit view's controls to its listeners (the rack view),
    with the unit parameter index 0..5 and 6 for the bypass. Downwards it
    takes the unit type, values and tempo the editor pushes. It never touches
    the processor. Message thread only.
*/
class FXRackSlotView : public juce::Component,
                       public juce::ComboBox::Listener,
                       public FXUnitView::Listener,
                       public VMUICallback
{
public:
    static constexpr int bypassIndex = 6;
    static constexpr int hitWidth = 225;
    static constexpr int hitHeight = 215;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void slotGestureBegan (FXRackSlotView* slot, FXUnitView* unitView, int index) = 0;
        virtual void slotGestureEnded (FXRackSlotView* slot, FXUnitView* unitView, int index) = 0;
        virtual void slotValueChanged (FXRackSlotView* slot, FXUnitView* unitView, int index, float value) = 0;
        virtual void slotUnitTypeChanged (FXRackSlotView* slot) = 0;
    };

    /** The chooser's look: the unit name in capitals, centred left of a
        three-bar menu mark, and a round mark at the chosen unit in the menu. */
    class ListLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        ListLookAndFeel();

        juce::Font getComboBoxFont (juce::ComboBox&) override;
        void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
        void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                           int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
        void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area,
                                bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                const juce::String& text, const juce::String& shortcutKeyText,
                                const juce::Drawable* icon, const juce::Colour* textColour) override;

        /** The width the label keeps free on the right for the menu mark. */
        static constexpr int markWidth = 21;

        /** The font height at which the longest unit name fits the label. */
        static constexpr float fontHeight = 20.0f;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ListLookAndFeel)
    };

    FXRackSlotView();
    ~FXRackSlotView() override;

    /** Shows another unit; nothing when it is already shown. Reports nothing. */
    void setUnitType (int type, bool updateChooser);
    void rebuildUnitView (bool updateChooser);

    /** Host-side value: index 6 is the bypass (on above 0.5), 0..5 unit parameters. Reports nothing. */
    void setParameterValue (int index, float value);
    float getParameterValue (int index) const;

    void setBypassed (bool shouldBeBypassed);
    bool isBypassed() const noexcept { return bypassed; }

    void setBPM (double bpm);
    void setBackgroundImage (const juce::Image& image) { backgroundImage = image; }
    void reloadImages();
    void setShadow (const juce::DropShadow& newShadow);
    const juce::DropShadow& getShadow() const noexcept { return shadow; }

    /** The slot's drawn area in its parent: where a press picks it up. */
    juce::Rectangle<int> getHitArea() const { return { getX(), getY(), hitWidth, hitHeight }; }

    int getUnitType() const noexcept { return unitType; }
    int getSlotIndex() const noexcept { return slotIndex; }
    void setSlotIndex (int index) noexcept { slotIndex = index; }
    FXUnitView* getUnitView() const noexcept { return unitView.get(); }

    juce::ComboBox& getUnitChooser() noexcept { return unitChooser; }
    HorizontalSwitch& getBypassSwitch() noexcept { return bypassSwitch; }

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;

    void comboBoxChanged (juce::ComboBox*) override;

    void unitGestureBegan (FXUnitView* view, int index) override;
    void unitGestureEnded (FXUnitView* view, int index) override;
    void unitValueChanged (FXUnitView* view, int index, float value) override;

    void valueChanged (EComponent* source, int index, float value) override;
    void gestureBegan (EComponent* source, int index) override;
    void gestureEnded (EComponent* source, int index) override;

private:
    void blankChooserIfEmpty();

    int unitType = 0;
    int slotIndex = 0;
    bool bypassed = true;
    std::unique_ptr<FXUnitView> unitView;
    juce::ListenerList<Listener> listeners; // called last-added first
    juce::ComboBox unitChooser;
    ListLookAndFeel listLookAndFeel;
    HorizontalSwitch bypassSwitch;
    juce::Image backgroundImage;
    ScaledImage moveSymbolImage { "move_symbol" };
    juce::DropShadow shadow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FXRackSlotView)
};

/** A new view for a unit type (the caller owns it); the generic view for
    the empty unit, the Phaser, the Equalizer and unknown types. */
FXUnitView* createUnitView (int type);
