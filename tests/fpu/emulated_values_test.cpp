// The show's values as the web build computes them: this program holds
// scenes/scene_values.cpp built a second time with the FPU's steps emulated
// (BRONDAVO_EMULATED_FPU) and no native build of it, and its values must be
// those brondavo-tables --values writes from the native build, for every
// time of the show and every ray-cast cycle.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assets/lookup_tables.h"
#include "tests/fpu/emulated_unit_probe.h"
#include "tools/common/show_values.h"

namespace {

// The native build's values, from its tables tool.
std::vector<std::uint8_t> native_values()
{
    char dir[] = "/tmp/emulated-values-XXXXXX";
    if (mkdtemp(dir) == nullptr) return {};
    const std::string tool = BRONDAVO_BINARY_DIR "/brondavo-tables", file = std::string(dir) + "/values.bin";
    const char* argv[] = {tool.c_str(), "--values", file.c_str(), nullptr};
    pid_t pid = -1;
    int status = -1;
    if (posix_spawn(&pid, tool.c_str(), nullptr, nullptr, const_cast<char* const*>(argv), environ) == 0)
        waitpid(pid, &status, 0);
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes;
    if (status == 0) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::remove(file.c_str());
    rmdir(dir);
    return bytes;
}

}  // namespace

TEST(FpuEmulationSlow, EveryValueOfTheShowIsTheNativeBuilds)
{
    ASSERT_TRUE(unit_emulates_fpu());
    const std::vector<std::uint8_t> native = native_values();
    ASSERT_EQ(native.size(), show_value_bytes) << "brondavo-tables --values did not run";
    build_lookup_tables();
    const ShowValueDifferences d = compare_show_values(native.data());
    EXPECT_EQ(d.time_values, 0) << "the first at T " << d.first_time;
    EXPECT_EQ(d.cycle_values, 0) << "the first in cycle " << d.first_cycle;
    EXPECT_EQ(d.grids, 0) << "the first in cycle " << d.first_cycle;
}
