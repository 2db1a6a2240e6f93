#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLockFile;

// One running copy per user: a lock file held for the life of the process, and a
// local server through which a second copy asks the first to come to the front.
class SingleInstance final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SingleInstance)

public:
    explicit SingleInstance(const QString &name, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this is the first copy; it then holds the lock until destroyed.
    bool tryLock();
    // From a second copy: asks the first to raise its top-level window whose
    // caption equals windowTitle.
    bool activateFirst(const QString &windowTitle);

    static QString lockFilePath(const QString &name);
    static QString serverName(const QString &name);

private:
    void onNewConnection();
    static void raiseWindow(const QString &windowTitle);

    QString m_name;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};
