/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "TestEnvironment.h"
#include "WindowTest.h"

namespace
{
    juce::File testHome;
}

juce::File WindowTest::getTestHome()
{
    return testHome;
}

int main (int argc, char** argv)
{
    // Before anything talks to X: Xlib's thread support and an error
    // handler that counts (the program is no GUI application, so JUCE
    // installs none, and Xlib's own would end the process).
    XSession::initialise();

    // The plug-in, the hosts and the Standalone see a home folder of their
    // own (preset folders, ~/.lv2, ~/.config), never the user's.
    return TestEnvironment::runAllTests (argc, argv, testHome);
}
