/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    The two linear sliders with real host parameters: what they write, inside
    which gestures, and which division the synced slider names.
*/

#include "EditorTestSupport.h"
#include "WidgetTestSupport.h"

#include "processor/ParameterLayout.h"
#include "processor/TarvexAudioProcessor.h"
#include "dsp/TempoDivision.h"
#include "widgets/TarvexSyncSlider.h"

#include <algorithm>

using namespace WidgetTestSupport;

namespace
{
    /** Records a parameter's gestures and notified values in order. */
    struct ParameterRecorder : juce::AudioProcessorParameter::Listener
    {
        // One entry of the record. Listing expected events as a vector lets a test check their
        // order and values in one comparison.
        struct Event
        {
            // The order is used as an index into the names in operator<<, so both must change
            // together.
            enum Kind { start, value, end } kind;
            float v = 0.0f;

            bool operator== (const Event& other) const
            {
                // The number is compared for value events alone, with a tolerance of a millionth,
                // so a rounded literal such as 0.904762 matches 152 / 168. Starts and ends are
                // equal whatever v holds.
                return kind == other.kind && (kind != value || std::abs (v - other.v) < 1.0e-6f);
            }
        };

        // Recording begins here, so the tests create the recorder after any setup whose events
        // should not count. The parameter must outlive it, because the destructor still
        // unregisters from it.
        explicit ParameterRecorder (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
        ~ParameterRecorder() override { parameter.removeListener (this); }

        void parameterValueChanged (int, float newValue) override { events.push_back ({ Event::value, newValue }); }
        void parameterGestureChanged (int, bool starting) override { events.push_back ({ starting ? Event::start : Event::end, 0.0f }); }

        /** Every value inside a gesture, gestures never nested, none left open. */
        bool everyWriteInsideOneGesture() const
        {
            // The number of open gestures, which may be 0 or 1. Start, value, end gives 1, 1, 0
            // and passes; value alone fails at once, as nothing is open.
            int open = 0;

            for (const auto& e : events)
            {
                // The counter moves just for a matching kind, since && skips the increment
                // otherwise. A second start before an end makes it 2 and fails.
                if (e.kind == Event::start && ++open > 1)
                    return false;
                if (e.kind == Event::end && --open < 0)
                    return false;
                if (e.kind == Event::value && open != 1)
                    return false;
            }

            // A gesture left open fails here. An empty record passes, so tests that expect writes
            // also check counts or events.
            return open == 0;
        }

        int count (Event::Kind kind) const
        {
            return (int) std::count_if (events.begin(), events.end(), [kind] (const Event& e) { return e.kind == kind; });
        }

        juce::AudioProcessorParameter& parameter;
        std::vector<Event> events;
    };

    using Event = ParameterRecorder::Event;

    // Lets GoogleTest print readable events when two lists differ, for example "value 0.65" in
    // place of raw bytes.
    std::ostream& operator<< (std::ostream& os, const Event& e)
    {
        const char* names[] = { "start", "value", "end" };
        os << names[(int) e.kind];

        if (e.kind == Event::value)
            os << " " << e.v;

        return os;
    }

    /** The editor's two sliders, bound as the editor binds them. */
    struct SliderFixture
    {
        // The ranges set here are the basis of the numbers in the tests: a normalised 0.125 is 500
        // of 4000 ms, and 0.5 is 100 of 200 %.
        SliderFixture()
        {
            delay.setRange (0.0, 4000.0, 1.0);
            delay.setTextValueSuffix (" ms");
            delay.setTextBoxStyle (juce::Slider::TextBoxAbove, false, 90, 26);
            delay.setBounds (0, 0, 182, 62);
            delay.setParameter (processor.getParameterByIndex (ParameterLayout::time));

            feedback.setRange (0.0, 200.0);
            feedback.setNumDecimalPlacesToDisplay (0);
            feedback.setTextValueSuffix (" %");
            feedback.setTextBoxStyle (juce::Slider::TextBoxAbove, false, 90, 26);
            // At this size the track runs from x 7 to 175 with its middle row at y 46. The mouse
            // positions in the tests follow from that: a press at x stands for (x - 7) / 168 of
            // the track.
            feedback.setBounds (0, 0, 182, 62);
            feedback.setParameter (processor.getParameterByIndex (ParameterLayout::feedback));
        }

