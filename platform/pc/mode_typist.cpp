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

bool current_line_holds(const char* text)
{
    char line[text_columns + 1];
    const std::uint8_t* cells = text_screen_cells() + text_screen_cursor() / text_columns * text_columns * 2;
    for (int column = 0; column < text_columns; ++column) line[column] = static_cast<char>(cells[column * 2]);
    line[text_columns] = 0;
    return std::strstr(line, text) != nullptr;
}

}  // namespace

void type_mode_answer()
{
    const ModeAnswer wanted = show_options().mode;
    int waiting = 0;
    if (wanted == ModeAnswer::none || video_mode() != text_mode) return;
    if (host_keys_waiting() > 0 || key_buffer_peek(&waiting)) return;
    const bool offered = current_line_holds(wanted == ModeAnswer::fast ? "(fast)" : "(slow)");
    host_key_pressed(key_of_character(offered ? 'y' : 'n'));
}
