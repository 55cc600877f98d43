/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "EditorTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

TEST (EditorTestInfrastructure, AssertionsReachTheLoggerWhenTheBuildKeepsThem)
{
    EditorTestSupport::ExpectAssertions expect;
    jassertfalse;
    // When the build compiles assertions in, the single jassertfalse above must be counted once;
    // otherwise nothing may be counted.
    EXPECT_EQ (expect.count(), EditorTestSupport::assertionsAreOn() ? 1 : 0);
}

TEST (EditorTestInfrastructure, ComponentsWorkHeadless)
{
    juce::Component c;
    c.setBounds (0, 0, 20, 10);
    const auto image = c.createComponentSnapshot (c.getLocalBounds(), true, 2.0f);
    // The size is logical 20 times the snapshot scale of 2.0, hence 40 pixels.
    EXPECT_EQ (image.getWidth(), 40);
}
