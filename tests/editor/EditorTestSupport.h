/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    What the editor tests share: JUCE assertions turned into test failures.
    In a build with TARVEX_ASSERTIONS every jassert that fails is written to
    juce::Logger; the logger installed by the editor tests' main reports it as
    a failure of the running test, unless a test says it expects it.
*/

#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <atomic>

namespace EditorTestSupport
{
    /** Fails the running test on every "JUCE Assertion failure" line; other lines go to stderr. */
    class AssertionFailingLogger : public juce::Logger
    {
    public:
        void logMessage (const juce::String& message) override
        {
            if (message.startsWith ("JUCE Assertion failure"))
            {
                if (expected().load() > 0)
                    caught()++;
                else
                    ADD_FAILURE() << message;
                return;
            }

            std::fputs ((message + "\n").toRawUTF8(), stderr);
        }

        static std::atomic<int>& expected()
        {
            static std::atomic<int> count { 0 };
            return count;
        }

        static std::atomic<int>& caught()
        {
            static std::atomic<int> count { 0 };
            return count;
        }
    };

    /** While alive, assertions are counted instead of failing the test. */
    class ExpectAssertions
    {
    public:
        ExpectAssertions() : before (AssertionFailingLogger::caught().load()) { AssertionFailingLogger::expected()++; }
        ~ExpectAssertions() { AssertionFailingLogger::expected()--; }

        /** The assertions seen since construction (always 0 when assertions are compiled out). */
        int count() const { return AssertionFailingLogger::caught().load() - before; }

    private:
        int before;
    };

    /** True when this build logs JUCE assertions (the sanitizer build). */
    constexpr bool assertionsAreOn()
    {
       #if JUCE_LOG_ASSERTIONS
        return true;
       #else
        return false;
       #endif
    }
}
