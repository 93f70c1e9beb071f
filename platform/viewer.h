// The viewer's controls over the running show, and what the screen shows of
// them. Any thread (the window's, the page's, a test's) gives commands; the
// program's thread takes them at its next per-frame PC timer read, or at once
// while the show is paused there. The on-screen display is drawn by the host
// from viewer_osd(), over the picture and never into video memory.
#pragma once

#include <cstdint>

enum class ViewerCommand : std::uint8_t {
    toggle_pause,    // pause, or resume
    step_forward,    // one frame of the clock forward, pausing if playing
    step_back,       // one frame back, pausing if playing
    slower,          // 1 -> 1/2 -> 1/4 -> 1/8 of the show's speed
    faster,          // 1/8 -> 1/4 -> 1/2 -> 1
    normal_speed,    // back to 1
    seek_back,       // 5 seconds back
    seek_forward,    // 5 seconds on
    previous_scene,  // the start of this scene, or of the one before within a second of it
    next_scene,      // the start of the next scene
    restart,         // the show's first frame
    toggle_osd,      // the display kept on, or shown only for a moment after a command
};

// Commands given while the show is not running (text mode, before or after
// it) are dropped; so is the oldest when more wait than anyone can give.
void viewer_command(ViewerCommand command);
// Seeks to `fraction` (0 to 1) of the timeline: a click or a drag on it.
// Seeks not yet taken are merged, so a drag costs one seek per frame.
void viewer_seek_to(double fraction);
// A one-line message for the display (F12's confirmation, the missing
// sound device), shown for a moment; longer text is cut.
void viewer_message(const char* text);
// The window's refresh rate once it knows it (0: unknown). The show's frame
// clock presents this many frames a second (60 when unknown), read once, at
// the show's first PC timer read.
void viewer_display_refresh(int hz);

constexpr int osd_scene_max = 16;
constexpr int osd_text_bytes = 96;

// What the display shows, as one consistent copy.
struct OsdState {
    std::uint64_t serial;     // changes whenever anything below changes
    std::uint64_t attention;  // grows with every command given: show the display for a moment
    bool running;             // the show is on and takes commands; else no display at all
    bool pinned;              // toggle_osd: kept on
    bool paused;
    int speed_divisor;         // the show runs at 1/speed_divisor: 1, 2, 4 or 8
    int frames_per_second;     // N, the frame clock's rate
    std::int64_t frame;        // the clock frame shown, or -1 for a picture between them (free play)
    std::int64_t frame_count;  // the clock's frames in the whole show
    std::int32_t t;            // demo time of the picture shown
    double seconds;            // of the video, 0 at the first frame: as the tools' --from reads them
    int scene;                 // 1..scene_count, the scene of t
    const char* scene_name;    // what it shows, in a few words (static text)
    int scene_count;           // 9
    std::int32_t scene_starts[osd_scene_max];  // T of each scene's first frame, ascending
    std::int32_t timeline_start;               // T of the first frame: position 0
    std::int32_t timeline_end;                 // the first T past the show: position 1
    double position;                           // t on the timeline, 0 to 1
    char note[osd_text_bytes];     // a lasting state of the viewer ("seeking catches up: ..."), or ""
    char message[osd_text_bytes];  // the latest message, or ""
    std::uint64_t message_serial;  // grows with every message: show it for a moment
};

// Any thread.
OsdState viewer_osd();
