/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    Knobs and switches: their maths and the exact sequence of reports to the owner.
*/

#include "EditorTestSupport.h"
#include "WidgetTestSupport.h"

#include "widgets/HorizontalSwitch.h"
#include "widgets/HorizontalSwitch3.h"
#include "widgets/OnOffKnob.h"
#include "widgets/VMImageKnob.h"

#include <algorithm>

using namespace WidgetTestSupport;
using Calls = std::vector<Call>;

namespace
{
    // Both indices are non-negative, because -1 means "no parameter" and silences gesture and
    // hover reports in the switches.
    constexpr int knobIndex = 4;
    constexpr int switchIndex = 2;

    // Members are destroyed in reverse order, so the mouse goes before the knob it refers to, and
    // the knob before the owner it points at. Keep the owner declared first and the mouse last.
    struct KnobFixture
    {
        explicit KnobFixture (int height = 42)
        {
            knob.setBounds (10, 20, 42, height);
            // The knob size stays 42 whatever height is passed, so in the drag cases the height
            // alone accounts for the different pixel travel.
            knob.knobSize = 42;
            knob.setParameterIndex (knobIndex);
            knob.setCallback (&owner);
        }

        RecordingOwner owner;
        VMImageKnob knob;
        Mouse mouse { knob };
    };
}

// The expected values fit start - dy / travel * 0.45, then a clamp to 0..1. At height 42, 10 px up
// gives 10 / 60 * 0.45 = 0.075; at height 100 it gives 10 / 100 * 0.45 = 0.045. Alt divides the
// step by ten, to 0.0075. A 200 px drag would add 1.5 and so ends at the limit.
TEST (WidgetKnob, DragMovesByPixelsOverTheTravelAndReportsInsideOneGesture)
{
    struct Case { int height; int dy; bool alt; float start; float expected; };
    const Case cases[] = {
        { 42, -10, false, 0.5f, 0.575f },   // under 60 px high: 60 px of travel
        { 42, -10, true, 0.5f, 0.5075f },   // Alt: a tenth
        { 100, -10, false, 0.5f, 0.545f },
        { 42, 10, false, 0.5f, 0.425f },    // downwards lowers
        { 42, -200, false, 0.5f, 1.0f },    // clamped
        { 42, 200, false, 0.2f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "height " << c.height << " dy " << c.dy << " alt " << c.alt);
        KnobFixture f (c.height);
        f.knob.setValue (c.start);
        f.mouse.mods = c.alt ? juce::ModifierKeys::altModifier : juce::ModifierKeys();

        f.mouse.down (20.0f, 20.0f);
        f.mouse.drag (20.0f, 20.0f + (float) c.dy);
        f.mouse.up (20.0f, 20.0f + (float) c.dy);

        EXPECT_NEAR (f.knob.getValue(), c.expected, 1.0e-5f);
        // The raw call list is compared, which fixes the nesting too: the gesture opens before the
        // press is reported and closes after the release. Calling setValue earlier must stay
        // silent, or an extra change would head the list.
        EXPECT_EQ (f.owner.calls, (Calls { began (knobIndex), pressed (knobIndex), changed (knobIndex, c.expected),
                                           released (knobIndex), ended (knobIndex) }));
    }
}

// The gesture, press and release are still reported when nothing changes. The first move is lost
// to the clamp at 1.0 and the second has zero distance, so neither yields a change.
TEST (WidgetKnob, ADragThatLeavesTheValueReportsNoValue)
{
    KnobFixture f;
    f.knob.setValue (1.0f);

    f.mouse.down (20.0f, 20.0f);
    f.mouse.drag (20.0f, 10.0f);   // up, already at the top
    f.mouse.drag (20.0f, 10.0f);   // no movement
    f.mouse.up (20.0f, 10.0f);

    EXPECT_EQ (f.owner.calls, (Calls { began (knobIndex), pressed (knobIndex), released (knobIndex), ended (knobIndex) }));
}

