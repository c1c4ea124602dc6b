#pragma once
// The facts about the machine and the running process that the diagnostic report
// lists, each behind its own query so that one that fails loses only its line.
// Tests install fakes.
#include <QString>

#include <memory>
#include <optional>

namespace wm {

class ISystemProbes {
public:
    virtual ~ISystemProbes() = default;
    virtual std::optional<QString> OperatingSystem() = 0;
    virtual std::optional<QString> Memory() = 0;
    virtual std::optional<QString> SystemLanguage() = 0;
    virtual std::optional<QString> SystemUpTime() = 0;
    virtual std::optional<QString> ProgramUpTime() = 0;
    // The processor's name (empty when unknown) and how many there are.
    virtual std::optional<QString> ProcessorName() = 0;
    virtual std::optional<int> ProcessorCount() = 0;
    virtual std::optional<QString> DisplayMode() = 0;
    virtual std::optional<qint64> ProcessId() = 0;
    virtual std::optional<QString> AllocatedMemory() = 0;
    // Whether the process runs with the rights of the system's administrator.
    virtual bool IsAdmin() = 0;
};

// Linux: QSysInfo, /proc/meminfo, /proc/uptime, /proc/self/stat, /proc/cpuinfo,
// /proc/self/status, the screen metrics and the effective user id.
class TLinuxSystemProbes final : public ISystemProbes {
public:
    std::optional<QString> OperatingSystem() override;
    std::optional<QString> Memory() override;
    std::optional<QString> SystemLanguage() override;
    std::optional<QString> SystemUpTime() override;
    std::optional<QString> ProgramUpTime() override;
    std::optional<QString> ProcessorName() override;
    std::optional<int> ProcessorCount() override;
    std::optional<QString> DisplayMode() override;
    std::optional<qint64> ProcessId() override;
    std::optional<QString> AllocatedMemory() override;
    bool IsAdmin() override;
};

// A span of seconds as "3 days 04:05:06" (days only when there are any).
QString UpTimeText(qint64 seconds);

ISystemProbes &SystemProbes();
// Installs probes and returns the ones replaced; nullptr puts the Linux ones back.
std::shared_ptr<ISystemProbes> SetSystemProbes(std::shared_ptr<ISystemProbes> probes);

} // namespace wm
