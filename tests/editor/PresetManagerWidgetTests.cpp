/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "PresetManagerTestSupport.h"
#include "presets/manager/PMResources.h"
#include "SceneImages.h"

#include <algorithm>
#include <functional>

using namespace PresetManagerTests;

namespace
{
    // Keeps the pointer of every button that reports a click, in order, so a test can count clicks
    // and see that a rejected press reported nothing.
    struct ClickCounter : public PMSimpleButton::Delegate
    {
        void buttonClicked (PMSimpleButton* b) override { clicked.push_back (b); }
        std::vector<PMSimpleButton*> clicked;
    };

    // Clicks and deletions go to separate vectors, so a test can show that one did not cause the
    // other. The first number of a pair is the list's own number, the second is the value given to
    // addItem and not the row's position.
    struct ListRecorder : public PMList::Delegate
    {
        void listRowClicked (int list, int row) override { clicks.push_back ({ list, row }); }
        void listRowDeleteClicked (int list, int row) override { deletes.push_back ({ list, row }); }
        std::vector<std::pair<int, int>> clicks, deletes;
    };

    // A plain 8 x 8 image. With a different colour for each button state, a single pixel of a
    // snapshot tells which image was drawn.
    juce::Image solid (juce::Colour c)
    {
        juce::Image image (juce::Image::ARGB, 8, 8, true);
        image.clear (image.getBounds(), c);
        return image;
    }

    // Paints the component at scale 1 and reads the middle pixel, which is (20, 10) for a 40 x 20
    // button. What is being tested has to cover that pixel.
    juce::Colour centreColour (juce::Component& c)
    {
        const auto snapshot = c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
        return snapshot.getPixelAt (snapshot.getWidth() / 2, snapshot.getHeight() / 2);
    }

    /** A caption bar whose delegate answers from a library, as the view does. */
    struct CaptionRig : public PMRevealButton::Delegate
    {
        // library must stay declared above bar. Members are built in declaration order, and the
        // bar is handed this rig as its delegate, whose answers read the library.
        explicit CaptionRig (PresetTree& tree) : library (tree.root), bar (this, PresetManagerStyle::createEditorStyle())
        {
            bar.setBounds (0, 0, 238, 25);
        }

        void revealPresetPanel() override { ++reveals; }
        void loadNextPreset() override { ++nexts; }
        void loadPreviousPreset() override { ++previouses; }
        bool hasNextPreset() override { return library.hasNextPreset(); }
        // False only for an invalid preset or the very first one. 0/0 has nothing before it, 0/2
        // passes by its index, and 2/0 passes by its category although its index is 0.
        bool hasPreviousPreset() override
        {
            const auto c = library.getCurrentPreset();
            return c.isValid && (c.categoryIndex > 0 || c.index > 0);
        }

        PresetLibrary library;
        PMRevealButton bar;
        // The arrow callbacks only count and do not move the library, so both arrows can be
        // clicked in turn while the same preset stays current.
        int reveals = 0, nexts = 0, previouses = 0;
    };

    //==============================================================================
    /** A glyph as it was drawn: its number and font, where it was placed and where
        its ink lies, in the target image's pixels. */
    struct DrawnGlyph
    {
        int glyph;
        juce::Font font;
        juce::Point<float> origin;
        juce::Rectangle<float> ink;
    };

    /** JUCE's software renderer, keeping every glyph drawn through it. */
    class GlyphRecorder : public juce::LowLevelGraphicsSoftwareRenderer
    {
    public:
        explicit GlyphRecorder (const juce::Image& target) : juce::LowLevelGraphicsSoftwareRenderer (target) {}

