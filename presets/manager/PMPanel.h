/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "../PresetLibrary.h"
#include "PMSimpleButton.h"

/** What the dimming plate behind the open preset panel reports: a click on it. */
class BackgroundPlateDelegate
{
public:
    virtual ~BackgroundPlateDelegate() = default;
    virtual void backgroundPlateClicked() = 0;
};

/** The button row of the open preset panel: Save, Save As on the left, Import and Export on the right. */
class PMPanel : public juce::Component,
                public PMSimpleButton::Delegate
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void saveAsClicked() = 0;
        virtual void saveClicked() = 0;
        virtual void importClicked() = 0;
        virtual void exportClicked() = 0;
    };

    explicit PMPanel (Delegate* delegate);

    /** Save is enabled only for a valid user preset. */
    void setCurrentPreset (const PresetEntry& entry);

    void resized() override;
    void buttonClicked (PMSimpleButton* button) override;

    PMSimpleButton saveAsButton, saveButton, importButton, exportButton;

private:
    Delegate* delegate;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PMPanel)
};
