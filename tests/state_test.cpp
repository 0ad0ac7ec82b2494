// The engine's state is described once: every variable that the engine's objects define, as
// objdump lists them, is either in engine_snapshot or left out of it for a stated reason. A
// variable added to the engine and to neither list would make games with helpers differ from
// games without them, unseen; this test names it.
#include "state.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

namespace {

// The names of the variables in the archive's writable data, without their namespaces:
// constants, functions, the compiler's and the sanitizers' own tables and guard variables are
// no state.
std::set<std::string> archive_variables(std::string& error) {
    std::set<std::string> names;
    std::string command = "objdump -t -C '" ENGINE_ARCHIVE "' 2>&1";
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) {
        error = "cannot run objdump";
        return names;
    }
    char line[1024];
    while (std::fgets(line, sizeof line, p)) {
        std::istringstream in(line);
        std::string value, word, section;
        // value, flags (several words), section, size, name: the section is the first word that
        // starts with a dot or is *COM*.
        in >> value;
        while (in >> word && word[0] != '.' && word != "*COM*") {
        }
        section = word;
        bool writable = (section.rfind(".bss", 0) == 0 || section.rfind(".data", 0) == 0 ||
                         section.rfind(".tbss", 0) == 0 || section.rfind(".tdata", 0) == 0 ||
                         section == "*COM*") &&
                        section.rfind(".data.rel.ro", 0) != 0;
        std::string size, name;
        in >> size;
        std::getline(in, name);
        name.erase(0, name.find_first_not_of(" \t"));
        if (!name.empty() && name.back() == '\n') name.pop_back();
        if (!writable || name.empty() || name == section || name.rfind("guard variable", 0) == 0 ||
            name.rfind("typeinfo", 0) == 0 || name.rfind("vtable", 0) == 0 || name[0] == '.' ||
            name.rfind("__", 0) == 0)  // the sanitizers' own
            continue;
        for (bool more = true; more;) {
            more = false;
            for (std::string prefix :
                 {"(anonymous namespace)::", "generic::", "avx2::", "avx512::", "bb::"})
                if (name.rfind(prefix, 0) == 0) name.erase(0, prefix.size()), more = true;
        }
        names.insert(name);
    }
    int status = pclose(p);
    if (status != 0) error = "objdump failed with status " + std::to_string(status);
    return names;
}

TEST(EngineState, EveryVariableIsDescribed) {
    std::set<std::string> described;
#define KALTORA_NAME(name) described.insert(#name);
    ENGINE_STATE(KALTORA_NAME)
#undef KALTORA_NAME
    for (int i = 0; i < ENGINE_VARIABLES_LEFT_OUT_COUNT; i++)
        described.insert(ENGINE_VARIABLES_LEFT_OUT[i].name);
    std::string error;
    std::set<std::string> defined = archive_variables(error);
    ASSERT_EQ(error, "");
    // The list is read right: the variables everyone knows are in it.
    for (const char* known : {"board", "square_order", "move_stack", "order_pos", "helpers"})
        EXPECT_EQ(defined.count(known), 1u) << known << " not found in " << ENGINE_ARCHIVE;
    for (const std::string& name : defined)
        EXPECT_EQ(described.count(name), 1u)
            << name << " is a variable of the engine, but neither in ENGINE_STATE nor left out";
    for (const std::string& name : described)
        EXPECT_EQ(defined.count(name), 1u) << name << " is described but not defined";
}

}  // namespace
