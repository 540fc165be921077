// game/scenes/background_loading.cpp — the launch's worker threads.
#include "game/scenes/background_loading.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/resources.h"
#include "engine/core/startup_timeline.h"
#include "engine/render/text/font_atlas.h"
#include "game/content/creatures/bloody_hands.h"
#include "game/content/creatures/entity_body.h"
#include "game/content/creatures/shadow_body.h"
#include "game/content/creatures/soldier_body.h"
#include "game/content/player_arm.h"
#include "game/content/player_sounds.h"
#include "game/content/stair_materials.h"
#include "game/content/stair_meshes.h"

namespace kelvane {

namespace {

struct Loading {
    std::mutex mutex;
    bool started = false;
    std::vector<std::future<void>> workers;
    // The decoded sound set, held for the whole run: the clip cache keeps a clip only while
    // someone holds it, and the game scene takes every one of them as it is built.
    std::vector<ostrel::AudioClipPtr> sounds;
};

Loading& State() {
    static Loading l;
    return l;
}

// Every WAV of the sound set, largest first (so the long beds do not finish last).
std::vector<std::filesystem::path> SoundFiles() {
    std::vector<std::pair<uintmax_t, std::filesystem::path>> found;
    std::error_code ec;
    const std::filesystem::path root = ostrel::Resources::assetsRoot() / "Sounds";
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".wav") continue;
        // Named as the game names them (under the assets root), so both share one cache entry.
        found.emplace_back(it->file_size(ec), std::filesystem::path("Sounds") / it->path().lexically_relative(root));
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::filesystem::path> files;
    for (auto& f : found) files.push_back(std::move(f.second));
    return files;
}

void Run(Loading& l, const char* phase, void (*work)()) {
    l.workers.push_back(std::async(std::launch::async, [phase, work] {
        work();
        ostrel::StartupTimeline::Mark(phase);
    }));
}

}  // namespace

void StartBackgroundLoading() {
    Loading& l = State();
    std::lock_guard lock(l.mutex);
    if (l.started) return;
    l.started = true;
    // The player's own arm first: polygonised finely and then merged, it is the piece the scene
    // build waits for last (and would fall on the main thread if left to the player's prefab).
    Run(l, "arm ready", [] { content::FlashlightArm(); });
    Run(l, "stairwell meshes ready", [] {
        content::Floor();
        content::Entrance();
    });
    Run(l, "stairwell materials ready", [] {
        content::Materials();
        content::OverlayMaterials();
    });
    // The creatures one worker each: their shapes are the slowest piece.
    Run(l, "entity ready", [] {
        content::EntityBody();
        content::GlimpseBody();
    });
    Run(l, "shadow ready", [] { content::ShadowBody(); });
    Run(l, "soldier ready", [] {
        content::SoldierBody();
        content::SoldierRifleModel();
        content::SoldierBloodPool();
    });
    Run(l, "bloody hands ready", [] { content::BloodyHands(); });
    Run(l, "player sounds ready", [] { content::PlayerSounds(); });
    Run(l, "fonts baked", [] {
        ostrel::FontAtlas::Default();
        ostrel::FontAtlas::DefaultBold();
    });
    // The sound set on four workers, each taking the next file in turn.
    auto files = std::make_shared<std::vector<std::filesystem::path>>(SoundFiles());
    auto next = std::make_shared<std::atomic<size_t>>(0);
    auto decoders = std::make_shared<std::atomic<int>>(4);
    for (int i = 0; i < 4; ++i)
        l.workers.push_back(std::async(std::launch::async, [&l, files, next, decoders] {
            std::vector<ostrel::AudioClipPtr> mine;
            for (size_t at = (*next)++; at < files->size(); at = (*next)++)
                mine.push_back(ostrel::AudioClip::Load(files->at(at)));
            {
                std::lock_guard held(l.mutex);
                for (auto& c : mine) l.sounds.push_back(std::move(c));
            }
            if (--*decoders == 0) ostrel::StartupTimeline::Mark("sounds decoded");
        }));
}

void FinishBackgroundLoading() {
    Loading& l = State();
    std::vector<std::future<void>> workers;
    {
        std::lock_guard lock(l.mutex);
        workers.swap(l.workers);
    }
    for (auto& w : workers) w.wait();
}

}  // namespace kelvane
