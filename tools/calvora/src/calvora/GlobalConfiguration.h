#pragma once

#include <QObject>

namespace calvora {

// The display setting every tree of the workbench shares: points in time and
// durations as raw counts of seconds (the start value) or as dates and clock
// times. One instance per process.
class GlobalConfiguration : public QObject {
    Q_OBJECT

public:
    // The process-wide instance, made on the first call.
    static GlobalConfiguration& instance();

    bool useRawSeconds() const { return m_useRawSeconds; }

public slots:
    // Stores the flag and emits useRawSecondsToggled, also when it is unchanged.
    void setUseRawSeconds(bool a_useRawSeconds);

signals:
    void useRawSecondsToggled(bool a_useRawSeconds);

private:
    GlobalConfiguration() = default;

    bool m_useRawSeconds = true;
};

}  // namespace calvora
