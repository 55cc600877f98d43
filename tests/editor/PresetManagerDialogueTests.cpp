/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "PresetManagerTestSupport.h"

using namespace PresetManagerTests;

namespace
{
    /** The view's side of the name dialogue, with "Mix" taken (letter case ignored). */
    struct SaveAsRecorder : public PMSaveAs::Delegate
    {
        // The category is ignored, and the whole name is compared: "mix" counts as taken, "Mixer"
        // does not.
        bool presetNameExists (int, const juce::String& name) override { return name.equalsIgnoreCase ("Mix"); }
        void saveAsCancelled() override { ++cancels; }
        bool saveAsConfirmed (int category, const juce::String& name, const juce::MemoryBlock& state, bool replace) override
        {
            // The state is copied here, so it can still be compared after the dialogue has let go
            // of its own block.
            confirmed.push_back ({ category, name, state, replace });
            return true;
        }

        struct Confirmed { int category; juce::String name; juce::MemoryBlock state; bool replace; };
        std::vector<Confirmed> confirmed;
        int cancels = 0;
    };

    struct DialogueRig
    {
        DialogueRig()
        {
            dialogue.setBounds (13, 13, 344, 309);
        }

        void open (const juce::String& name)
        {
            PresetEntry entry;
            entry.name = name;
            // The dialogue takes ownership of the block. 3 is the category that a confirmed save
            // must hand back to the delegate.
            dialogue.open (3, entry, std::make_unique<juce::MemoryBlock> (makeBody (5)));
            pumpMessages(); // as on screen, the message loop runs before the first key
        }

        void type (const juce::String& text)
        {
            auto& field = dialogue.getTextInput();
            field.setText ({}, true);
            pumpMessages();
            // Inserting at the caret takes the path of typed text, input filter included, which
            // setText goes around.
            field.insertTextAtCaret (text);
            pumpMessages(); // JUCE reports text changes through the message queue
        }

        void pressKey (const juce::KeyPress& key)
        {
            // The key goes straight to the field, so no keyboard focus is needed. JUCE's text
            // editor reports return and escape through posted messages, hence the pumping.
            dialogue.getTextInput().keyPressed (key);
            pumpMessages();
        }

        // The recorder is declared before the dialogue, which is given its address: it is built
        // first and destroyed last.
        SaveAsRecorder recorder;
        PMSaveAs dialogue { &recorder };
    };

    // "disabledSave" means that Save is visible but cannot be used; "overwrite" means that the
    // other button stands in its place.
    enum class Shows { disabledSave, save, overwrite };
}

TEST (PresetManagerDialogues, NamesAgainstSaveOverwriteOrDisabled)
{
    // The table fixes the shortest accepted name at two characters: "a" is refused and "ab"
    // accepted. A dot is fine inside a name, as in "Take 1.2", while ".." is refused.
    const struct { const char* name; Shows shows; } cases[] = {
        { "", Shows::disabledSave },
        { "a", Shows::disabledSave },
        { "ab", Shows::save },
        { "Mix", Shows::overwrite },       // taken
        { "mix", Shows::overwrite },       // taken but for letter case
        { "Mixer", Shows::save },
        { "  ", Shows::disabledSave },     // blank
        { "a/b", Shows::disabledSave },    // path separators
        { "a\\b", Shows::disabledSave },
        { "..", Shows::disabledSave },     // folder names
        { "~home", Shows::disabledSave },  // home shorthand
        { "a\tb", Shows::disabledSave },   // control characters
        { "Take 1.2", Shows::save },
        { "\xc3\xa9t\xc3\xa9", Shows::save },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DialogueRig rig;
        rig.open ("Start");
        rig.type (juce::String::fromUTF8 (c.name));

        auto& save = rig.dialogue.getSaveButton();
        auto& overwrite = rig.dialogue.getOverwriteButton();
        EXPECT_EQ (save.isVisible(), c.shows != Shows::overwrite);
        EXPECT_EQ (overwrite.isVisible(), c.shows == Shows::overwrite);
        EXPECT_EQ (save.enabled, c.shows == Shows::save);

        // Return saves only through a visible, enabled Save.
        rig.pressKey (juce::KeyPress (juce::KeyPress::returnKey));
        // With a taken name return does nothing, so a preset cannot be replaced by that key alone;
        // the state stays held for the click that follows.
        EXPECT_EQ (rig.recorder.confirmed.size(), c.shows == Shows::save ? 1u : 0u);
        EXPECT_EQ (rig.dialogue.holdsState(), c.shows != Shows::save);

        // An acceptable new name was already saved by return, so it skips this second step and its
        // count stays at 1.
        if (c.shows != Shows::save)
        {
            // A click on the shown button saves only an acceptable name.
            click (c.shows == Shows::overwrite ? overwrite : save);
            EXPECT_EQ (rig.recorder.confirmed.size(), c.shows == Shows::overwrite ? 1u : 0u);
        }

        if (! rig.recorder.confirmed.empty())
        {
            EXPECT_EQ (rig.recorder.confirmed[0].name, juce::String::fromUTF8 (c.name));
            EXPECT_EQ (rig.recorder.confirmed[0].category, 3);
            EXPECT_EQ (rig.recorder.confirmed[0].state, makeBody (5));
            // The replace flag tells the delegate that the old preset may be overwritten; a plain
            // Save must come without it.
            EXPECT_EQ (rig.recorder.confirmed[0].replace, c.shows == Shows::overwrite);
            EXPECT_FALSE (rig.dialogue.holdsState());
        }
    }
}

