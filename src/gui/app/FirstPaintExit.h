#pragma once

#include <QObject>
#include <QString>

// A start-up benchmark's stop watch. Installed only when the environment variable
// NQ48_EXIT_AFTER_FIRST_PAINT names a report file: once the first top-level window has
// been painted, it writes the steady clock and that window's font family to the file
// and ends the event loops, as if the window had been closed. Without the variable
// nothing is installed and the program runs unchanged.
class FirstPaintExit final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FirstPaintExit)

public:
    static constexpr auto EnvironmentVariable = "NQ48_EXIT_AFTER_FIRST_PAINT";

    // Call once the QApplication exists.
    static void installIfRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FirstPaintExit(const QString &reportFile, QObject *parent);
    void report(const QString &fontFamily);

    QString m_reportFile;
    bool m_painted = false;
};
