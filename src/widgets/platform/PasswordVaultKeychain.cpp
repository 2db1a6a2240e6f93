/*
 * Turns QtKeychain's asynchronous jobs into blocking calls. Reading, writing and removing each
 * build a job for the service and key, then hand it to runJob(), which spins a local event loop
 * until the job finishes or the timeout ends. statusOf() folds the library's errors into the
 * statuses callers see.
 */
#include "PasswordVaultKeychain.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace {
PasswordVault::Status statusOf(QKeychain::Error error)
{
    switch (error) {
    case QKeychain::NoError:
        return PasswordVault::Status::Ok;
    case QKeychain::EntryNotFound:
        return PasswordVault::Status::NotFound;
    default:
        return PasswordVault::Status::Unavailable;
    }
}

// Starts the job and waits for it. A job that outlives the timeout still deletes
// itself when it finishes; its answer is then ignored.
template <class Job, class OnFinished>
PasswordVault::Status runJob(Job *job, int timeoutMs, OnFinished onFinished)
{
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    QEventLoop loop;
    bool finished = false;
    PasswordVault::Status status = PasswordVault::Status::Unavailable;
    // The loop is also the connection's context: it is destroyed on return and takes the
    // connection with it, so a job finishing after the timeout cannot write to these locals.
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job *) {
        finished = true;
        status = statusOf(job->error());
        if (status == PasswordVault::Status::Ok)
            onFinished(job);
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job->start();
    // A job that finishes inside start() has already called quit(), which has no effect on a loop
    // not yet running; entering exec() then would wait out the whole timeout.
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return finished ? status : PasswordVault::Status::Unavailable;
}
} // namespace

// The platform's credential store, as the default vault picks it.
PasswordVault &PasswordVault::systemVault()
{
    static PasswordVaultKeychain keychain;
    return keychain;
}

PasswordVaultKeychain::PasswordVaultKeychain(const QString &service, int timeoutMs)
    : m_strService(service), m_nTimeoutMs(timeoutMs)
{}

PasswordVault::ReadResult PasswordVaultKeychain::read(const QString &key)
{
    // Without an application object there is no event loop to wait in; the default result already
    // says Unavailable.
    if (!QCoreApplication::instance())
        return {};
    ReadResult result;
    auto *job = new QKeychain::ReadPasswordJob(m_strService);
    job->setKey(key);
    // Copies the secret while the job still exists; on failure or timeout it stays empty.
    result.status = runJob(job, m_nTimeoutMs, [&result](QKeychain::ReadPasswordJob *done) {
        result.secret = done->textData();
    });
    return result;
}

PasswordVault::Status PasswordVaultKeychain::write(const QString &key, const QString &secret)
{
    if (!QCoreApplication::instance())
        return Status::Unavailable;
    auto *job = new QKeychain::WritePasswordJob(m_strService);
    job->setKey(key);
    job->setTextData(secret);
    return runJob(job, m_nTimeoutMs, [](QKeychain::WritePasswordJob *) {});
}

PasswordVault::Status PasswordVaultKeychain::remove(const QString &key)
{
    if (!QCoreApplication::instance())
        return Status::Unavailable;
    auto *job = new QKeychain::DeletePasswordJob(m_strService);
    job->setKey(key);
    const Status status = runJob(job, m_nTimeoutMs, [](QKeychain::DeletePasswordJob *) {});
    return status == Status::NotFound ? Status::Ok : status;
}
