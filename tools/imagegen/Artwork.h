/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "Canvas.h"

#include <functional>
#include <vector>

/** The faces the artwork draws its few texts with (the same files the plug-in embeds). */
struct ArtFonts
{
    juce::Typeface::Ptr light, monoLight, regular, semiBold;

    juce::Font lightFont (float height) const { return juce::Font (light).withHeight (height); }
    juce::Font regularFont (float height) const { return juce::Font (regular).withHeight (height); }
    juce::Font semiBoldFont (float height) const { return juce::Font (semiBold).withHeight (height); }
    juce::Font monoFont (float height) const { return juce::Font (monoLight).withHeight (height); }

    /** Loads the four faces from the folder of font files; false when one is missing. */
    bool load (const juce::File& folder);
};

/**
    One image of the set: its base file name, its single-size (logical) pixel
    size, the scales it is written at and one drawing description for all of
    them. The files are named base + ".png", base + "2x.png", base + "3x.png".
*/
struct Artwork
{
    juce::String name;
    int width = 0, height = 0;
    std::vector<int> scales;
    std::function<void (Canvas&)> draw;
    juce::String group;

    juce::String fileName (int scale) const { return name + (scale == 1 ? juce::String() : juce::String (scale) + "x") + ".png"; }
    juce::Image render (int scale) const;
};

/** The editor's images: background, panels, knobs, shadows, buttons, logos, icon. */
void addEditorArtworks (std::vector<Artwork>& list, const ArtFonts& fonts);

/** The preset manager's buttons, captions and panel frame (double size only). */
void addPresetManagerArtworks (std::vector<Artwork>& list, const ArtFonts& fonts);

inline std::vector<Artwork> createArtworks (const ArtFonts& fonts)
{
    std::vector<Artwork> list;
    addEditorArtworks (list, fonts);
    addPresetManagerArtworks (list, fonts);
    return list;
}