// Two 10 px moves give 0.5 + 0.075 = 0.575 and then 0.65. The release at the last position adds no
// change of its own. The comparison uses protocol(), which leaves the press and release reports
// out.
TEST (WidgetKnob, EachMoveThatChangesTheValueReportsOnce)
{
    KnobFixture f;
    f.knob.setValue (0.5f);

    f.mouse.down (20.0f, 20.0f);
    f.mouse.drag (20.0f, 10.0f);
    f.mouse.drag (20.0f, 0.0f);
    f.mouse.up (20.0f, 0.0f);

    EXPECT_EQ (f.owner.protocol(), (Calls { began (knobIndex), changed (knobIndex, 0.575f), changed (knobIndex, 0.65f), ended (knobIndex) }));
}

// A wheel step adds deltaY * 0.2, or a tenth of that with Alt, and clamps: 0.5 * 0.2 = 0.1 takes
// 0.95 to 1.0, not 1.05. The change is judged after the clamp, so a partly used step still reports
// while one made at the limit does not.
TEST (WidgetKnob, WheelStepsReportWithoutGestureOnlyWhenTheValueChanges)
{
    struct Case { float deltaY; bool alt; float start; float expected; bool reports; };
    const Case cases[] = {
        { 0.5f, false, 0.5f, 0.6f, true },
        { 0.5f, true, 0.5f, 0.51f, true },
        { 0.5f, false, 0.95f, 1.0f, true },
        { 0.5f, false, 1.0f, 1.0f, false },
        { -0.5f, false, 0.05f, 0.0f, true },
        { -0.5f, false, 0.0f, 0.0f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "deltaY " << c.deltaY << " alt " << c.alt << " start " << c.start);
        KnobFixture f;
        f.knob.setValue (c.start);
        f.mouse.mods = c.alt ? juce::ModifierKeys::altModifier : juce::ModifierKeys();
        f.mouse.wheel (c.deltaY);

        EXPECT_NEAR (f.knob.getValue(), c.expected, 1.0e-6f);
        // An owner that expects a gesture around each change must handle the wheel separately, as
        // a lone change is the whole report.
        EXPECT_EQ (f.owner.calls, c.reports ? Calls { changed (knobIndex, c.expected) } : Calls {});
    }
}

// With 5 steps the positions are 0, 0.25, 0.5, 0.75 and 1, and a value drops to the one at or
// below it. For 0.62, 0.62 * 4 = 2.48 becomes 2, so 0.5; 0.99 falls to 0.75 rather than rising to
// 1.
TEST (WidgetKnob, SteppedKnobSnapsTowardsZeroOnRelease)
{
    struct Case { float start; float snapped; bool reports; };
    const Case cases[] = { { 0.62f, 0.5f, true }, { 0.75f, 0.75f, false }, { 0.99f, 0.75f, true }, { 1.0f, 1.0f, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.start);
        KnobFixture f;
        f.knob.steps = 5;
        f.knob.setValue (c.start);
        EXPECT_FLOAT_EQ (f.knob.getSnappedValue(), c.snapped);   // drawn snapped before release

        // The click has no movement, so a change can only come from the snap on release. It must
        // be reported before the gesture ends, and not at all if the value already sat on a step.
        f.mouse.click (20.0f, 20.0f);

        EXPECT_FLOAT_EQ (f.knob.getValue(), c.snapped);
        Calls expected { began (knobIndex) };

        if (c.reports)
            expected.push_back (changed (knobIndex, c.snapped));

        expected.push_back (ended (knobIndex));
        EXPECT_EQ (f.owner.protocol(), expected);
    }
}

// The sweep is linear, (value - 0.5) * 1.5 * pi, in radians: 0 gives -0.75 pi, the middle points
// to zero and 1 gives 0.75 pi.
TEST (WidgetKnob, AngleRunsFromMinus135To135Degrees)
{
    VMImageKnob knob;
    const float pi = juce::MathConstants<float>::pi;
    const std::pair<float, float> cases[] = { { 0.0f, -0.75f * pi }, { 0.5f, 0.0f }, { 1.0f, 0.75f * pi } };

    for (const auto& [value, angle] : cases)
    {
        knob.setValue (value);
        EXPECT_NEAR (knob.getAngle(), angle, 1.0e-6f);
    }
}

