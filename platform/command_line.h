// The stand-in's own command-line options. The program ignores its
// arguments, as it always did; before it starts, the host reads the show's
// options (platform/show_options.h: the window, the prompt's answer, the
// pace, --loop) with the tools' parser, answers --help and --version, ends
// the process with a one-line usage error (exit 2) for anything else, and
// then starts the PC with its screen, so every message of the start-up is on
// it. The show's reference run (show_machine.h) is handled first.
#pragma once

void host_command_line(int argc, char** argv);
