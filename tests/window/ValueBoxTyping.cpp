/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "ValueBoxTyping.h"

#include "EditorLayout.h"
#include "EditorWindows.h"
#include "WindowTest.h"
#include "fx/FXCatalog.h"
#include "presets/PresetLibrary.h"

#include <optional>

namespace
{
    namespace L = EditorLayout;

    /** How far (screen pixels) the thumb may lie from the typed value's
        place; neighbouring values of the steps lie 8 pixels or more apart. */
    constexpr float thumbTolerance = 3.0f;

    // Turns the host's name into part of a file name: each character of the first list is replaced
    // by the one at the same place in the second, so the two lists must stay equally long.
    // "jalv.gtk3, LV2" with "done" gives "typing-jalv_gtk3__LV2-done".
    juce::String shotName (const ValueBoxTyping::Editor& editor, const juce::String& what)
    {
        return "typing-" + editor.host.replaceCharacters (" ,.()", "_____") + "-" + what;
    }

    /** The name typed into Save As. */
    const juce::String savedName ("Typed In A Window");

    // Drives one editor from outside its process: input goes in through Pointer and results are
    // read back from the screen or the preset folder. The actions share the signature void() so
    // that the table of steps can point to them. A failed ASSERT only leaves the function it
    // stands in, so nested calls that can fail this way are wrapped in ASSERT_NO_FATAL_FAILURE.
    class Session
    {
    public:
        explicit Session (const ValueBoxTyping::Editor& e) : editor (e) {}

        /** The editor as it came up: nothing done yet. */
        void nothing() {}

        void clickAnEmptySlot()
        {
            // The middle of the Loop rack's third slot, empty in the default state.
            Pointer::click (toScreen (L::rackOrigin (1, false) + juce::Point<int> (2 * L::slotPitch + 110, 120)));
        }

        void pickAUnit()
        {
            EditorWindows::UnitMenu menu;
            ASSERT_NO_FATAL_FAILURE (EditorWindows::openUnitMenu (editor.pid, editor.area, 2, 1, fxChorus, menu));

            // The second click is made only while the menu is still shown after the first one's
            // wait; with the menu gone, it would land on the editor underneath.
            for (int attempt = 0; attempt < 2 && XSession::isViewable (menu.window); ++attempt)
            {
                if (attempt > 0)
                    std::cout << "[ note ] the menu did not take the click on its row; clicking it again" << std::endl;

                Pointer::click (menu.row);
                XSession::pumpUntil ([&] { return ! XSession::isViewable (menu.window); }, 1500);
            }

            ASSERT_FALSE (XSession::isViewable (menu.window)) << "the unit menu did not close on a click on its row";
        }

        void dismissAMenu()
        {
            EditorWindows::UnitMenu menu;
            ASSERT_NO_FATAL_FAILURE (EditorWindows::openUnitMenu (editor.pid, editor.area, 0, 3, fxReverb, menu));
            Pointer::key ("Escape");
            ASSERT_TRUE (XSession::pumpUntil ([&] { return ! XSession::isViewable (menu.window); }, 1500))
                << "the unit menu did not close on Escape";
        }

        void openAndCloseThePanel()
        {
            ASSERT_NO_FATAL_FAILURE (openPanel());
            ASSERT_NO_FATAL_FAILURE (closePanel());
        }

        // The Export button lies in the preset panel, so the panel is opened first, and closed
        // again once the dialogue is gone so that the value boxes can be reached.
        void cancelTheExportDialogue()
        {
            ASSERT_NO_FATAL_FAILURE (openPanel());

            const auto dialogue = EditorWindows::openFileDialogue (editor.pid, toScreen (L::Panel::exportButton()), "Export dialogue");
            ASSERT_NE (dialogue, 0UL) << "no file dialogue appeared";

            ASSERT_TRUE (EditorWindows::cancelFileDialogue (dialogue, "Export dialogue")) << "the file dialogue did not close on Escape";
            ASSERT_NO_FATAL_FAILURE (closePanel());
        }

        void saveAsATypedName()
        {
            // A file left by an earlier run would satisfy the wait below at once, without anything
            // having been saved.
            const auto file = getSavedFile();
            file.deleteFile();

            ASSERT_NO_FATAL_FAILURE (openPanel());
            Pointer::click (toScreen (L::Panel::saveAsButton()));
            XSession::pump (300);

            // The field holds the current preset's name, all of it selected or not.
            Pointer::key ("ctrl+a");
            Pointer::type (savedName);
            Pointer::key ("Return");

            // Not fatal: when the file is missing, the panel is still closed and the value boxes
            // are still tried.
            EXPECT_TRUE (XSession::pumpUntil ([&] { return file.existsAsFile(); }, 3000))
                << "no " << file.getFullPathName() << " after the name was typed into Save As";

            ASSERT_NO_FATAL_FAILURE (closePanel());
        }

        /** Types into both value boxes; each must take its value. */
        void typeValues (const juce::String& step, const char* feedbackText, int feedbackPercent,
                         const char* timeText, int timeIndex)
        {
            // Both values become a share of the track's width: 77 % feedback is 77 / 200 = 0.385,
            // and time index 10 is 10 / 20 = 0.5, the middle of the track.
            typeInto (L::feedbackSlider(), feedbackText, feedbackPercent / 200.0f, step + ", \"" + feedbackText + "\" typed into the Feedback box");
            typeInto (L::delayTimeSlider(), timeText, timeIndex / 20.0f, step + ", \"" + timeText + "\" typed into the Time box");
        }

        juce::File getSavedFile() const
        {
            return editor.userPresetFolder.getChildFile (savedName + "." + PresetLibrary::presetFileExtension);
        }

