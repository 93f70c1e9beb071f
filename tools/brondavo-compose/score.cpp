/*
 * Writes the piece into one grid of rows and channels, then cuts that grid into patterns. The
 * text-driven helpers parse a short notation and end in the put_ functions, which write cells and
 * ignore rows outside the song. Bass, arpeggio and pads read the harmony row by row, so set_chords
 * must have filled their rows first. Song also carries the state that lets pads and bells
 * alternate channels from one call to the next, so those calls belong in playing order.
 * compose_module clears the grid, has it arranged, cuts it and adds the instruments.
 */
#include "tools/brondavo-compose/score.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/brondavo-compose/instruments.h"

namespace {

// Being noreturn, it lets chord_named end without a return value when no chord matches.
[[noreturn]] void score_error(const char* what, const char* text)
{
    // The score is this program's own data: a typo in it is a bug.
    std::fprintf(stderr, "brondavo-compose: bad %s in the score: \"%s\"\n", what, text);
    std::abort();
}

// Runs of separators collapse into one, and '|' is a separator too, so bar lines and line breaks
// in a score string take up no row.
std::vector<std::string> tokens_of(const char* text)
{
    std::vector<std::string> tokens;
    std::string current;
    for (const char* p = text; *p; ++p) {
        if (*p == ' ' || *p == '\n' || *p == '\t' || *p == '|') {
            if (!current.empty()) tokens.push_back(current);
            current.clear();
        } else {
            current += *p;
        }
    }
    if (!current.empty()) tokens.push_back(current);
    return tokens;
}

// Notes stay as names and are turned into numbers at lookup. The pad notes run from low to high,
// which pads relies on when it spreads them across the stereo field.
struct NamedChord {
    const char* name;
    const char* bass;
    const char* pad[3];
};

// Voicings chosen to move by step from one chord to the next.
const NamedChord chord_table[] = {
    {"Am", "A2", {"A3", "C4", "E4"}},   {"Am7", "A2", {"C4", "E4", "G4"}},
    {"F", "F2", {"A3", "C4", "F4"}},    {"Fmaj7", "F2", {"A3", "C4", "E4"}},
    {"C", "C3", {"G3", "C4", "E4"}},    {"Cmaj7", "C3", {"B3", "E4", "G4"}},
    {"G", "G2", {"B3", "D4", "G4"}},    {"E", "E2", {"G#3", "B3", "E4"}},
    {"Em", "E2", {"G3", "B3", "E4"}},   {"Dm", "D3", {"A3", "D4", "F4"}},
    {"Bb", "A#2", {"A#3", "D4", "F4"}}, {"Am9", "A2", {"B3", "C4", "E4"}},
};

int clamp_volume(int volume)
{
    return volume < 0 ? 0 : (volume > 64 ? 64 : volume);
}

}  // namespace

std::uint8_t note_named(const char* name)
{
    static const int semitones[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name[0] < 'A' || name[0] > 'G') score_error("note", name);
    int semitone = semitones[name[0] - 'A'];
    const char* p = name + 1;
    if (*p == '#') {
        ++semitone;
        ++p;
    } else if (*p == 'b') {
        --semitone;
        ++p;
    }
    // The digit test comes first, so a name that ends early is rejected before p[1] is read.
    if (*p < '0' || *p > '7' || p[1] != '\0') score_error("note", name);
    // Numbers start at 1: C4 is 4 * 12 + 0 + 1 = 49 and Bb2 is 24 + 10 + 1 = 35. Cb0 would give 0
    // and B#7 97, which the range check refuses.
    const int note = (*p - '0') * 12 + semitone + 1;
    if (note < 1 || note > 96) score_error("note", name);
    return static_cast<std::uint8_t>(note);
}

Chord chord_named(const char* name)
{
    for (const NamedChord& c : chord_table)
        if (std::strcmp(c.name, name) == 0)
            return Chord{note_named(c.bass),
                         {note_named(c.pad[0]), note_named(c.pad[1]), note_named(c.pad[2])}};
    score_error("chord", name);
}

void put_note(Song& song, int channel, int row, std::uint8_t note, std::uint8_t instrument, int volume)
{
    if (row < 0 || row >= song_rows) return;
    XmCell& cell = song.cells[row][channel];
    cell.note = note;
    cell.instrument = instrument;
    const int mixed = volume * instrument_mix[instrument] / 64;
    // In the volume column 0 means empty and 0x10 to 0x50 set levels 0 to 64. A kick at 40 mixes
    // to 40 * 54 / 64 = 33 and is stored as 0x31; a negative volume leaves the column empty.
    cell.volume = volume < 0 ? 0 : static_cast<std::uint8_t>(0x10 + clamp_volume(mixed));
}

void put_volume(Song& song, int channel, int row, std::uint8_t instrument, int volume)
{
    if (row < 0 || row >= song_rows) return;
    const int mixed = volume * instrument_mix[instrument] / 64;
    song.cells[row][channel].volume = static_cast<std::uint8_t>(0x10 + clamp_volume(mixed));
}