        juce::AudioProcessorParameter& timeParameter() { return *processor.getParameterByIndex (ParameterLayout::time); }
        juce::AudioProcessorParameter& feedbackParameter() { return *processor.getParameterByIndex (ParameterLayout::feedback); }

        // Declared before the sliders and so destroyed after them; the parameters they are bound
        // to exist for as long as they do.
        TarvexAudioProcessor processor;
        TarvexSyncSlider delay;
        TarvexSlider feedback;
    };
}

TEST (SliderTarvexSlider, SetNormalisedValueShowsAndNeverWrites)
{
    SliderFixture f;
    // Both recorders start after the fixture has bound the sliders, so the events they hold can
    // come just from the calls below.
    ParameterRecorder recorder (f.feedbackParameter());
    ParameterRecorder timeRecorder (f.timeParameter());

    f.feedback.setNormalisedValue (0.5f);
    EXPECT_DOUBLE_EQ (f.feedback.getValue(), 100.0);
    EXPECT_FLOAT_EQ (f.feedback.getNormalisedValue(), 0.5f);
    EXPECT_EQ (f.feedback.getTextFromValue (f.feedback.getValue()), "100 %");

    f.delay.setNormalisedValue (0.125f);
    EXPECT_DOUBLE_EQ (f.delay.getValue(), 500.0);
    // Synced, the range is 0 to 20 in place of milliseconds, so the 0.65 that follows shows as
    // 0.65 * 20 = 13.
    f.delay.setSynced (true, false);
    f.delay.setNormalisedValue (0.65f);
    EXPECT_DOUBLE_EQ (f.delay.getValue(), 13.0);

    EXPECT_TRUE (recorder.events.empty());
    EXPECT_TRUE (timeRecorder.events.empty());
}

TEST (SliderTarvexSlider, NormalisedValueIsLinearOverTheRange)
{
    TarvexSlider slider;
    slider.setRange (0.0, 4000.0, 1.0);
    // The skew bends where a value sits on the track, but must not reach the normalised value.
    // With it 500 of 4000 would come out near 0.435; the test expects 500 / 4000 = 0.125.
    slider.setSkewFactor (0.4);

    const std::pair<double, float> cases[] = { { 0.0, 0.0f }, { 500.0, 0.125f }, { 2000.0, 0.5f }, { 4000.0, 1.0f } };

    for (const auto& [value, normalised] : cases)
    {
        slider.setValue (value, juce::dontSendNotification);
        EXPECT_FLOAT_EQ (slider.getNormalisedValue(), normalised) << value;
    }
}

TEST (SliderTarvexSlider, DraggingWritesInsideOneGesture)
{
    SliderFixture f;
    ParameterRecorder recorder (f.feedbackParameter());
    Mouse mouse { f.feedback };

    // x 91 is the middle of the track, (91 - 7) / 168 = 0.5, and x 175 is its right end, so the
    // drag finishes at exactly 1.
    mouse.down (91.0f, 46.0f);
    mouse.drag (120.0f, 46.0f);
    mouse.drag (175.0f, 46.0f);
    mouse.up (175.0f, 46.0f);

    EXPECT_TRUE (recorder.everyWriteInsideOneGesture());
    EXPECT_EQ (recorder.count (Event::start), 1);
    // A lower bound, since the press writes as well if the slider did not already stand at the
    // middle.
    EXPECT_GE (recorder.count (Event::value), 2);
    EXPECT_FLOAT_EQ (f.feedbackParameter().getValue(), 1.0f);
    // The last event closes the gesture, so the final value is the one before it.
    EXPECT_FLOAT_EQ (recorder.events[recorder.events.size() - 2].v, 1.0f);
}

TEST (SliderTarvexSlider, DoubleClickReturnsToTheDefaultInsideGestures)
{
    SliderFixture f;
    // Puts the thumb at about x 158.2, just beside the pointer at 159. The first press therefore
    // has a small move to write, which the expected events depend on.
    f.feedback.setNormalisedValue (0.9f);
    ParameterRecorder recorder (f.feedbackParameter());
    Mouse mouse { f.feedback };

    mouse.userDoubleClick (159.0f, 46.0f);

    // The first press moves the thumb to the pointer; the second finds it there and
    // writes nothing; the double-click, after the second release, is a gesture of its own.
    const float defaultValue = f.feedbackParameter().getDefaultValue();
    // The pointer's place on the track: (159 - 7) / 168 = 0.904762.
    const float pointed = 0.904762f;
    EXPECT_EQ (recorder.events, (std::vector<Event> { { Event::start }, { Event::value, pointed }, { Event::end },
                                                      { Event::start }, { Event::end },
                                                      { Event::start }, { Event::value, defaultValue }, { Event::end } }));
    EXPECT_TRUE (recorder.everyWriteInsideOneGesture());
    EXPECT_NEAR (f.feedback.getNormalisedValue(), defaultValue, 1.0e-6f);
    EXPECT_NEAR (f.feedbackParameter().getValue(), defaultValue, 1.0e-6f);
}

TEST (SliderTarvexSlider, AWheelStepReachesTheSliderAtATenthInsideAGesture)
{
    SliderFixture f;
    f.feedback.setNormalisedValue (0.5f);
    ParameterRecorder recorder (f.feedbackParameter());
    Mouse mouse { f.feedback };

    // juce::Slider moves a linear slider by 0.15 of its length per unit of
    // wheel: 0.05 gives 0.0075 of 200 = 1.5.
    mouse.wheel (0.5f);
    // The 0.5 given to the mouse must reach juce::Slider as 0.05, which adds 1.5 to 100. Passed on
    // unreduced it would add 15.
    EXPECT_NEAR (f.feedback.getValue(), 101.5, 1.0e-6);
    EXPECT_TRUE (recorder.everyWriteInsideOneGesture());
    EXPECT_EQ (recorder.count (Event::value), 1);
}

// The drag loses its enabled state halfway, yet the mouse events keep coming. The host must still
// see one start and one end, with no value after the end. The test leaves open whether the end
// comes with the disabling or with the release.
TEST (SliderTarvexSlider, ADragCutShortByADisabledParentEndsItsGestureOnce)
{
    SliderFixture f;
    juce::Component parent;
    parent.addAndMakeVisible (f.feedback);
    ParameterRecorder recorder (f.feedbackParameter());
    Mouse mouse { f.feedback };

    mouse.down (91.0f, 46.0f);
    mouse.drag (120.0f, 46.0f);
    parent.setEnabled (false);
    mouse.drag (150.0f, 46.0f);
    mouse.up (150.0f, 46.0f);

    EXPECT_TRUE (recorder.everyWriteInsideOneGesture());
    EXPECT_EQ (recorder.count (Event::start), 1);
    EXPECT_EQ (recorder.count (Event::end), 1);
    // The parent does not own the slider, which is a member of the fixture; it is detached before
    // the parent goes out of scope.
    parent.removeAllChildren();
}

// Without setParameter() the slider has to work as a plain control. The recorder watches a
// processor the slider was not given, to show that no write finds its way there.
TEST (SliderTarvexSlider, AnUnboundSliderMovesAndWritesNothing)
{
    TarvexAudioProcessor processor;
    ParameterRecorder recorder (*processor.getParameterByIndex (ParameterLayout::feedback));
    TarvexSlider slider;
    slider.setRange (0.0, 200.0);
    slider.setBounds (0, 0, 182, 62);
    Mouse mouse { slider };
    mouse.down (91.0f, 46.0f);
    mouse.drag (175.0f, 46.0f);
    mouse.up (175.0f, 46.0f);
    // The drag ends at the track's right end, so the full 200 shows that the slider did move and
    // the empty record is not just a missed drag.
    EXPECT_DOUBLE_EQ (slider.getValue(), 200.0);
    EXPECT_TRUE (recorder.events.empty());
}

TEST (SliderTarvexSlider, LayoutPutsTheBoxAboveAndTheTrackInTheBottom32Pixels)
{
    TarvexSlider slider;
    slider.setTextBoxStyle (juce::Slider::TextBoxAbove, false, 90, 26);
    slider.setBounds (0, 0, 182, 62);
    auto& lookAndFeel = slider.getSliderLookAndFeel();

    // The box is 90 wide in a slider of 182: alignment 0 puts it at the left edge, 1 in the middle
    // at (182 - 90) / 2 = 46, and 2 at the right at 182 - 90 = 92.
    const std::pair<int, int> boxes[] = { { 0, 0 }, { 1, 46 }, { 2, 92 } };

    for (const auto& [alignment, x] : boxes)
    {
        lookAndFeel.textBoxAlignment = alignment;
        const auto layout = lookAndFeel.getSliderLayout (slider);
        // The thumb's radius of 7 is kept free on both sides, 182 - 14 = 168, so that the thumb
        // stays inside at either end. The height of 62 less the track's 32 gives the top at 30.
        // The alignment of the box must not change any of this.
        EXPECT_EQ (layout.sliderBounds, juce::Rectangle<int> (7, 30, 168, 32));
        EXPECT_EQ (layout.textBoxBounds, juce::Rectangle<int> (x, 0, 90, 26)) << alignment;
    }

    EXPECT_EQ (lookAndFeel.getSliderThumbRadius (slider), 7);
    EXPECT_TRUE (lookAndFeel.getThumbImage().isValid());

    juce::Label label;
    EXPECT_FLOAT_EQ (lookAndFeel.getLabelFont (label).getHeight(), 16.0f);
    EXPECT_FLOAT_EQ (lookAndFeel.getLabelFont (label).getExtraKerningFactor(), 0.05f);
}

// The value box is editable but takes no keyboard focus, however juce::Slider
// made it: with the slider's text box style, after a new look-and-feel, and
// after the slider was disabled and enabled again (which makes it editable
// anew). Its text field takes the focus itself when it opens.
TEST (SliderTarvexSlider, TheValueBoxIsEditableAndTakesNoKeyboardFocus)
{
    TarvexSlider plain;
    TarvexSyncSlider synced;

    for (TarvexSlider* slider : { &plain, static_cast<TarvexSlider*> (&synced) })
    {
        // Looks the label up anew at each call. juce::Slider deletes and remakes its box when the
        // style or look-and-feel changes, so a pointer kept from before would dangle.
        const auto box = [slider]() -> juce::Label*
        {
            for (auto* child : slider->getChildren())
                if (auto* label = dynamic_cast<juce::Label*> (child))
                    return label;

            return nullptr;
        };

        const auto expectEditableWithoutFocus = [&] (const char* after)
        {
            // This assertion leaves just the lambda, which is enough to keep the next two lines
            // from using a null pointer.
            ASSERT_NE (box(), nullptr) << after;
            EXPECT_TRUE (box()->isEditable()) << after;
            EXPECT_FALSE (box()->getWantsKeyboardFocus()) << after;
        };

        slider->setTextBoxStyle (juce::Slider::TextBoxAbove, false, 104, 25);
        expectEditableWithoutFocus ("the text box style");

        slider->sendLookAndFeelChange();
        expectEditableWithoutFocus ("a new look-and-feel");

        // Disabling makes the box read-only, which is checked first, so that the enabling after it
        // really has something to restore.
        slider->setEnabled (false);
        EXPECT_FALSE (box()->isEditable());
        slider->setEnabled (true);
        expectEditableWithoutFocus ("enabled again");

        // Goes by way of another style because juce::Slider ignores a style it already has and
        // would not remake the box.
        slider->setSliderStyle (juce::Slider::LinearVertical);
        slider->setSliderStyle (juce::Slider::LinearHorizontal);
        expectEditableWithoutFocus ("a new slider style");
    }
}

TEST (SliderTarvexSlider, PaintsAtBothScalesAndOutlivesNothing)
{
    // Built and destroyed repeatedly: the look-and-feel outlives the slider and its value box
    // (an assertion in the assertion build otherwise).
    for (const float scale : { 1.0f, 2.0f })
    {
        juce::Component parent;
        parent.setBounds (0, 0, 200, 80);
        // Held by pointer so that it can be destroyed at a chosen moment within each round, while
        // the parent still exists.
        auto slider = std::make_unique<TarvexSyncSlider>();
        slider->setRange (0.0, 4000.0, 1.0);
        slider->setTextBoxStyle (juce::Slider::TextBoxAbove, false, 90, 26);
        slider->setBounds (0, 0, 182, 62);
        // At 500 the thumb stays well left of x 170, so the pixel looked at there belongs to the
        // track's line and not to the thumb.
        slider->setValue (500.0, juce::dontSendNotification);
        parent.addAndMakeVisible (*slider);
        // Disabled at scale 1 and enabled at scale 2, so both ways of painting are run.
        slider->setEnabled (scale > 1.0f);

        const auto image = parent.createComponentSnapshot (parent.getLocalBounds(), true, scale);
        EXPECT_EQ (image.getWidth(), juce::roundToInt (200 * scale));
        // The track's line is painted at the slider area's middle row.
        EXPECT_GT (image.getPixelAt (juce::roundToInt (170 * scale), juce::roundToInt (46 * scale)).getAlpha(), 0);

        if (scale > 1.0f)
        {
            // Twice the radius of 7 is 14, drawn at scale 2 as 28 pixels. The image therefore
            // follows the scale of the last painting.
            EXPECT_EQ (slider->getSliderLookAndFeel().getThumbImage().getWidth(), 28);
        }

        parent.removeAllChildren();
        slider.reset();
    }
}

//==============================================================================
TEST (SliderTarvexSyncSlider, SyncOnAndOffWriteInsideOneGestureEach)
{
    SliderFixture f;
    // At 120 BPM a beat lasts 500 ms, so the starting value falls exactly on a division and the
    // way back gives 500 again.
    f.delay.setBpm (120.0);
    f.delay.setNormalisedValue (0.125f);
    ASSERT_DOUBLE_EQ (f.delay.getValue(), 500.0);
    ParameterRecorder recorder (f.timeParameter());

    f.delay.setSynced (true, true);
    EXPECT_TRUE (f.delay.isSynced());
    EXPECT_DOUBLE_EQ (f.delay.getValue(), 13.0);   // division 7, the straight "4th"
    EXPECT_EQ (f.delay.getTextFromValue (f.delay.getValue()), "4th ");
    EXPECT_DOUBLE_EQ (f.delay.getMaximum(), 20.0);
    EXPECT_DOUBLE_EQ (f.delay.getInterval(), 1.0);
    EXPECT_DOUBLE_EQ (f.delay.getSkewFactor(), 1.0);
    // Index 13 of 20 is written as 0.65, in one gesture that the switch opens and closes itself.
    EXPECT_EQ (recorder.events, (std::vector<Event> { { Event::start }, { Event::value, 0.65f }, { Event::end } }));

    recorder.events.clear();
    f.delay.setSynced (false, true);
    EXPECT_DOUBLE_EQ (f.delay.getValue(), 500.0);
    EXPECT_DOUBLE_EQ (f.delay.getMaximum(), 4000.0);
    // Leaving sync has to restore the millisecond range together with its skew and suffix, all of
    // which syncing replaced.
    EXPECT_DOUBLE_EQ (f.delay.getSkewFactor(), 0.4);
    EXPECT_EQ (f.delay.getTextFromValue (f.delay.getValue()), "500 ms");
    EXPECT_EQ (recorder.events, (std::vector<Event> { { Event::start }, { Event::value, 0.125f }, { Event::end } }));

    // Repeating a state does nothing.
    recorder.events.clear();
    f.delay.setSynced (false, true);
    EXPECT_TRUE (recorder.events.empty());
}

TEST (SliderTarvexSyncSlider, SyncConversionsByTempo)
{
    // index is the slider's position, which runs against the division's number: position 13 is
    // division 20 - 13 = 7. backMilliseconds is what remains after syncing and unsyncing, and
    // equals the start when that lay exactly on a division. For 0 ms it is a dotted bar, 6 beats
    // of 500 ms = 3000.
    struct Case { double milliseconds; double bpm; double index; double backMilliseconds; };
    const Case cases[] = {
        { 500.0, 120.0, 13.0, 500.0 },     // 2 Hz at 120 BPM: one per beat
        { 0.0, 120.0, 20.0, 3000.0 },      // an infinite rate: division 0, "1 bar ."
        { 250.0, 120.0, 10.0, 250.0 },     // "8th "
        { 4000.0, 60.0, 19.0, 4000.0 },    // "1 bar " at 60 BPM is 4 s
        { 375.0, 120.0, 12.0, 375.0 },     // "8th ."
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.milliseconds << " ms at " << c.bpm);
        SliderFixture f;
        // The tempo has to be set before syncing, as the conversion to the nearest division uses
        // it, and it stays the same for the way back.
        f.delay.setBpm (c.bpm);
        f.delay.setValue (c.milliseconds, juce::dontSendNotification);
        f.delay.setSynced (true, true);
        EXPECT_DOUBLE_EQ (f.delay.getValue(), c.index);
        EXPECT_FLOAT_EQ (f.timeParameter().getValue(), (float) (c.index / 20.0));
        f.delay.setSynced (false, true);
        EXPECT_DOUBLE_EQ (f.delay.getValue(), c.backMilliseconds);
    }
}

