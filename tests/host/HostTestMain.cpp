/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "HostTestSupport.h"
#include "TestEnvironment.h"

namespace
{
    juce::File testHome;
}

juce::File getTestHome()
{
    return testHome;
}

int main (int argc, char** argv)
{
    // The plug-in, the hosts and every child process see a home folder of
    // their own (preset folders, ~/.lv2), never the user's.
    return TestEnvironment::runAllTests (argc, argv, testHome);
}
