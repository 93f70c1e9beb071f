// The stand-in's own command-line options. The program ignores its
// arguments, as it always did; before it starts, the host answers --help and
// --version and ends the process, and passes over everything else.
#pragma once

void host_command_line(int argc, char** argv);
