/*
 * Reports the machine and its graphics device. The graphics getters read one shared settings
 * object, which SetGraphicsInfo overwrites, so their answers change once a renderer has reported
 * in; the operating system text and the processor count are asked of the platform itself.
 */
#include "engine/platform/system_info.h"

#include <sys/utsname.h>

#include <fstream>
#include <thread>

#include "engine/platform/platform_settings.h"

namespace ostrel {

using platform_detail::Settings;

std::string SystemInfo::graphicsDeviceName() { return Settings().graphicsDeviceName; }
int SystemInfo::graphicsShaderLevel() { return Settings().graphicsShaderLevel; }
bool SystemInfo::supportsComputeShaders() { return Settings().supportsComputeShaders; }
std::string SystemInfo::graphicsDeviceVersion() { return Settings().graphicsDeviceVersion; }

void SystemInfo::SetGraphicsInfo(std::string deviceName, int shaderLevel, bool computeShaders,
                                 std::string deviceVersion) {
    auto& s = Settings();
    s.graphicsDeviceName = deviceName.empty() ? std::string("Null Device") : std::move(deviceName);
    s.graphicsShaderLevel = shaderLevel < 0 ? 0 : shaderLevel;
    s.supportsComputeShaders = computeShaders;
    // An empty version keeps the stored one, so a call that leaves out the argument does not erase
    // it.
    if (!deviceVersion.empty()) s.graphicsDeviceVersion = std::move(deviceVersion);
}

namespace {

std::string PrettyDistributionName() {
    std::ifstream in("/etc/os-release");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
        std::string v = line.substr(12);
        // The size test keeps a lone quote from counting as both the opening and the closing mark.
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
            v = v.substr(1, v.size() - 2);
        return v;
    }
    return {};
}

}  // namespace

std::string SystemInfo::operatingSystem() {
    // Built on the first call and kept; a failed uname leaves plain "Linux".
    static const std::string text = [] {
        std::string s = "Linux";
        utsname u{};
        if (uname(&u) == 0) s = std::string(u.sysname) + " " + u.release + " " + u.machine;
        std::string distro = PrettyDistributionName();
        if (!distro.empty()) s += " (" + distro + ")";
        return s;
    }();
    return text;
}

int SystemInfo::processorCount() {
    unsigned n = std::thread::hardware_concurrency();
    // hardware_concurrency() may give 0 when the count is unknown.
    return n ? int(n) : 1;
}

}  // namespace ostrel
