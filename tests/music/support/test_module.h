// A small valid XM for the music tests: one looping square-wave sample,
// struck on row 0 of every order so the player's tempo takes hold at once.
// While it sounds, every mixed frame is non-zero, so a zero frame is a gap.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TestModuleShape {
    int orders = 2;  // each plays the one pattern
    int rows = 16;
    int speed = 6;
    int bpm = 125;
    int channels = 2;
};

std::vector<std::uint8_t> make_test_module(TestModuleShape shape);
double test_module_seconds(TestModuleShape shape);

void write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> read_bytes(const std::string& path);
// A fresh directory of this test process's own under the build directory.
std::string make_test_directory(const std::string& name);
