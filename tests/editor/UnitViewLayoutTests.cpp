/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    Every unit view against its table: the kind, place and value of each
    control and the texts, places and alignment of its labels.
*/

#include "UnitViewTestSupport.h"

#include "widgets/HorizontalSwitch.h"
#include "widgets/HorizontalSwitch3.h"
#include "widgets/OnOffKnob.h"

#include <typeinfo>
#include <vector>

using namespace UnitViewTestSupport;

namespace
{
    // These numbers are compared directly with the kind that each control entry reports, so they
    // have to stay equal to the values the views use.
    constexpr int small = 0, big = 1, twoWay = 2, threeWay = 3;

    /** One control as the user sees it: kind, centre, label texts left to right
        (knob: its caption; two-way: left, right; three-way: left, lower, right),
        the caption above a switch and the caption height. */
    struct ControlRow
    {
        // Decides how texts is read, how large the control is and how many labels are expected for
        // it.
        int kind;
        int cx, cy;
        // Must hold as many texts as the kind needs: one for a knob, two for a two-way switch,
        // three for a three-way. expectedLabels indexes the list directly, so a shorter one would
        // be read past its end.
        std::vector<const char*> texts;
        // Null means a switch without a caption, so one label fewer is expected, as in the
        // compressor row. Knob rows give nullptr here just to reach captionHeight behind it.
        const char* switchCaption = nullptr;
        int captionHeight = 20;
    };

    struct ViewRow
    {
        // Equals the row's position in the table, which TheTableCoversEveryUnitType checks, so a
        // new row goes in at its type number.
        int type;
        const char* viewClass;
        // The position in this list is the parameter index, not the order on screen: the panner's
        // Pan knob stands at the upper left but comes last, as parameter 4.
        std::vector<ControlRow> controls;
    };

    // Taking a reference to an array of six makes the length part of the type, so a list of
    // another length does not compile.
    const std::vector<ControlRow> genericSix (const char* const (&names)[6])
    {
        const int xs[] { 45, 112, 179 }, ys[] { 43, 117 };
        std::vector<ControlRow> rows;

        // Fills row by row: the column is i % 3 and the row i / 3. Index 4 gives column 1 and row
        // 1, so "Hi Shelf" is expected at (112, 117).
        for (int i = 0; i < 6; ++i)
            rows.push_back ({ small, xs[i % 3], ys[i / 3], { names[i] } });

        return rows;
    }

    // The names stand in parameter order, because genericSix turns the position in the array into
    // the grid cell.
    const char* const phaserNames[6] { "Freq", "Depth", "Center", "Feedback", "Mix", "Stages" };
    const char* const equalizerNames[6] { "Lo Cut", "Lo Shelf", "Lo Gain", "Hi Cut", "Hi Shelf", "Hi Gain" };

