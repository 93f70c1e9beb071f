/*
 * Turns the --depth argument that getopt left in optarg into 24 or 32.
 */
#include "tools/common/options.h"

int depth_value(const ToolUsage& usage)
{
    std::int64_t number = 0;
    if (!parse_integer(optarg, 24, 32, &number) || (number != 24 && number != 32))
        usage_error(usage, "--depth must be 32 or 24, not " + std::string(optarg));
    return static_cast<int>(number);
}
