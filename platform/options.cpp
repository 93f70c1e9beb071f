/*
 * Wraps getopt_long so that callers see only their own option codes or -1, while help, version and
 * bad usage end the process here. Callers loop on next_option and read each value from the global
 * optarg before asking for the next. Errors found here or by integer_value leave through
 * usage_error, which runs the registered hook first.
 */
#include "platform/options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#ifndef BRONDAVO_VERSION
#define BRONDAVO_VERSION "unknown"
#endif

namespace {

// Above any character code, so neither can be mistaken for 'h', '?' or ':'; a tool's own option
// values must avoid both.
constexpr int help_code = 0x10000;
constexpr int version_code = 0x10001;

void (*usage_exit_hook)() = nullptr;

}  // namespace

const char* program_version()
{
    return BRONDAVO_VERSION;
}

void before_usage_exit(void (*hook)())
{
    usage_exit_hook = hook;
}

void usage_error(const ToolUsage& usage, const std::string& message)
{
    if (usage_exit_hook != nullptr) usage_exit_hook();  // a usage error found after outputs were opened
    std::fprintf(stderr, "%s: %s; try '%s --help'\n", usage.tool, message.c_str(), usage.tool);
    std::exit(2);
}

std::string option_name(const option* options, int val)
{
    for (const option* o = options; o->name; ++o)
        if (o->val == val) return std::string("--") + o->name;
    return "";
}

int next_option(const ToolUsage& usage, int argc, char** argv, const option* options)
{
    // The tool's options, then the two every tool has.
    static std::vector<option> all;
    // Rebuilt on every call, so a different option table may follow in the same process.
    all.clear();
    for (const option* o = options; o->name; ++o) all.push_back(*o);
    all.push_back({"help", no_argument, nullptr, help_code});
    all.push_back({"version", no_argument, nullptr, version_code});
    all.push_back({nullptr, 0, nullptr, 0});
    opterr = 0;  // the messages are ours
    // "+": stop at the first word that is no option instead of moving it;
    // ":": tell a missing value from an unknown option; -h is --help.
    const int index_before = optind;
    const int code = getopt_long(argc, argv, "+:h", all.data(), nullptr);
    // The word just scanned, for messages. It stays empty when optind has not moved past a word,
    // as inside a cluster such as -xy, and the message then falls back on optopt.
    const char* word = optind - 1 < argc && optind - 1 >= index_before ? argv[optind - 1] : "";
    if (code == 'h' || code == help_code) {
        std::fputs(usage.text, stdout);
        // Flushed before the status is chosen, so output that could not be written gives 1.
        std::exit(std::fflush(stdout) == 0 ? 0 : 1);
    }
    if (code == version_code) {
        std::printf("%s %s\n", usage.tool, program_version());
        std::exit(std::fflush(stdout) == 0 ? 0 : 1);
    }
    if (code == '?') {
        if (std::strncmp(word, "--", 2) == 0) {
            // Cut at the equals sign: --fsp=3 is reported as --fsp.
            const std::string name(word, std::strcspn(word, "="));
            // getopt_long also says '?' for an ambiguous abbreviation.
            usage_error(usage, "unknown option " + name);
        }
        usage_error(usage, std::string("unknown option -") + static_cast<char>(optopt));
    }
    if (code == ':') {
        const std::string name(word, std::strcspn(word, "="));
        usage_error(usage, name + " needs a value");
    }
    if (code == -1) {
        if (optind < argc) usage_error(usage, std::string("unexpected argument ") + argv[optind]);
        return -1;
    }
    // getopt_long accepts "--opt=" with an empty value, so that is caught here.
    for (const option& o : all)
        if (o.val == code && o.has_arg == required_argument && optarg && *optarg == 0)
            usage_error(usage, std::string("--") + o.name + " needs a non-empty value");
    return code;
}

bool parse_integer(const std::string& text, std::int64_t min, std::int64_t max, std::int64_t* out)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::size_t end = text.size();
    while (end > i && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r')) --end;
    if (i == end) return false;
    bool negative = false;
    if (text[i] == '-' || text[i] == '+') {
        negative = text[i] == '-';
        ++i;
    }
    // A sign alone is not a number.
    if (i == end) return false;
    std::int64_t value = 0;
    for (; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
        // Checked after each digit, so the next multiplication by ten cannot overflow. It also
        // caps the magnitude at ten thousand million, whatever min and max allow.
        if (value > 10'000'000'000LL) return false;
    }
    if (negative) value = -value;
    if (value < min || value > max) return false;
    *out = value;
    return true;
}

std::int64_t integer_value(const ToolUsage& usage, const char* name, std::int64_t min, std::int64_t max,
                           const char* what)
{
    std::int64_t number = 0;
    // Reads the global optarg, so it must run before the next call of next_option.
    if (!parse_integer(optarg, min, max, &number))
        usage_error(usage, std::string(name) + " must be " + what + ", not " + optarg);
    return number;
}