    // Built on the first call and then shared by reference, so the parameterised suite and the
    // coverage test read the same rows. The positions hold for the 225 x 181 area that makeView
    // sets.
    const std::vector<ViewRow>& viewTable()
    {
        static const std::vector<ViewRow> table {
            { 0, "FXUGenericView", {} },
            { 1, "FXUPannerView", { { small, 164, 129, { "Width" } },
                                    { big, 57, 118, { "Rate" } },
                                    { twoWay, 164, 77, { "SQUARE", "SINE" }, "WAVEFORM" },
                                    { twoWay, 164, 31, { "ON", "OFF" }, "Sync" },
                                    { small, 57, 31, { "Pan" } } } },
            { 2, "FXUDelayView", { { small, 45, 132, { "Time" } },
                                   { small, 112, 132, { "Feedback" } },
                                   { small, 112, 60, { "HP" } },
                                   { small, 45, 60, { "LP" } },
                                   { twoWay, 164, 25, { "ON", "OFF" }, "Sync" },
                                   { small, 179, 132, { "Mix" } } } },
            { 3, "FXUChorusView", { { big, 57, 116, { "Speed" } },
                                    { big, 169, 116, { "Amount" } },
                                    { small, 77, 28, { "Stereo" } },
                                    { small, 149, 28, { "Mix" } } } },
            { 4, "FXUFlangerView", { { big, 57, 116, { "Speed" } },
                                     { big, 169, 116, { "Amount" } },
                                     { small, 46, 28, { "Feedback" } },
                                     { small, 114, 28, { "Tone" } },
                                     { small, 181, 28, { "Mix" } } } },
            { 5, "FXUGenericView", genericSix (phaserNames) },
            { 6, "FXUReverbView", { { big, 57, 116, { "Width" } },
                                    { small, 77, 28, { "Damping" } },
                                    { big, 169, 116, { "Size" } },
                                    { small, 149, 28, { "Mix" } } } },
            { 7, "FXUVibratoView", { { big, 169, 116, { "Amount" } },
                                     { big, 57, 116, { "Frequency" } },
                                     { small, 77, 28, { "Duty" } },
                                     { small, 149, 28, { "Phase" } } } },
            { 8, "FXUTremoloView", { { small, 175, 124, { "Depth" } },
                                     { big, 51, 124, { "Frequency" } },
                                     { small, 51, 31, { "Duty" } },
                                     { small, 115, 76, { "Phase" } },
                                     { twoWay, 164, 31, { "ON", "OFF" }, "Sync" } } },
            { 9, "FXUGenericView", genericSix (equalizerNames) },
            { 10, "FXUCompressorView", { { big, 73, 116, { "Sustain" } },
                                         { small, 163, 126, { "Output" } },
                                         { twoWay, 112, 38, { "SLOW", "FAST" } } } },
            { 11, "FXUBoosterView", { { big, 112, 116, { "Boost" } },
                                      { small, 62, 28, { "Bass" } },
                                      { small, 162, 28, { "Treble" } } } },
            { 12, "FXUDistortionView", { { big, 112, 116, { "Drive" } },
                                         { small, 62, 28, { "Tone" } },
                                         { small, 162, 28, { "Output" } } } },
            { 13, "FXUMBGateView", { { small, 45, 28, { "Thrs Bass" }, nullptr, 40 },
                                     { small, 179, 28, { "Thrs Low Mid" }, nullptr, 40 },
                                     { small, 45, 120, { "Thrs High Mid" }, nullptr, 40 },
                                     { small, 179, 120, { "Thrs Treble" }, nullptr, 40 },
                                     { small, 112, 80, { "Release" } } } },
            { 14, "FXUPitchShiftView", { { big, 112, 121, { "Pitch" } },
                                         { small, 173, 45, { "Gain" } },
                                         { small, 51, 45, { "Range" } } } },
            { 15, "FXUTapeSaturationView", { { small, 45, 120, { "Input" } },
                                             { small, 179, 120, { "Output" } },
                                             { small, 179, 28, { "Gloss" }, nullptr, 40 },
                                             { small, 45, 28, { "Quality" }, nullptr, 40 },
                                             { small, 112, 80, { "Mix" } } } },
            { 16, "FXUFilterView", { { big, 57, 116, { "Frequency" } },
                                     { big, 169, 116, { "Resonance" } },
                                     { threeWay, 67, 28, { "LPF", "BPF", "HPF" }, "Type" },
                                     { small, 169, 28, { "Orders" } } } },
            { 17, "FXUStereoWidthView", { { big, 53, 39, { "Width" } },
                                          { small, 154, 53, { "Offset" } },
                                          { twoWay, 154, 12, { "LEFT", "RIGHT" } },
                                          { twoWay, 112, 149, { "ON", "OFF" }, "Diffusion" } } },
            { 18, "FXUBitCrushView", { { big, 112, 76, { "Bits" } } } },
        };
        return table;
    }

    struct ExpectedLabel
    {
        juce::String text;
        juce::Rectangle<int> bounds;
        juce::Justification justification;
    };

    /** Control bounds and labels (in entry order) that a row stands for. */
    juce::Rectangle<int> expectedControlBounds (const ControlRow& r)
    {
        // Turns the centre of a row into the control's rectangle. The sizes are fixed by kind: 42
        // or 65 square for knobs, 38 x 20 for a two-way switch and 56 x 20 for a three-way.
        switch (r.kind)
        {
            case small: return { r.cx - 21, r.cy - 21, 42, 42 };
            // Half of 65 is not whole, and the cast drops the fraction: a centre of (57, 116)
            // gives 24.5 and 83.5, so the knob starts at (24, 83).
            case big:   return { (int) (r.cx - 32.5f), (int) (r.cy - 32.5f), 65, 65 };
            case twoWay: return { r.cx - 19, r.cy - 10, 38, 20 };
            default:    return { r.cx - 28, r.cy - 10, 56, 20 };
        }
    }

