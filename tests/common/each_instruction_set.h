// Tests run once per path a fast form dispatches to: the test caps the
// instruction sets for its duration (SSE2 only, up to SSE4.1, AVX, AVX2,
// AVX-512, AVX-512 VBMI), and a set this CPU lacks is skipped, not passed.
#pragma once

#include <gtest/gtest.h>

#include <ostream>

#include "fx/instruction_sets.h"

class EachInstructionSet : public testing::TestWithParam<InstructionSet> {
protected:
    void SetUp() override
    {
        if (GetParam() > cpu_instruction_set()) GTEST_SKIP() << "this CPU does not run the path";
        limit_instruction_set(GetParam());
    }
    void TearDown() override { limit_instruction_set(cpu_instruction_set()); }
};

// How test names and output show a set.
inline void PrintTo(InstructionSet set, std::ostream* os)
{
    switch (set) {
        case InstructionSet::sse2:
            *os << "sse2";
            break;
        case InstructionSet::sse41:
            *os << "sse41";
            break;
        case InstructionSet::avx:
            *os << "avx";
            break;
        case InstructionSet::avx2:
            *os << "avx2";
            break;
        case InstructionSet::avx512:
            *os << "avx512";
            break;
        case InstructionSet::avx512vbmi:
            *os << "avx512vbmi";
            break;
    }
}

// Instantiates the TEST_Ps of suite for every instruction set.
#define INSTANTIATE_FOR_EACH_INSTRUCTION_SET(suite)                                                \
    INSTANTIATE_TEST_SUITE_P(                                                                      \
        , suite,                                                                                   \
        testing::Values(InstructionSet::sse2, InstructionSet::sse41, InstructionSet::avx,          \
                        InstructionSet::avx2, InstructionSet::avx512, InstructionSet::avx512vbmi), \
        testing::PrintToStringParamName())
