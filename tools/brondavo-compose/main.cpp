// brondavo-compose: writes the show's music, brondavo.xm, from nothing: it
// composes the piece and synthesizes every instrument's sample itself.
//
//   brondavo-compose --out FILE
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/brondavo-compose/score.h"
#include "tools/brondavo-compose/xm_file.h"

namespace {

const char usage_text[] =
    "usage: brondavo-compose --out FILE\n"
    "  --out FILE  where to write the XM module (written whole or not at all)\n";

[[noreturn]] void bad_arguments(const std::string& message)
{
    std::fprintf(stderr, "brondavo-compose: %s\n%s", message.c_str(), usage_text);
    std::exit(2);
}

[[noreturn]] void fail(const std::string& message)
{
    std::fprintf(stderr, "brondavo-compose: %s\n", message.c_str());
    std::exit(1);
}

void write_whole(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    // Write beside the target and rename, so no reader ever sees half a module.
    const std::string partial = path + ".partial";
    std::FILE* file = std::fopen(partial.c_str(), "wb");
    if (!file) fail("cannot create " + partial + ": " + std::strerror(errno));
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        std::remove(partial.c_str());
        fail("cannot write " + partial);
    }
    if (std::rename(partial.c_str(), path.c_str()) != 0) {
        const std::string reason = std::strerror(errno);
        std::remove(partial.c_str());
        fail("cannot rename " + partial + " to " + path + ": " + reason);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const char* out = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--out") {
            if (i + 1 >= argc) bad_arguments("--out needs a file name");
            out = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(usage_text, stdout);
            return 0;
        } else {
            bad_arguments("unknown argument " + arg);
        }
    }
    if (!out || !*out) bad_arguments("--out FILE is required");

    const XmModule module = compose_module();
    for (const XmPattern& pattern : module.patterns)
        if (pack_pattern(pattern).size() > 32767) fail("a pattern packs to more than 32767 bytes");
    write_whole(out, encode_xm(module));
    return 0;
}