        // Works out where the glyph lands before handing it to the real renderer. A typeface gives
        // its outlines for a font of height 1, so the outline is first enlarged by the font's
        // height (and its horizontal scale across), then moved to its place in the image.
        void drawGlyph (int glyph, const juce::AffineTransform& t) override
        {
            const auto& font = getFont();
            // Applies t first and the context's own transform after it. That includes the scale
            // added in recordGlyphs, so a glyph at logical x 5 is recorded at x 10 when the scale
            // is 2.
            const auto toImage = stack->transform.getTransformWith (t);
            juce::Path outline;
            font.getTypefacePtr()->getOutlineForGlyph (glyph, outline);
            const auto ink = outline.getBoundsTransformed (
                juce::AffineTransform::scale (font.getHeight() * font.getHorizontalScale(), font.getHeight()).followedBy (toImage));

            // The origin is where the point 0, 0 of the glyph ends up, which is not the edge of
            // its ink: a letter usually starts a little to the right of its origin. The font is
            // stored by value because the context's font can change before the next glyph.
            glyphs.push_back ({ glyph, font, juce::Point<float>().transformedBy (toImage), ink });
            juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyph, t);
        }

        std::vector<DrawnGlyph> glyphs;
    };

    /** The glyphs drawn by whatever draw does at a scale into an image of the given logical size. */
    std::vector<DrawnGlyph> recordGlyphs (juce::Rectangle<int> size, float scale, const std::function<void (juce::Graphics&)>& draw)
    {
        // The image is sized in physical pixels: 238 x 25 at scale 2 gives 476 x 50. The software
        // image type keeps the pixels in ordinary memory, which suits the software renderer used
        // here on every platform.
        const juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) size.getWidth() * scale),
                                 juce::roundToInt ((float) size.getHeight() * scale), true, juce::SoftwareImageType());
        GlyphRecorder recorder (image);
        juce::Graphics g (recorder);
        // The scale has to be in place before draw runs, so that the callback can work in logical
        // coordinates while the recorder sees image pixels.
        g.addTransform (juce::AffineTransform::scale (scale));
        draw (g);
        return recorder.glyphs;
    }

    /** The glyphs a component and its children draw, as a snapshot at that scale draws them. */
    std::vector<DrawnGlyph> drawnGlyphs (juce::Component& c, float scale)
    {
        // The component paints itself before its children, so the first recorded glyph is its own
        // if it draws any text. The tests rely on this when they take the font and origin from
        // drawn.front(). The true argument leaves the component's own alpha out of the painting.
        return recordGlyphs (c.getLocalBounds(), scale, [&c] (juce::Graphics& g) { c.paintEntireComponent (g, true); });
    }

    /** The glyphs juce::Graphics::drawText draws for a text over an area: how the
        names were drawn before they gave way to the arrows and the delete button. */
    std::vector<DrawnGlyph> drawTextGlyphs (juce::Rectangle<int> size, float scale, const juce::Font& font, const juce::String& text,
                                            juce::Rectangle<int> area, juce::Justification justification)
    {
        // Goes through the same recorder at the same scale as drawnGlyphs, so the two results can
        // be compared glyph by glyph without any tolerance. The last argument of drawText allows
        // an ellipsis, which does not come into play for names that fit.
        return recordGlyphs (size, scale, [&] (juce::Graphics& g)
        {
            g.setFont (font);
            g.drawText (text, area, justification, true);
        });
    }

    /** The glyph numbers of a text's characters that draw something (not its spaces). */
    std::vector<int> inkedGlyphsOf (const juce::Font& font, const juce::String& text)
    {
        // Glyph i is matched with character i of the text, so this depends on the font giving one
        // glyph per character. xs is filled because the call demands it, and is not used.
        juce::Array<int> numbers;
        juce::Array<float> xs;
        font.getGlyphPositions (text, numbers, xs);

        std::vector<int> inked;
        // Spaces are left out because drawing text skips them, so the recorder does not see them
        // either. "Night Drive" has 11 characters and yields 10 numbers.
        for (int i = 0; i < numbers.size(); ++i)
            if (! juce::CharacterFunctions::isWhitespace (text[i]))
                inked.push_back (numbers[i]);

        return inked;
    }

    /** True when the glyphs are the same, drawn at the same places. */
    bool drawnAlike (const std::vector<DrawnGlyph>& a, const std::vector<DrawnGlyph>& b)
    {
        // With both end iterators given, std::equal returns false for lists of different length
        // and does not read past the shorter one. Origins are compared exactly, which works
        // because both lists come from the same drawing path at the same scale.
        return std::equal (a.begin(), a.end(), b.begin(), b.end(), [] (const DrawnGlyph& x, const DrawnGlyph& y)
                           { return x.glyph == y.glyph && x.origin == y.origin && x.font == y.font; });
    }

    /** Checks that the glyphs spell the start of name and an ellipsis ("..."). */
    void expectShortenedWithEllipsis (const std::vector<DrawnGlyph>& drawn, const juce::String& name)
    {
        // Needs at least one letter besides the three dots. It also keeps drawn.size() - 3 from
        // wrapping around, as the size is unsigned. A failure leaves only this helper; the calling
        // test carries on.
        ASSERT_GT (drawn.size(), 3u);
        const auto& font = drawn.front().font;
        // The ellipsis is expected as three full stops, three glyphs, and not as the single
        // ellipsis character.
        const auto dot = inkedGlyphsOf (font, ".").front();
        const auto whole = inkedGlyphsOf (font, name);
        // With 12 glyphs drawn, kept is 9: glyphs 0 to 8 must be the first nine inked letters of
        // the name, and 9, 10 and 11 must be dots. Spaces are missing from both lists, so the
        // indices line up.
        const size_t kept = drawn.size() - 3;

        for (size_t i = 0; i < drawn.size(); ++i)
            EXPECT_EQ (drawn[i].glyph, i < kept ? whole[i] : dot) << "glyph " << i;
    }

    // The smallest box around all the ink, in image pixels. The first box replaces the empty
    // starting rectangle, so the result does not depend on that one lying at 0, 0. No glyphs give
    // an empty box.
    juce::Rectangle<float> inkOf (const std::vector<DrawnGlyph>& drawn)
    {
        juce::Rectangle<float> ink;
        for (const auto& d : drawn)
            ink = ink.isEmpty() ? d.ink : ink.getUnion (d.ink);

        return ink;
    }

    const juce::String longPresetName (RenderScenes::longPresetName);
}

