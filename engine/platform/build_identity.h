// engine/platform/build_identity.h — what tells this build of the program from any other.
// BuildIdentity(): the linker's build id of the running executable as hex ("gnu:6c03…"); when
// the executable carries none, the program's version with the executable's size and change
// time ("file:…"). Two builds that differ in any code give different identities; the same
// binary gives the same one in every process. Read once and kept.
#pragma once

#include <string>

namespace ostrel {

const std::string& BuildIdentity();

}  // namespace ostrel
