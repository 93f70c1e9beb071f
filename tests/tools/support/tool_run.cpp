/*
 * Spawns a program as a child process, waits for it and reads back what it wrote. run_program
 * chains the steps: start_program redirects the child's streams to files in cwd, wait_program
 * reaps it, and slurp loads the files afterwards. Because the files have fixed names, two runs
 * sharing a cwd overwrite each other's output.
 */
#include "tool_run.h"

#include <fcntl.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

TempDir::TempDir(const char* prefix)
{
    std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
    // mkdtemp replaces the X's inside pattern itself, so it needs a writable buffer.
    path = mkdtemp(pattern.data());
}

TempDir::~TempDir()
{
    fs::remove_all(path);
}

std::string slurp(const fs::path& path)
{
    // A file that cannot be opened reads as an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string in_build(const char* name)
{
    return std::string(BRONDAVO_BINARY_DIR) + "/" + name;
}

pid_t start_program(const std::string& program, const std::vector<std::string>& args, const fs::path& cwd,
                    int stdout_fd, char** env)
{
    const fs::path out = cwd / "run.out", err = cwd / "run.err";
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (stdout_fd >= 0)
        posix_spawn_file_actions_adddup2(&actions, stdout_fd, 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // File actions run in the order added. The change of directory comes last so that a relative
    // cwd in out and err still resolves from the parent's directory.
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    pid_t pid = -1;
    if (posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), env) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int wait_program(pid_t pid)
{
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    // A child killed by signal 11 gives 139.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::vector<std::string> directory_names(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

ToolRun run_program(const std::string& program, const std::vector<std::string>& args, const fs::path& cwd,
                    char** env)
{
    ToolRun run;
    const pid_t pid = start_program(program, args, cwd, -1, env);
    // After a failed start, status keeps its initial -1.
    if (pid >= 0) run.status = wait_program(pid);
    run.out = slurp(cwd / "run.out");
    run.err = slurp(cwd / "run.err");
    return run;
}

Bytes read_png_rgb(const fs::path& path, int* width, int* height)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_RGB;
    // The size depends on the format set above: 320x200 at three bytes a pixel is 192000.
    Bytes rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
    *width = static_cast<int>(image.width);
    *height = static_cast<int>(image.height);
    return rgb;
}
