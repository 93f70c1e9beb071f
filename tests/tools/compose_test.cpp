// brondavo-compose: the module it writes is valid XM that MikMod and two
// independent players load and play for the length of the show, and that
// sounds: never silent, never clipped, building up to the ray-cast scenes.
#include <gtest/gtest.h>
#include <mikmod.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "scenes/schedule.h"
#include "tests/tools/support/tool_run.h"
#include "tools/common/show_times.h"

namespace {

// The path is kept unquoted because stat() takes it as it is; uses that go through a shell put
// single quotes round it.
const std::string compose_tool = std::string(BRONDAVO_BINARY_DIR) + "/brondavo-compose";
// At 125 BPM a tick is 2.5 / 125 = 0.02 s and a row has 6 ticks, so a row lasts 0.12 s and the
// show 138.24 s.
constexpr double show_seconds = 1152 * 0.12;  // 1152 rows at 125 BPM, speed 6

// Where scene s ends: the next one's start, or the show's end.
std::int32_t scene_end(int s)
{
    // The last scene has no following entry in scene_starts, so the index is tested before the
    // table is read.
    return s + 1 < scene_count ? scene_starts[s + 1] : show_end;
}

// A file that cannot be opened gives an empty vector and no error, so callers must check the size
// before they read at an offset.
std::vector<std::uint8_t> read_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A program that is not found gives 127 from the shell, which the tests for exit codes 1 and 2
// cannot mistake for a proper refusal. An abnormal end gives -1.
int exit_code(const std::string& command)
{
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Errors and normal output come back as one text. The exit status is dropped, and a pipe that
// fails to open gives an empty string, so callers judge by the text alone.
std::string output_of(const std::string& command)
{
    std::string text;
    if (std::FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
        pclose(pipe);
    }
    return text;
}

// command -v is built into the shell, so this works only because exit_code runs its string through
// one.
bool have_program(const char* name)
{
    return exit_code(std::string("command -v ") + name) == 0;
}

// EXPECT is used because gtest's ASSERT cannot return from a function with a result. After a
// failed run the path still comes back, and the caller's own checks on the bytes must stop the
// test.
std::string compose(const std::string& dir, const char* name)
{
    const std::string path = dir + "/" + name;
    EXPECT_EQ(exit_code("'" + compose_tool + "' --out '" + path + "'"), 0);
    return path;
}

// Little-endian, as both XM and WAVE store numbers: bytes 04 01 give 0x0104. Nothing is checked
// here, so the caller must know that at + 1 lies inside the data.
unsigned u16_at(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return b[at] | (b[at + 1] << 8);
}

std::uint32_t u32_at(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return u16_at(b, at) | (static_cast<std::uint32_t>(u16_at(b, at + 2)) << 16);
}

// 16-bit stereo frames of a RIFF WAVE file.
std::vector<std::int16_t> wav_samples(const std::string& path, int& channels, int& rate)
{
    const std::vector<std::uint8_t> b = read_bytes(path);
    std::vector<std::int16_t> samples;
    // Zeroed first so that each early return leaves values the callers' assertions on channels and
    // rate reject.
    channels = rate = 0;
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return samples;
    // Chunks start after the 12-byte RIFF header. Each has a 4-byte name and a 4-byte size, and
    // the loop ends when fewer than 8 bytes are left for those.
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::uint32_t size = u32_at(b, at + 4);
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0) {
            // The chunk's body starts at at + 8; channels lie 2 bytes into it, the rate 4 and the
            // bits per sample 14.
            channels = static_cast<int>(u16_at(b, at + 10));
            rate = static_cast<int>(u32_at(b, at + 12));
            if (u16_at(b, at + 22) != 16) return samples;
        } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
            // A header may claim more data than the file holds, so the end is cut to the real
            // size; the loop below also drops an odd last byte.
            const std::size_t end = std::min<std::size_t>(b.size(), at + 8 + size);
            for (std::size_t i = at + 8; i + 1 < end; i += 2)
                samples.push_back(static_cast<std::int16_t>(u16_at(b, i)));
            break;
        }
        // RIFF pads chunks to an even length without counting the pad: a size of 5 moves on by 8 +
        // 5 + 1 = 14 bytes.
        at += 8 + size + (size & 1);
    }
    return samples;
}

