// The composition. A minor at 125 BPM, four beats of four rows to a bar.
// Each section plays under one scene of the show, so the section changes
// land on the scene changes: a quiet pad-and-bell opening as the picture
// fades in from black, the groove assembling under the plasma reveal, a
// half-time first statement of the melody under the title banner, the full
// groove and theme under the picture with sparkles, its most driving form
// in the tunnel and on the planes, the opening's bells back over a light
// beat under the grey plasma, and pads and bells for the fade to black.
#include "tools/brondavo-compose/instruments.h"
#include "tools/brondavo-compose/score.h"

namespace {

constexpr std::uint8_t c4 = 49;  // drums and cymbals play at their own pitch

// Scene changes, in rows from the clock start (a row is 0.12 s), each the
// row nearest the picture's own change.
constexpr int plasma_reveal = 128;  // 15.36 s, picture at 15.30 s
constexpr int banner_first = 256;   // 30.72 s, 30.75
constexpr int banner_second = 316;  // 37.92 s, 37.99
constexpr int strip_scene = 384;    // 46.08 s, 45.98 (a cross-fade: no hard cut to meet)
constexpr int tunnel = 640;         // 76.80 s, 76.72
constexpr int planes = 780;         // 93.60 s, 93.47: the cut itself is met a row earlier
constexpr int stripes = 896;        // 107.52 s, 107.47
constexpr int closing = 1024;       // 122.88 s, 122.96; the show fades the music from 130.58 s

constexpr int bar(int n)
{
    return n * rows_per_bar;
}

void crash(Song& song, int row, int volume)
{
    put_note(song, ch_cymbal, row, c4, ins_crash, volume);
}

// The reversed cymbal is one bar long: it peaks on the downbeat at `row`.
void swell_into(Song& song, int row, int volume)
{
    put_note(song, ch_cymbal, row - rows_per_bar, c4, ins_swell, volume);
}

const char* const bell_opening[8] = {
    "E5 . . . . . . . A5 . . . . . . .", "G5 . . . . . . . E5 . . . D5 . . .",
    "C5 . . . . . . . A4 . . . . . . .", "C5 . . . E5 . . . F5 . . . E5 . . .",
    "E5 . . . . . . . G5 . . . . . . .", "B5 . . . . . . . G5 . . . E5 . . .",
    "D5 . . . . . . . B4 . . . . . . .", "D5 . . . E5 . . . D5 . . . B4 . . .",
};

void opening(Song& song)
{
    set_chords(song, 0, "Am7:32 Fmaj7:32 Cmaj7:32 G:32");
    // The first row sounds a note, so every player takes up the tempo at once.
    pads(song, 0, plasma_reveal, 10, 36, false);
    // The bells come up with the picture.
    for (int b = 0; b < 8; ++b) bells(song, bar(b), bell_opening[b], 16 + 2 * b);
    bass_line(song, bar(4), plasma_reveal, "R . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . .",
              30);
    swell_into(song, plasma_reveal, 30);
}

void plasma_reveal_section(Song& song)
{
    const int s = plasma_reveal;
    set_chords(song, s, "Am7:32 Fmaj7:32 Cmaj7:32 G:16 E:16");
    // A cymbal for each band of the picture as it is uncovered (15.46,
    // 19.15, 22.97 s), which the chord changes meet.
    crash(song, s, 34);
    crash(song, s + bar(2), 26);
    crash(song, s + bar(4), 30);
    pads(song, s, banner_first, 36, 38, false);
    bells(song, s, "A5 . . . . . . . E5 . . . G5 . . . | E5 . . . . . . . C5 . . . D5 . . .", 28);
    bells(song, s + bar(2), "C5 . . . . . . . F5 . . . E5 . . . | C5 . . . A4 . . . . . . . . . . .", 26);

    drum_line(song, ch_kick, s, "X.......X.......", 4, ins_kick, 0, 80);
    drum_line(song, ch_kick, s + bar(4), "X...X...X...X...", 3, ins_kick, 0, 88);
    drum_line(song, ch_kick, s + bar(7), "X...X...X...X.x.", 1, ins_kick, 0, 88);
    drum_line(song, ch_hats, s, "..o...o...o...o.", 4, ins_closed_hat, 0, 90);
    drum_line(song, ch_hats, s + bar(4), "o.x.o.x.o.x.o.x.", 4, ins_closed_hat, 0, 85);
    drum_line(song, ch_snare, s + bar(4), "....x.......x...", 3, ins_snare, 0, 80);
    drum_line(song, ch_snare, s + bar(7), "....x...o.x.x.xX", 1, ins_snare, 0, 85);

    bass_line(song, s, s + bar(4), "R . . . . . . . R . . . r . . .", 40);
    bass_line(song, s + bar(4), banner_first, "^ . R . ^ . R . ^ . R . ^ . R .", 42);
    arpeggio(song, s + bar(4), banner_first, 2, "01234543", 16, 30);
    swell_into(song, banner_first, 36);
}

void banner_sections(Song& song)
{
    // 60 rows, then 68: the first part ends on a bar of three beats so that
    // the second begins with the second dimming of the banner.
    set_chords(song, banner_first, "Dm:16 Am:16 Bb:16 E:12 Dm:16 Am:16 F:16 E:20");
    crash(song, banner_first, 44);
    crash(song, banner_second, 40);
    // The pads breathe with the banner: down as it dims to a quarter (to
    // 35.2 s, then to 43.0 s), up again as it comes back.
    pads(song, banner_first, 293, 40, 24, false);
    pads(song, 293, banner_second, 24, 40, false);
    pads(song, banner_second, 358, 40, 24, false);
    pads(song, 358, strip_scene, 24, 42, false);

    const char* const kick = "X.........X.....";
    const char* const snare = "........X.......";
    const char* const hats = "x.o.x.o.x.o.x.o.";
    drum_line(song, ch_kick, banner_first, kick, 3, ins_kick, 0, 80);
    drum_line(song, ch_kick, banner_first + bar(3), "X.......X...", 1, ins_kick, 0, 80);
    drum_line(song, ch_kick, banner_second, kick, 4, ins_kick, 0, 80);
    drum_line(song, ch_snare, banner_first, snare, 3, ins_snare, 0, 90);
    drum_line(song, ch_snare, banner_first + bar(3), "........X.xX", 1, ins_snare, 0, 90);
    drum_line(song, ch_snare, banner_second, snare, 3, ins_snare, 0, 90);
    drum_line(song, ch_snare, banner_second + bar(3), "........X...x.x.", 1, ins_snare, 0, 90);
    drum_line(song, ch_snare, banner_second + bar(4), "xxXX", 1, ins_snare, 0, 90);
    drum_line(song, ch_hats, banner_first, hats, 3, ins_closed_hat, 0, 85);
    drum_line(song, ch_hats, banner_first + bar(3), "x.o.x.o.x.o.", 1, ins_closed_hat, 0, 85);
    drum_line(song, ch_hats, banner_second, "x.o.x.oOx.o.x.o.", 4, ins_closed_hat, ins_open_hat, 85);

    const char* const bass = "R . . . . . . . . . R . O . . .";
    bass_line(song, banner_first, banner_second, bass, 46);
    bass_line(song, banner_second, strip_scene - 4, bass, 46);
    bass_line(song, strip_scene - 4, strip_scene, "R ^ O ^", 46);

    const int v = 40;
    melody(song, ch_lead, banner_first, "D5 . . . . . . . F5 . . . E5 . . .", ins_lead, v, true);
    melody(song, ch_lead, banner_first + bar(1), "C5 . . . . . . . . . . . A4 . . .", ins_lead, v, true);
    melody(song, ch_lead, banner_first + bar(2), "D5 . . . . . . . F5 . . . . . . .", ins_lead, v, true);
    melody(song, ch_lead, banner_first + bar(3), "E5 . . . . . . . G#5 . . .", ins_lead, v, true);
    melody(song, ch_lead, banner_second, "A5 . . . . . . . G5 . . . F5 . . .", ins_lead, v, true);
    melody(song, ch_lead, banner_second + bar(1), "E5 . . . . . . . C5 . . . . . . .", ins_lead, v, true);
    melody(song, ch_lead, banner_second + bar(2), "A4 . . . C5 . . . F5 . . . E5 . . .", ins_lead, v, true);
    melody(song, ch_lead, banner_second + bar(3), "E5 . . . . . . . B4 . . . . . . . ^ . . .", ins_lead, v,
           true);
    swell_into(song, strip_scene, 40);
}

const char* const theme[4] = {
    "A4 . . . E5 . . . D5 . E5 . . . C5 .",
    "C5 . A4 . . . . . . . G4 . A4 . C5 .",
    "E5 . . . G5 . . . E5 . D5 . C5 . . .",
    "D5 . . . . . B4 . . . G4 . A4 . B4 .",
};
const char* const answer[4] = {
    "A4 . . . E5 . . . D5 . E5 . . . G5 .",
    "A5 . . . G5 . . . F5 . E5 . . . C5 .",
    "E5 . . . D5 . C5 . . . D5 . E5 . G5 .",
    "D5 . . . . . . . B4 . . . ^ . . .",
};
const char* const cadence[4] = {
    "A4 . . . C5 . . . F5 . . . E5 . . .",
    "D5 . . . . . . . B4 . . . G4 . . .",
    "A4 . . . . . . . C5 . . . E5 . . .",
    "E5 . . . . . . . G#5 . . . B5 . ^ .",
};

void strip_section(Song& song)
{
    const int s = strip_scene;
    set_chords(song, s,
               "Am:16 F:16 C:16 G:16 Am:16 F:16 C:16 G:16 Am:16 F:16 C:16 G:16 F:16 G:16 Am:16 E:16");
    crash(song, s, 48);
    crash(song, s + bar(4), 40);
    pads(song, s, tunnel, 30, 30, false);

    drum_line(song, ch_kick, s, "X...X...X...X...", 15, ins_kick, 0, 88);
    drum_line(song, ch_kick, s + bar(15), "X...X...X...X.X.", 1, ins_kick, 0, 88);
    drum_line(song, ch_snare, s, "....X.......X.......X.......X..o", 7, ins_snare, 0, 85);
    drum_line(song, ch_snare, s + bar(14), "....X.......X...", 1, ins_snare, 0, 85);
    drum_line(song, ch_snare, s + bar(15), "o.o.x.x.xxxxXXXX", 1, ins_snare, 0, 90);
    drum_line(song, ch_hats, s, "x.o.x.oOx.o.x.oo", 16, ins_closed_hat, ins_open_hat, 85);

    bass_line(song, s, tunnel, "R . ^ R . ^ O ^ . R ^ . O ^ R ^", 46);
    arpeggio(song, s, tunnel, 1, "0123450123450123", 20, 28);

    // Sparkles: high bell notes from the chord, off the beat, from the
    // moment the sparkles start to fall (61.5 s) and piling up as they do,
    // from one a bar to six.
    const int logo = 615;  // the shimmering logo blends in at 73.7 s
    for (int b = 8; b < 16; ++b) {
        static const int steps[6] = {6, 14, 10, 2, 12, 4};
        const int count = 1 + (b - 8) * 5 / 7;
        for (int k = 0; k < count; ++k) {
            const int r = s + bar(b) + steps[k];
            if (r >= logo) continue;
            const int note = song.chord[r].pad[(2 * k + b) % 3] + 24;
            ring_bell(song, r, static_cast<std::uint8_t>(note), 20);
        }
    }
    // The logo's shimmer: a bell on every row, running through the chord.
    for (int r = logo; r < tunnel; ++r) {
        const int note = song.chord[r].pad[r % 3] + 24;
        ring_bell(song, r, static_cast<std::uint8_t>(note), 13);
    }
    for (int b = 0; b < 4; ++b) {
        melody(song, ch_lead, s + bar(4 + b), theme[b], ins_lead, 44, true);
        melody(song, ch_lead, s + bar(8 + b), answer[b], ins_lead, 44, true);
        melody(song, ch_lead, s + bar(12 + b), cadence[b], ins_lead, 44, true);
    }
    swell_into(song, tunnel, 44);
}

void tunnel_section(Song& song)
{
    const int s = tunnel;
    set_chords(song, s, "Am:16 G:16 F:16 E:16 Am:16 G:16 F:16 E:16 E:12");
    crash(song, s, 54);
    crash(song, s + bar(4), 46);
    pads(song, s, planes, 32, 32, false);

    drum_line(song, ch_kick, s, "X...X...X...X...", 8, ins_kick, 0, 100);
    drum_line(song, ch_kick, s + bar(8), "X.......X.X.", 1, ins_kick, 0, 100);
    drum_line(song, ch_snare, s, "....X.......X.......X.......X.oo", 4, ins_snare, 0, 95);
    drum_line(song, ch_snare, s + bar(8), "oooxxxxxXXXX", 1, ins_snare, 0, 95);
    drum_line(song, ch_hats, s, "x.Oox.Oox.Oox.Oo", 8, ins_closed_hat, ins_open_hat, 90);

    bass_line(song, s, s + bar(8), "R r O r R r O r R r O r R r O r", 54);
    bass_line(song, s + bar(8), planes, "R ^ . . R ^ . . O ^ O ^", 54);
    arpeggio(song, s, s + bar(8), 1, "5432105432105432", 24, 28);

    const char* const run[4] = {
        "E5 . A5 . E5 . C6 . B5 . A5 . E5 . A5 .",
        "D5 . G5 . D5 . B5 . A5 . G5 . D5 . G5 .",
        "C5 . F5 . C5 . A5 . G5 . F5 . C5 . F5 .",
        "B4 . E5 . G#5 . B5 . . . . . G#5 . . .",
    };
    const char* const song_line[4] = {
        "A5 . . . . . G5 . A5 . . . C6 . . .",
        "B5 . . . . . A5 . G5 . . . D5 . . .",
        "F5 . . . . . E5 . F5 . . . A5 . . .",
        "G#5 . . . . . . . B5 . . . . . ^ .",
    };
    for (int b = 0; b < 4; ++b) {
        melody(song, ch_lead, s + bar(b), run[b], ins_lead, 46, true);
        melody(song, ch_lead, s + bar(4 + b), song_line[b], ins_lead, 52, true);
    }
    melody(song, ch_lead, s + bar(8), "E5 . . . . . . . ^ . . .", ins_lead, 44, true);
    swell_into(song, planes - 1, 46);
}

void planes_section(Song& song)
{
    const int s = planes;
    // The new chord, the crash and the melody's first note anticipate the
    // bar by a sixteenth, landing on the cut to the planes (93.47 s).
    const int cut = s - 1;
    set_chords(song, cut, "F:17 G:16 Em:16 Am:16 F:16 G:16 E:20");
    crash(song, cut, 54);
    crash(song, s + bar(4), 46);
    pads(song, cut, stripes, 34, 34, false);
    melody(song, ch_lead, cut, "A5", ins_lead, 52, true);

    drum_line(song, ch_kick, s, "X...X...X...X...", 7, ins_kick, 0, 100);
    drum_line(song, ch_kick, s + bar(7), "X.XX", 1, ins_kick, 0, 100);
    drum_line(song, ch_snare, s, "....X.......X.......X.......X.ox", 3, ins_snare, 0, 95);
    drum_line(song, ch_snare, s + bar(6), "....X.......X.oo", 1, ins_snare, 0, 95);
    drum_line(song, ch_snare, s + bar(7), "xxXX", 1, ins_snare, 0, 95);
    drum_line(song, ch_hats, s, "x.Oox.Oox.Oox.Oo", 7, ins_closed_hat, ins_open_hat, 95);

    bass_line(song, s, stripes - 4, "R . ^ R . ^ O ^ . R ^ . O ^ R ^", 56);
    bass_line(song, stripes - 4, stripes, "R ^ O ^", 56);
    arpeggio(song, s, stripes - 4, 1, "0123450123450123", 26, 30);

    const char* const climax[7] = {
        ". . . . C6 . . . A5 . G5 . . . F5 .",        "G5 . . . . . D5 . . . G5 . A5 . B5 .",
        "B5 . . . . . . . G5 . . . E5 . . .",         "A5 . . . E5 . . . A5 . B5 . C6 . . .",
        "C6 . . . A5 . . . F5 . . . A5 . C6 .",       "B5 . . . . . G5 . . . D5 . G5 . B5 .",
        "G#5 . . . . . . . E5 . . . . . . . ^ . . .",
    };
    for (int b = 0; b < 7; ++b) {
        melody(song, ch_lead, s + bar(b), climax[b], ins_lead, 52, true);
        // The bell doubles the second half of the melody, for shine.
        if (b >= 4 && b < 6) bells(song, s + bar(b), climax[b], 22);
    }
    bells(song, s + bar(6), "G#5 . . . . . . . E5 . . . . . . .", 22);
    swell_into(song, stripes, 30);
}

void stripes_section(Song& song)
{
    const int s = stripes;
    set_chords(song, s, "Am7:32 Fmaj7:32 Cmaj7:32 G:32");
    crash(song, s, 34);
    pads(song, s, closing, 38, 38, false);
    drum_line(song, ch_kick, s, "X.......X.......", 8, ins_kick, 0, 70);
    drum_line(song, ch_snare, s, "............o...", 8, ins_snare, 0, 70);
    // Six stripe windows open about a bar apart on the third beat (108.4,
    // 110.4 ... 116.2 s) and all close at 119.1 s: a soft rising cymbal
    // into each, and the hats and the arpeggio stop with the last.
    const int stripes_end = 992;
    for (int w = 0; w < 4; ++w) swell_into(song, s + 24 + bar(w), 20);
    drum_line(song, ch_hats, s, "..o...o...o...o.", 6, ins_closed_hat, 0, 80);
    bass_line(song, s, closing, "^ . R . ^ . R . ^ . R . ^ . R .", 36);
    arpeggio(song, s, stripes_end, 2, "01234543", 24, 18);
    for (int b = 0; b < 8; ++b) bells(song, s + bar(b), bell_opening[b], 34);
}

void closing_section(Song& song)
{
    const int s = closing;
    set_chords(song, s, "Fmaj7:32 G:32 Am:64");
    // Everything lets go a second before the end, so the piece closes on
    // its own as well as under the show's fade.
    const int last_release = song_rows - 24;
    pads(song, s, last_release, 38, 30, true);
    drum_line(song, ch_kick, s, "X...............", 1, ins_kick, 0, 55);
    drum_line(song, ch_kick, s + bar(2), "X...............", 1, ins_kick, 0, 45);
    bass_line(song, s, last_release, "R . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . .", 34);
    put_key_off(song, ch_bass, last_release);
    arpeggio(song, s, s + bar(4), 4, "0123", 18, 8);
    bells(song, s, "C6 . . . . . . . A5 . . . . . . . | G5 . . . . . . . E5 . . . . . . .", 30);
    bells(song, s + bar(2), "D5 . . . . . . . B4 . . . . . . . | D5 . . . E5 . . . D5 . . . B4 . . .", 28);
    bells(song, s + bar(4), "A4 . . . . . . . E5 . . . . . . . | C5 . . . . . . . . . . . . . . .", 26);
    bells(song, s + bar(6), "A5 . . . . . . . . . . . . . . .", 22);
}

}  // namespace

void arrange(Song& song)
{
    opening(song);
    plasma_reveal_section(song);
    banner_sections(song);
    strip_section(song);
    tunnel_section(song);
    planes_section(song);
    stripes_section(song);
    closing_section(song);
}