void put_effect(Song& song, int channel, int row, std::uint8_t effect, std::uint8_t param)
{
    if (row < 0 || row >= song_rows) return;
    song.cells[row][channel].effect = effect;
    song.cells[row][channel].param = param;
}

void put_key_off(Song& song, int channel, int row)
{
    if (row < 0 || row >= song_rows) return;
    XmCell& cell = song.cells[row][channel];
    cell.note = xm_key_off;
    cell.instrument = 0;
    cell.volume = 0;
}

// Each chord is copied into all the rows it lasts, so readers can index song.chord by row without
// searching. Rows past the end of the song are dropped.
void set_chords(Song& song, int row, const char* chords)
{
    for (const std::string& token : tokens_of(chords)) {
        const std::size_t colon = token.find(':');
        if (colon == std::string::npos) score_error("chord", token.c_str());
        const Chord chord = chord_named(token.substr(0, colon).c_str());
        // atoi gives 0 for text that is not a number, so the check below catches a missing length
        // as well.
        const int length = std::atoi(token.c_str() + colon + 1);
        if (length <= 0) score_error("chord length", token.c_str());
        for (int i = 0; i < length && row < song_rows; ++i) song.chord[row++] = chord;
    }
}

void drum_line(Song& song, int channel, int row, const char* pattern, int repeats, std::uint8_t instrument,
               std::uint8_t alternate, int gain_percent)
{
    const int length = static_cast<int>(std::strlen(pattern));
    for (int k = 0; k < repeats; ++k) {
        for (int i = 0; i < length; ++i) {
            const int r = row + k * length + i;
            int volume = 0;
            std::uint8_t which = instrument;
            switch (pattern[i]) {
                // Continues the step loop, not just the switch, so a rest leaves whatever the cell
                // already holds.
                case '.':
                    continue;
                case 'o':
                    volume = 24;
                    break;
                case 'x':
                    volume = 40;
                    break;
                case 'X':
                    volume = 56;
                    break;
                case 'O':
                    volume = 40;
                    which = alternate;
                    break;
                default:
                    score_error("drum step", pattern);
            }
            // The gain applies before the mix level: an 'x' at 80 percent is 32, which put_note
            // scales by 54 / 64 to 27 for a kick.
            put_note(song, channel, r, note_named("C4"), which, volume * gain_percent / 100);
        }
    }
}

void melody(Song& song, int channel, int row, const char* line, std::uint8_t instrument, int volume,
            bool echo)
{
    const std::vector<std::string> tokens = tokens_of(line);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const int r = row + static_cast<int>(i);
        const std::string& t = tokens[i];
        if (t == ".") continue;
        if (t == "^") {
            put_key_off(song, channel, r);
            // The echo needs its own key off, or its last note would ring on after the lead has
            // stopped.
            if (echo) put_key_off(song, ch_echo, r + 3);
            continue;
        }
        const std::uint8_t note = note_named(t.c_str());
        put_note(song, channel, r, note, instrument, volume);
        if (echo && r + 3 < song_rows) {
            put_note(song, ch_echo, r + 3, note, instrument, volume * 4 / 10);
            put_effect(song, ch_echo, r + 3, 0x08, 0xD8);  // pan right
        }
    }
}

void ring_bell(Song& song, int row, std::uint8_t note, int volume)
{
    const int channel = song.bell_turn == 0 ? ch_bell_a : ch_bell_b;
    // Flips on each call, so a new bell leaves the previous one ringing and cuts into the one
    // before that.
    song.bell_turn ^= 1;
    put_note(song, channel, row, note, ins_bell, volume);
}

void bells(Song& song, int row, const char* line, int volume)
{
    const std::vector<std::string> tokens = tokens_of(line);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::string& t = tokens[i];
        if (t == "." || t == "^") continue;  // bells ring out by themselves
        ring_bell(song, row + static_cast<int>(i), note_named(t.c_str()), volume);
    }
}

void bass_line(Song& song, int row, int end, const char* figure, int volume)
{
    const std::vector<std::string> tokens = tokens_of(figure);
    const int n = static_cast<int>(tokens.size());
    for (int r = row; r < end && r < song_rows; ++r) {
        // The figure is counted from row, not from the start of the song, and needs at least one
        // token because n is the divisor. The root is read afresh on each row, so a chord change
        // in mid-figure takes effect at the next note.
        const std::string& t = tokens[static_cast<std::size_t>((r - row) % n)];
        const std::uint8_t root = song.chord[r].bass;
        if (t == ".") continue;
        if (t == "^") {
            put_key_off(song, ch_bass, r);
        } else if (t == "R") {
            put_note(song, ch_bass, r, root, ins_bass, volume);
        } else if (t == "r") {
            put_note(song, ch_bass, r, root, ins_bass, volume * 6 / 10);
        } else if (t == "O") {
            put_note(song, ch_bass, r, static_cast<std::uint8_t>(root + 12), ins_bass, volume * 85 / 100);
        } else if (t == "F") {
            put_note(song, ch_bass, r, static_cast<std::uint8_t>(root + 7), ins_bass, volume * 85 / 100);
        } else {
            score_error("bass step", figure);
        }
    }
}