    // The order of the labels counts, since the test compares them with the entry's labels one by
    // one: the texts in row order first, then the caption of a switch if it has one.
    std::vector<ExpectedLabel> expectedLabels (const ControlRow& r)
    {
        const auto vc = juce::Justification::verticallyCentred;
        const auto c = expectedControlBounds (r);
        std::vector<ExpectedLabel> labels;

        if (r.kind == small || r.kind == big)
        {
            const int s = c.getWidth();
            // The caption is wider than its knob and centred on it: 79 for a 42 knob, 123 for a 65
            // knob.
            const int w = s == 42 ? 79 : 123;
            // The casts cut towards zero, which matters left of the view's edge: a big knob at x =
            // 57 gives 57 - 61.5 = -4.5 and so -4, where rounding down would give -5. Its top is
            // 116 + 32.5 = 148.5, cut to 148.
            labels.push_back ({ r.texts[0], { (int) (r.cx - w * 0.5f), (int) (r.cy + s * 0.5f), w, r.captionHeight }, juce::Justification::centred });
        }
        else if (r.kind == twoWay)
        {
            // Both side labels leave a gap of 4 to the switch: the left one ends at x - 76 + 72 =
            // x - 4, and the right one starts at x + 42, which is 4 past the width of 38. The
            // alignment pulls each text towards the switch.
            labels.push_back ({ r.texts[0], { c.getX() - 76, c.getY(), 72, 20 }, juce::Justification::right | vc });
            labels.push_back ({ r.texts[1], { c.getX() + 42, c.getY(), 72, 20 }, juce::Justification::left | vc });

            // The bottom of the caption touches the top of the switch. For the delay's Sync at y =
            // 25 the caption starts at 25 - 10 - 20 = -5, so it reaches above the view.
            if (r.switchCaption != nullptr)
                labels.push_back ({ r.switchCaption, { r.cx - 95, r.cy - 10 - r.captionHeight, 190, r.captionHeight }, juce::Justification::centred });
        }
        else
        {
            // The gap is 2 here: the left label ends at x - 2 and the right one starts at x + 58
            // beside a switch 56 wide. The middle text has the width of the switch and sits
            // directly below it.
            labels.push_back ({ r.texts[0], { c.getX() - 74, c.getY(), 72, 20 }, juce::Justification::right | vc });
            labels.push_back ({ r.texts[1], { c.getX(), c.getY() + 20, 56, 20 }, juce::Justification::horizontallyCentred | vc });
            labels.push_back ({ r.texts[2], { c.getX() + 58, c.getY(), 72, 20 }, juce::Justification::left | vc });

            // Unlike the two-way caption, this one ends 2 above the switch. For the filter's Type
            // at y = 28 it spans -4 to 16, and the switch begins at 18.
            if (r.switchCaption != nullptr)
                labels.push_back ({ r.switchCaption, { r.cx - 102, r.cy - 12 - r.captionHeight, 204, r.captionHeight }, juce::Justification::centred });
        }

        return labels;
    }

    // Describes the real class of a control as text, so that a mismatch prints readable words. A
    // knob's size is part of the text, so one comparison checks both class and size.
    juce::String kindOf (EComponent* control)
    {
        if (auto* knob = dynamic_cast<OnOffKnob*> (control))
            return "knob " + juce::String (knob->knobSize);
        // The first match wins, so the order of the casts would decide the answer if one switch
        // class derived from the other.
        if (dynamic_cast<HorizontalSwitch3*> (control) != nullptr)
            return "three-way";
        if (dynamic_cast<HorizontalSwitch*> (control) != nullptr)
            return "two-way";
        // Also the answer for a null pointer, as each cast then yields null. expectedKind does not
        // return this text, so the comparison fails.
        return "other";
    }

    juce::String expectedKind (int kind)
    {
        switch (kind)
        {
            case small:  return "knob 42";
            case big:    return "knob 65";
            case twoWay: return "two-way";
            default:     return "three-way";
        }
    }

    // Looks at direct children, which is where the labels of the entries are expected to be.
    int countLabelChildren (juce::Component& view)
    {
        int n = 0;
        for (auto* child : view.getChildren())
            n += dynamic_cast<juce::Label*> (child) != nullptr ? 1 : 0;
        return n;
    }
}

// The fixture holds no state; it just carries the table row. gtest registers these cases under
// EveryUnitType/UnitViewLayout, so the plain TESTs with the same suite name below do not clash
// with the fixture.
class UnitViewLayout : public ::testing::TestWithParam<ViewRow>
{
};

