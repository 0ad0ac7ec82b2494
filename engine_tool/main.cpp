// kaltora-engine's main(): descriptors 0-2 open, a fresh engine state, the command line run.
#include <string>
#include <vector>

#include "standard_fds.h"
#include "state.h"
#include "tool_commands.h"

int main(int argc, char** argv) {
    if (!open_standard_fds()) return 1;
    reset_engine_state();
    int status = run_tool(std::vector<std::string>(argv + 1, argv + argc));
    int lost = lost_output();
    return status != 0 ? status : lost;
}
