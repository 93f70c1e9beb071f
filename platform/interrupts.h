// The interrupt flag of the stand-in PC. While interrupts are disabled no
// timer interrupt handler runs; handlers themselves run with them disabled.
// Pairs nest, as pushf/cli ... popf does.
#pragma once

void disable_interrupts();
void enable_interrupts();
