// The viewer's controls in the page (platform/viewer.h): the page's keys,
// buttons and timeline give the same commands as the native window's keys
// and mouse, and the page draws the on-screen display over the canvas, as
// HTML, never into video memory. The page asks here between the program's
// turns; the program's thread takes the commands at its next per-frame PC
// timer read, or at once while the show is paused there.
#include <emscripten.h>

#include <cstdio>

#include "platform/viewer.h"

namespace {

struct NamedCommand {
    const char* name;
    ViewerCommand command;
};
constexpr NamedCommand commands[] = {
    {"toggle_pause", ViewerCommand::toggle_pause},
    {"step_forward", ViewerCommand::step_forward},
    {"step_back", ViewerCommand::step_back},
    {"slower", ViewerCommand::slower},
    {"faster", ViewerCommand::faster},
    {"normal_speed", ViewerCommand::normal_speed},
    {"seek_back", ViewerCommand::seek_back},
    {"seek_forward", ViewerCommand::seek_forward},
    {"previous_scene", ViewerCommand::previous_scene},
    {"next_scene", ViewerCommand::next_scene},
    {"restart", ViewerCommand::restart},
    {"toggle_osd", ViewerCommand::toggle_osd},
};
constexpr int command_count = sizeof commands / sizeof commands[0];

char names[512];
char osd_text[2048];

// Text for a JSON string: the display's texts are the program's own, plain ASCII.
void put_text(char*& at, const char* end, const char* text)
{
    for (; *text != 0 && at + 2 < end; ++text)
        if (*text != '"' && *text != '\\' && static_cast<unsigned char>(*text) >= 32) *at++ = *text;
}

}  // namespace

extern "C" {

// The commands' names as a JSON list: index i is command i.
EMSCRIPTEN_KEEPALIVE const char* page_viewer_command_names()
{
    int at = std::snprintf(names, sizeof names, "[");
    for (int i = 0; i < command_count; ++i)
        at += std::snprintf(names + at, sizeof names - at, "%s\"%s\"", i ? "," : "", commands[i].name);
    std::snprintf(names + at, sizeof names - at, "]");
    return names;
}

EMSCRIPTEN_KEEPALIVE void page_viewer_command(int index)
{
    if (index >= 0 && index < command_count) viewer_command(commands[index].command);
}

EMSCRIPTEN_KEEPALIVE void page_viewer_seek(double fraction)
{
    viewer_seek_to(fraction);
}

// The display's refresh rate, which the show's frame clock follows.
EMSCRIPTEN_KEEPALIVE void page_viewer_refresh(int hz)
{
    viewer_display_refresh(hz);
}

// What the display shows, as JSON.
EMSCRIPTEN_KEEPALIVE const char* page_viewer_osd()
{
    const OsdState s = viewer_osd();
    char* at = osd_text;
    const char* end = osd_text + sizeof osd_text;
    at += std::snprintf(
        at, end - at,
        "{\"serial\":%llu,\"attention\":%llu,\"running\":%s,\"pinned\":%s,\"paused\":%s,"
        "\"speedDivisor\":%d,\"framesPerSecond\":%d,\"frame\":%lld,\"frameCount\":%lld,\"t\":%d,"
        "\"seconds\":%.3f,\"scene\":%d,\"sceneCount\":%d,\"timelineStart\":%d,\"timelineEnd\":%d,"
        "\"position\":%.6f,\"messageSerial\":%llu,\"sceneStarts\":[",
        static_cast<unsigned long long>(s.serial), static_cast<unsigned long long>(s.attention),
        s.running ? "true" : "false", s.pinned ? "true" : "false", s.paused ? "true" : "false",
        s.speed_divisor, s.frames_per_second, static_cast<long long>(s.frame),
        static_cast<long long>(s.frame_count), s.t, s.seconds, s.scene, s.scene_count, s.timeline_start,
        s.timeline_end, s.position, static_cast<unsigned long long>(s.message_serial));
    for (int i = 0; i < s.scene_count && i < osd_scene_max; ++i)
        at += std::snprintf(at, end - at, "%s%d", i ? "," : "", s.scene_starts[i]);
    at += std::snprintf(at, end - at, "],\"sceneName\":\"");
    put_text(at, end, s.scene_name != nullptr ? s.scene_name : "");
    at += std::snprintf(at, end - at, "\",\"note\":\"");
    put_text(at, end, s.note);
    at += std::snprintf(at, end - at, "\",\"message\":\"");
    put_text(at, end, s.message);
    std::snprintf(at, end - at, "\"}");
    return osd_text;
}

}  // extern "C"
