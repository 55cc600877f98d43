/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "TestEnvironment.h"

int main (int argc, char** argv)
{
    // A processor built without a preset root scans the user's preset folders
    // below ~/.config: here it finds an empty home instead.
    juce::File home;
    return TestEnvironment::runAllTests (argc, argv, home);
}
