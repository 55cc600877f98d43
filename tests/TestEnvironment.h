/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    What every test program sets up before its first test: a home folder of
    its own, no display unless one is named, and JUCE's message manager.
*/

#pragma once

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <memory>

namespace TestEnvironment
{
    /** JUCE's message manager and singletons for the whole run; the test thread is the message thread. */
    class Juce : public ::testing::Environment
    {
    public:
        void SetUp() override { initialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
        void TearDown() override { initialiser.reset(); }

    private:
        std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser;
    };

    /** A new, empty folder below /tmp that no other process can be handed at the
        same time (tests run in parallel processes); invalid when none could be made. */
    inline juce::File makeUniqueTempFolder (const char* prefix)
    {
        juce::String pattern ("/tmp/");
        pattern << prefix << "-XXXXXX";
        juce::HeapBlock<char> path (pattern.getNumBytesAsUTF8() + 1, true);
        pattern.copyToUTF8 (path.getData(), pattern.getNumBytesAsUTF8() + 1);

        if (mkdtemp (path.getData()) == nullptr)
            return {};

        return juce::File (juce::String (path.getData()));
    }

    /** Points HOME (and the XDG folders) at a new, empty temporary folder, so
        that no test, plug-in or child process reads or writes the user's own
        preset or plug-in folders. Call before JUCE starts; returns the folder,
        or an invalid file when none could be made. */
    inline juce::File isolateHome()
    {
        const auto folder = makeUniqueTempFolder ("tarvex-test-home");

        if (folder == juce::File())
            return {};

        const auto home = folder.getFullPathName();
        setenv ("HOME", home.toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", (home + "/.config").toRawUTF8(), 1);
        setenv ("XDG_DATA_HOME", (home + "/.local/share").toRawUTF8(), 1);
        return juce::File (home);
    }

    /** A DISPLAY that names no display: Xlib cannot parse it and so tries no
        connection at all. With DISPLAY unset, JUCE would connect to ":0.0",
        to whatever server runs there. */
    constexpr const char* noDisplay = "none";

    /** Runs the tests in an isolated home with JUCE started, and removes the home afterwards.
        Started without a display, the tests reach none. */
    inline int runAllTests (int argc, char** argv, juce::File& home)
    {
        if (const char* display = std::getenv ("DISPLAY"); display == nullptr || *display == 0)
            setenv ("DISPLAY", noDisplay, 1);

        home = isolateHome();

        if (home == juce::File())
            return 1;

        ::testing::InitGoogleTest (&argc, argv);
        ::testing::AddGlobalTestEnvironment (new Juce());
        const int result = RUN_ALL_TESTS();

        home.deleteRecursively();
        return result;
    }
}