struct Level {
    double peak;  // of full scale, 0..1
    // Relative to full scale, so 0 is the loudest and quieter music is more negative.
    double rms_db;
    long full_scale;  // samples at the limits
};

// Measures the half-open span from..to in seconds, both channels together, so neighbouring scenes
// share no sample. The samples must be interleaved stereo.
Level level_between(const std::vector<std::int16_t>& samples, int rate, double from, double to)
{
    // Cut to whole frames before doubling, so the index always falls on a left sample: 0.5 s at
    // 44100 Hz is frame 22050, index 44100.
    const std::size_t first = static_cast<std::size_t>(from * rate) * 2;
    // A render may end a little before the show does; a span wholly past its end makes first
    // exceed last, and the loop then does not run.
    const std::size_t last = std::min(samples.size(), static_cast<std::size_t>(to * rate) * 2);
    double sum = 0.0;
    int peak = 0;
    long full = 0;
    for (std::size_t i = first; i < last; ++i) {
        // Widened to int because the absolute value of -32768 does not fit in 16 bits.
        const int v = samples[i];
        sum += static_cast<double>(v) * v;
        peak = std::max(peak, std::abs(v));
        if (v >= 32767 || v <= -32768) ++full;
    }
    // An empty span counts as silence instead of dividing by zero.
    const double rms = last > first ? std::sqrt(sum / static_cast<double>(last - first)) : 0.0;
    // The small term keeps the logarithm finite: silence comes out as -240 dB, which fails the
    // loudness check as it should.
    return Level{peak / 32768.0, 20.0 * std::log10(rms / 32768.0 + 1e-12), full};
}

// Per scene: audible, with headroom, and the build from the quiet opening
// to the ray-cast scenes and down again to the close.
void expect_music_levels(const std::vector<std::int16_t>& samples, int rate, const char* player)
{
    Level scene[scene_count];
    for (int s = 0; s < scene_count; ++s) {
        scene[s] = level_between(samples, rate, tick_seconds(scene_starts[s]), tick_seconds(scene_end(s)));
        SCOPED_TRACE(std::string(player) + ", scene " + std::to_string(s + 1));
        EXPECT_GT(scene[s].rms_db, -36.0) << "too quiet";
        // 0.85 of full scale is about -1.4 dBFS.
        EXPECT_LT(scene[s].peak, 0.85) << "no headroom";
        EXPECT_EQ(scene[s].full_scale, 0) << "clipped";
        std::printf("%s scene %d: peak %.1f dBFS, rms %.1f dBFS\n", player, s + 1,
                    20.0 * std::log10(scene[s].peak), scene[s].rms_db);
    }
    const double opening = scene[0].rms_db;
    // Levels are compared within one render, so a player's own overall volume cancels out. 3 dB is
    // about 1.4 times the opening's RMS, and the 6 dB asked of later scenes about twice.
    EXPECT_GT(scene[1].rms_db, opening + 3.0) << player << ": the groove does not come in";
    EXPECT_GT(scene[5].rms_db, opening + 6.0) << player << ": the tunnel is not fuller than the opening";
    EXPECT_GT(scene[6].rms_db, opening + 6.0) << player << ": the planes are not fuller than the opening";
    // Indices count from 0 and messages from 1: scene[5] is reported as scene 6, and must be
    // louder than each of the five before it.
    for (int s = 0; s < 5; ++s) EXPECT_GT(scene[5].rms_db, scene[s].rms_db) << player << ": scene " << s + 1;
    EXPECT_LT(scene[8].rms_db, scene[6].rms_db - 4.0) << player << ": the close is not calmer";
}

}  // namespace

