// The plasma formula as written, one pixel at a time; plasma_levels and
// plasma_row must give exactly these values.
#pragma once

// The plasma value of AngleTable byte (row, column) at the given phases:
// (wave1[(v + phase1) mod 256] + wave2[(v + phase2) mod 256]
//  + wave3[(v + phase3) mod 256]) mod 256 for that byte v.
int plasma_value_reference(int row, int column, int phase1, int phase2, int phase3);
