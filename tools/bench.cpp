/*
 * Accepts any arguments, prints nothing and returns the success status.
 */
#include "tool_commands.h"
int cmd_bench(std::vector<std::string>) { return 0; }
