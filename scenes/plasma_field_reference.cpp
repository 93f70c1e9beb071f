/*
 * Looks up one angle byte, then sums three phase-shifted waves modulo 256.
 */
#include "scenes/plasma_field_reference.h"

#include "assets/lookup_tables.h"

int plasma_value_reference(int row, int column, int phase1, int phase2, int phase3)
{
    const int v = angle_table[row * angle_table_width + column];
    // Phases must not be negative: % keeps the sign and would index before the tables.
    return (wave1[(v + phase1) % 256] + wave2[(v + phase2) % 256] + wave3[(v + phase3) % 256]) % 256;
}
