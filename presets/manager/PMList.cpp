/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "PMList.h"
#include "PMResources.h"

//==============================================================================
PMList::Item::Item (const juce::String& rowName, int rowIndex, bool isDeletable, bool isSelected,
                    PMListItemDelegate* d, juce::Font listFont)
    : itemDelegate (d), name (rowName), index (rowIndex), deletable (isDeletable), selected (isSelected)
{
    listFont.setHeight (13.0f);
    font = listFont;

    // A row that can't be deleted never adds its button, so the button stays invisible and without
    // bounds. Code that reads the button's position has to test deletable first, as paint() and
    // resized() do.
    if (deletable)
    {
        const auto bin = PMResources::getImage ("pm_delete");
        deleteButton.setImages (bin, PMResources::getImage ("pm_delete_pressed"), bin, this, { 18.0f, 18.0f });
        addAndMakeVisible (deleteButton);
    }
}

void PMList::Item::setSelected (bool shouldBeSelected)
{
    if (selected == shouldBeSelected)
        return;

    selected = shouldBeSelected;
    repaint();
}

int PMList::Item::getListY() const
{
    // The list's y within its own parent, which changes when the list is moved to scroll it. The
    // row's position inside the list stays put, so it could not reveal scrolling.
    if (auto* list = getParentComponent())
        return list->getY();

    return 0;
}

void PMList::Item::paint (juce::Graphics& g)
{
    if (selected)
        g.fillAll (juce::Colour (0xff555555));

    g.setColour (juce::Colour (0xffffffff));
    g.setFont (font);

    // A deletable row's name stops short of its delete button. JUCE keeps a
    // line whole while it overruns its width by up to a pixel, hence the pixel less.
    const int right = deletable ? deleteButton.getX() - 1 : getWidth();
    // In a deletable row 200 px wide the button starts at 180, right is 179 and the text gets 174
    // px from x = 5. The jmax keeps the width from going negative in a very narrow row.
    g.drawText (name, juce::Rectangle<int> (5, 0, juce::jmax (0, right - 5), getHeight()), juce::Justification::centredLeft, true);
}

void PMList::Item::resized()
{
    if (deletable)
        deleteButton.setBounds (getWidth() - 20, 0, 20, getHeight());
}

void PMList::Item::mouseDown (const juce::MouseEvent&)
{
    pressListY = getListY();
    pressed = true;
    repaint();
}

void PMList::Item::mouseUp (const juce::MouseEvent& e)
{
    if (! pressed)
        return;

    pressed = false;
    const auto p = e.position;
    const bool inside = p.x >= 0.0f && p.y >= 0.0f && p.x < (float) getWidth() && p.y < (float) getHeight();
    // With the list at y = -40 on press and -43 on release the difference is 3, so the gesture
    // counts as scrolling and picks nothing.
    const bool scrolled = std::abs (pressListY - getListY()) >= 2;
    juce::Component::SafePointer<Item> self (this);

    if (inside && ! selected && ! scrolled)
        itemDelegate->itemClicked (index);

    // A click may lead to the list being refilled; this row is then gone.
    if (self != nullptr)
        repaint();
}

void PMList::Item::buttonClicked (PMSimpleButton* button)
{
    if (button == &deleteButton)
        itemDelegate->itemDeleteClicked (index);
}

//==============================================================================
PMList::PMList (Delegate* d, int index)
    : font (PMResources::makeListFont()), listIndex (index), delegate (d)
{
}

PMList::~PMList()
{
    clearItems();
}

void PMList::addItem (const juce::String& name, int index, bool deletable, bool selected)
{
    font.setHeight (13.0f);
    // The list owns its rows through plain pointers, and clearItems() deletes them. A new row has
    // no bounds until resized() next runs.
    auto* row = new Item (name, index, deletable, selected, this, font);
    addAndMakeVisible (row);
    rows.add (row);
}

void PMList::clearItems()
{
    // The loop leaves dangling pointers in the array, so it must be emptied before anything else
    // walks the rows.
    for (auto* row : rows)
    {
        removeChildComponent (row);
        delete row;
    }

    rows.clear();
    repaint();
}

void PMList::setSelectedIndex (int index)
{
    for (auto* row : rows)
        row->setSelected (row->getIndex() == index);
}

void PMList::itemClicked (int index)
{
    // The selection moves before the delegate hears of the click, so whatever the delegate selects
    // or refills in response has the last word.
    setSelectedIndex (index);

    if (delegate != nullptr)
        delegate->listRowClicked (listIndex, index);
}

void PMList::itemDeleteClicked (int index)
{
    if (delegate != nullptr)
        delegate->listRowDeleteClicked (listIndex, index);
}

void PMList::paint (juce::Graphics& g)
{
    if (! rows.isEmpty())
        return;

    g.setColour (juce::Colour (0xff202020));
    g.setFont (font);
    g.drawText ("[EMPTY]", getLocalBounds(), juce::Justification::centred, true);
}

void PMList::resized()
{
    // Rows stack by their position in the array, not by their index value: the fourth starts at y
    // = 72. The list's own height is left to its owner.
    for (int i = 0; i < rows.size(); ++i)
        rows.getUnchecked (i)->setBounds (0, rowHeight * i, getWidth(), rowHeight);

    repaint();
}
