// engine/render/render_registry.h — engine-internal: the live renderers, lights and cameras.
// Components add themselves in OnEnable and leave in OnDisable or their destructor, so the
// frame walks short lists instead of every component. Order of each list is not meaningful.
#pragma once

#include <algorithm>
#include <vector>

namespace ostrel {
class Renderer;
class Light;
class Camera;
}  // namespace ostrel

namespace ostrel::detail {

template <typename T> struct LiveList {
    std::vector<T*> items;
    void Add(T* p) {
        if (std::find(items.begin(), items.end(), p) == items.end()) items.push_back(p);
    }
    void Remove(T* p) {
        auto it = std::find(items.begin(), items.end(), p);
        if (it != items.end()) {
            *it = items.back();
            items.pop_back();
        }
    }
};

LiveList<Renderer>& LiveRenderers();
LiveList<Light>& LiveLights();
LiveList<Camera>& LiveCameras();

}  // namespace ostrel::detail
