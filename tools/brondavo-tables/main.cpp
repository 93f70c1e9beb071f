// brondavo-tables: the start-up tables as this build computes them, for a
// build that cannot compute them the same way (the web build has no 80-bit
// type), and every per-frame value of the show, to check such a build by.
//   brondavo-tables --out FILE     SineTable (little-endian int32), AngleTable,
//                                  wave1, wave2, wave3, in that order
//   brondavo-tables --values FILE  the show's values (tools/common/show_values.h)
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "assets/lookup_tables.h"
#include "scenes/schedule.h"
#include "tools/common/cleanup.h"
#include "tools/common/options.h"
#include "tools/common/output_file.h"
#include "tools/common/show_values.h"

namespace {

// Printed to standard output for --help, and after the message on standard error by usage_error,
// so it has to read well in both places.
constexpr const char* usage_text =
    "usage: brondavo-tables (--out FILE | --values FILE)\n"
    "Writes what this build computes, for a build that cannot compute it alike.\n"
    "  --out FILE     the start-up tables: SineTable (little-endian int32),\n"
    "                 AngleTable, wave1, wave2, wave3\n"
    "  --values FILE  every per-frame value of the show and, for every ray-cast\n"
    "                 cycle, the casters' amplitude, focal distance and grid\n"
    "                 digests (int32)\n"
    "  --help         this text\n"
    "  --version      the version\n"
    "Files are replaced only when complete; links are written through;\n"
    "FIFOs and - (standard output) are streamed to.\n";

constexpr ToolUsage usage{"brondavo-tables", usage_text};

// A true result means only that stdio took the bytes. What still sits in its buffer goes out in
// finish_output, whose fflush reports a late failure such as a full disk.
bool write_all(std::FILE* f, const void* bytes, std::size_t count)
{
    return std::fwrite(bytes, 1, count, f) == count;
}

// The shifts fix the byte order whatever the machine's own is: 0x01020304 goes out as 04 03 02 01.
bool write_int(std::FILE* f, std::int32_t v)
{
    // Negative values keep their two's-complement bits, so -2 becomes 0xFFFFFFFE and is written as
    // FE FF FF FF.
    const std::uint32_t u = static_cast<std::uint32_t>(v);
    const unsigned char b[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                                static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)};
    return write_all(f, b, 4);
}

bool write_ints(std::FILE* f, const std::int32_t* values, int count)
{
    bool ok = true;
    for (int k = 0; k < count && ok; ++k) ok = write_int(f, values[k]);
    return ok;
}

// Only sine_table is put in a fixed byte order; the other tables go out as they lie in memory,
// with their sizes taken from the arrays. build_lookup_tables must have run first.
bool write_tables(std::FILE* f)
{
    bool ok = true;
    // After a failed write the loop runs on but writes nothing more, so errno still holds that
    // failure when main reports it.
    for (const std::int32_t v : sine_table) ok = ok && write_int(f, v);
    return ok && write_all(f, angle_table, sizeof angle_table) && write_all(f, wave1, sizeof wave1) &&
           write_all(f, wave2, sizeof wave2) && write_all(f, wave3, sizeof wave3);
}

// The output has no header and no separators, so value k of time t lies at byte 4 * (t *
// time_value_count + k), and the cycles follow after time show_end - 1.
bool write_values(std::FILE* f)
{
    bool ok = true;
    for (std::int32_t t = 0; t < show_end && ok; ++t) {
        std::int32_t values[time_value_count];
        time_values(t, values);
        ok = write_ints(f, values, time_value_count);
    }
    for (int cycle = 0; cycle < raycast_cycle_count && ok; ++cycle) {
        std::int32_t values[cycle_value_count];
        cycle_values(cycle, values);
        ok = write_ints(f, values, cycle_value_count);
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    // The codes start at 0, so neither can be taken for the -1 that ends the option loop.
    enum { out_option, values_option };
    const option options[] = {{"out", required_argument, nullptr, out_option},
                              {"values", required_argument, nullptr, values_option},
                              {nullptr, 0, nullptr, 0}};
    const char* path = nullptr;
    bool values = false;
    for (int code; (code = next_option(usage, argc, argv, options)) != -1;) {
        // The first option of either kind sets path, so a second one is refused even when it
        // repeats the first.
        if (path != nullptr) usage_error(usage, "give one of --out and --values");
        path = optarg;
        values = code == values_option;
    }
    if (path == nullptr) usage_error(usage, "--out FILE or --values FILE is required");
    // Installed before open_output creates anything, so that a signal finds whatever has been
    // registered by then.
    cleanup_on_signals(true);

    std::string error;
    Output out;
    if (!open_output(&out, path, true, &error)) fail_cleanly(usage.tool, error);
    build_lookup_tables();
    // A regular target keeps its old contents until finish_output, so a failure here costs only
    // the temporary.
    if (!(values ? write_values(out.file) : write_tables(out.file)))
        fail_cleanly(usage.tool, "cannot write " + out.name + ": " + std::strerror(errno));
    if (!finish_output(&out, &error)) fail_cleanly(usage.tool, error);
    return 0;
}
