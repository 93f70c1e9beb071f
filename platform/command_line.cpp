#include "platform/command_line.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/data_path.h"
#include "platform/show_machine.h"

#ifndef BRONDAVO_VERSION
#define BRONDAVO_VERSION "unknown"
#endif

namespace {

void print_help()
{
    std::printf(
        "usage: brondavo [--help | --version]\n"
        "\n"
        "A self-running 1990s PC demo: about 138 seconds of software-rendered effects\n"
        "with its own music. It asks which video mode to use (320x200 at 32 bits per\n"
        "pixel, \"fast\", or 24 bits, \"slow\"), plays the show and prints its frame rate.\n"
        "\n"
        "keys:\n"
        "  y, n            accept or refuse the offered video mode\n"
        "  Escape          end the show\n"
        "  Alt+Enter, F11  window or fullscreen\n"
        "  F12             save what the screen shows as a PNG picture\n"
        "\n"
        "files: brondavo.dat (the pictures) and brondavo.xm (the music), from the\n"
        "current directory, else the first of these directories that holds them:\n"
        "  %s\n"
        "($BRONDAVO_DATA_DIR, $XDG_DATA_HOME/brondavo, brondavo/ in each of\n"
        "$XDG_DATA_DIRS, the installed data directory)\n",
        data_search_path());
}

}  // namespace

void host_command_line(int argc, char** argv)
{
    // The show's reference run: the executable started again by itself.
    const ShowMachine* machine = show_machine();
    if (argc > 1 && std::strcmp(argv[1], reference_run_option) == 0 && machine != nullptr)
        std::exit(machine->reference_run_main(argc, argv));
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            print_help();
            std::exit(0);
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("brondavo %s\n", BRONDAVO_VERSION);
            std::exit(0);
        }
    }
}