TEST (PresetManagerWidgets, SimpleButtonClicksOnlyOnAReleaseInsideWhileEnabled)
{
    // The button is 40 x 20 and its right and bottom edges lie outside: x 40 misses, while 39.9,
    // 19.9 still hits.
    const struct { bool enabled; juce::Point<float> releaseAt; bool clicks; } cases[] = {
        { true, { 10, 5 }, true },    // inside
        { true, { 40, 5 }, false },   // released right of it
        { true, { 10, -1 }, false },  // released above it
        { true, { 39.9f, 19.9f }, true },
        { false, { 10, 5 }, false },  // inactive
    };

    for (const auto& c : cases)
    {
        ClickCounter counter;
        PMSimpleButton button;
        button.setImages (solid (juce::Colours::green), solid (juce::Colours::blue), solid (juce::Colours::red), &counter, {});
        button.setBounds (0, 0, 40, 20);
        button.enabled = c.enabled;

        // The press is inside in every case, so only the release point and the enabled flag can
        // change the outcome.
        press (button, { 10, 5 });
        // A disabled button does not even enter the pressed state, so it has nothing to undo on
        // release.
        EXPECT_EQ (button.pressed, c.enabled);
        release (button, c.releaseAt);
        EXPECT_FALSE (button.pressed);
        EXPECT_EQ (counter.clicked.size(), c.clicks ? 1u : 0u);
    }
}

