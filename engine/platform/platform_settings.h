// engine/platform/platform_settings.h — internal: the state behind Application and SystemInfo.
// One set per live engine: Settings() attaches a small module to the current engine whose
// destructor puts every value back to its default, so nothing leaks into the next engine.
// Main thread only. Not for game code (include application.h / system_info.h instead).
#pragma once

#include <optional>
#include <string>

#include "engine/platform/application.h"

namespace ostrel::platform_detail {

struct PlatformSettings {
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    std::string languageOverride;  // "" = none
    int targetFrameRate = -1;
    std::optional<int> frameRateOverride;
    bool quitting = false;
    Application::Launcher launcher;      // empty = real launcher
    Application::EnvironmentLookup env;  // empty = getenv
    std::string graphicsDeviceName = "Null Device";
    std::string graphicsDeviceVersion = "Null";
    int graphicsShaderLevel = 0;
    bool supportsComputeShaders = false;
};

PlatformSettings& Settings();

}  // namespace ostrel::platform_detail
