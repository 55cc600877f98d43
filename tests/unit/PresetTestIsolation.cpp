/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstdlib>

namespace
{
    /**
        Points HOME at an empty temporary folder for the whole test run. A
        processor built without a preset root scans the user's preset folders
        below ~/.config; with this no test ever reads or writes the real ones,
        and every default-built processor starts without presets on disk.
        Registered before main() runs, so it is set up before JUCE starts.
    */
    class IsolatedHome : public ::testing::Environment
    {
    public:
        void SetUp() override
        {
            if (const char* home = std::getenv ("HOME"))
                previousHome = home;

            folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                         .getNonexistentChildFile ("tarvex-test-home", "", false);
            folder.createDirectory();
            ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        }

        void TearDown() override
        {
            if (previousHome.isNotEmpty())
                ::setenv ("HOME", previousHome.toRawUTF8(), 1);
            else
                ::unsetenv ("HOME");

            folder.deleteRecursively();
        }

    private:
        juce::File folder;
        juce::String previousHome;
    };

    [[maybe_unused]] ::testing::Environment* const isolatedHome = ::testing::AddGlobalTestEnvironment (new IsolatedHome());
}
