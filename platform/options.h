// The command line as the show and every tool read it: GNU long options
// through getopt_long (--opt VALUE and --opt=VALUE), --help and --version,
// and one line on standard error for a usage error, exit status 2.
#pragma once

#include <getopt.h>

#include <cstdint>
#include <string>

struct ToolUsage {
    const char* tool;  // the name messages start with
    const char* text;  // what --help prints
};

// The project's version, as every program prints it.
const char* program_version();

// From now on a usage error runs `hook` first (a tool's clean-up of the
// outputs it has opened).
void before_usage_exit(void (*hook)());

// "TOOL: message; try 'TOOL --help'" on standard error, exit status 2.
[[noreturn]] void usage_error(const ToolUsage& usage, const std::string& message);

// The next option of argv, as getopt_long returns it (its `val`), with its
// value in optarg; -1 when the options are done. --help and --version are
// answered here (both end the process with status 0); an unknown option, a
// missing or empty value and a word that is no option are usage errors.
// `options` ends with an all-zero entry and must not hold help or version.
// Another argv is read from its start when optind is set to 0 before.
int next_option(const ToolUsage& usage, int argc, char** argv, const option* options);

// The name of the option next_option last returned, for messages ("--fps").
std::string option_name(const option* options, int val);

// A decimal integer with nothing else but surrounding blanks, min..max.
bool parse_integer(const std::string& text, std::int64_t min, std::int64_t max, std::int64_t* out);

// optarg as an integer of min..max, or a usage error saying what it must be.
std::int64_t integer_value(const ToolUsage& usage, const char* name, std::int64_t min, std::int64_t max,
                           const char* what);
