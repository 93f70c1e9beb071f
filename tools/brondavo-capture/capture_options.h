// brondavo-capture's command line.
#pragma once

#include <string>

#include "tools/common/options.h"
#include "tools/common/show_moment.h"

extern const ToolUsage capture_usage;

struct CaptureOptions {
    std::string out = "brondavo.mp4";
    // True only when --out was on the command line, even if it repeats the default.
    bool out_given = false;
    int fps = 60;
    ShowMoment from;
    ShowMoment to = show_end_moment();
    int width = 1600;
    int height = 1200;
    std::string preset = "superfast";
    int crf = 18;
    // Null when the option was not given, as for module.
    const char* pack = nullptr;
    const char* module = nullptr;
    int depth = 32;
    bool no_ffmpeg = false;
    // Empty only until parse_capture_options derives it from out.
    std::string frames_dir;
};

// The options, or a usage error (exit status 2).
CaptureOptions parse_capture_options(int argc, char** argv);
