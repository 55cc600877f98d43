/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "TestEnvironment.h"
#include "editor/EditorTestSupport.h"

int main (int argc, char** argv)
{
    // Logged JUCE assertions fail the running test (in builds that keep them).
    EditorTestSupport::AssertionFailingLogger logger;
    juce::Logger::setCurrentLogger (&logger);

    juce::File home;
    const int result = TestEnvironment::runAllTests (argc, argv, home);

    juce::Logger::setCurrentLogger (nullptr);
    return result;
}
