// brondavo-pack: draws the eighteen chunks of the asset pack, compresses
// them into one LZO1X block of exactly the length the show reads, and
// writes a preview sheet of the decoded images.
//
//   brondavo-pack --out brondavo.dat [--preview sheet.png]
#include <lzo1x.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "assets/asset_pack.h"
#include "length_fit.h"
#include "pack_file.h"
#include "pictures.h"
#include "preview.h"

namespace {

std::uint8_t block[compressed_capacity];

struct Arguments {
    bool valid;
    std::string out;
    std::string preview;
};

Arguments parse_arguments(int argc, char** argv)
{
    Arguments a{true, "", ""};
    for (int i = 1; i < argc; ++i) {
        std::string* target = nullptr;
        if (std::strcmp(argv[i], "--out") == 0)
            target = &a.out;
        else if (std::strcmp(argv[i], "--preview") == 0)
            target = &a.preview;
        if (target == nullptr) {
            std::fprintf(stderr, "brondavo-pack: unknown argument '%s'\n", argv[i]);
            a.valid = false;
        } else if (i + 1 >= argc || argv[i + 1][0] == '\0') {
            std::fprintf(stderr, "brondavo-pack: %s needs a file name\n", argv[i]);
            a.valid = false;
        } else if (!target->empty()) {
            std::fprintf(stderr, "brondavo-pack: %s given twice\n", argv[i]);
            a.valid = false;
        } else {
            *target = argv[++i];
        }
        if (!a.valid) return a;
    }
    if (a.out.empty()) {
        std::fprintf(stderr, "brondavo-pack: --out FILE is required\n");
        a.valid = false;
    } else if (a.out == a.preview) {
        std::fprintf(stderr, "brondavo-pack: --out and --preview name the same file\n");
        a.valid = false;
    }
    return a;
}

}  // namespace

int main(int argc, char** argv)
{
    const Arguments args = parse_arguments(argc, argv);
    if (!args.valid) {
        std::fprintf(stderr, "usage: brondavo-pack --out FILE [--preview FILE.png]\n");
        return 2;
    }
    if (lzo_init() != LZO_E_OK) {
        std::fprintf(stderr, "brondavo-pack: lzo_init failed\n");
        return 1;
    }
    draw_all_chunks();
    const FitResult fit = fit_pack_length(block, pack_file_size);
    if (!fit.fitted) {
        std::fprintf(stderr, "brondavo-pack: cannot fit the pack to %d bytes (plain pictures give %d)\n",
                     pack_file_size, fit.length);
        return 1;
    }
    if (!write_file_atomically(args.out, block, fit.length)) {
        std::fprintf(stderr, "brondavo-pack: cannot write %s\n", args.out.c_str());
        return 1;
    }
    std::printf("brondavo-pack: %s: %d bytes (%d grain pixels, %d compressions)\n", args.out.c_str(),
                fit.length, fit.grain_pixels, fit.trials);
    if (!args.preview.empty()) {
        if (!write_preview(args.preview)) {
            std::fprintf(stderr, "brondavo-pack: cannot write %s\n", args.preview.c_str());
            return 1;
        }
    }
    return 0;
}
