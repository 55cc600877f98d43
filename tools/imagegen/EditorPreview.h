/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "Artwork.h"

#include <map>

/** The rendered files by file name ("zoom_in2x.png" ...). */
using ImageSet = std::map<juce::String, juce::Image>;

/**
    A still of the editor put together from the image set, at the positions
    and with the colours the editor uses, with a few units in the racks: a
    review aid for judging the images in place, not a part of the plug-in.
*/
enum class PreviewKind { fullView, compactView, presetPanel, saveAsDialogue };
juce::Image renderEditorPreview (const ImageSet& images, const ArtFonts& fonts, PreviewKind kind, int scale);