TEST (SliderTarvexSyncSlider, SyncFromTheHostWritesNothing)
{
    SliderFixture f;
    ParameterRecorder recorder (f.timeParameter());
    f.delay.setValue (7.0, juce::dontSendNotification);
    // With false as the second argument the number is kept and just read anew: 7 ms becomes index
    // 7, without a conversion by tempo. Compare the cases above, where true converts and writes.
    f.delay.setSynced (true, false);
    EXPECT_DOUBLE_EQ (f.delay.getValue(), 7.0);   // division 20 - round (7), shown at slider index 7
    f.delay.setSynced (false, false);
    EXPECT_TRUE (recorder.events.empty());
}

// The press has already opened a gesture when the switch wants to write. Its values have to go
// into that one, as a start of its own would nest and fail the check.
TEST (SliderTarvexSyncSlider, SyncSwitchedDuringADragJoinsThatGesture)
{
    SliderFixture f;
    f.delay.setNormalisedValue (0.125f);
    ParameterRecorder recorder (f.timeParameter());
    Mouse mouse { f.delay };

    mouse.down (60.0f, 46.0f);
    f.delay.setSynced (true, true);
    mouse.drag (100.0f, 46.0f);
    f.delay.setSynced (false, true);
    mouse.up (100.0f, 46.0f);

    EXPECT_TRUE (recorder.everyWriteInsideOneGesture());
    EXPECT_EQ (recorder.count (Event::start), 1);
}

