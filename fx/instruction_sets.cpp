// The CPU is asked once; the limit only ever lowers what it answered.
#include "fx/instruction_sets.h"

namespace {

InstructionSet detected_instruction_set()
{
    // The compiler's test also asks the system whether it saves the wider
    // registers.
    const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                        __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl");
    if (avx512 && __builtin_cpu_supports("avx512vbmi")) return InstructionSet::avx512vbmi;
    if (avx512) return InstructionSet::avx512;
    if (__builtin_cpu_supports("avx2")) return InstructionSet::avx2;
    if (__builtin_cpu_supports("avx")) return InstructionSet::avx;
    if (__builtin_cpu_supports("sse4.1") && __builtin_cpu_supports("ssse3")) return InstructionSet::sse41;
    return InstructionSet::sse2;
}

InstructionSet instruction_set_limit = InstructionSet::avx512vbmi;

}  // namespace

InstructionSet cpu_instruction_set()
{
    static const InstructionSet detected = detected_instruction_set();
    return detected;
}

bool may_use(InstructionSet set)
{
    return set <= cpu_instruction_set() && set <= instruction_set_limit;
}

void limit_instruction_set(InstructionSet limit)
{
    instruction_set_limit = limit;
}
