/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "PMList.h"

/** A slim vertical scroll bar: a dark track and a light thumb, both with 2 px corners. */
class ScrollerLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawScrollbar (juce::Graphics& g, juce::ScrollBar& scrollbar, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                        bool isMouseOver, bool isMouseDown) override;
};

/**
    A viewport showing one PMList (not owned) with a 4 px vertical scroll bar
    when the rows do not fit, and never a horizontal one.
*/
class PMScrollableList : public juce::Viewport
{
public:
    PMScrollableList();
    ~PMScrollableList() override;

    void setList (PMList* list);

    /** Sizes the list to its rows (at least the visible height less 5 px) and
        keeps the scroll position or goes back to the top. */
    void updateListSize (bool keepPosition);

    void resized() override;

    PMList* getList() const noexcept { return list; }

private:
    ScrollerLookAndFeel scrollerLookAndFeel;
    PMList* list = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PMScrollableList)
};