TEST (PresetManagerWidgets, SimpleButtonShowsTheImageOfItsState)
{
    PMSimpleButton button;
    // The images are drawn 10 x 10 in a 40 x 20 button, so they cover x 15 to 25 and y 5 to 15.
    // The centre pixel at 20, 10 is inside and the corner pixel at 1, 1 is not.
    button.setImages (solid (juce::Colours::green), solid (juce::Colours::blue), solid (juce::Colours::red), nullptr, { 10, 10 });
    button.setBounds (0, 0, 40, 20);

    EXPECT_EQ (centreColour (button), juce::Colours::green);
    button.pressed = true;
    EXPECT_EQ (centreColour (button), juce::Colours::blue);
    // pressed is still true here, so red also shows that the disabled image wins over the pressed
    // one.
    button.enabled = false;
    EXPECT_EQ (centreColour (button), juce::Colours::red);

    // The image is drawn in imageSize, centred: the corners stay empty.
    const auto snapshot = button.createComponentSnapshot (button.getLocalBounds(), true, 1.0f);
    EXPECT_EQ (snapshot.getPixelAt (1, 1).getAlpha(), 0);
}

TEST (PresetManagerWidgets, ListRowClickSelectsAndReportsTheRowValue)
{
    ListRecorder recorder;
    PMList list (&recorder, 1);
    // After the name come the row's value, whether it can be deleted and whether it starts
    // selected. The values 10, 20 and 30 differ from the positions 0, 1 and 2, so a report of the
    // position would fail below.
    list.addItem ("a", 10, false, false);
    list.addItem ("b", 20, false, true);
    list.addItem ("c", 30, true, false);
    list.setBounds (0, 0, 200, 72);

    click (*list.getRow (0));
    ASSERT_EQ (recorder.clicks.size(), 1u);
    EXPECT_EQ (recorder.clicks[0], std::make_pair (1, 10));
    EXPECT_TRUE (list.getRow (0)->isSelected());
    // Row 1 started out selected, so this shows that a click takes the selection away from the row
    // that had it.
    EXPECT_FALSE (list.getRow (1)->isSelected());

    // The selected row again: nothing.
    click (*list.getRow (0));
    EXPECT_EQ (recorder.clicks.size(), 1u);

    // Released outside the row: nothing.
    press (*list.getRow (1), { 5, 5 });
    // Rows are 24 high, so y 30 lies below the row even though the press began inside it.
    release (*list.getRow (1), { 5, 30 });
    EXPECT_EQ (recorder.clicks.size(), 1u);
}

TEST (PresetManagerWidgets, ListIgnoresAClickWhileItScrolledTwoPixelsOrMore)
{
    // The limit lies between 1 and 2: a scroll of one pixel still counts as a click, two pixels
    // already count as dragging the list.
    for (const int scrolledBy : { 0, 1, 2, 5 })
    {
        SCOPED_TRACE (scrolledBy);
        ListRecorder recorder;
        PMList list (&recorder, 0);

        for (int i = 0; i < 30; ++i)
            list.addItem ("row " + juce::String (i), i, false, false);

        // Declared after the list, so it is destroyed first and does not outlive the list it
        // shows.
        PMScrollableList viewport;
        viewport.setBounds (0, 0, 150, 200);
        viewport.setList (&list);
        // Gives the list its full height of 30 x 24 = 720 before scrolling. In a viewport 200
        // high, that leaves room for the positions 100 to 105 used below.
        viewport.updateListSize (false);
        viewport.setViewPosition (0, 100);

        // Row 10 spans y 240 to 264, within the visible part from 100 to 300.
        auto& row = *list.getRow (10);
        press (row, { 5, 5 });
        viewport.setViewPosition (0, 100 + scrolledBy);
        // Press and release are at the same point of the row, so nothing but the scrolling in
        // between can reject the click.
        release (row, { 5, 5 });
        EXPECT_EQ (recorder.clicks.size(), scrolledBy < 2 ? 1u : 0u);
    }
}

