/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

/*
    tarvex_sheets: renders the real unit views and widgets into PNG sheets.

        tarvex_sheets [--out DIR]

    Writes into DIR (default: the current folder):
      unit-views.png, unit-views@2x.png   every unit type's view on its slot
                                          background with non-default values
                                          and the value text of each control,
                                          plus one view bypassed and one with
                                          Sync on
      widgets.png, widgets@2x.png         every widget kind in its states

    The @2x sheets are drawn with the double-size images, as on a display
    scaled above 1. Runs without a display.
*/

#include "SceneImages.h"
#include "UnitSheet.h"
#include "WidgetSheet.h"

#include <iostream>

namespace
{
    template <typename SheetType>
    bool renderSheet (const juce::File& folder, const juce::String& baseName, int scale)
    {
        // Forcing the scale makes every image load (and follow) its double-size variant at 2.
        ScopedForcedDisplayScale forced ((float) scale);
        SheetType sheet;
        const auto image = RenderScenes::snapshot (sheet, sheet.getLocalBounds(), (float) scale);
        const auto file = folder.getChildFile (baseName + (scale > 1 ? "@2x.png" : ".png"));

        if (! RenderScenes::writePng (image, file))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            return false;
        }

        std::cout << file.getFullPathName() << " (" << image.getWidth() << " x " << image.getHeight() << ")\n";
        return true;
    }
}

int main (int argc, char** argv)
{
    juce::File folder = juce::File::getCurrentWorkingDirectory();

    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);

        if (arg == "--out" && i + 1 < argc)
            folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[++i]);
        else
        {
            std::cerr << "usage: tarvex_sheets [--out DIR]\n";
            return 2;
        }
    }

    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    bool ok = true;

    for (int scale : { 1, 2 })
    {
        ok = renderSheet<RenderScenes::UnitSheet> (folder, "unit-views", scale) && ok;
        ok = renderSheet<RenderScenes::WidgetSheet> (folder, "widgets", scale) && ok;
    }

    return ok ? 0 : 1;
}
