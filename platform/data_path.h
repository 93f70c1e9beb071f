// Where the show's data files are found. The program opens them by their
// bare names, as it would in its own directory; the stand-in resolves a
// name the way DOS's APPEND did, so the installed show starts from anywhere.
#pragma once

// The path to open for `name` (brondavo.dat, brondavo.xm, ...):
//   1. the file set for it with data_file_override, if any;
//   2. `name` in the current directory, if it exists there;
//   3. the first of these directories holding it: $BRONDAVO_DATA_DIR,
//      $XDG_DATA_HOME/brondavo (~/.local/share/brondavo), brondavo/ under
//      each entry of $XDG_DATA_DIRS (/usr/local/share:/usr/share), and the
//      installed data directory (share/brondavo beside the program's bin/).
//      $BRONDAVO_DATA_DIR and $XDG_DATA_HOME are one directory each; every
//      directory must be absolute and free of ':', or it is left out.
// When none has it, `name` itself, after one line on standard error that
// says where it was looked for (the open then fails as it always would).
// The result stays valid until the next call on the same thread.
const char* data_file_path(const char* name);

// The directories of step 3, in order, separated by ':'.
const char* data_search_path();

// From now on `name` is `path` (a tool's --pack FILE, for instance); a null
// path removes the override. False when the path is too long or four
// overrides are already set.
bool data_file_override(const char* name, const char* path);
