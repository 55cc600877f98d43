/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "HostedEditorWindow.h"
#include "Pointer.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <iostream>
#include <map>

/** A plug-in format the window tests run through. */
struct FormatCase
{
    HostedEditorWindow::Format format;
    const char* name;
};

inline void PrintTo (const FormatCase& c, std::ostream* os)
{
    *os << c.name;
}

/** Both formats, for INSTANTIATE_TEST_SUITE_P, and the test name suffix. */
inline auto bothFormats()
{
    return ::testing::Values (FormatCase { HostedEditorWindow::Format::vst3, "vst3" },
                              FormatCase { HostedEditorWindow::Format::lv2, "lv2" });
}

inline std::string formatName (const ::testing::TestParamInfo<FormatCase>& c)
{
    return c.param.name;
}

/** The base of every real-window test: skips without a display of the tests' own. */
class WindowTest : public ::testing::Test
{
public:
    /** The temporary folder that the test run uses as HOME. */
    static juce::File getTestHome();

protected:
    void SetUp() override
    {
        if (! XSession::hasDisplay())
            GTEST_SKIP() << "no display for real-window tests (TARVEX_WINDOW_DISPLAY; tests/window/run-window-tests.sh starts one)";

        errorsAtStart = XSession::getErrorCount();
    }

    void TearDown() override
    {
        if (XSession::getErrorCount() != errorsAtStart)
            std::cout << "[ note ] X errors during the test: " << (XSession::getErrorCount() - errorsAtStart)
                      << ", last: " << XSession::getLastError() << std::endl;
    }

    /** Opens the editor of the built plug-in; fails the test when it does not open. */
    void openEditor (HostedEditorWindow::Format format = HostedEditorWindow::Format::vst3)
    {
        juce::String error;
        ASSERT_TRUE (host.open (format, error)) << error;
    }

    HostedEditorWindow host;
    int errorsAtStart = 0;
};
