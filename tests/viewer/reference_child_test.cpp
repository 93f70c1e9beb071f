// The reference run as the built program runs it, in a child process: it
// fills the same store as this process would, holds nothing of the
// parent's, leaves the parent exact when it is killed, and ends with it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "platform/data_path.h"
#include "platform/show_machine.h"
#include "scenes/schedule.h"
#include "tests/viewer/support/viewer_world.h"
#include "tools/common/show_times.h"
#include "tools/viewer/carried_state.h"
#include "tools/viewer/program_machine.h"

namespace {

bool same_bytes(ShowStore a, ShowStore b, std::int64_t offset_a, std::int64_t offset_b, std::int64_t bytes)
{
    return std::memcmp(a.base + offset_a, b.base + offset_b, static_cast<std::size_t>(bytes)) == 0;
}

TEST(ReferenceChild, FillsTheStoreThisProcessWouldFillAndHoldsNothingOfItsParent)
{
    if (!start_as_the_program()) GTEST_SKIP() << "brondavo.dat or brondavo.xm is not built";
    const ShowMachine& machine = *show_machine();
    machine.show_starting(60);
    const int pid = reference_child().pid;
    ASSERT_GT(pid, 0);

    // Its own process group; standard streams on /dev/null, the store as
    // descriptor 3, nothing else, once it plays the clock (while it starts,
    // the loader or a sanitizer's runtime may have a file open for a moment).
    EXPECT_EQ(getpgid(pid), pid);
    ASSERT_TRUE(eventually([] { return store_snapshots_ready(reference_child().store) >= 1; }));
    std::set<std::string> descriptors;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd"))
        descriptors.insert(entry.path().filename().string() + " " +
                           std::filesystem::read_symlink(entry.path()).string().substr(0, 7));
    EXPECT_EQ(descriptors, (std::set<std::string>{"0 /dev/nu", "1 /dev/nu", "2 /dev/nu", "3 /memfd:"}));

    ASSERT_TRUE(
        eventually([&] { return machine.progress().frames_ready == machine.progress().frame_count; }));
    EXPECT_FALSE(machine.progress().stopped) << machine.progress().why;
    ASSERT_TRUE(eventually([] { return show_machine()->progress(), reference_child().pid == 0; }));

    const ShowStore child = reference_child().store;
    const ShowStore here = filled_store(60);
    const StoreHeader& h = store_header(here);
    ASSERT_EQ(store_snapshots_ready(child), h.snapshot_count);
    for (std::int64_t s = 0; s < h.snapshot_count; ++s)
        for (int part = 0; part < carried_part_count; ++part)
            ASSERT_TRUE(same_bytes(child, here, store_part_offset(child, s, part),
                                   store_part_offset(here, s, part), carried_parts[part].size))
                << carried_parts[part].name << " of snapshot " << s;
    const std::int16_t* tape = nullptr;
    ASSERT_EQ(machine.tape_samples(&tape), h.tape_capacity);
    EXPECT_EQ(std::memcmp(tape, store_tape(here), static_cast<std::size_t>(h.tape_capacity) * 4), 0);

    EXPECT_FALSE(machine.restore_before_frame(-1));
    EXPECT_FALSE(machine.restore_before_frame(h.frame_count + 1));
}

TEST(ReferenceChild, KilledLeavesTheParentSeekingExactly)
{
    if (!start_as_the_program()) GTEST_SKIP() << "brondavo.dat or brondavo.xm is not built";
    constexpr int n = 30;
    const std::int64_t early = frame_at(n, 50000), sparkles = frame_at(n, 480000),
                       carry = frame_at(n, scene8_start);
    const Pictures straight = straight_run(n, {early, sparkles, carry});
    start_real_show();  // back to the state before frame 0
    const ShowMachine& machine = *show_machine();
    machine.show_starting(n);
    ASSERT_TRUE(eventually([] { return store_snapshots_ready(reference_child().store) >= 2; }));
    ASSERT_EQ(kill(reference_child().pid, SIGKILL), 0);
    ASSERT_TRUE(eventually([&] { return machine.progress().stopped; }));
    EXPECT_STRNE(machine.progress().why, "");
    const std::int64_t reached = machine.progress().frames_ready;
    ASSERT_LT(reached, sparkles);

    for (const std::int64_t k : {sparkles, early, carry}) {
        ASSERT_TRUE(machine.restore_before_frame(k));
        machine.draw_frame(frame_time(k, n), 32);
        EXPECT_TRUE(screen_picture() == straight.at(k))
            << "frame " << k << ", the reference run stopped at " << reached;
    }
    const std::int16_t* tape = nullptr;
    EXPECT_LE(machine.tape_samples(&tape), reached * 44100 / n + 44100);
}

TEST(ReferenceChild, EndsWithItsParent)
{
    if (!start_as_the_program()) GTEST_SKIP() << "brondavo.dat or brondavo.xm is not built";
    // Orphans of this test's children come to it, so it can see how the
    // reference run ended.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t parent = fork();
    ASSERT_GE(parent, 0);
    if (parent == 0) {
        show_machine()->show_starting(50);
        const int pid = reference_child().pid;
        if (write(report[1], &pid, sizeof pid) != sizeof pid) _exit(1);
        eventually([] { return show_machine()->progress().frames_ready > 0; });
        _exit(0);  // while the reference run is still under way
    }
    close(report[1]);
    int pid = 0;
    ASSERT_EQ(read(report[0], &pid, sizeof pid), static_cast<ssize_t>(sizeof pid));
    close(report[0]);
    int status = 0;
    ASSERT_EQ(waitpid(parent, &status, 0), parent);
    ASSERT_GT(pid, 0);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the reference run ended by itself, status " << status;
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
}

// The hidden option is the program's own business: it runs before anything
// else and is never offered in --help.
TEST(ReferenceChild, TheHiddenOptionIsHandledFirstAndNotListed)
{
    const std::string program = BRONDAVO_BINARY_DIR "/brondavo";
    if (!std::filesystem::exists(program)) GTEST_SKIP() << "brondavo is not built";
    const int status =
        std::system((program + " " + reference_run_option + " </dev/null >/dev/null 2>&1").c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);  // a malformed reference run, not a show
    FILE* help = popen((program + " --help").c_str(), "r");
    ASSERT_NE(help, nullptr);
    std::string text;
    for (int c; (c = std::fgetc(help)) != EOF;) text += static_cast<char>(c);
    pclose(help);
    EXPECT_NE(text.find("usage"), std::string::npos);
    EXPECT_EQ(text.find(reference_run_option), std::string::npos);
}

}  // namespace
