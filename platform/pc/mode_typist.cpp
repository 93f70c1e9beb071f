#include "platform/pc/mode_typist.h"

#include <cstring>

#include "platform/pc/key_codes.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/keyboard_bios.h"
#include "platform/pc/text_screen.h"
#include "platform/pc/video_bios.h"
#include "platform/pc/video_card.h"
#include "platform/show_options.h"

namespace {

// The prompt being answered: the screen's text from the last "Mode " up to
// the cursor, within a line's length before it. A prompt longer than what
// is left of its row wraps onto the next, so the cursor's row alone may not
// hold the offer.
bool offer_holds(const char* text)
{
    char before[text_columns + 1];
    const int cursor = text_screen_cursor();
    const int from = cursor > text_columns ? cursor - text_columns : 0;
    for (int cell = from; cell < cursor; ++cell)
        before[cell - from] = static_cast<char>(text_screen_cells()[cell * 2]);
    before[cursor - from] = 0;
    const char* offer = nullptr;
    for (const char* at = before; (at = std::strstr(at, "Mode ")) != nullptr; ++at) offer = at;
    return offer != nullptr && std::strstr(offer, text) != nullptr;
}

}  // namespace

void type_mode_answer()
{
    const ModeAnswer wanted = show_options().mode;
    int waiting = 0;
    if (wanted == ModeAnswer::none || video_mode() != text_mode) return;
    if (host_keys_waiting() > 0 || key_buffer_peek(&waiting)) return;
    const bool offered = offer_holds(wanted == ModeAnswer::fast ? "(fast)" : "(slow)");
    host_key_pressed(key_of_character(offered ? 'y' : 'n'));
}
