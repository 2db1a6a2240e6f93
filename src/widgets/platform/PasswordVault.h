#pragma once

#include <QString>

// Secrets kept for the current user by the platform's credential store, never in the
// settings store. Calls block until the store answered (or gave up).
//
// The tool uses defaultVault(): the platform's credential store, or a vault in memory
// while the settings store is redirected to a file (tests), so that no test touches the
// user's real keychain. Tests that need failures install a fake with setDefault().
class PasswordVault
{
public:
    enum class Status {
        Ok,
        NotFound,    // read: no entry under the key
        Unavailable, // no protection service, it refused, or it did not answer in time
    };

    struct ReadResult
    {
        Status status = Status::Unavailable;
        QString secret;
    };

    virtual ~PasswordVault() = default;

    virtual ReadResult read(const QString &key) = 0;
    virtual Status write(const QString &key, const QString &secret) = 0;
    // Removing an absent entry is Ok.
    virtual Status remove(const QString &key) = 0;

    // The installed vault; else the in-memory one while the settings store is
    // redirected; else the platform's credential store.
    static PasswordVault &defaultVault();
    // Not owned; null removes it again.
    static void setDefault(PasswordVault *vault);

private:
    // The platform's credential store; defined by the vault file the build picks for the
    // platform (PasswordVaultKeychain or PasswordVaultWinCred).
    static PasswordVault &systemVault();
};