TEST(Compose, WritesTheSameBytesOnEveryRun)
{
    TempDir dir{"compose-test"};
    ASSERT_FALSE(dir.path.string().empty());
    const std::vector<std::uint8_t> first = read_bytes(compose(dir.path.string(), "a.xm"));
    const std::vector<std::uint8_t> second = read_bytes(compose(dir.path.string(), "b.xm"));
    // Two failed runs would give two empty vectors that compare equal, so the size is checked
    // first.
    ASSERT_GT(first.size(), 1000u);
    EXPECT_TRUE(first == second);
    EXPECT_NE(access((dir.path.string() + "/a.xm.partial").c_str(), F_OK), 0)
        << "a partial file was left behind";
    // The build's own module is the same piece, unless it predates this tool
    // (a build of single targets need not have remade it).
    const std::string built_path = std::string(BRONDAVO_BINARY_DIR) + "/brondavo.xm";
    struct stat built_stat {
    }, tool_stat{};
    // If either file cannot be examined, the comparison is skipped. Times are in whole seconds,
    // and a module made in the same second as the tool counts as up to date.
    if (stat(built_path.c_str(), &built_stat) == 0 && stat(compose_tool.c_str(), &tool_stat) == 0 &&
        built_stat.st_mtime >= tool_stat.st_mtime) {
        EXPECT_TRUE(read_bytes(built_path) == first);
    }
}

TEST(Compose, RejectsBadArgumentsAndWritesNothingWhereItCannot)
{
    const std::string tool = "'" + compose_tool + "'";
    // Status 2 stands for a bad command line and 1 for output that cannot be written; the last
    // check below relies on the difference.
    EXPECT_EQ(exit_code(tool), 2);
    EXPECT_EQ(exit_code(tool + " --out"), 2);
    EXPECT_EQ(exit_code(tool + " --loud --out x.xm"), 2);
    // One line naming the problem, pointing at --help.
    EXPECT_EQ(output_of(tool + " --bogus"),
              "brondavo-compose: unknown option --bogus; try 'brondavo-compose --help'\n");
    EXPECT_EQ(exit_code(tool + " --out /nonexistent-dir/brondavo.xm"), 1);
}

