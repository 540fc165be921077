// engine/core/resources.h — data files under the assets root.
// The assets root is $KELVANE_ASSETS if set, else an `assets` folder next to the executable or
// one level above it, else the source tree's assets folder (compiled in). LoadAll<T>(folder)
// reads every *.json in assets/<folder> in file-name order through
// `static std::shared_ptr<T> T::FromJsonText(const std::string& text, const std::string& name)`
// (name = file name without extension; nullptr = skip, the type logs why). Results are cached
// per type and folder, so every caller shares the same record objects for the engine's life.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

namespace ostrel {

class Resources {
public:
    static std::filesystem::path assetsRoot();
    static void SetAssetsRoot(std::filesystem::path root);
    // Logs an error naming where it looked when the assets root is not a folder; false then.
    static bool CheckAssetsRoot();
    // Text of assets/<path>; nullopt (logged once) when missing.
    static std::optional<std::string> LoadText(const std::string& path);
    // Files with the extension (".json") directly in assets/<folder>, sorted by file name.
    static std::vector<std::filesystem::path> ListFiles(const std::string& folder, const std::string& extension);

    template <typename T> static const std::vector<std::shared_ptr<T>>& LoadAll(const std::string& folder);
    static void ClearCache();

private:
    using Erased = std::shared_ptr<void>;
    static Erased* FindCache(std::type_index type, const std::string& folder);
    static void StoreCache(std::type_index type, const std::string& folder, Erased value);
};

template <typename T> const std::vector<std::shared_ptr<T>>& Resources::LoadAll(const std::string& folder) {
    using List = std::vector<std::shared_ptr<T>>;
    if (Erased* hit = FindCache(typeid(T), folder)) return *static_cast<List*>(hit->get());
    auto list = std::make_shared<List>();
    for (const auto& file : ListFiles(folder, ".json")) {
        auto text = LoadText(folder + "/" + file.filename().string());
        if (!text) continue;
        if (auto rec = T::FromJsonText(*text, file.stem().string())) list->push_back(rec);
    }
    StoreCache(typeid(T), folder, list);
    return *list;
}

}  // namespace ostrel