TEST (WidgetKnob, DoubleClickReturnsToTheDefaultInsideOneGesture)
{
    {
        SCOPED_TRACE ("a user's double-click: two presses");
        KnobFixture f;
        f.owner.defaultValue = 0.3f;
        f.knob.setValue (0.8f);
        f.mouse.userDoubleClick (20.0f, 20.0f);

        // Each click presses and releases in a gesture of its own; the double-click follows the second release.
        EXPECT_FLOAT_EQ (f.knob.getValue(), 0.3f);
        // The first two gestures hold no change, so the plain clicks leave 0.8 alone. Only the
        // third, opened by the double-click itself, carries the reset to the owner's default.
        EXPECT_EQ (f.owner.protocol(), (Calls { began (knobIndex), ended (knobIndex), began (knobIndex), ended (knobIndex),
                                                began (knobIndex), changed (knobIndex, 0.3f), ended (knobIndex) }));
        EXPECT_EQ (std::count (f.owner.calls.begin(), f.owner.calls.end(), pressed (knobIndex)), 3);
        EXPECT_EQ (std::count (f.owner.calls.begin(), f.owner.calls.end(), released (knobIndex)), 3);
        EXPECT_TRUE (f.owner.gesturesBalanced());
    }
    {
        SCOPED_TRACE ("a double-click on its own");
        KnobFixture f;
        f.owner.defaultValue = 0.3f;
        f.mouse.doubleClick (20.0f, 20.0f);

        EXPECT_EQ (f.owner.calls, (Calls { began (knobIndex), pressed (knobIndex), changed (knobIndex, 0.3f),
                                           released (knobIndex), ended (knobIndex) }));
        // The centre is given in the parent's coordinates, not the knob's own: 10 + 42 / 2 = 31
        // and 20 + 42 / 2 = 41.
        EXPECT_EQ (f.owner.lastCentre, juce::Point<float> (31.0f, 41.0f));   // bounds (10, 20, 42, 42) in the parent
    }
}

// Disabling the parent while the button is down closes the gesture at once. The later drag and
// release must then do nothing, otherwise the owner would get a change outside a gesture or a
// second end.
TEST (WidgetKnob, ADragCutShortByADisabledParentEndsItsGestureOnce)
{
    juce::Component parent;
    KnobFixture f;
    parent.addAndMakeVisible (f.knob);
    f.knob.setValue (0.5f);

    f.mouse.down (20.0f, 20.0f);
    f.mouse.drag (20.0f, 10.0f);
    parent.setEnabled (false);
    f.mouse.drag (20.0f, 0.0f);
    f.mouse.up (20.0f, 0.0f);

    // There is no release report in a gesture cut short, only its end. The value keeps what the
    // drag had reached before the parent was disabled.
    EXPECT_EQ (f.owner.calls, (Calls { began (knobIndex), pressed (knobIndex), changed (knobIndex, 0.575f), ended (knobIndex) }));
    EXPECT_FLOAT_EQ (f.knob.getValue(), 0.575f);

    // A new press inside the disabled view turns the knob as usual.
    f.owner.calls.clear();
    // Being disabled ends a running drag but does not block a new one. This drag starts from the
    // 0.575 left over, so another 10 px gives 0.65.
    f.mouse.down (20.0f, 20.0f);
    f.mouse.drag (20.0f, 10.0f);
    f.mouse.up (20.0f, 10.0f);
    EXPECT_EQ (f.owner.protocol(), (Calls { began (knobIndex), changed (knobIndex, 0.65f), ended (knobIndex) }));
    // The parent does not own the knob, which belongs to the fixture, so it is detached by hand.
    parent.removeChildComponent (&f.knob);
}

TEST (WidgetKnob, WithoutOwnerItTurnsAndReportsNothing)
{
    VMImageKnob knob;
    knob.setBounds (0, 0, 42, 42);
    Mouse mouse { knob };
    mouse.down (20.0f, 20.0f);
    mouse.drag (20.0f, 10.0f);
    mouse.up (20.0f, 10.0f);
    // The default comes from the owner. With none set, the double-click has nothing to return to
    // and the dragged 0.075 must survive it.
    mouse.doubleClick (20.0f, 10.0f);
    EXPECT_NEAR (knob.getValue(), 0.075f, 1.0e-6f);
}

