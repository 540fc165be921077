// engine/core/scene_manager.h — scenes by build index.
// A scene is registered as a builder (main thread: creates the objects) with an optional
// prepare step (worker thread: heavy content such as meshes, textures, sounds; reports
// progress 0..1). LoadScene replaces the current scene at the end of the frame (activation
// phase). LoadSceneAsync prepares on a worker thread; its progress runs 0..0.9 while preparing,
// holds at 0.9 until allowSceneActivation is true, and becomes 1 (isDone) when the scene was
// activated in a frame's activation phase. Activation destroys every object of the old scene
// except DontDestroyOnLoad survivors, then builds the new one.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ostrel {

class GameObject;

class Scene {
public:
    int buildIndex() const { return buildIndex_; }
    const std::string& name() const { return name_; }
    std::vector<GameObject*> GetRootGameObjects() const;
    bool isLoaded() const { return loaded_; }

private:
    friend class Engine;
    friend class SceneManager;
    friend class GameObject;
    friend struct CoreAccess;
    int buildIndex_ = -1;
    std::string name_;
    bool loaded_ = false;
    std::vector<std::unique_ptr<GameObject>> objects_;  // every object, any depth
};

// Reports preparation progress (0..1) from the worker thread.
using ProgressFn = std::function<void(float)>;

struct SceneDesc {
    std::string name;
    std::function<void(const ProgressFn&)> prepare;  // worker thread; may be empty
    std::function<void()> build;                     // main thread, creates the objects
};

class AsyncOperation {
public:
    float progress() const { return progress_.load(); }
    bool isDone() const { return done_.load(); }
    bool allowSceneActivation = true;

private:
    friend class Engine;
    friend class SceneManager;
    std::atomic<float> progress_{0};
    std::atomic<bool> done_{false};
    std::atomic<bool> prepared_{false};
};

class SceneManager {
public:
    static void Register(int buildIndex, SceneDesc desc);
    static void Register(int buildIndex, std::string name, std::function<void()> build);
    static bool IsRegistered(int buildIndex);
    static void LoadScene(int buildIndex);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    static Scene& GetActiveScene();
    static int sceneCountInBuildSettings();
};

}  // namespace ostrel
