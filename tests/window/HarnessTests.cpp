/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    The window itself, whatever editor the plug-in shows: it opens as a
    top-level window that X and xdotool find, the plug-in's window sits in
    it at the host's editor size and is drawn, the pointer reaches it, and
    closing leaves no gesture open.
*/

#include "WindowTest.h"

namespace
{

    class EditorWindow : public WindowTest, public ::testing::WithParamInterface<FormatCase>
    {
    };
}

TEST_P (EditorWindow, OpensAsATopLevelWindowThatXdotoolFinds)
{
    openEditor (GetParam().format);

    juce::String found;
    ASSERT_TRUE (Pointer::xdotool ({ "search", "--onlyvisible", "--name", "^Tarvex window test$" }, &found)) << found;
    EXPECT_TRUE (juce::StringArray::fromLines (found.trim()).contains (juce::String (host.getTopLevelWindow())))
        << "xdotool found " << found << ", the host's window is " << host.getTopLevelWindow();

    // The plug-in's window fills the host's editor area and is drawn.
    const auto size = host.getEditorSize();
    const auto onScreen = host.getEditorScreenBounds();
    ASSERT_FALSE (size.isEmpty());
    EXPECT_EQ (onScreen.getWidth(), size.getWidth());
    EXPECT_EQ (onScreen.getHeight(), size.getHeight());

    const auto shot = host.snapshot();
    host.saveSnapshot (juce::String ("open-") + GetParam().name);
    EXPECT_GT (XSession::countColours (shot), 16) << "the editor looks blank";
}

TEST_P (EditorWindow, PointerLandsInThePluginWindow)
{
    openEditor (GetParam().format);

    const auto centre = host.getEditorScreenBounds().getCentre();
    Pointer::moveTo (centre);

    juce::String location;
    ASSERT_TRUE (Pointer::xdotool ({ "getmouselocation", "--shell" }, &location)) << location;

    const auto lines = juce::StringArray::fromLines (location);
    EXPECT_TRUE (lines.contains ("X=" + juce::String (centre.x))) << location;
    EXPECT_TRUE (lines.contains ("Y=" + juce::String (centre.y))) << location;

    // The deepest window there, the one a click goes to, is the plug-in's
    // window or one of its children.
    const auto under = XSession::getWindowUnderPointer();
    auto candidates = XSession::getDescendants (host.getPluginWindow());
    candidates.add (host.getPluginWindow());
    EXPECT_TRUE (candidates.contains (under)) << "window under the pointer: " << under
                                              << ", plug-in window: " << host.getPluginWindow();
}

TEST_P (EditorWindow, ClosingAndReopeningLeavesNoGestureOpen)
{
    openEditor (GetParam().format);

    const auto area = host.getEditorScreenBounds();
    Pointer::moveTo (area.getCentre());
    Pointer::press();
    Pointer::moveTo (area.getCentre() + juce::Point<int> (0, -20));
    host.closeEditor(); // with the button still held
    Pointer::release();

    EXPECT_EQ (host.getOpenGestures(), 0);
}

INSTANTIATE_TEST_SUITE_P (Formats, EditorWindow, bothFormats(), formatName);