// The XM rules every player relies on, and the ones MikMod alone enforces.
TEST(Compose, FollowsTheXmFormatAndItsPitfalls)
{
    TempDir dir{"compose-test"};
    const std::vector<std::uint8_t> b = read_bytes(compose(dir.path.string(), "m.xm"));
    // 336 is the 60-byte preamble plus the 276-byte header, so every fixed offset read below, the
    // 256-byte order table from 80 included, lies inside the file.
    ASSERT_GT(b.size(), 336u);
    EXPECT_EQ(std::memcmp(b.data(), "Extended Module: ", 17), 0);
    EXPECT_EQ(b[37], 0x1A);
    EXPECT_EQ(u16_at(b, 58), 0x0104u);
    EXPECT_EQ(u32_at(b, 60), 276u);
    const unsigned orders = u16_at(b, 64), channels = u16_at(b, 68), patterns = u16_at(b, 70);
    const unsigned instruments = u16_at(b, 72);
    EXPECT_EQ(channels % 2, 0u);
    EXPECT_LE(channels, 32u);
    EXPECT_EQ(u16_at(b, 74) & 1, 1u) << "linear frequencies";
    // Speed 6 and the tempo of 125 on the next line fix the row at 0.12 s; show_seconds depends on
    // both.
    EXPECT_EQ(u16_at(b, 76), 6u);
    EXPECT_EQ(u16_at(b, 78), 125u);

    // Patterns: sizes within MikMod's limit, no jumps or breaks (the song
    // must end by itself), a note on the very first row.
    std::size_t at = 60 + 276;
    // Kept by pattern number, because the order table can be walked only once all patterns' row
    // counts are known.
    std::vector<unsigned> pattern_rows;
    bool first_row_note = false;
    for (unsigned p = 0; p < patterns; ++p) {
        ASSERT_LE(at + 9, b.size());
        ASSERT_EQ(u32_at(b, at), 9u);
        // The 9-byte pattern header holds the row count at 5 and the packed size at 7; the cells
        // follow straight after it.
        const unsigned rows = u16_at(b, at + 5), packed = u16_at(b, at + 7);
        EXPECT_LE(packed, 32767u);
        pattern_rows.push_back(rows);
        std::size_t q = at + 9;
        const std::size_t end = q + packed;
        ASSERT_LE(end, b.size());
        for (unsigned cell = 0; cell < rows * channels; ++cell) {
            // A pattern with rows but a packed size of 0 fails here: even silent cells must be
            // written out.
            ASSERT_LT(q, end);
            // Note, instrument, volume, effect and effect parameter, in that order; fields absent
            // from a packed cell stay 0.
            std::uint8_t f[5] = {0, 0, 0, 0, 0};
            const std::uint8_t head = b[q];
            // With the top bit set, the low five bits say which fields follow: 0x83 is followed by
            // a note and an instrument only.
            if (head & 0x80) {
                ++q;
                for (int k = 0; k < 5; ++k)
                    if (head & (1 << k)) f[k] = b[q++];
            } else {
                // Here the head byte is itself the note, so q has not moved past it and five bytes
                // are read.
                for (int k = 0; k < 5; ++k) f[k] = b[q++];
            }
            EXPECT_NE(f[3], 0x0B) << "position jump in pattern " << p;
            EXPECT_NE(f[3], 0x0D) << "pattern break in pattern " << p;
            if (f[3] == 0x0F) {
                EXPECT_NE(f[4], 0) << "F00 in pattern " << p;
            }
            // Cells run row by row, so the first `channels` of them make up row 0. Notes are 1 to
            // 96; 97 is key-off and does not count.
            if (p == 0 && cell < channels && f[0] >= 1 && f[0] <= 96) first_row_note = true;
        }
        // The cells must use up exactly the packed size, or a player would read the next pattern
        // from the wrong place.
        EXPECT_EQ(q, end);
        at = end;
    }
    EXPECT_TRUE(first_row_note);
    unsigned total_rows = 0;
    for (unsigned o = 0; o < orders; ++o) {
        // Checked before it indexes pattern_rows. A pattern that is ordered twice adds its rows
        // twice.
        ASSERT_LT(b[80 + o], patterns);
        total_rows += pattern_rows[b[80 + o]];
    }
    EXPECT_EQ(total_rows, 1152u);

    // Instruments: each with a 16-bit sample; sustained ones loop inside it.
    unsigned looped = 0;
    for (unsigned i = 0; i < instruments; ++i) {
        // 263 bytes of instrument header and 40 of sample header must be there before any field is
        // read.
        ASSERT_LE(at + 263 + 40, b.size());
        ASSERT_EQ(u32_at(b, at), 263u);
        // Exactly one sample each: the step to the next instrument below skips a single sample
        // header and its data.
        ASSERT_EQ(u16_at(b, at + 27), 1u);
        const std::size_t sample = at + 263;
        // Length and loop points are in bytes, not samples, hence the test for an even length.
        const std::uint32_t length = u32_at(b, sample), loop_start = u32_at(b, sample + 4);
        const std::uint32_t loop_length = u32_at(b, sample + 8);
        // The low two bits are the loop mode, 0 for none; bit 4 marks 16-bit data.
        const std::uint8_t type = b[sample + 14];
        EXPECT_TRUE(type & 0x10) << "instrument " << i + 1 << " is not 16-bit";
        EXPECT_EQ(length % 2, 0u);
        if (type & 3) {
            ++looped;
            EXPECT_LE(loop_start + loop_length, length);
            EXPECT_GT(loop_length, 0u);
        }
        at = sample + 40 + length;
    }
    EXPECT_GE(looped, 3u);
    // Ending exactly at the file's size shows that no sample is cut short and nothing trails the
    // last one.
    EXPECT_EQ(at, b.size());
}

