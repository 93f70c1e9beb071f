// The x86 instruction sets the fast paths choose between. The program takes
// the best its CPU runs; tests and benchmarks lower the limit so that every
// path runs on one machine.
#pragma once

// Lowest first: each includes the ones before it. sse41 is SSE4.1 (with
// SSSE3), which the web build's WebAssembly SIMD gives; avx512 is AVX-512 F,
// BW, DQ and VL together; avx512vbmi adds VBMI's byte permutes.
enum class InstructionSet { sse2, sse41, avx, avx2, avx512, avx512vbmi };

// The best this CPU runs (SSE2 is part of every x86-64).
InstructionSet cpu_instruction_set();
// Whether a fast path may use set: this CPU runs it and it is within the limit.
bool may_use(InstructionSet set);
// The highest set may_use allows from now on; cpu_instruction_set() undoes it.
void limit_instruction_set(InstructionSet limit);
