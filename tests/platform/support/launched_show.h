// The real show as a desktop launcher starts it, under an X server of its
// own: standard input a file at its end, so that the keys come from the
// window, and F12's pictures in a folder of the test's.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/core/support/session.h"

// Why the show cannot run under an X server of its own here (its files, or
// Xvfb or xdotool, missing); empty when it can.
std::string why_no_show_under_x();

class LaunchedShow : public testing::Test {
protected:
    // Skips the test where the show cannot run; a subclass's SetUp goes on
    // only when neither IsSkipped() nor HasFatalFailure().
    void SetUp() override;
    void TearDown() override;
    // Starts the show with standard input at its end.
    bool start_launched() { return start_session(&session, x.display, (dir / "no-input").c_str()); }
    std::filesystem::path dir;  // the test's own: pictures/ (XDG_PICTURES_DIR) and no-input
    XServer x;
    Session session;
    std::string window;
};
