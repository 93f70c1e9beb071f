// brondavo-pack: draws the eighteen chunks of the asset pack, compresses
// them into one LZO1X block of exactly the length the show reads, and
// writes a preview sheet of the decoded images and the show's icon.
//
//   brondavo-pack [--out FILE [--preview FILE.png]] [--icon-dir DIR] [--icon-bmp FILE]
#include <lzo1x.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "assets/asset_pack.h"
#include "assets/images.h"
#include "icon.h"
#include "icon_dir.h"
#include "length_fit.h"
#include "pictures.h"
#include "preview.h"
#include "tools/common/cleanup.h"
#include "tools/common/options.h"
#include "tools/common/output_file.h"
#include "tools/common/png_file.h"

namespace {

const char usage_text[] =
    "usage: brondavo-pack [--out FILE [--preview FILE.png]] [--icon-dir DIR]\n"
    "                     [--icon-bmp FILE]\n"
    "Draws the show's pictures and packs them into the asset pack the show reads.\n"
    "  --out FILE       the asset pack (brondavo.dat)\n"
    "  --preview FILE   a PNG sheet of every decoded picture, labelled\n"
    "  --icon-dir DIR   the show's emblem as an application icon, a hicolor tree:\n"
    "                   DIR/16x16/apps/brondavo.png ... 512x512, and\n"
    "                   DIR/scalable/apps/brondavo.svg\n"
    "  --icon-bmp FILE  the same icon, 64x64, as a 32-bit BMP with alpha\n"
    "  --help           this text\n"
    "  --version        the version\n"
    "Files are replaced only when complete; links are written through;\n"
    "FIFOs and - (standard output) are streamed to.\n";

constexpr ToolUsage usage{"brondavo-pack", usage_text};

// Room for the worst case of LZO1X-1 on the 291592 bytes of the pack: 291592 + 18224 + 64 + 3 =
// 309883. fit_pack_length reuses it for each trial and leaves the fitted block in it.
std::uint8_t block[compressed_capacity];

// Does not return, so the steps after a check in main may rely on that check having passed.
[[noreturn]] void fail(const std::string& message)
{
    fail_cleanly(usage.tool, message);
}

// Null marks an option that was not given; a given one points at its string in argv.
struct Arguments {
    const char* out = nullptr;
    const char* preview = nullptr;
    const char* icon_dir = nullptr;
    const char* icon_bmp = nullptr;
};

Arguments parse_arguments(int argc, char** argv)
{
    // The codes double as indexes into targets, so both lists must keep the same order.
    enum { out, preview, icon_dir, icon_bmp };
    const option options[] = {{"out", required_argument, nullptr, out},
                              {"preview", required_argument, nullptr, preview},
                              {"icon-dir", required_argument, nullptr, icon_dir},
                              {"icon-bmp", required_argument, nullptr, icon_bmp},
                              {nullptr, 0, nullptr, 0}};
    Arguments a;
    const char** targets[] = {&a.out, &a.preview, &a.icon_dir, &a.icon_bmp};
    for (int code; (code = next_option(usage, argc, argv, options)) != -1;) {
        // Targets start out null, so one that is set shows that its option was already seen.
        if (*targets[code]) usage_error(usage, option_name(options, code) + " given twice");
        *targets[code] = optarg;
    }
    if (!a.out && !a.preview && !a.icon_dir && !a.icon_bmp)
        usage_error(usage, "give --out FILE or another output");
    // The preview shows the pictures in memory, and main draws these only when --out is given.
    if (a.preview && !a.out) usage_error(usage, "--preview goes with --out");
    return a;
}

}  // namespace

