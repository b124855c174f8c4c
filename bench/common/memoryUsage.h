#pragma once

#include <chrono>
#include <fstream>
#include <iostream>
#include <string>

// Peak resident memory of this process, from the kernel's accounting.
namespace bench {

// A line of /proc/self/status in KiB, such as "VmHWM:"; 0 when the kernel does
// not tell.
inline long statusKiB(std::string const& a_key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(a_key, 0) == 0) {
            return std::stol(line.substr(a_key.size()));
        }
    }
    return 0;
}

inline long peakResidentKiB() { return statusKiB("VmHWM:"); }
inline long residentKiB() { return statusKiB("VmRSS:"); }

// Starts a new peak at the current resident size (writing 5 to clear_refs);
// false when the kernel refuses.
inline bool resetPeakResident() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

// Runs one phase of an end-to-end bench and prints its seconds and peak
// resident memory as "<name>Seconds=" and "<name>PeakRssMiB=" lines.
template <typename Phase>
void measurePhase(char const* a_name, Phase&& a_phase) {
    resetPeakResident();
    auto const start = std::chrono::steady_clock::now();
    a_phase();
    std::chrono::duration<double> const seconds = std::chrono::steady_clock::now() - start;
    std::cout << a_name << "Seconds=" << seconds.count() << "\n"
              << a_name << "PeakRssMiB=" << static_cast<double>(peakResidentKiB()) / 1024.0 << std::endl;
}

}  // namespace bench