TEST (PresetManagerWidgets, DeleteButtonReportsWithoutSelecting)
{
    ListRecorder recorder;
    PMList list (&recorder, 1);
    list.addItem ("keep", 0, false, false);
    list.addItem ("mine", 1, true, false);
    list.setBounds (0, 0, 200, 48);

    EXPECT_FALSE (list.getRow (0)->getDeleteButton().isVisible());
    auto& bin = list.getRow (1)->getDeleteButton();
    ASSERT_TRUE (bin.isVisible());
    // The button takes the last 20 pixels of the 200 wide row, at its full height.
    EXPECT_EQ (bin.getBounds(), juce::Rectangle<int> (180, 0, 20, 24));

    click (bin);
    ASSERT_EQ (recorder.deletes.size(), 1u);
    EXPECT_EQ (recorder.deletes[0], std::make_pair (1, 1));
    // The button lies on top of its row, so its click must not also reach the row: deleting a
    // preset would otherwise select it first.
    EXPECT_TRUE (recorder.clicks.empty());
    EXPECT_FALSE (list.getRow (1)->isSelected());
}

TEST (PresetManagerWidgets, SelectionByValue)
{
    PMList list (nullptr, 0);
    list.addItem ("a", 1, false, true);
    list.addItem ("b", 2, false, false);
    list.addItem ("c", 2, false, false);

    // Despite its name, the argument is matched against the rows' values. Rows 1 and 2 both have
    // the value 2, so both become selected.
    list.setSelectedIndex (2);
    EXPECT_FALSE (list.getRow (0)->isSelected());
    EXPECT_TRUE (list.getRow (1)->isSelected());
    EXPECT_TRUE (list.getRow (2)->isSelected());

    // No row has the value -1, so this clears the selection.
    list.setSelectedIndex (-1);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE (list.getRow (i)->isSelected());

    list.clearItems();
    EXPECT_EQ (list.getNumRows(), 0);
    // The row components must go as well as the entries, or old rows would stay visible in the
    // list.
    EXPECT_EQ (list.getNumChildComponents(), 0);
}

TEST (PresetManagerWidgets, ListSizes)
{
    // The height is 24 for each row, but at least 195. Eight rows need 192 and are stretched to
    // 195, which fits the 200 high viewport; nine need 216 and bring up the scroll bar.
    const struct { int rows; int expectedHeight; bool scrollBar; } cases[] = {
        { 0, 195, false }, { 3, 195, false }, { 8, 195, false }, { 9, 216, true }, { 40, 960, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rows);
        PMList list (nullptr, 1);
        for (int i = 0; i < c.rows; ++i)
            list.addItem ("row", i, false, false);

        PMScrollableList viewport;
        viewport.setList (&list);
        // Setting the bounds after the list is attached must be enough to size the list, as
        // updateListSize is not called here.
        viewport.setBounds (0, 0, 180, 200);

        EXPECT_EQ (list.getHeight(), c.expectedHeight);
        // 8 less than the viewport's 180, with or without a scroll bar, so the rows keep their
        // width when a list grows past the visible height.
        EXPECT_EQ (list.getWidth(), 172);
        EXPECT_EQ (viewport.getVerticalScrollBar().isVisible(), c.scrollBar);
        EXPECT_FALSE (viewport.getHorizontalScrollBar().isVisible());

        // An empty list has no last row to look at.
        if (c.rows > 0)
        {
            EXPECT_EQ (list.getRow (c.rows - 1)->getBounds(), juce::Rectangle<int> (0, 24 * (c.rows - 1), 172, 24));
        }
    }
}

TEST (PresetManagerWidgets, UpdateListSizeKeepsOrResetsTheScrollPosition)
{
    PMList list (nullptr, 1);
    for (int i = 0; i < 30; ++i)
        list.addItem ("row", i, false, false);

    PMScrollableList viewport;
    viewport.setList (&list);
    viewport.setBounds (0, 0, 180, 200);
    // The list is 720 high in a 200 high viewport, so 120 is within the scroll range and is not
    // cut back.
    viewport.setViewPosition (0, 120);

    // true keeps the position, for an update of the same list; false goes back to the top.
    viewport.updateListSize (true);
    EXPECT_EQ (viewport.getViewPositionY(), 120);
    viewport.updateListSize (false);
    EXPECT_EQ (viewport.getViewPositionY(), 0);
}