TEST (SliderTarvexSyncSlider, DoubleClickWhileSyncedGoesToTheStraightQuarter)
{
    SliderFixture f;
    f.delay.setSynced (true, false);
    // Starts at the left end, away from index 13, so that arriving there can come just from the
    // double-click.
    f.delay.setNormalisedValue (0.0f);
    ASSERT_DOUBLE_EQ (f.delay.getValue(), 0.0);
    ParameterRecorder recorder (f.timeParameter());

    Mouse mouse { f.delay };
    // x 14 is (14 - 7) / 168 * 20 = 0.83, which snaps to index 1. The first press thus writes
    // 0.05, well apart from the 0.65 of the double-click.
    mouse.userDoubleClick (14.0f, 46.0f);

    EXPECT_DOUBLE_EQ (f.delay.getValue(), 13.0);
    EXPECT_FLOAT_EQ (f.timeParameter().getValue(), 0.65f);
    EXPECT_TRUE (recorder.everyWriteInsideOneGesture());

    // The straight quarter is written once, alone in the last gesture.
    ASSERT_GE (recorder.events.size(), 3u);
    // The length asserted above makes stepping back three events valid.
    EXPECT_EQ (std::vector<Event> (recorder.events.end() - 3, recorder.events.end()),
               (std::vector<Event> { { Event::start }, { Event::value, 0.65f }, { Event::end } }));
    EXPECT_EQ (std::count (recorder.events.begin(), recorder.events.end(), Event { Event::value, 0.65f }), 1);

    // Back in milliseconds the parameter's default applies again.
    f.delay.setSynced (false, false);
    // While synced the return value was an index; it must be in milliseconds again, or a
    // double-click would go to 13 ms.
    EXPECT_DOUBLE_EQ (f.delay.getDoubleClickReturnValue(), 4000.0 * f.timeParameter().getDefaultValue());
}

