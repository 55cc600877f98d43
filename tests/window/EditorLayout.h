/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    Where the editor's controls are, in editor pixels, for the tests that
    click them through the X server: the two views' sizes and the places of
    the controls the real-window tests use. Taken from the editor's layout
    tables; a point is the centre of a control unless said otherwise.
*/

#pragma once

#include <juce_graphics/juce_graphics.h>

namespace EditorLayout
{
    using P = juce::Point<int>;

    constexpr int fullWidth = 1224, fullHeight = 720;
    constexpr int compactWidth = 1024, compactHeight = 460;

    /** The centre of a rectangle given as x, y, width, height. */
    constexpr P centre (int x, int y, int w, int h) { return { x + w / 2, y + h / 2 }; }

    // Global controls (full view / compact view).
    inline P modMixKnob (bool compact) { return compact ? centre (287, 364, 42, 42) : centre (1004, 480, 42, 42); }
    inline P syncBox (bool compact) { return compact ? centre (179, 285, 70, 25) : centre (1113, 195, 70, 25); }

    /** The zoom button, 30 x 30 at 42 pixels from the bottom right corner. */
    inline P zoomButton (bool compact)
    {
        return compact ? centre (compactWidth - 42, compactHeight - 42, 30, 30)
                       : centre (fullWidth - 42, fullHeight - 42, 30, 30);
    }

    /** The delay time and feedback sliders (182 x 62, full view): the value
        box (104 x 25) at their top left, the thumb's travel below it, from 7
        pixels in from either end along the middle of the bottom 32 pixels. */
    struct ValueSlider
    {
        P origin;

        P boxCentre() const { return origin + centre (0, 0, 104, 25); }
        juce::Rectangle<int> track() const { return { origin.x + 7, origin.y + 30, 182 - 14, 32 }; }
    };

    inline ValueSlider delayTimeSlider() { return { P (1005, 195) }; }
    inline ValueSlider feedbackSlider() { return { P (1005, 292) }; }

    // Racks: the rack views' top left corners; slots 231 pixels apart.
    inline P rackOrigin (int rack, bool compact) { return compact ? P (42, 12) : P (42, 12 + 240 * rack); }
    constexpr int slotPitch = 231;

    /** A slot's unit chooser (46, 6, 172 x 22 in the slot). */
    inline P slotChooser (int rack, int slot, bool compact)
    {
        return rackOrigin (rack, compact) + P (slot * slotPitch, 0) + centre (46, 6, 172, 22);
    }

    /** A point of the slot's own area where a press picks the slot up: left
        of the chooser, below the bypass switch, above the unit's controls. */
    inline P slotGrip (int rack, int slot, bool compact)
    {
        return rackOrigin (rack, compact) + P (slot * slotPitch + 20, 30);
    }

    /** The centre of row 'item' of a pop-up menu (its area, on the screen)
        that lists 'numItems' equal rows between equal borders: the row
        height is the one that leaves a border of at most 8 pixels. The
        origin when no row height fits. */
    inline P menuRowCentre (juce::Rectangle<int> menu, int item, int numItems)
    {
        for (int h = 40; h >= 10; --h)
            if (const int rest = menu.getHeight() - numItems * h; rest >= 0 && rest <= 16)
                return { menu.getCentreX(), menu.getY() + rest / 2 + item * h + h / 2 };

        return {};
    }

    // The compact view's rack stepper (987, 49, 25 x 142): a 19 pixel button at each end.
    inline P stepperBack() { return centre (987, 49, 25, 19); }
    inline P stepperForward() { return centre (987, 49 + 142 - 19, 25, 19); }

    // The preset caption bar with its arrows (squares at both ends).
    inline juce::Rectangle<int> captionBar (bool compact)
    {
        return compact ? juce::Rectangle<int> (581, 284, 238, 25) : juce::Rectangle<int> (977, 114, 239, 25);
    }

    inline P captionCentre (bool compact) { return captionBar (compact).getCentre(); }
    inline P previousArrow (bool compact) { auto b = captionBar (compact); return b.removeFromLeft (b.getHeight()).getCentre(); }
    inline P nextArrow (bool compact) { auto b = captionBar (compact); return b.removeFromRight (b.getHeight()).getCentre(); }

    /** The open preset panel (370 x 335) and the places inside it, in the full view. */
    namespace Panel
    {
        constexpr int x = 610, y = 45, width = 370, height = 335;
        constexpr int rowHeight = 24;

        // The button row at (23, 20) in the panel, 24 high: Save 53 wide at
        // its left, Save As 72 wide 8 pixels further.
        inline P saveAsButton() { return P (x, y) + centre (23 + 53 + 8, 20, 72, 24); }

        // At the row's right end (it is the panel less 45 pixels wide):
        // Export 68 wide, Import 60 wide 8 pixels left of it.
        constexpr int buttonRowRight = 23 + width - 45;
        inline P exportButton() { return P (x, y) + centre (buttonRowRight - 68, 20, 68, 24); }
        inline P importButton() { return P (x, y) + centre (buttonRowRight - 68 - 8 - 60, 20, 60, 24); }

        // The lists: categories at (19, 71), presets at (0.4 (w - 32) + 36, 71),
        // as wide as their viewports less the 8 pixel scroll bar.
        constexpr int categoryListX = 19, listY = 71;
        constexpr int categoryListWidth = (int) (0.4 * (width - 32)) + 8 - 8;
        constexpr int presetListX = (int) (0.4 * (width - 32) + 36);
        constexpr int presetListWidth = (int) (0.6 * (width - 32) - 26) - 8;

        inline P categoryRow (int row) { return P (x + categoryListX + categoryListWidth / 2, y + listY + rowHeight * row + rowHeight / 2); }
        inline P presetRow (int row) { return P (x + presetListX + presetListWidth / 2 - 10, y + listY + rowHeight * row + rowHeight / 2); }

        /** A user preset row's waste-bin button (20 pixels at the row's right end). */
        inline P deleteButton (int row) { return P (x + presetListX + presetListWidth - 10, y + listY + rowHeight * row + rowHeight / 2); }

        // The dialogues cover the panel less 13 pixels on every side.
        constexpr int dialogueX = x + 13, dialogueY = y + 13;
        constexpr int dialogueWidth = width - 26, dialogueHeight = height - 26;

        // The delete question: a 250 x 120 box centred, Delete and its
        // alternative 48 x 24 near its bottom right.
        constexpr int questionX = dialogueWidth / 2 - 125, questionY = (int) (dialogueHeight / 2.0 - 60);
        inline P confirmDelete() { return P (dialogueX + questionX + 192 + 24, dialogueY + questionY + 86 + 12); }
        inline P refuseDelete() { return P (dialogueX + questionX + 134 + 24, dialogueY + questionY + 86 + 12); }

        /** A point of the dimmed plate outside the panel (closes it). */
        inline P outside() { return { 200, 650 }; }
    }
}