TEST (PresetManagerWidgets, CaptionReadsUnknownWithBothArrowsUntilTheFirstPreset)
{
    PresetTree tree;
    CaptionRig rig (tree);
    EXPECT_EQ (rig.bar.getCurrentPreset().name, "Unknown");
    EXPECT_FALSE (rig.bar.getCurrentPreset().isValid);
    // No preset has been given to the bar yet. Both arrows start enabled although the library
    // behind the delegate is empty, so this state does not come from its answers.
    EXPECT_TRUE (rig.bar.getPreviousButton().enabled);
    EXPECT_TRUE (rig.bar.getNextButton().enabled);
    EXPECT_EQ (rig.bar.getPreviousButton().getBounds(), juce::Rectangle<int> (0, 0, 25, 25));
    EXPECT_EQ (rig.bar.getNextButton().getBounds(), juce::Rectangle<int> (213, 0, 25, 25));
}

TEST (PresetManagerWidgets, CaptionArrowsFollowTheLibrary)
{
    PresetTree tree;
    tree.addStandardFactory();
    tree.addUser ("Mine", 9);
    CaptionRig rig (tree);

    const struct { int category, preset; bool previous, next; } cases[] = {
        { 0, 0, false, true }, { 0, 2, true, true }, { 1, 1, true, true }, { 2, 0, true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.category) + "/" + juce::String (c.preset));
        ASSERT_TRUE (rig.library.selectPreset (c.category, c.preset));
        // The library has to select the preset first. The delegate answers from the library's
        // current preset, and the bar learns of a change only through this call.
        rig.bar.setCurrentPreset (rig.library.getCurrentPreset());
        EXPECT_EQ (rig.bar.getPreviousButton().enabled, c.previous);
        EXPECT_EQ (rig.bar.getNextButton().enabled, c.next);

        // The counters run on through all cases, so each case looks at the difference. 0/0 must
        // add one call, from the next arrow; 0/2 must add two.
        const int before = rig.previouses + rig.nexts;
        click (rig.bar.getPreviousButton());
        click (rig.bar.getNextButton());
        EXPECT_EQ (rig.previouses + rig.nexts - before, (c.previous ? 1 : 0) + (c.next ? 1 : 0));
    }

    // An invalid current preset disables both.
    rig.library.setCurrentPresetName ("x.tarvexpreset");
    // The name is not in the library, which leaves its current preset invalid. Unlike the fresh
    // bar, which shows both arrows enabled, a bar that has been given an invalid preset disables
    // them.
    rig.bar.setCurrentPreset (rig.library.getCurrentPreset());
    EXPECT_FALSE (rig.bar.getPreviousButton().enabled);
    EXPECT_FALSE (rig.bar.getNextButton().enabled);
}

TEST (PresetManagerWidgets, CaptionClickOpensThePanelOnlyOnAReleaseInside)
{
    PresetTree tree;
    CaptionRig rig (tree);

    // x 120 lies between the arrows, which cover 0 to 25 and 213 to 238, so the bar itself gets
    // the click.
    clickAt (rig.bar, { 120, 12 });
    EXPECT_EQ (rig.reveals, 1);

    press (rig.bar, { 120, 12 });
    EXPECT_TRUE (rig.bar.isPressed());
    // y 40 is below the 25 high bar. The press must end without opening the panel, and the bar
    // must not stay drawn as pressed.
    release (rig.bar, { 120, 40 });
    EXPECT_EQ (rig.reveals, 1);
    EXPECT_FALSE (rig.bar.isPressed());
}

