// Fuzz target: a settings folder. The input is split in two at its first byte 0xFF (or kept
// whole): prefs.json and prefs.json.bak. Loading never crashes; whatever loads is saved and
// loads again unchanged; a file set aside is kept byte for byte.
#include <cstdint>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/platform/prefs_store.h"
#include "fuzz_support.h"

namespace fs = std::filesystem;

namespace {

void WriteFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    const fs::path dir = fuzz::ScratchDir() / "store";
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t cut = input.find('\xff');
    std::string main = input.substr(0, cut);
    WriteFile(dir / "prefs.json", main);
    if (cut != std::string::npos) WriteFile(dir / "prefs.json.bak", input.substr(cut + 1));

    nlohmann::json loaded;
    {
        ostrel::detail::PrefsStore store(dir);
        loaded = store.values();
        if (!loaded.is_object()) fuzz::Fail("the values are not an object");
        store.Changed();
        if (!store.Save()) fuzz::Fail("a loaded store could not be saved");
    }
    // A damaged main file is kept aside byte for byte.
    for (const auto& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        if (name.rfind("prefs.json.corrupt-", 0) == 0 && ReadFile(e.path()) != main &&
            (cut == std::string::npos || ReadFile(e.path()) != input.substr(cut + 1)))
            fuzz::Fail("a file set aside is not the file that was there");
    }
    ostrel::detail::PrefsStore again(dir);
    if (again.values() != loaded) fuzz::Fail("saved values did not load back unchanged");
    if (!again.problem().empty()) fuzz::Fail("a store this game wrote reports a problem");
    return 0;
}