TEST (WidgetKnob, HoverIsReported)
{
    KnobFixture f;
    f.knob.mouseEnter (mouseEvent (f.knob, { 1.0f, 1.0f }));
    f.knob.mouseExit (mouseEvent (f.knob, { 1.0f, 1.0f }));
    EXPECT_EQ (f.owner.calls, (Calls { { Call::entered, knobIndex, 0.0f }, { Call::exited, knobIndex, 0.0f } }));
}

// The three stages build on each other's value. An equal value is not reported even when asked
// for; a new value is taken silently when not asked for; only a new value with reporting requested
// reaches the owner, and then without a gesture.
TEST (WidgetEComponent, RefreshFromOwnerReportsOnlyWhenAskedAndChanged)
{
    KnobFixture f;
    f.knob.setValue (0.25f);

    f.owner.ownerValue = 0.25f;
    f.knob.refreshFromCallback (true);
    EXPECT_TRUE (f.owner.calls.empty());

    f.owner.ownerValue = 0.75f;
    f.knob.refreshFromCallback (false);
    EXPECT_FLOAT_EQ (f.knob.getValue(), 0.75f);
    EXPECT_TRUE (f.owner.calls.empty());

    f.owner.ownerValue = 0.5f;
    f.knob.refreshFromCallback (true);
    EXPECT_EQ (f.owner.calls, (Calls { changed (knobIndex, 0.5f) }));
}

// Range is left to the code that works out a value, such as the knob's drag and wheel; the base
// keeps 1.5 as given. A fresh component has index -1 and value 0.
TEST (WidgetEComponent, TheBaseStoresValuesUnclamped)
{
    EComponent component;
    EXPECT_EQ (component.getParameterIndex(), -1);
    EXPECT_EQ (component.getValue(), 0.0f);
    component.setValue (1.5f);
    EXPECT_EQ (component.getValue(), 1.5f);
    component.setNormalisedValue (0.25f);
    EXPECT_EQ (component.getNormalisedValue(), 0.25f);
}

TEST (WidgetOnOffKnob, ShowsTheOffImageInsideADisabledViewAndStillTurns)
{
    juce::Component view;
    auto knob = OnOffKnob::createSmall();
    RecordingOwner owner;
    knob->setCallback (&owner);
    knob->setParameterIndex (1);
    knob->setBounds (0, 0, 42, 42);
    view.addAndMakeVisible (*knob);

    ASSERT_NE (knob->getImage(), nullptr);
    EXPECT_TRUE (knob->getImage()->isValid());
    // This is a copy because getImage() may return another pointer once the view is disabled.
    // Copying a juce::Image shares its pixels, and == compares that shared data, so the check
    // below asks for a different image object, not for different pixels.
    const auto onImage = *knob->getImage();

    view.setEnabled (false);
    EXPECT_FALSE (*knob->getImage() == onImage);
    EXPECT_TRUE (knob->getImage()->isValid());

    // The view is disabled before the press here, so no drag is cut short and the gesture runs to
    // its normal end: 10 px from 0 gives 0.075.
    Mouse mouse { *knob };
    mouse.down (20.0f, 20.0f);
    mouse.drag (20.0f, 10.0f);
    mouse.up (20.0f, 10.0f);
    EXPECT_EQ (owner.protocol(), (Calls { began (1), changed (1, 0.075f), ended (1) }));
    // The view does not own the knob. It is taken out while the view and the owner both still
    // exist.
    view.removeChildComponent (knob.get());
}

TEST (WidgetOnOffKnob, KindsAndSizes)
{
    EXPECT_EQ (OnOffKnob::createSmall()->knobSize, 42);
    EXPECT_EQ (OnOffKnob::createBig()->knobSize, 65);
    EXPECT_EQ (OnOffKnob::createBig()->getOnImageName(), "big_knob_on");
    EXPECT_EQ (OnOffKnob::createSmall()->getOffImageName(), "small_knob_off");
}