TEST (PresetManagerWidgets, CaptionNameStaysBetweenItsArrows)
{
    // A name that fits between the arrows is drawn as it always was, centred on the
    // whole bar; a longer one is shortened into the room between them.
    const struct { juce::String name; bool shortened; } names[] = {
        { "4th", false },
        { "Some Are Old and Broken", false },
        { "My favourite long delay preset", true }, // fits the whole bar, not the room between the arrows
        { longPresetName, true },
    };

    PresetTree tree;
    CaptionRig rig (tree);

    for (const int width : { 238, 239 }) // compact and full view
    {
        // The right arrow moves with the width, from x 213 to x 214. Two arrows of 25 leave 188 or
        // 189 pixels for the name.
        rig.bar.setBounds (0, 0, width, 25);

        for (const float scale : { 1.0f, 2.0f })
        {
            for (const auto& c : names)
            {
                SCOPED_TRACE (juce::String (width) + " px at " + juce::String (scale) + ": " + c.name);
                PresetEntry entry;
                entry.isValid = true;
                entry.name = c.name;
                rig.bar.setCurrentPreset (entry);

                const auto drawn = drawnGlyphs (rig.bar, scale);
                ASSERT_FALSE (drawn.empty());
                const auto ink = inkOf (drawn);
                // The glyphs are in image pixels, so the arrows' edges are scaled to match: 25 and
                // 213 become 50 and 426 at scale 2.
                const auto left = (float) rig.bar.getPreviousButton().getRight() * scale;
                const auto right = (float) rig.bar.getNextButton().getX() * scale;
                EXPECT_GE (ink.getX(), left);
                EXPECT_LE (ink.getRight(), right);
                // Checked apart from the ink, since a letter's origin can lie to the left of the
                // ink it draws.
                EXPECT_GE (drawn.front().origin.x, left);

                if (c.shortened)
                {
                    expectShortenedWithEllipsis (drawn, c.name);
                    // Shortened no more than needed: less than two characters' room is left.
                    const auto twoCharacters = 2.0f * drawn.front().font.getStringWidthFloat ("W") * scale;
                    EXPECT_GT (ink.getRight() - ink.getX(), right - left - twoCharacters);
                }
                else
                {
                    // The reference is centred on the whole bar and not on the room between the
                    // arrows. It uses the font of the drawn glyphs, so the comparison is about
                    // placement and not about the choice of font.
                    EXPECT_TRUE (drawnAlike (drawn, drawTextGlyphs (rig.bar.getLocalBounds(), scale, drawn.front().font, c.name,
                                                                    rig.bar.getLocalBounds(), juce::Justification::centred)));
                }
            }
        }
    }
}

TEST (PresetManagerWidgets, ListRowNameStaysLeftOfItsDeleteButton)
{
    // A deletable row's name ends before its delete button; a row without one
    // (a factory preset, a category) keeps the whole width. Names that fit are
    // drawn as they always were.
    const struct { juce::String name; bool deletable, shortened; } cases[] = {
        { "Night Drive", true, false },
        { "Some Are Old and Broken", true, false },
        { "My favourite long delay preset", true, true }, // fits the whole row, not the room left of the button
        { "My favourite long delay preset", false, false },
        { longPresetName, true, true },
        { longPresetName, false, true },
    };

    for (const float scale : { 1.0f, 2.0f })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (scale) + (c.deletable ? ", deletable: " : ": ") + c.name);
            PMList list (nullptr, 1);
            list.addItem (c.name, 0, c.deletable, true);
            list.setBounds (0, 0, 168, 24); // the preset list's width in the panel
            auto& row = *list.getRow (0);

            const auto drawn = drawnGlyphs (row, scale);
            ASSERT_FALSE (drawn.empty());
            const auto ink = inkOf (drawn);
            // For a row 168 wide, the name has to end by 148 when there is a 20 wide delete
            // button, and by 168 when there is none.
            const auto end = (float) (c.deletable ? row.getDeleteButton().getX() : row.getWidth()) * scale;
            // Names start 5 pixels in, whether or not they are shortened.
            EXPECT_EQ (drawn.front().origin.x, 5.0f * scale);
            EXPECT_LE (ink.getRight(), end);

            if (c.shortened)
            {
                expectShortenedWithEllipsis (drawn, c.name);
                EXPECT_GT (ink.getRight(), end - 2.0f * drawn.front().font.getStringWidthFloat ("W") * scale);
            }
            else
            {
                // The reference area runs to the right edge even for a deletable row: a name that
                // fits must not be affected by the button at all.
                EXPECT_TRUE (drawnAlike (drawn, drawTextGlyphs (row.getLocalBounds(), scale, drawn.front().font, c.name,
                                                                { 5, 0, row.getWidth() - 5, row.getHeight() },
                                                                juce::Justification::centredLeft)));
            }
        }
    }
}

