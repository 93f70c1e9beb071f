// The piece as one grid of rows over the whole song, the helpers that write
// into it in a tracker's terms, and its cutting into the module's patterns.
#pragma once

#include <cstdint>

#include "tools/brondavo-compose/xm_file.h"

// 125 BPM at speed 6: a row is 0.12 s, a bar of 4 beats is 16 rows.
constexpr int song_speed = 6;
constexpr int song_bpm = 125;
constexpr int rows_per_bar = 16;
constexpr int song_rows = 1152;  // 138.24 s
constexpr int channel_count = 16;

// Channels by role.
enum Channel : int {
    ch_kick = 0,
    ch_snare,
    ch_hats,
    ch_cymbal,
    ch_bass,
    ch_pad_first,  // two sets of three, so one chord rings out as the next swells
    ch_lead = 11,
    ch_echo,
    ch_pluck,
    ch_bell_a,
    ch_bell_b,
};

struct Chord {
    std::uint8_t bass;    // root, in the bass register
    std::uint8_t pad[3];  // voicing
};

struct Song {
    XmCell cells[song_rows][channel_count];
    Chord chord[song_rows];  // harmony in force at each row
    int pad_set = 0;         // which of the two pad sets sounds now (0 or 1)
    bool pad_sounding = false;
    int bell_turn = 0;
};

// "A4", "C#5", "Bb2" -> XM note number (C-4 = 49).
std::uint8_t note_named(const char* name);
Chord chord_named(const char* name);

void put_note(Song& song, int channel, int row, std::uint8_t note, std::uint8_t instrument, int volume);
// Volumes are the score's, 0..64; both scale them by the instrument's mix level.
void put_volume(Song& song, int channel, int row, std::uint8_t instrument, int volume);
void put_effect(Song& song, int channel, int row, std::uint8_t effect, std::uint8_t param);
void put_key_off(Song& song, int channel, int row);

// Harmony: `chords` is "Am7:32 F:16 ..." (name:rows), laid from `row` on.
void set_chords(Song& song, int row, const char* chords);

// A drum line, one character a row, repeated `bars` times: '.' nothing,
// 'o' soft, 'x' medium, 'X' accent with `instrument`; 'O' plays `alternate`.
void drum_line(Song& song, int channel, int row, const char* pattern, int repeats, std::uint8_t instrument,
               std::uint8_t alternate, int gain_percent);
// A melody, one whitespace-separated token a row: "." hold, "^" key off, or
// a note name. With echo, the line is repeated three rows later, softer and
// to the right, on the echo channel.
void melody(Song& song, int channel, int row, const char* line, std::uint8_t instrument, int volume,
            bool echo);
// A bell note on the bell channel that is not ringing the last one.
void ring_bell(Song& song, int row, std::uint8_t note, int volume);
// Bell notes, one whitespace-separated token a row, each rung as above.
void bells(Song& song, int row, const char* line, int volume);
// The bass follows the harmony: tokens 'R' root, 'O' octave, 'F' fifth,
// '^' key off, '.' hold; the figure repeats to fill [row, end).
void bass_line(Song& song, int row, int end, const char* figure, int volume);
// Arpeggio over the chord tones an octave or two above the pad, one note
// every `step` rows through [row, end); `shape` indexes the six tones.
void arpeggio(Song& song, int row, int end, int step, const char* shape, int volume_from, int volume_to);
// Pads: a new chord wherever the harmony changes in [row, end), with the
// level gliding from level_from to level_to; a chord sounding at `row`
// carries on. `release` at `end` lets the last chord ring out.
void pads(Song& song, int row, int end, int level_from, int level_to, bool release);

void arrange(Song& song);  // the composition, section by section

// The finished module: patterns cut at the section boundaries.
XmModule compose_module();
