// prescale (prescale.h) as it is defined: each pixel of the result is the
// source pixel whose block holds it, one pixel at a time.
#pragma once

#include "platform/native/prescale.h"

void prescale_reference(Pixels32 from, Pixels32 to, int block_x, int block_y);
