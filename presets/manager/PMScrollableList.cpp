/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "PMScrollableList.h"

// Shows a list in a scrolling view with a bar drawn in fixed colours. setList attaches the list
// and the bar's look; updateListSize then fits the list to its rows and has to run again when
// their number changes.
void ScrollerLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int, int, int width, int height,
                                         bool, int thumbStartPosition, int thumbSize, bool, bool)
{
    g.setColour (juce::Colour (0xff4e4e4e));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) (height - 2), 2.0f);
    g.setColour (juce::Colour (0xffcccccc));
    g.fillRoundedRectangle (0.0f, (float) thumbStartPosition, (float) width, (float) (thumbSize - 2), 2.0f);
}

//==============================================================================
PMScrollableList::PMScrollableList() : juce::Viewport (juce::String())
{
}

PMScrollableList::~PMScrollableList()
{
    // The base class's bar outlives the look-and-feel member, so its pointer is cleared here; the
    // list is then detached without being deleted.
    getVerticalScrollBar().setLookAndFeel (nullptr);
    setViewedComponent (nullptr, false);
}

void PMScrollableList::setList (PMList* newList)
{
    setScrollBarsShown (true, false);
    setScrollBarThickness (4);
    list = newList;
    setViewedComponent (newList, false);

    auto& bar = getVerticalScrollBar();
    bar.setLookAndFeel (&scrollerLookAndFeel);
    bar.setColour (juce::ScrollBar::backgroundColourId, juce::Colour (0x00000000));
    bar.setColour (juce::ScrollBar::trackColourId, juce::Colour (0xff4e4e4e));
    bar.setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xffcccccc));
}

void PMScrollableList::updateListSize (bool keepPosition)
{
    if (list == nullptr)
        return;

    // Read before setBounds, which can move the view when the list shrinks.
    const int y = getViewPositionY();
    // With 200 px visible, a short list still becomes 195 px high, which fits without a bar.
    const int height = juce::jmax (getMaximumVisibleHeight() - 5, PMList::rowHeight * list->getNumRows());
    list->setBounds (0, 0, getWidth() - 8, height);
    setViewPosition (0, keepPosition ? y : 0);
}

void PMScrollableList::resized()
{
    // The base class lays out the visible area that updateListSize measures, so it goes first.
    juce::Viewport::resized();
    updateListSize (false);
}
