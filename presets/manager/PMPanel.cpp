/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "PMPanel.h"
#include "PMResources.h"

// Sets up a row of four image buttons and turns each click into one call on the delegate, which
// must not be null. The constructor gives the buttons their images and sizes and names this panel
// as their receiver; resized() then takes the widths from those image sizes, so the images have to
// be set before layout. Three buttons stay as they are, while Save follows the preset last passed
// to setCurrentPreset().
PMPanel::PMPanel (Delegate* d) : delegate (d)
{
    using PMResources::getImage;

    const auto saveAs = getImage ("pm_save_as");
    saveAsButton.setImages (saveAs, getImage ("pm_save_as_pressed"), saveAs, this, { 72.0f, 24.0f });
    saveButton.setImages (getImage ("pm_save"), getImage ("pm_save_pressed"), getImage ("pm_save_disabled"), this, { 53.0f, 24.0f });
    const auto load = getImage ("pm_load");
    importButton.setImages (load, getImage ("pm_load_pressed"), load, this, { 60.0f, 24.0f });
    const auto exportImage = getImage ("pm_export");
    exportButton.setImages (exportImage, getImage ("pm_export_pressed"), exportImage, this, { 68.0f, 24.0f });

    for (auto* b : { &saveAsButton, &saveButton, &importButton, &exportButton })
        addAndMakeVisible (b);
}

void PMPanel::setCurrentPreset (const PresetEntry& entry)
{
    const bool canSave = entry.isValid && entry.isUserPreset;

    // The flag is written directly, so the repaint is asked for here, and only when the state
    // really changes.
    if (saveButton.enabled != canSave)
    {
        saveButton.enabled = canSave;
        saveButton.repaint();
    }
}

void PMPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    const int saveWidth = (int) saveButton.imageSize.x;
    const int saveAsWidth = (int) saveAsButton.imageSize.x;
    const int importWidth = (int) importButton.imageSize.x;
    const int exportWidth = (int) exportButton.imageSize.x;

    // At 400 px wide, Save spans 0 to 53, Save As 61 to 133, Import 264 to 324 and Export 332 to
    // 400. Below 269 px the two pairs begin to overlap.
    saveButton.setBounds (0, 0, saveWidth, h);
    saveAsButton.setBounds (saveWidth + 8, 0, saveAsWidth, h);
    exportButton.setBounds (w - exportWidth, 0, exportWidth, h);
    importButton.setBounds (w - exportWidth - importWidth - 8, 0, importWidth, h);
}

void PMPanel::buttonClicked (PMSimpleButton* button)
{
    if (button == &saveAsButton)
        delegate->saveAsClicked();
    else if (button == &saveButton)
        delegate->saveClicked();
    else if (button == &importButton)
        delegate->importClicked();
    else if (button == &exportButton)
        delegate->exportClicked();
}