TEST (SliderTarvexSyncSlider, NamesTheDivisionTheProcessorPlaysForEveryValue)
{
    SliderFixture f;
    f.delay.setSynced (true, false);
    // Called through the base class, where setValue() is public; JUCE's own parameter classes make
    // their override private.
    static_cast<juce::AudioProcessorParameter*> (f.processor.getParameterByIndex (ParameterLayout::sync))->setValue (1.0f);
    const double sampleRate = 48000.0;

    // Every value the host may hold.
    for (int i = 0; i <= 1000; ++i)
    {
        // Steps of a thousandth also come close to the points halfway between two divisions, such
        // as 0.025 * 20 = 0.5, where the slider and the processor could round differently.
        const float v = (float) i * 0.001f;
        f.delay.setNormalisedValue (v);

        const auto played = TempoDivision::fromNormalisedTime (v);
        // Turns the slider's position into a division number. For v = 0.33 the position is 6.6,
        // shown as 7, and the division is 20 - 7 = 13.
        const int shown = f.delay.getDivisionIndexForValue (f.delay.getValue());
        // Asserted, so the first mismatch ends the test and names its v, without hundreds of
        // similar failures after it.
        ASSERT_EQ (f.delay.getTextFromValue (f.delay.getValue()), played.getName()) << "v = " << v;
        ASSERT_EQ (TempoDivision::fromIndex (shown).factor, played.factor) << "v = " << v;

        // The frames the processor delays by at its tempo are the shown division's period.
        const float frames = f.processor.getSyncedDelayTime (v, sampleRate);
        // Seconds times frames per second: a quarter at 120 BPM would be 0.5 * 48000 = 24000
        // frames.
        const double expectedFrames = TempoDivision::getPeriodSeconds (TempoDivision::fromIndex (shown).factor, f.processor.getBpm()) * sampleRate;
        ASSERT_FLOAT_EQ (frames, (float) expectedFrames) << "v = " << v;
    }

    // Every value the slider writes names the division that is then played.
    ParameterRecorder recorder (f.timeParameter());

    for (int index = 0; index <= 20; ++index)
    {
        recorder.events.clear();
        // The synchronous notification makes the slider write to its parameter before the call
        // returns, so the result can be read straight after it.
        f.delay.setValue ((double) index, juce::sendNotificationSync);

        if (index == 0 && recorder.events.empty())
            continue;   // already there

        // Read back from the parameter, so the check includes what the conversion to a float does
        // to index / 20.
        const float written = f.timeParameter().getValue();
        EXPECT_EQ (f.delay.getTextFromValue (f.delay.getValue()), TempoDivision::fromNormalisedTime (written).getName()) << index;
        EXPECT_EQ (TempoDivision::indexFromNormalisedTime (written), 20 - index);
        EXPECT_TRUE (recorder.everyWriteInsideOneGesture());
    }
}

TEST (SliderTarvexSyncSlider, DivisionTextsByIndex)
{
    TarvexSyncSlider slider;
    slider.setRange (0.0, 4000.0, 1.0);
    slider.setSynced (true, false);

    // Listed by slider position, from the shortest period to the longest, which is the reverse of
    // the division numbers: "64th t" is division 20 and "1 bar ." is division 0. Triplets and
    // dotted values sit between the straight ones by length. A straight value keeps its trailing
    // space, and the comparison is exact.
    const char* texts[] = { "64th t", "64th ", "32th t", "64th .", "32th ", "16th t", "32th .", "16th ", "8th t", "16th .", "8th ",
                            "4th t", "8th .", "4th ", "2th t", "4th .", "2th ", "1 bar t", "2th .", "1 bar ", "1 bar ." };

    for (int s = 0; s <= 20; ++s)
        EXPECT_EQ (slider.getTextFromValue ((double) s), texts[s]) << s;
}
