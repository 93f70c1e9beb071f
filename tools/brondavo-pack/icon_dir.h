// --icon-dir DIR: the icon as a freedesktop hicolor tree,
// DIR/16x16/apps/brondavo.png ... DIR/512x512/apps/brondavo.png and
// DIR/scalable/apps/brondavo.svg. DIR may be new, or an existing tree that
// holds other icons: the place is checked, and a temporary tree made for
// it, before any drawing; the icons are drawn into the temporary tree and
// only a complete one is moved into place, by renames, so a failed or
// interrupted run leaves DIR as it was.
#pragma once

#include <string>
#include <vector>

#include "tools/common/output_file.h"

struct IconTree {
    std::string name;    // as given, for messages
    std::string target;  // DIR through its links
    bool target_exists = false;
    // The tree being filled: DIR's own temporary when DIR is new, else a
    // scratch directory inside DIR, on DIR's file system.
    OutputDirectory staging;
};

// The files of the tree, relative to DIR.
std::vector<std::string> icon_tree_files();

// Checks that every file of the tree can be put in place and makes the
// temporary tree; one line in `error` when not.
bool open_icon_tree(IconTree* tree, const char* name, std::string* error);
// Draws every icon into the temporary tree and moves them into place.
bool write_icon_tree(IconTree* tree, std::string* error);
