/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    tarvex_pmshots --factory DIR --out DIR

    Builds the preset manager on a stand-in editor over a temporary preset
    tree (the factory presets from DIR and a few user presets made from
    embedded bodies) and writes a PNG snapshot of each of its states at
    scale 1 and 2. Touches no real preset folder.
*/

#include "PresetPanelScene.h"

#include <iostream>

int main (int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    auto option = [&args] (const char* name)
    {
        const int i = args.indexOf (name);
        return i >= 0 ? args[i + 1] : juce::String();
    };

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto factoryDir = cwd.getChildFile (option ("--factory"));
    const auto outDir = cwd.getChildFile (option ("--out"));

    if (option ("--factory").isEmpty() || option ("--out").isEmpty() || ! factoryDir.isDirectory())
    {
        std::cerr << "usage: tarvex_pmshots --factory DIR --out DIR\n";
        return 1;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    outDir.createDirectory();
    int failures = 0;

    for (const auto& [state, name] : RenderScenes::PresetPanelScene::states())
    {
        RenderScenes::PresetPanelScene scene (factoryDir);

        if (! scene.isValid())
        {
            std::cerr << "cannot make a temporary preset tree\n";
            return 1;
        }

        scene.show (state);

        for (const int scale : { 1, 2 })
        {
            const auto file = outDir.getChildFile (juce::String (name) + (scale == 1 ? "" : "@2x") + ".png");

            if (! RenderScenes::writePng (scene.render ((float) scale), file))
                ++failures;
            else
                std::cout << file.getFullPathName() << "\n";
        }
    }

    return failures == 0 ? 0 : 1;
}