// Checks the limit on both ways into the field: inserting 150 characters, and a name of 130 handed
// over at opening. Cutting the text leaves a valid name, so Save stays enabled.
TEST (PresetManagerDialogues, TheFieldTakesAtMostAHundredCharacters)
{
    DialogueRig rig;
    rig.open ("");
    rig.type (juce::String::repeatedString ("x", 150));
    EXPECT_EQ (rig.dialogue.getTextInput().getText().length(), PresetLibrary::maxPresetNameLength);
    EXPECT_TRUE (rig.dialogue.getSaveButton().enabled);

    // A longer name offered at opening is cut to the same length.
    rig.open (juce::String::repeatedString ("y", 130));
    EXPECT_EQ (rig.dialogue.getTextInput().getText().length(), PresetLibrary::maxPresetNameLength);
}

TEST (PresetManagerDialogues, OpeningOffersTheCurrentName)
{
    DialogueRig rig;
    // No text is typed here. The name is already taken, so it has to be checked at opening;
    // otherwise Save would show until the first edit.
    rig.open ("Mix");
    EXPECT_EQ (rig.dialogue.getTextInput().getText(), "Mix");
    EXPECT_TRUE (rig.dialogue.getOverwriteButton().isVisible());
    EXPECT_FALSE (rig.dialogue.getSaveButton().isVisible());
}

TEST (PresetManagerDialogues, EscapeAndCancelClose)
{
    for (const bool escape : { true, false })
    {
        DialogueRig rig;
        rig.open ("x"); // Save disabled: closing still works
        if (escape)
            rig.pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
        else
            click (rig.dialogue.getCancelButton());

        EXPECT_EQ (rig.recorder.cancels, 1);
        EXPECT_TRUE (rig.recorder.confirmed.empty());
        EXPECT_FALSE (rig.dialogue.holdsState());
    }
}

