// engine/platform/system_info.h — facts about the machine and its graphics device.
// The GL renderer calls SetGraphicsInfo once its context exists; until then (and always when
// headless) the device is "Null Device" with shader level 0 and no compute shaders. The values
// go back to those defaults when the engine that set them is destroyed.
#pragma once

#include <string>

namespace ostrel {

class SystemInfo {
public:
    static std::string graphicsDeviceName();
    // Shader model × 10 (30 = shader model 3.0; a GL 3.3 core context is 40 or more).
    static int graphicsShaderLevel();
    static bool supportsComputeShaders();
    static std::string graphicsDeviceVersion();  // e.g. "OpenGL 4.5 (Core Profile) Mesa 22.3"
    static void SetGraphicsInfo(std::string deviceName, int shaderLevel, bool computeShaders,
                                std::string deviceVersion = {});

    // "Linux 6.1.0-18-amd64 x86_64 (Debian GNU/Linux 12 (bookworm))"
    static std::string operatingSystem();
    static int processorCount();
};

}  // namespace ostrel
