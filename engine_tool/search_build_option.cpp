// --build NAME, for the commands that search: a named build of the search in place of the
// widest this processor runs, so builds compare in one program.
#include <string>
#include <vector>

#include "escape.h"
#include "search_root.h"
#include "tool_commands.h"

int take_build_option(std::vector<std::string>& args, const search_build*& build) {
    build = nullptr;
    std::string names;
    for (const search_build& b : compiled_search_builds())
        names += std::string(names.empty() ? "" : ", ") + b.name;
    // After a `--` every argument is an operand.
    for (size_t k = 0; k < args.size() && args[k] != "--";) {
        if (args[k] != "--build") {
            k++;
            continue;
        }
        if (build) return refuse("--build given twice");
        if (k + 1 >= args.size()) return refuse("--build takes the name of a build: " + names);
        const std::string& name = args[k + 1];
        build = search_build_named(name);
        if (!build) return refuse("unknown build " + quoted(name) + "; builds: " + names);
        if (!build->runs)
            return refuse(std::string("build ") + build->name + " needs " + build->needs +
                          ", which this processor lacks");
        args.erase(args.begin() + k, args.begin() + k + 2);
    }
    return 0;
}