TEST (PresetManagerDialogues, TheStateBlockIsFreedOnceOnEveryWayOut)
{
    // Under the sanitizers a second free or a late use of the block fails the run.
    enum class Way { save, overwrite, returnKey, cancel, escape, release, destroy };

    for (const auto way : { Way::save, Way::overwrite, Way::returnKey, Way::cancel, Way::escape, Way::release, Way::destroy })
    {
        SCOPED_TRACE ((int) way);
        // The rig is on the heap so that one of the ways out can destroy the dialogue while it
        // still holds its block.
        auto rig = std::make_unique<DialogueRig>();
        rig->open (way == Way::overwrite ? "Mix" : "Echo");
        ASSERT_TRUE (rig->dialogue.holdsState());

        switch (way)
        {
            case Way::save:      click (rig->dialogue.getSaveButton()); break;
            case Way::overwrite: click (rig->dialogue.getOverwriteButton()); break;
            case Way::returnKey: rig->pressKey (juce::KeyPress (juce::KeyPress::returnKey)); break;
            case Way::cancel:    click (rig->dialogue.getCancelButton()); break;
            case Way::escape:    rig->pressKey (juce::KeyPress (juce::KeyPress::escapeKey)); break;
            case Way::release:   rig->dialogue.releaseState(); break;
            // Goes on with the outer loop, not just out of the switch: the rig is gone, so the
            // checks below would use a null pointer.
            case Way::destroy:   rig.reset(); continue;
        }

        EXPECT_FALSE (rig->dialogue.holdsState());

        // Every further way out finds nothing to free.
        rig->dialogue.releaseState();
        click (rig->dialogue.getCancelButton());
        click (rig->dialogue.getSaveButton());
        rig->pressKey (juce::KeyPress (juce::KeyPress::returnKey));
        // Three of the ways save. Their count must still be 1 after the further clicks and the
        // return key above, so a dialogue without a block does not confirm again.
        const bool saved = way == Way::save || way == Way::overwrite || way == Way::returnKey;
        EXPECT_EQ (rig->recorder.confirmed.size(), saved ? 1u : 0u);
        if (saved)
        {
            EXPECT_EQ (rig->recorder.confirmed[0].state, makeBody (5));
        }
    }
}

TEST (PresetManagerDialogues, DeleteQuestionReportsYesOnlyAndClosesEitherWay)
{
    struct Recorder : public PMModalDialogue::Delegate
    {
        void modalDialogueClosed (PMModalDialogue*, int result, int category, int preset) override
        {
            // Category and preset are folded into one number to fit a pair: 4 and 2 give 4 * 100 +
            // 2 = 402.
            answers.push_back ({ result, category * 100 + preset });
        }
        std::vector<std::pair<int, int>> answers;
    };

    for (const bool yes : { true, false })
    {
        juce::Component parent;
        parent.setBounds (0, 0, 370, 335);
        Recorder recorder;
        PMModalDialogue question (&parent, &recorder);
        question.setBounds (13, 13, 344, 309);

        question.show ("Delete preset?", "My Echo", 4, 2);
        EXPECT_EQ (question.getParentComponent(), &parent);
        EXPECT_TRUE (question.isVisible());
        EXPECT_EQ (question.getQuestionLabel().getText(), "Delete preset?");
        EXPECT_EQ (question.getDetailLabel().getText(), "My Echo");
        EXPECT_EQ (question.getYesButton().getBounds(), juce::Rectangle<int> (239, 180, 48, 24));
        EXPECT_EQ (question.getNoButton().getBounds(), juce::Rectangle<int> (181, 180, 48, 24));

        click (yes ? question.getYesButton() : question.getNoButton());
        EXPECT_EQ (question.getParentComponent(), nullptr);
        // No closes the question without calling the delegate, so an owner must not wait for an
        // answer in that case.
        ASSERT_EQ (recorder.answers.size(), yes ? 1u : 0u);
        if (yes)
        {
            EXPECT_EQ (recorder.answers[0], std::make_pair (1, 402));
        }
    }
}

TEST (PresetManagerDialogues, SaveAsLayout)
{
    DialogueRig rig;
    auto& d = rig.dialogue; // 344 x 309: x0 = 72, y0 = 144.9
    // The field is centred: (344 - 200) / 2 = 72, and 144.9 is rounded to 145. Save ends at 216 +
    // 56 = 272, the right edge of the field, and Cancel ends at 160 + 48 = 208, 8 before Save.
    EXPECT_EQ (d.getTextInput().getBounds(), juce::Rectangle<int> (72, 145, 200, 24));
    EXPECT_EQ (d.getSaveButton().getBounds(), juce::Rectangle<int> (216, 173, 56, 24));
    // Save and Overwrite take the same place because one of them is shown at a time.
    EXPECT_EQ (d.getOverwriteButton().getBounds(), d.getSaveButton().getBounds());
    EXPECT_EQ (d.getCancelButton().getBounds(), juce::Rectangle<int> (160, 173, 48, 24));
}