int main(int argc, char** argv)
{
    const Arguments args = parse_arguments(argc, argv);
    // Comes before the first output is opened, so that an interruption finds the handlers in place
    // once there are temporaries to remove.
    cleanup_on_signals(true);

    // Every output is checked and opened before the drawing starts, and no
    // two of them may be one file by any names.
    std::string error;
    struct Named {
        const char* option;
        Output* output;
    };
    Output out, preview, icon_bmp;
    std::vector<Named> opened;
    const struct {
        const char* option;
        const char* path;
        Output* output;
    } files[] = {{"--out", args.out, &out},
                 {"--preview", args.preview, &preview},
                 {"--icon-bmp", args.icon_bmp, &icon_bmp}};
    for (const auto& f : files) {
        if (!f.path) continue;
        if (!open_output(f.output, f.path, true, &error)) fail(error);
        // Identities rather than paths are compared, so that two spellings of one file are caught.
        // Each new output is held against those opened before it, which covers every pair.
        for (const Named& other : opened)
            if (same_file(f.output->identity, other.output->identity))
                usage_error(usage, std::string(f.option) + " and " + other.option + " name the same file");
        opened.push_back({f.option, f.output});
    }
    IconTree icon_tree;
    if (args.icon_dir) {
        // The tree's icons are not Outputs, so their identities are taken from their paths. This
        // comes before open_icon_tree makes its temporary directory.
        for (const Named& f : opened)
            for (const std::string& file : icon_tree_files())
                if (same_file(input_identity((std::string(args.icon_dir) + "/" + file).c_str()),
                              f.output->identity))
                    usage_error(usage, std::string("--icon-dir and ") + f.option + " name the same file");
        if (!open_icon_tree(&icon_tree, args.icon_dir, &error)) fail(error);
    }

    // The icons are drawn from their own geometry, not from the pack.
    if (args.out) {
        if (lzo_init() != LZO_E_OK) fail("lzo_init failed");
        // The chunks must be drawn before the fitting, which redraws only chunk 11 between its
        // compressions.
        draw_all_chunks();
        const FitResult fit = fit_pack_length(block, pack_file_size);
        // Without a fit, length is that of the block with no grain at all, which tells how far the
        // plain pictures are from the target.
        if (!fit.fitted)
            fail("cannot fit the pack to " + std::to_string(pack_file_size) + " bytes (plain pictures give " +
                 std::to_string(fit.length) + ")");
        if (std::fwrite(block, 1, static_cast<std::size_t>(fit.length), out.file) !=
            static_cast<std::size_t>(fit.length))
            fail("cannot write " + out.name + ": " + std::strerror(errno));
        if (!finish_output(&out, &error)) fail(error);
        // The report goes where no output does.
        const bool streamed = out.to_stdout || preview.to_stdout || icon_bmp.to_stdout;
        std::fprintf(streamed ? stderr : stdout,
                     "brondavo-pack: %s: %d bytes (%d grain pixels, %d compressions)\n", args.out, fit.length,
                     fit.grain_pixels, fit.trials);
    }
    // fit_pack_length returns right after the compression that met the target, so chunk 11 still
    // holds the cockpit with the grain that went into the pack.
    if (args.preview) {
        if (!write_preview(preview.file)) fail("cannot write " + preview.name + ": " + png_failure());
        if (!finish_output(&preview, &error)) fail(error);
    }
    if (args.icon_bmp) {
        // Holds 64 x 64 x 4 = 16384 bytes, top row first; write_icon_bmp turns the rows over and
        // swaps red and blue.
        static std::uint8_t rgba[window_icon_size * window_icon_size * 4];
        draw_icon(window_icon_size, rgba);
        if (!write_icon_bmp(icon_bmp.file, rgba, window_icon_size))
            fail("cannot write " + icon_bmp.name + ": " + std::strerror(errno));
        if (!finish_output(&icon_bmp, &error)) fail(error);
    }
    // Comes last, so the icons are moved into place only after the other outputs are finished.
    // Without --icon-dir the tree was not opened and is left alone.
    if (args.icon_dir && !write_icon_tree(&icon_tree, &error)) fail(error);
    return 0;
}
