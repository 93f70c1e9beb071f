/*
 * Passes each call on to the viewer queue, wrapping commands and seeks as requests.
 */
#include "platform/viewer.h"

#include "platform/pc/viewer_queue.h"

void viewer_command(ViewerCommand command)
{
    viewer_queue_give(ViewerRequest{command, false, 0});
}

void viewer_seek_to(double fraction)
{
    // The negated test is true for NaN, which so becomes 0; 1.5 becomes 1.
    const double inside = !(fraction > 0) ? 0 : fraction > 1 ? 1 : fraction;  // NaN too
    viewer_queue_give(ViewerRequest{ViewerCommand::toggle_pause, true, inside});
}

void viewer_message(const char* text)
{
    viewer_queue_message(text);
}

void viewer_display_refresh(int hz)
{
    viewer_queue_refresh(hz);
}

OsdState viewer_osd()
{
    return viewer_queue_osd();
}
