#pragma once

#include <QString>
#include <QTemporaryDir>

// The module loaded, as the host loads it, on a demo database of its own in a temporary
// folder; its main form is shown. Unloaded when the object goes. A failure ends the program.
class TBenchModule
{
public:
    explicit TBenchModule(int employeesPerScenario);
    ~TBenchModule();
    TBenchModule(const TBenchModule &) = delete;
    TBenchModule &operator=(const TBenchModule &) = delete;

    const QString &DatabasePath() const { return m_path; }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// Prints "program: what" to stderr and ends the program.
[[noreturn]] void BenchFail(const QString &what);