TEST (PresetManagerWidgets, PanelEnablesSaveForAValidUserPresetOnly)
{
    struct Recorder : public PMPanel::Delegate
    {
        void saveAsClicked() override { calls.add ("saveAs"); }
        void saveClicked() override { calls.add ("save"); }
        void importClicked() override { calls.add ("import"); }
        void exportClicked() override { calls.add ("export"); }
        juce::StringArray calls;
    } recorder;

    PMPanel panel (&recorder);
    panel.setBounds (23, 20, 325, 24);
    EXPECT_EQ (panel.saveButton.getBounds(), juce::Rectangle<int> (0, 0, 53, 24));
    EXPECT_EQ (panel.saveAsButton.getBounds(), juce::Rectangle<int> (61, 0, 72, 24));
    EXPECT_EQ (panel.exportButton.getBounds(), juce::Rectangle<int> (257, 0, 68, 24));
    // The buttons form two groups with gaps of 8 inside each: Save and Save As from the left (53 +
    // 8 = 61), Import and Export up to the right edge (249 + 8 = 257, and 257 + 68 = 325).
    EXPECT_EQ (panel.importButton.getBounds(), juce::Rectangle<int> (189, 0, 60, 24));

    const struct { bool valid, user, canSave; } cases[] = {
        { true, true, true }, { true, false, false }, { false, true, false }, { false, false, false },
    };

    for (const auto& c : cases)
    {
        PresetEntry entry;
        entry.isValid = c.valid;
        entry.isUserPreset = c.user;
        // Each case starts from the state the previous one left, so Save must be switched off
        // again as well as on.
        panel.setCurrentPreset (entry);
        EXPECT_EQ (panel.saveButton.enabled, c.canSave);
    }

    // A default entry leaves Save disabled. All four buttons are clicked below, and the missing
    // "save" in the log shows that the disabled one stays silent.
    panel.setCurrentPreset ({});
    for (auto* b : { &panel.saveAsButton, &panel.saveButton, &panel.importButton, &panel.exportButton })
        click (*b);

    EXPECT_EQ (recorder.calls.joinIntoString (","), "saveAs,import,export");
}

TEST (PresetManagerWidgets, EmbeddedImagesAndFontsAreFound)
{
    for (const char* name : { "pm_save_as", "pm_save", "pm_save_disabled", "pm_load", "pm_export", "pm_delete",
                              "pm_dialog_cancel", "pm_dialog_save", "pm_dialog_overwrite", "pm_dialog_delete",
                              "pm_caption_preset_name", "pm_caption_category", "pm_frame_centre" })
        EXPECT_TRUE (PMResources::getImage (name).isValid()) << name;

    // Twice the 53 pixels the Save button is wide in the panel.
    EXPECT_EQ (PMResources::getImage ("pm_save").getWidth(), 106);
    // An unknown name gives an invalid image, so the isValid checks above really do tell a found
    // image from a missing one.
    EXPECT_FALSE (PMResources::getImage ("pm_nothing").isValid());
    EXPECT_EQ (PMResources::makeListFont().getTypefaceName(), "Overpass");
    EXPECT_EQ (PMResources::makeDialogueFont().getTypefaceName(), "Overpass");
    EXPECT_TRUE (PresetManagerStyle::createEditorStyle().showArrows);
}