//==============================================================================
namespace
{
    // Serves both the two-way and the three-way switch. As with the knobs, the control is declared
    // after the owner it reports to and before the mouse that drives it. The value is set after
    // the owner is attached, which works because setValue does not report.
    template <typename SwitchType>
    struct SwitchFixture
    {
        SwitchFixture (float start, int index = switchIndex)
        {
            control.setBounds (0, 0, 40, 20);
            control.setParameterIndex (index);
            control.setCallback (&owner);
            control.setValue (start);
        }

        RecordingOwner owner;
        SwitchType control;
        Mouse mouse { control };
    };
}

// The toggle happens on release, not on press, and only within 0 <= x < 40 and 0 <= y < 20. A
// release elsewhere cancels the click but still ends the gesture. Unlike the knob, the switch
// sends no press or release reports, so the raw call list holds just the gesture and the change.
TEST (WidgetHorizontalSwitch, ClicksToggleAndReleasesOutsideOnlyEndTheGesture)
{
    struct Case { float start; float releaseX; float releaseY; float expected; bool reports; };
    const Case cases[] = {
        { 0.0f, 10.0f, 10.0f, 1.0f, true },
        { 1.0f, 10.0f, 10.0f, 0.0f, true },
        { 0.0f, 40.0f, 10.0f, 0.0f, false },   // x == width lies outside
        { 1.0f, 10.0f, -1.0f, 1.0f, false },
        { 1.0f, 10.0f, 20.0f, 1.0f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "start " << c.start << " release " << c.releaseX << ", " << c.releaseY);
        SwitchFixture<HorizontalSwitch> f (c.start);
        f.mouse.down (10.0f, 10.0f);
        EXPECT_TRUE (f.control.isPressed());
        f.mouse.up (c.releaseX, c.releaseY);
        EXPECT_FALSE (f.control.isPressed());

        EXPECT_FLOAT_EQ (f.control.getValue(), c.expected);
        Calls expected { began (switchIndex) };

        if (c.reports)
            expected.push_back (changed (switchIndex, c.expected));

        expected.push_back (ended (switchIndex));
        EXPECT_EQ (f.owner.calls, expected);
    }
}

// The width is 40, so a drag must exceed 20 px. Value 1 sits on the left: dragging right turns it
// off, left turns it on. The moving cases end at x = 41 and x = -1, so a pointer outside the
// control still counts.
TEST (WidgetHorizontalSwitch, DraggingOverHalfTheWidthMovesItBothWays)
{
    struct Case { float start; float dx; float expected; bool moves; };
    const Case cases[] = {
        { 1.0f, 21.0f, 0.0f, true },    // right by just over half: off
        { 0.0f, -21.0f, 1.0f, true },   // left: on (1 sits at the left end)
        { 1.0f, 20.0f, 1.0f, false },   // exactly half: stays
        { 0.0f, 21.0f, 0.0f, false },   // already at the right end
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "start " << c.start << " dx " << c.dx);
        SwitchFixture<HorizontalSwitch> f (c.start);
        f.mouse.down (20.0f, 10.0f);
        // Half the distance comes first. For dx 21 both moves are 10.5 px, and neither alone
        // passes 20, so the switch only moves if the distance is measured from the press and not
        // from the previous move.
        f.mouse.drag (20.0f + c.dx / 2.0f, 10.0f);
        f.mouse.drag (20.0f + c.dx, 10.0f);
        EXPECT_FLOAT_EQ (f.control.getValue(), c.expected);
        f.mouse.up (19.0f, 10.0f);

        if (c.moves)
        {
            // The drag reports once; the release inside reports again without toggling.
            EXPECT_FLOAT_EQ (f.control.getValue(), c.expected);
            EXPECT_EQ (f.owner.calls, (Calls { began (switchIndex), changed (switchIndex, c.expected),
                                               changed (switchIndex, c.expected), ended (switchIndex) }));
        }
        else
        {
            // No drag happened: the release inside toggles.
            EXPECT_FLOAT_EQ (f.control.getValue(), 1.0f - c.start);
            EXPECT_EQ (f.owner.calls, (Calls { began (switchIndex), changed (switchIndex, 1.0f - c.start), ended (switchIndex) }));
        }
    }
}

