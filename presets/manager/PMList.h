/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "PMSimpleButton.h"

/** What a list row reports to its list. */
class PMListItemDelegate
{
public:
    virtual ~PMListItemDelegate() = default;
    virtual void itemClicked (int index) = 0;
    virtual void itemDeleteClicked (int index) = 0;
};

/**
    A list of named rows, 24 px each, in Overpass SemiBold 13. A row is chosen
    by a click (a press and release on it, without the list scrolling by 2 px
    or more in between); deletable rows carry a waste-bin button. Each row has
    a value (index) of the owner's choosing, which the delegate receives.
    "[EMPTY]" shows while there are no rows.
*/
class PMList : public juce::Component,
               public PMListItemDelegate
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void listRowClicked (int listIndex, int row) = 0;
        virtual void listRowDeleteClicked (int listIndex, int row) = 0;
    };

    /** One row. */
    class Item : public juce::Component,
                 public PMSimpleButton::Delegate
    {
    public:
        Item (const juce::String& name, int index, bool deletable, bool selected,
              PMListItemDelegate* itemDelegate, juce::Font listFont);

        void paint (juce::Graphics& g) override;
        void resized() override;
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;
        void buttonClicked (PMSimpleButton* button) override;

        const juce::String& getName() const noexcept { return name; }
        int getIndex() const noexcept { return index; }
        bool isDeletable() const noexcept { return deletable; }
        bool isSelected() const noexcept { return selected; }
        void setSelected (bool shouldBeSelected);
        PMSimpleButton& getDeleteButton() noexcept { return deleteButton; }

    private:
        int getListY() const;

        juce::Font font;
        int pressListY = 0;
        bool pressed = false;
        PMListItemDelegate* itemDelegate;
        PMSimpleButton deleteButton;
        juce::String name;
        int index;
        bool deletable;
        bool selected;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Item)
    };

    static constexpr int rowHeight = 24;

    PMList (Delegate* delegate, int listIndex);
    ~PMList() override;

    void addItem (const juce::String& name, int index, bool deletable, bool selected);
    void clearItems();

    /** Selects every row whose value is index (-1: none). */
    void setSelectedIndex (int index);

    int getNumRows() const noexcept { return rows.size(); }
    Item* getRow (int position) const noexcept { return rows[position]; }
    int getListIndex() const noexcept { return listIndex; }

    void itemClicked (int index) override;
    void itemDeleteClicked (int index) override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    juce::Font font;
    int listIndex;
    Delegate* delegate;
    juce::Array<Item*> rows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PMList)
};
