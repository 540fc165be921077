// Fuzz target: one event record file. A record that reads must write back and read again the
// same.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz_support.h"
#include "game/events/staircase_event_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    std::string text(reinterpret_cast<const char*>(data), size);
    auto record = kelvane::StaircaseEventData::FromJsonText(text, "Fuzz");
    if (!record) return 0;
    const std::string written = record->ToJson().dump();
    auto again = kelvane::StaircaseEventData::FromJsonText(written, "Fuzz");
    if (!again) fuzz::Fail("a written record does not read back");
    if (again->ToJson().dump() != written) fuzz::Fail("the round trip changed the record");
    return 0;
}