// An index of -1 suppresses the gesture and hover reports, but the toggle still works and its
// change is still sent, carrying -1 as the index.
TEST (WidgetHorizontalSwitch, WithoutParameterIndexNoGestureNorHoverIsReported)
{
    SwitchFixture<HorizontalSwitch> f (0.0f, -1);
    f.control.mouseEnter (mouseEvent (f.control, {}));
    f.mouse.click (10.0f, 10.0f);
    f.control.mouseExit (mouseEvent (f.control, {}));
    EXPECT_EQ (f.owner.calls, (Calls { changed (-1, 1.0f) }));
}

// The thumb is 16 px in a 20 px height, which leaves 2 px at either end. At value 1 it starts at
// 2; at value 0 it starts at 40 - 2 - 16 = 22.
TEST (WidgetHorizontalSwitch, ThumbSitsAtTheEnds)
{
    HorizontalSwitch control;
    control.setBounds (0, 0, 40, 20);
    EXPECT_EQ (control.getThumbDiameter(), 16);
    control.setValue (1.0f);
    EXPECT_EQ (control.getThumbX(), 2);
    control.setValue (0.0f);
    EXPECT_EQ (control.getThumbX(), 22);
    EXPECT_EQ (control.inset, 1.0f);
}

TEST (WidgetHorizontalSwitch3, DragZonesBothWays)
{
    // A 100 px switch: the drag's position is the press value plus the distance over the width.
    struct Case { float start; float pressX; float dragX; float expected; };
    const Case cases[] = {
        { 0.0f, 0.0f, 32.0f, 0.0f }, { 0.0f, 0.0f, 33.0f, 0.5f }, { 0.0f, 0.0f, 66.0f, 0.5f }, { 0.0f, 0.0f, 67.0f, 1.0f },
        { 1.0f, 100.0f, 67.0f, 1.0f }, { 1.0f, 100.0f, 65.0f, 0.5f }, { 1.0f, 100.0f, 34.0f, 0.5f }, { 1.0f, 100.0f, 32.0f, 0.0f },
        { 0.5f, 50.0f, 10.0f, 0.0f }, { 0.5f, 50.0f, 90.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "start " << c.start << " drag " << c.pressX << " -> " << c.dragX);
        SwitchFixture<HorizontalSwitch3> f (c.start);
        f.control.setBounds (0, 0, 100, 20);
        f.mouse.down (c.pressX, 10.0f);
        f.mouse.drag (c.dragX, 10.0f);
        EXPECT_FLOAT_EQ (f.control.getValue(), c.expected);
        f.mouse.up (50.0f, 10.0f);

        Calls expected { began (switchIndex) };

        // A change during the drag is reported only when the snapped value differs from the start.
        // Both are exactly 0, 0.5 or 1, so comparing the floats directly is reliable.
        if (c.expected != c.start)
            expected.push_back (changed (switchIndex, c.expected));

        expected.push_back (changed (switchIndex, c.expected));   // the release inside reports the value
        expected.push_back (ended (switchIndex));
        EXPECT_EQ (f.owner.calls, expected);
        EXPECT_FLOAT_EQ (f.control.getValue(), c.expected);
    }
}

TEST (WidgetHorizontalSwitch3, OneDragCrossesZonesOutAndBack)
{
    SwitchFixture<HorizontalSwitch3> f (0.0f);
    f.control.setBounds (0, 0, 100, 20);
    f.mouse.down (0.0f, 10.0f);

    // Six moves give four changes: 20 stays in the zone of 0, 50 enters 0.5, 80 enters 1, 95 stays
    // there, then 50 and 10 lead back through 0.5 to 0. The final 0 is reported a second time by
    // the release.
    for (const float x : { 20.0f, 50.0f, 80.0f, 95.0f, 50.0f, 10.0f })
        f.mouse.drag (x, 10.0f);

    f.mouse.up (10.0f, 10.0f);
    EXPECT_EQ (f.owner.protocol(), (Calls { began (switchIndex), changed (switchIndex, 0.5f), changed (switchIndex, 1.0f),
                                            changed (switchIndex, 0.5f), changed (switchIndex, 0.0f),
                                            changed (switchIndex, 0.0f), ended (switchIndex) }));
}

