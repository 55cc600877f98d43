/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "HostTestSupport.h"

#include <cstdlib>

namespace
{
    juce::File testHome;

    /** JUCE's message manager for the whole run; this thread is the message thread. */
    class JuceEnvironment : public ::testing::Environment
    {
    public:
        void SetUp() override { initialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
        void TearDown() override { initialiser.reset(); }

    private:
        std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser;
    };
}

juce::File getTestHome()
{
    return testHome;
}

int main (int argc, char** argv)
{
    // The plug-in, the hosts and every child process see a home folder of
    // their own (preset folders, ~/.lv2), never the user's.
    char pattern[] = "/tmp/tarvex-host-tests-XXXXXX";

    if (mkdtemp (pattern) == nullptr)
        return 1;

    testHome = juce::File (pattern);
    setenv ("HOME", pattern, 1);
    setenv ("XDG_CONFIG_HOME", (juce::String (pattern) + "/.config").toRawUTF8(), 1);
    setenv ("XDG_DATA_HOME", (juce::String (pattern) + "/.local/share").toRawUTF8(), 1);

    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new JuceEnvironment());
    const int result = RUN_ALL_TESTS();

    testHome.deleteRecursively();
    return result;
}
