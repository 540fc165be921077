// Fuzz target: the command line, one argument per line. Parsing never crashes, and what it
// accepts lies inside the documented ranges.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/cli.h"
#include "fuzz_support.h"

// Splits the input bytes at newlines into arguments and parses them in one call. A refusal must
// carry an error text, and an accepted result must keep its numbers in range; otherwise fuzz::Fail
// is called.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    std::vector<std::string> args;
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            args.push_back(current);
            current.clear();
        } else {
            current.push_back(char(data[i]));
        }
    }
    // A last line without a newline still counts, while an empty line in the middle gives an empty
    // argument.
    if (!current.empty()) args.push_back(current);
    ostrel::CommandLine cl = ostrel::ParseCommandLine(args);
    if (!cl.ok) {
        if (cl.error.empty()) fuzz::Fail("a refused command line without a reason");
        return 0;
    }
    // Zero passes too, besides 160 to 16384.
    if (cl.width != 0 && (cl.width < 160 || cl.width > 16384)) fuzz::Fail("width out of range");
    if (cl.height != 0 && (cl.height < 160 || cl.height > 16384)) fuzz::Fail("height out of range");
    if (cl.scene && (*cl.scene < 0 || *cl.scene > 3)) fuzz::Fail("scene out of range");
    if (cl.frames && *cl.frames < 1) fuzz::Fail("frames below 1");
    return 0;
}
