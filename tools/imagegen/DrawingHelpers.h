/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "Canvas.h"

/** Small shape helpers shared by the artwork descriptions. */
inline juce::Path rectanglePath (juce::Rectangle<float> r)
{
    juce::Path p;
    p.addRectangle (r);
    return p;
}

inline juce::Path roundedRectangle (juce::Rectangle<float> r, float corner)
{
    juce::Path p;
    p.addRoundedRectangle (r, corner);
    return p;
}

inline juce::Path circlePath (juce::Point<float> centre, float radius)
{
    juce::Path p;
    p.addEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
    return p;
}

/** Scales the path uniformly to fit the area and centres it there. */
inline void fitPath (juce::Path& path, juce::Rectangle<float> area)
{
    path.applyTransform (path.getTransformToScaleToFit (area, true, juce::Justification::centred));
}

/** A small recessed cross-head screw. */
inline void drawScrew (Canvas& c, juce::Point<float> centre, float radius)
{
    auto& g = c.g();
    const auto head = circlePath (centre, radius);
    c.dropShadow (head, juce::Colours::white.withAlpha (0.08f), 1.0f, { 0.0f, 0.8f });
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff4a4b46), centre.y - radius,
                                                       juce::Colour (0xff262723), centre.y + radius));
    g.fillPath (head);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.strokePath (head, juce::PathStrokeType (0.6f));

    const float arm = radius * 0.55f;
    g.setColour (juce::Colours::black.withAlpha (0.75f));
    g.drawLine (centre.x - arm, centre.y - arm, centre.x + arm, centre.y + arm, radius * 0.3f);
    g.drawLine (centre.x - arm, centre.y + arm, centre.x + arm, centre.y - arm, radius * 0.3f);
}
