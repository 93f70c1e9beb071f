// --mode fast|slow: the prompt answered as a user would answer it, by
// typing on the keyboard, so the console shows the bytes of a typed answer.
#pragma once

// At a key wait in text mode with no key typed yet: y when the prompt on
// the text screen, from its "Mode " to the cursor, offers the wanted mode
// ("(fast)" or "(slow)"), else n. Nothing without --mode.
void type_mode_answer();