void arpeggio(Song& song, int row, int end, int step, const char* shape, int volume_from, int volume_to)
{
    const int n = static_cast<int>(std::strlen(shape));
    int k = 0;
    // k counts steps, not rows, so a larger step still plays every character of shape; a '.' uses
    // up its turn.
    for (int r = row; r < end && r < song_rows; r += step, ++k) {
        const char c = shape[k % n];
        if (c == '.') continue;
        if (c < '0' || c > '5') score_error("arpeggio step", shape);
        const int index = c - '0';
        const Chord& chord = song.chord[r];
        // Indexes 0 to 2 are the pad notes an octave up, 3 to 5 the same notes two octaves up:
        // over Am, '4' is C4 (49) + 24 = 73, or C6.
        const int note = chord.pad[index % 3] + (index < 3 ? 12 : 24);
        // Reaches volume_to only at end, which is not played: from 20 to 40 over 64 rows, row 32
        // gets 30 and row 63 gets 39.
        const int volume = volume_from + (volume_to - volume_from) * (r - row) / (end - row);
        put_note(song, ch_pluck, r, static_cast<std::uint8_t>(note), ins_pluck, volume);
    }
}

void pads(Song& song, int row, int end, int level_from, int level_to, bool release)
{
    for (int r = row; r < end && r < song_rows; ++r) {
        const int level = level_from + (level_to - level_from) * (r - row) / (end - row);
        // Row 0 has no predecessor to compare with. memcmp is sound here because Chord is four
        // bytes with no padding.
        const bool changed = r == 0 || std::memcmp(&song.chord[r], &song.chord[r - 1], sizeof(Chord)) != 0;
        const int first = ch_pad_first + 3 * song.pad_set;
        if (!song.pad_sounding || changed) {
            // The old voices get their key off on the set they were started on, and only then does
            // pad_set flip, so their release sounds on channels the new chord does not overwrite.
            if (song.pad_sounding)
                for (int v = 0; v < 3; ++v) put_key_off(song, first + v, r);
            if (song.pad_sounding) song.pad_set ^= 1;
            const int next = ch_pad_first + 3 * song.pad_set;
            // The chord's voices spread across the stereo field, low to high.
            static const std::uint8_t spread[3] = {0x50, 0x80, 0xB0};
            for (int v = 0; v < 3; ++v) {
                put_note(song, next + v, r, song.chord[r].pad[v], ins_pad, level);
                put_effect(song, next + v, r, 0x08, spread[v]);
            }
            // Between chord changes, a gliding level is refreshed on every second row through the
            // volume column alone, which does not restart the notes.
            song.pad_sounding = true;
        } else if (level_from != level_to && (r - row) % 2 == 0) {
            for (int v = 0; v < 3; ++v) put_volume(song, first + v, r, ins_pad, level);
        }
    }
    if (release && song.pad_sounding) {
        for (int v = 0; v < 3; ++v) put_key_off(song, ch_pad_first + 3 * song.pad_set + v, end);
        // With the flag cleared, the next call starts a chord at its first row, even if the
        // harmony is unchanged, and stays on the same channel set.
        song.pad_sounding = false;
    }
}

XmModule compose_module()
{
    static Song song;  // too large for the stack
    // A static keeps its contents between calls, so the grid and the pad and bell state are reset
    // before arranging.
    song = Song{};
    arrange(song);

    // Pattern lengths put each section change on a pattern's first row:
    // 128 (15.36 s), 256, 316, 384, 640, 780, 896, 1024 and the end, 1152.
    static const int pattern_rows[] = {64, 64, 64, 64, 60, 64, 4,  64, 64, 64, 64,
                                       64, 64, 12, 64, 48, 4,  64, 64, 64, 64};
    XmModule module;
    module.name = "brondavo";
    module.channels = channel_count;
    module.speed = song_speed;
    module.bpm = song_bpm;
    int row = 0;
    for (int rows : pattern_rows) {
        XmPattern pattern;
        pattern.rows = rows;
        for (int r = row; r < row + rows; ++r)
            for (int c = 0; c < channel_count; ++c) pattern.cells.push_back(song.cells[r][c]);
        // Must come before the push_back below: size() is then the index the new pattern is about
        // to get, so the order list plays each pattern once, in sequence.
        module.orders.push_back(static_cast<std::uint8_t>(module.patterns.size()));
        module.patterns.push_back(pattern);
        row += rows;
    }
    // A total below song_rows would leave the end of the song out of the module.
    if (row != song_rows) score_error("pattern lengths", "do not add up to the song");
    module.instruments = make_instruments();
    return module;
}