TEST (WidgetHorizontalSwitch3, AClickNeverMovesItButSnapsAValueBetweenPositions)
{
    struct Case { float start; float expected; };
    const Case cases[] = { { 0.5f, 0.5f }, { 0.4f, 0.5f }, { 0.0f, 0.0f }, { 1.0f, 1.0f }, { 0.2f, 0.0f }, { 0.7f, 1.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.start);
        SwitchFixture<HorizontalSwitch3> f (c.start);
        f.mouse.click (10.0f, 10.0f);
        EXPECT_FLOAT_EQ (f.control.getValue(), c.expected);
        EXPECT_EQ (f.owner.calls, (Calls { began (switchIndex), changed (switchIndex, c.expected), ended (switchIndex) }));
    }
}

// Both limits belong to the middle position. The thumb moves in proportion to the value between
// its ends at 2 and 22, so 0.5 puts it at 12.
TEST (WidgetHorizontalSwitch3, SnappingAndThumbPositions)
{
    const std::pair<float, float> snaps[] = { { 0.0f, 0.0f }, { 0.3299f, 0.0f }, { 0.33f, 0.5f }, { 0.66f, 0.5f }, { 0.6601f, 1.0f }, { 1.0f, 1.0f } };

    for (const auto& [position, snapped] : snaps)
        EXPECT_EQ (HorizontalSwitch3::snap (position), snapped) << position;

    HorizontalSwitch3 control;
    control.setBounds (0, 0, 40, 20);
    const std::pair<float, int> thumbs[] = { { 0.0f, 2 }, { 0.5f, 12 }, { 1.0f, 22 } };

    for (const auto& [value, x] : thumbs)
    {
        control.setValue (value);
        EXPECT_EQ (control.getThumbX(), x) << value;
    }
}

TEST (WidgetSwitches, ADragCutShortByADisabledParentEndsItsGestureOnce)
{
    juce::Component parent;
    SwitchFixture<HorizontalSwitch3> f (0.0f);
    f.control.setBounds (0, 0, 100, 20);
    parent.addAndMakeVisible (f.control);

    f.mouse.down (0.0f, 10.0f);
    f.mouse.drag (40.0f, 10.0f);
    parent.setEnabled (false);
    // The pressed state is dropped as soon as the parent is disabled, without waiting for another
    // mouse event. The drag to 90 and the release, though inside the 100 px width, then neither
    // move the switch to 1 nor report.
    EXPECT_FALSE (f.control.isPressed());
    f.mouse.drag (90.0f, 10.0f);
    f.mouse.up (90.0f, 10.0f);

    EXPECT_EQ (f.owner.calls, (Calls { began (switchIndex), changed (switchIndex, 0.5f), ended (switchIndex) }));
    EXPECT_FLOAT_EQ (f.control.getValue(), 0.5f);
    parent.removeChildComponent (&f.control);
}

// Both switches are drawn into one snapshot of the parent. The pixel read is the middle of the
// two-way switch, (20, 10) in the parent, multiplied by the scale. A plain Component paints
// nothing itself, so any alpha there comes from the switch.
TEST (WidgetSwitches, PaintAtBothScalesEnabledAndDisabled)
{
    juce::Component parent;
    HorizontalSwitch two;
    HorizontalSwitch3 three;
    two.setBounds (0, 0, 40, 20);
    three.setBounds (0, 30, 60, 20);
    parent.setBounds (0, 0, 80, 60);
    parent.addAndMakeVisible (two);
    parent.addAndMakeVisible (three);

    for (const bool enabled : { true, false })
    {
        parent.setEnabled (enabled);

        for (const float scale : { 1.0f, 2.0f })
        {
            const auto image = parent.createComponentSnapshot (parent.getLocalBounds(), true, scale);
            EXPECT_EQ (image.getWidth(), juce::roundToInt (80 * scale));
            // The track's centre is painted, the corner outside the rounded track is not.
            EXPECT_GT (image.getPixelAt (juce::roundToInt (20 * scale), juce::roundToInt (10 * scale)).getAlpha(), 0);
        }
    }

    parent.removeAllChildren();
}