TEST_P (UnitViewLayout, ControlsAndLabelsMatchTheTable)
{
    const auto& row = GetParam();
    auto view = makeView (row.type);
    // A second unit of the same type supplies the default values, so the expectation does not come
    // from the object given to the view. The empty unit has no controls, so the loop does not run
    // and this pointer is not followed.
    std::unique_ptr<FXUnit> reference (createFXUnit (row.type));

    // The text of a typeid name depends on the compiler and may be mangled or prefixed, so the
    // class name is searched for inside it.
    EXPECT_TRUE (juce::String (typeid (*view).name()).contains (row.viewClass)) << typeid (*view).name();
    EXPECT_EQ (view->getUnitType(), row.type);
    // Stops the test on a mismatch, because the loop below takes its range from the row and not
    // from the view.
    ASSERT_EQ (view->getNumControls(), (int) row.controls.size());

    int labelCount = 0;

    for (int i = 0; i < (int) row.controls.size(); ++i)
    {
        SCOPED_TRACE ("parameter " + std::to_string (i));
        const auto& expected = row.controls[(size_t) i];
        const auto* entry = view->getControlEntry (i);
        ASSERT_NE (entry, nullptr);

        EXPECT_EQ (entry->kind, expected.kind);
        EXPECT_EQ (kindOf (entry->control.get()), expectedKind (expected.kind));
        // The entry and getControl have to lead to the same object, otherwise the checks made
        // through one would say nothing about the other.
        EXPECT_EQ (entry->control.get(), view->getControl (i));
        EXPECT_EQ (entry->control->getParentComponent(), view.get());
        EXPECT_TRUE (entry->control->isVisible());
        EXPECT_EQ (entry->control->getBounds(), expectedControlBounds (expected));
        EXPECT_EQ (entry->control->getParameterIndex(), i);
        // Compared exactly: the default has to pass through the control and the view without any
        // rounding.
        EXPECT_EQ (entry->control->getValue(), reference->getDefaultValue (i));
        EXPECT_EQ (view->getValue (i), reference->getDefaultValue (i));
        // Compared with the table and not with the middle of the bounds. A big knob at x = 57
        // starts at 24, and its integer middle is 24 + 32 = 56, while the view has to report 57.
        EXPECT_EQ (view->getControlCentre (i), juce::Point<int> (expected.cx, expected.cy));

        const auto labels = expectedLabels (expected);
        // Both lists are indexed by k below, so a difference in length has to end the test here.
        ASSERT_EQ (entry->labels.size(), labels.size());
        labelCount += (int) labels.size();

        for (size_t k = 0; k < labels.size(); ++k)
        {
            SCOPED_TRACE ("label " + std::to_string (k));
            const auto& label = *entry->labels[k];
            EXPECT_EQ (label.getText(), labels[k].text);
            EXPECT_EQ (label.getBounds(), labels[k].bounds);
            EXPECT_EQ (label.getJustificationType(), labels[k].justification);
            EXPECT_EQ (label.getParentComponent(), view.get());
            EXPECT_TRUE (label.isVisible());
            EXPECT_EQ (label.findColour (juce::Label::textColourId), juce::Colour (0xff31312f));
            EXPECT_EQ (label.getMinimumHorizontalScale(), 1.0f);
            // Both flags start as true, so a false can come from nothing but the call. Labels
            // overlap controls: the panner's SQUARE text covers y 67 to 87 and the Rate knob
            // starts at y 85, so a label that took clicks could keep them from the knob.
            bool clicks = true, childClicks = true;
            label.getInterceptsMouseClicks (clicks, childClicks);
            EXPECT_FALSE (clicks);
            EXPECT_FALSE (childClicks);
        }
    }

    // Finds labels that belong to no entry, which the loop above cannot see.
    EXPECT_EQ (countLabelChildren (*view), labelCount);
    // An index just outside the range on either side has to give null.
    EXPECT_EQ (view->getControl (-1), nullptr);
    EXPECT_EQ (view->getControl ((int) row.controls.size()), nullptr);
}

TEST_P (UnitViewLayout, SwitchesShowOneLightGreyInEveryPosition)
{
    auto view = makeView (GetParam().type);

    for (int i = 0; i < view->getNumControls(); ++i)
    {
        // Knobs fail the cast and are skipped, so a view without switches passes with nothing to
        // check.
        if (auto* s = dynamic_cast<HorizontalSwitch*> (view->getControl (i)))
        {
            // With equal colours for on and off, the position of the switch does not change its
            // colour.
            EXPECT_EQ (s->onColour, juce::Colour (0xffeeeeee));
            EXPECT_EQ (s->offColour, juce::Colour (0xffeeeeee));
            EXPECT_EQ (s->thumbColour, juce::Colour (0xffeeeeee));
            EXPECT_EQ (s->inset, 2.0f);
        }
    }
}

