#pragma once

#include <fstream>
#include <string>

// Peak resident memory of this process, from the kernel's accounting.
namespace zqBench {

// VmHWM in KiB; 0 when the kernel does not tell.
inline long peakResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return 0;
}

// Starts a new peak at the current resident size (writing 5 to clear_refs);
// false when the kernel refuses.
inline bool resetPeakResident() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

}  // namespace zqBench
