// brondavo-compose: writes the show's music, brondavo.xm, from nothing: it
// composes the piece and synthesizes every instrument's sample itself.
//
//   brondavo-compose --out FILE
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/brondavo-compose/score.h"
#include "tools/brondavo-compose/xm_file.h"
#include "tools/common/cleanup.h"
#include "tools/common/options.h"
#include "tools/common/output_file.h"

namespace {

const char usage_text[] =
    "usage: brondavo-compose --out FILE\n"
    "Composes the show's music and writes it as an XM module.\n"
    "  --out FILE  where to write the module (brondavo.xm)\n"
    "  --help      this text\n"
    "  --version   the version\n"
    "Files are replaced only when complete; links are written through;\n"
    "FIFOs and - (standard output) are streamed to.\n";

constexpr ToolUsage usage{"brondavo-compose", usage_text};

[[noreturn]] void fail(const std::string& message)
{
    fail_cleanly(usage.tool, message);
}

}  // namespace

int main(int argc, char** argv)
{
    enum { out_option };
    const option options[] = {{"out", required_argument, nullptr, out_option}, {nullptr, 0, nullptr, 0}};
    const char* out_path = nullptr;
    // The table holds a single option, so code is not examined; a second entry would need a switch
    // here.
    for (int code; (code = next_option(usage, argc, argv, options)) != -1;) {
        if (out_path) usage_error(usage, "--out given twice");
        out_path = optarg;
    }
    if (!out_path) usage_error(usage, "--out FILE is required");
    cleanup_on_signals(true);

    std::string error;
    Output out;
    // Opened before composing, so a bad path is reported before any synthesis is done.
    if (!open_output(&out, out_path, true, &error)) fail(error);
    const XmModule module = compose_module();
    // Packs each pattern only to measure it and drops the result. This runs ahead of the write, so
    // an oversized pattern fails before any module bytes go out.
    for (const XmPattern& pattern : module.patterns)
        if (pack_pattern(pattern).size() > 32767) fail("a pattern packs to more than 32767 bytes");
    const std::vector<std::uint8_t> bytes = encode_xm(module);
    if (std::fwrite(bytes.data(), 1, bytes.size(), out.file) != bytes.size())
        fail("cannot write " + out.name + ": " + std::strerror(errno));
    // A full count from fwrite only means stdio accepted the bytes; an error can still surface
    // when its buffer is flushed, so this result has to be checked too.
    if (!finish_output(&out, &error)) fail(error);
    return 0;
}