    private:
        // Layout coordinates count from the editor's top left corner. The area is the one the
        // caller passed in, so the window must stay where it is during the run.
        juce::Point<int> toScreen (juce::Point<int> p) const { return editor.area.getPosition() + p; }

        /** Where the thumb's middle lies along the track (screen pixels from
            its left end), or -1 when no thumb shows there. */
        float findThumb (const L::ValueSlider& slider) const
        {
            const auto track = slider.track() + editor.area.getPosition();
            const auto image = XSession::capture (track);
            const int y = image.getHeight() / 2;
            int first = -1, last = -1;

            // The thumb is light, the track and the panel behind it dark.
            for (int x = -7; x < image.getWidth() + 7; ++x)
                if (image.getBounds().contains (x, y) && image.getPixelAt (x, y).getPerceivedBrightness() > 0.5f)
                {
                    first = first < 0 ? x : first;
                    last = x;
                }

            // The middle between the first and the last light pixel of the row: light from 40 to
            // 51 gives 45.5.
            return first < 0 ? -1.0f : (float) (first + last) / 2.0f;
        }

        // Types the text into the slider's box and judges the result by the thumb's place on the
        // screen, since the editor's own values are out of reach in another process.
        void typeInto (const L::ValueSlider& slider, const juce::String& text, float proportion, const juce::String& what)
        {
            SCOPED_TRACE (what.toStdString());
            const float expected = proportion * (float) slider.track().getWidth();
            // Captures the screen anew on each call, so pumpUntil can follow the thumb as it
            // moves.
            const auto near = [&] { return std::abs (findThumb (slider) - expected) <= thumbTolerance; };
            // Only for the printed figures: it tells a thumb that did not move from one that went
            // to the wrong place.
            const float before = findThumb (slider);

            Pointer::click (toScreen (slider.boxCentre()));
            XSession::pump (150);
            Pointer::type (text);
            Pointer::key ("Return");

            const bool taken = XSession::pumpUntil (near, 3000);
            std::cout << "[ figures  ] " << editor.host << ": " << what << ": thumb " << before << " -> " << findThumb (slider)
                      << " pixels along the track (" << expected << " expected)" << std::endl;

            // The count goes up with each failure, so the shots of one run get different names.
            if (! taken)
                XSession::saveShot (XSession::capture (editor.area), shotName (editor, juce::String (++failedShots)));

            // Not fatal, so the other box and the later steps are still tried.
            EXPECT_TRUE (taken) << "the typed value was not taken: the thumb lies " << findThumb (slider)
                                << " pixels along the track, the typed value's place is " << expected;
        }

        void openPanel()
        {
            // Made anew before the click, while the panel is still closed. closePanel() reads the
            // same object, so it may only be called after this method has filled it.
            plate.emplace (editor.area);
            Pointer::click (toScreen (L::captionCentre (false)));
            ASSERT_TRUE (XSession::pumpUntil ([this] { return plate->isDimmed(); }, 5000)) << "the preset panel did not open";
            XSession::pump (200);
        }

        void closePanel()
        {
            Pointer::click (toScreen (L::Panel::outside()));
            ASSERT_TRUE (XSession::pumpUntil ([this] { return ! plate->isDimmed(); }, 5000)) << "the preset panel did not close";
            XSession::pump (200);
        }

        // A reference, not a copy: the Editor must outlive the session. The tests pass a
        // temporary, which lives until typeBeforeAndAfterEverything() returns.
        const ValueBoxTyping::Editor& editor;
        std::optional<EditorWindows::PanelPlate> plate; // seen as the panel opens
        int failedShots = 0;
    };

    /** What the user does before typing into the two boxes, and what is typed
        then: a feedback in percent and a division's name, with the time
        slider's index it selects (the default state shows 50 % and "4th"). */
    struct Step
    {
        const char* what;
        void (Session::*action)();
        const char* feedbackText;
        // The number feedbackText stands for, given separately because the text may carry a unit:
        // "66 %" goes with 66.
        int feedbackPercent;
        const char* timeText;
        int timeIndex;
    };

    // Both values differ from those of the row before, so a box that ignores its keys leaves the
    // thumb in the old place and fails. Keep that when adding or reordering rows.
    const Step steps[] = {
        { "in a fresh editor", &Session::nothing, "77", 77, "8th", 10 },
        { "after a click on an empty slot", &Session::clickAnEmptySlot, "55", 55, "4th t", 11 },
        { "after a unit was picked from a slot's menu", &Session::pickAUnit, "66 %", 66, "16th", 7 },
        { "after a slot's menu was dismissed with Escape", &Session::dismissAMenu, "22", 22, "1 bar", 19 },
        { "after the preset panel was opened and closed", &Session::openAndCloseThePanel, "44", 44, "2th", 16 },
        { "after the Export dialogue was cancelled", &Session::cancelTheExportDialogue, "33", 33, "4th .", 15 },
        { "after a name was typed into Save As", &Session::saveAsATypedName, "88", 88, "8th t", 8 },
    };
}

// All steps run in one session on the same editor, so what an earlier step did is still in effect
// for the later ones.
void ValueBoxTyping::typeBeforeAndAfterEverything (const Editor& editor)
{
    Session session (editor);

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        (session.*step.action)();

        // A step that failed fatally may have left a menu, a dialogue or the panel open, which
        // would take the clicks meant for the boxes.
        if (::testing::Test::HasFatalFailure())
            return;

        session.typeValues (step.what, step.feedbackText, step.feedbackPercent, step.timeText, step.timeIndex);
    }

    XSession::saveShot (XSession::capture (editor.area), shotName (editor, "done"));
    // Removes the preset saved by the last step, so the user's folder does not keep it.
    session.getSavedFile().deleteFile();
}