// One render through MikMod's wave-file driver serves every check on it.
TEST(Compose, MikModPlaysItForTheLengthOfTheShowAudiblyAndUnclipped)
{
    TempDir dir{"compose-test"};
    const std::string module_path = compose(dir.path.string(), "m.xm");
    const std::string wav_path = dir.path.string() + "/mikmod.wav";

    // Order matters: the driver must be registered before its alias can be looked up, and the md_
    // settings must be in place before MikMod_Init reads them.
    MikMod_RegisterDriver(&drv_wav);
    MikMod_RegisterLoader(&load_xm);
    md_mixfreq = 44100;
    md_mode = DMODE_16BITS | DMODE_STEREO | DMODE_SOFT_MUSIC;
    md_device = static_cast<UWORD>(MikMod_DriverFromAlias("wav"));
    const std::string params = "file=" + wav_path;
    ASSERT_EQ(MikMod_Init(params.c_str()), 0) << MikMod_strerror(MikMod_errno);
    MODULE* module = Player_Load(module_path.c_str(), 64, 0);
    ASSERT_NE(module, nullptr) << MikMod_strerror(MikMod_errno);
    EXPECT_EQ(module->numchn, 16);
    // Without looping, the player goes inactive at the end of the song, which is what ends the
    // loop below.
    module->loop = 0;
    Player_Start(module);
    double seconds = 0.0;
    int updates = 0;
    // The cap on updates stops the test from hanging, and the disc from filling, if the song never
    // ends.
    while (Player_Active() && updates < 2000) {
        MikMod_Update();
        ++updates;
        // sngtime counts in 1/1024 s. It is copied at each update because the module is freed
        // before the value is checked.
        seconds = module->sngtime / 1024.0;
    }
    Player_Stop();
    Player_Free(module);
    // The driver must be shut down before the WAV is read back, so that the file is complete and
    // closed.
    MikMod_Exit();
    EXPECT_NEAR(seconds, show_seconds, 0.3);

    int channels = 0, rate = 0;
    const std::vector<std::int16_t> samples = wav_samples(wav_path, channels, rate);
    ASSERT_EQ(channels, 2);
    ASSERT_EQ(rate, 44100);
    // Two samples make a frame, so 138.24 s at 44100 Hz is about 6.1 million frames.
    EXPECT_NEAR(static_cast<double>(samples.size()) / 2 / rate, show_seconds, 0.5);
    expect_music_levels(samples, rate, "MikMod");
}

TEST(Compose, OpenMptLoadsItWithTheSameLengthAndRendersItUnclipped)
{
    if (!have_program("openmpt123")) GTEST_SKIP() << "openmpt123 is not installed";
    TempDir dir{"compose-test"};
    const std::string module_path = compose(dir.path.string(), "m.xm");
    const std::string info = output_of("openmpt123 --info '" + module_path + "'");
    // openmpt123 exits 0 on a bad file too: read what it says.
    EXPECT_NE(info.find("FastTracker 2 v1.04"), std::string::npos) << info;
    const std::size_t at = info.find("Duration...: ");
    ASSERT_NE(at, std::string::npos) << info;
    int minutes = 0;
    double secs = 0.0;
    // 13 is the length of the label searched for above; "2:18.240" after it reads as 2 and 18.24,
    // or 138.24 s.
    ASSERT_EQ(std::sscanf(info.c_str() + at + 13, "%d:%lf", &minutes, &secs), 2) << info;
    EXPECT_NEAR(minutes * 60 + secs, show_seconds, 0.3);

    const std::string wav_path = dir.path.string() + "/openmpt.wav";
    // The output is ignored; a failed render shows up as 0 channels below. --no-float matters
    // because wav_samples returns no samples unless they are 16-bit.
    output_of("openmpt123 --quiet --batch --force --samplerate 44100 --no-float -o '" + wav_path + "' '" +
              module_path + "'");
    int channels = 0, rate = 0;
    const std::vector<std::int16_t> samples = wav_samples(wav_path, channels, rate);
    ASSERT_EQ(channels, 2);
    ASSERT_EQ(rate, 44100);
    EXPECT_NEAR(static_cast<double>(samples.size()) / 2 / rate, show_seconds, 0.5);
    expect_music_levels(samples, rate, "OpenMPT");
}

TEST(Compose, XmpLoadsItWithTheSameLength)
{
    if (!have_program("xmp")) GTEST_SKIP() << "xmp is not installed";
    TempDir dir{"compose-test"};
    const std::string module_path = compose(dir.path.string(), "m.xm");
    const std::string info = output_of("xmp --load-only '" + module_path + "'");
    EXPECT_EQ(info.find("Unrecognized file format"), std::string::npos) << info;
    EXPECT_EQ(info.find("Error loading"), std::string::npos) << info;
    // The same 16 channels that the MikMod test expects.
    EXPECT_NE(info.find("Channels     : 16"), std::string::npos) << info;
    const std::size_t at = info.find("Duration     : ");
    ASSERT_NE(at, std::string::npos) << info;
    int minutes = 0, secs = 0;
    // 15 skips the label; "2min18s" gives 138, within the 1 s allowed of 138.24.
    ASSERT_EQ(std::sscanf(info.c_str() + at + 15, "%dmin%ds", &minutes, &secs), 2) << info;
    // xmp rounds its estimate down to whole seconds.
    EXPECT_NEAR(minutes * 60 + secs, show_seconds, 1.0);
}