// The generator names each case after its unit. gtest accepts only letters, digits and underscores
// in such names and wants them unique, hence the removed spaces.
INSTANTIATE_TEST_SUITE_P (EveryUnitType, UnitViewLayout, ::testing::ValuesIn (viewTable()),
                          [] (const ::testing::TestParamInfo<ViewRow>& p)
                          { return juce::String (getFXTypeName (p.param.type)).removeCharacters (" ").toStdString(); });

// A unit type added without a row fails on the size, before the loop could index past the end. A
// row in the wrong place fails in the loop.
TEST (UnitViewLayout, TheTableCoversEveryUnitType)
{
    ASSERT_EQ ((int) viewTable().size(), numFXTypes);

    for (int type = 0; type < numFXTypes; ++type)
        EXPECT_EQ (viewTable()[(size_t) type].type, type);
}

TEST (UnitViewLayout, GenericGridFollowsTheViewSizeAndTheControlCount)
{
    // Two columns for up to four parameters, three above; rows centred in the height.
    struct Case
    {
        int type, width, height;
        std::vector<juce::Point<int>> centres;
    };

    // By the formulas below, three columns have a step of (225 - 24) / 3 = 67, so x starts at
    // trunc ((67 - 42) / 2) + 33 = 45. Two rows of 74 start at trunc ((181 + 12 - 148) / 2) + 21 =
    // 43.
    const Case cases[] {
        { fxPhaser, 225, 181, { { 45, 43 }, { 112, 43 }, { 179, 43 }, { 45, 117 }, { 112, 117 }, { 179, 117 } } },
        // 4 knobs in 2 columns: step 100.5, x = trunc (trunc (29.25) + c * 100.5 + 33)
        { fxChorus, 225, 181, { { 62, 43 }, { 162, 43 }, { 62, 117 }, { 162, 117 } } },
        // 1 knob: one row, y = trunc ((181 + 12 - 74) / 2) + 21
        { fxBitcrush, 225, 181, { { 62, 80 } } },
        // another size: step (300 - 24) / 3 = 92, rows 2: y0 = trunc ((200 + 12 - 148) / 2) + 21 = 53
        { fxEqualizer, 300, 200, { { 58, 53 }, { 150, 53 }, { 242, 53 }, { 58, 127 }, { 150, 127 }, { 242, 127 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (getFXTypeName (c.type));
        // The generic view is used even for types that have a view of their own, such as the
        // chorus, since those supply the counts of four and one that the grid has to handle.
        FXUGenericView view;
        view.setUnitType (c.type);
        view.setUnit (createFXUnit (c.type));
        view.setBounds (0, 0, c.width, c.height);

        ASSERT_EQ (view.getNumControls(), (int) c.centres.size());

        for (int i = 0; i < view.getNumControls(); ++i)
        {
            EXPECT_EQ (view.getControlCentre (i), c.centres[(size_t) i]) << "knob " << i;
            // Works for the 42 knobs of the grid, whose half is a whole number, so the middle of
            // the bounds is exactly the centre.
            EXPECT_EQ (view.getControl (i)->getBounds().getCentre(), c.centres[(size_t) i]);
        }

        // One past the last control gives the default point (0, 0).
        EXPECT_EQ (view.getControlCentre (view.getNumControls()), juce::Point<int>());
    }
}

TEST (UnitViewLayout, TheEmptyUnitBuildsNothingAndDrawsNothing)
{
    auto view = makeView (fxEmpty);
    EXPECT_EQ (view->getNumControls(), 0);
    EXPECT_EQ (view->getNumChildComponents(), 0);

    const auto image = view->createComponentSnapshot (view->getLocalBounds(), true, 1.0f);
    bool anything = false;

    // Gathers the result over all pixels, so that a failure is reported once and not for each of
    // up to 225 x 181 pixels.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            anything = anything || image.getPixelAt (x, y).getAlpha() != 0;

    EXPECT_FALSE (anything);
}

TEST (UnitViewLayout, CaptionsUseTheEmbeddedLightFaceAtHeight14)
{
    auto view = makeView (fxChorus);
    const auto font = view->getControlEntry (0)->labels[0]->getFont();

    EXPECT_TRUE (font.getTypefaceName().containsIgnoreCase ("Overpass")) << font.getTypefaceName();
    EXPECT_FLOAT_EQ (font.getHeight(), 14.0f);
    // The factor is a share of the font height: 0.1 x 14 adds 1.4 between characters.
    EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), 0.1f);
    EXPECT_FLOAT_EQ (font.getHorizontalScale(), 1.0f);
}

TEST (UnitViewLayout, TheGateThresholdCaptionsEachFitOneLineOnOneBaseline)
{
    auto view = makeView (fxMultibandGate);
    // The thresholds are entries 0 to 3 and Release is entry 4, so the indexing below needs all
    // five.
    ASSERT_EQ (view->getNumControls(), 5);

    for (float scale : { 1.0f, 2.0f })
    {
        std::vector<float> baselines; // in the view, per caption

        for (int i = 0; i < FXUMBGateView::numThresholds; ++i)
        {
            const auto& label = *view->getControlEntry (i)->labels[0];
            SCOPED_TRACE (label.getText() + " at scale " + juce::String (scale));

            // Laid out as the label draws itself, in the pixels of the scale.
            const auto font = label.getFont().withHeight (label.getFont().getHeight() * scale);
            const auto area = label.getBorderSize().subtractedFrom (label.getLocalBounds()).toFloat() * scale;
            // A caption 40 high leaves room for at most two lines of height 14, so wrapping is
            // possible and the check for one line means something. Text and area grow together, so
            // the limit is the same at both scales.
            const int maxLines = juce::jmax (1, (int) (area.getHeight() / font.getHeight()));
            juce::GlyphArrangement glyphs;
            glyphs.addFittedText (font, label.getText(), area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                  label.getJustificationType(), maxLines, label.getMinimumHorizontalScale());

            ASSERT_GT (glyphs.getNumGlyphs(), 0);
            juce::String drawn;
            const float baseline = glyphs.getGlyph (0).getBaselineY();

            // Text that wrapped would put its later glyphs on another baseline, so equal baselines
            // prove a single line.
            for (int g = 0; g < glyphs.getNumGlyphs(); ++g)
            {
                drawn << juce::String::charToString (glyphs.getGlyph (g).getCharacter());
                EXPECT_EQ (glyphs.getGlyph (g).getBaselineY(), baseline) << g;
            }

            // Fitted text may be shortened with dots, which this comparison reveals. Spaces are
            // left out because the layout may treat them differently from the source text.
            EXPECT_EQ (drawn.removeCharacters (" "), label.getText().removeCharacters (" "));
            // A count of -1 takes the glyphs up to the end, and false leaves white space out of
            // the box.
            EXPECT_LE (glyphs.getBoundingBox (0, -1, false).getWidth(), area.getWidth());
            // The glyph positions are relative to the label, so its own offset is added, in the
            // pixels of the scale, to make the labels comparable.
            baselines.push_back ((float) label.getY() * scale + baseline);

            // Legible: the caption height stays, the squeeze is mild.
            EXPECT_FLOAT_EQ (label.getFont().getHeight(), 14.0f);
            EXPECT_GE (label.getFont().getHorizontalScale(), 0.75f);
            // The captions share one squeeze, so none looks narrower than its neighbours.
            EXPECT_EQ (label.getFont().getHorizontalScale(), view->getControlEntry (0)->labels[0]->getFont().getHorizontalScale());
        }

        // The two captions of a row share one baseline.
        EXPECT_EQ (baselines[0], baselines[1]) << scale;
        EXPECT_EQ (baselines[2], baselines[3]) << scale;
    }

    // The Release caption keeps the plain face.
    EXPECT_FLOAT_EQ (view->getControlEntry (4)->labels[0]->getFont().getHorizontalScale(), 1.0f);
}

TEST (UnitViewLayout, ANewUnitReplacesEveryControlAndLabel)
{
    FXUChorusView view;
    view.setUnitType (fxChorus);
    view.setUnit (createFXUnit (fxChorus));
    view.setBounds (0, 0, 225, 181);
    // Four knobs with one caption each make eight children.
    ASSERT_EQ (view.getNumChildComponents(), 8);

    // Replaces the unit after the bounds are set. Children left over from the first unit would
    // bring the count to 16.
    view.setUnit (createFXUnit (fxChorus));
    EXPECT_EQ (view.getNumChildComponents(), 8);
    EXPECT_EQ (view.getNumControls(), 4);
}
