// The command line as brondavo-render and brondavo-capture both read it:
// --help or -h prints the usage, every other option but a flag takes one
// non-empty value, and a bad argument ends the run with status 2, its
// message and the usage on standard error.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/brondavo-render/show_times.h"

struct ToolUsage {
    const char* tool;  // the name the messages start with
    const char* text;
};

[[noreturn]] inline void bad_arguments(const ToolUsage& usage, const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n%s", usage.tool, message.c_str(), usage.text);
    std::exit(2);
}

inline void show_usage_if_asked(const ToolUsage& usage, const std::string& name)
{
    if (name != "--help" && name != "-h") return;
    std::fputs(usage.text, stdout);
    std::exit(0);
}

// The value of the option at argv[*i], which then becomes the current word.
inline const char* option_value(const ToolUsage& usage, int argc, char** argv, int* i)
{
    const std::string name = argv[*i];
    if (*i + 1 >= argc) bad_arguments(usage, name + " needs a value");
    const char* value = argv[++*i];
    if (*value == 0) bad_arguments(usage, name + " needs a non-empty value");
    return value;
}

// --depth: the program presents in 32 or 24 bits per pixel.
inline int depth_value(const ToolUsage& usage, const char* value)
{
    std::int64_t number = 0;
    if (!parse_integer(value, 24, 32, &number) || (number != 24 && number != 32))
        bad_arguments(usage, "--depth must be 32 or 24, not " + std::string(value));
    return static_cast<int>(number);
}
