#pragma once

#include "PasswordVault.h"

// PasswordVault on QtKeychain: the Secret Service or KWallet on Linux, the Keychain on
// macOS, under the service "NQ48ConfigTool" (Windows: PasswordVaultWinCred). The
// library's clear-text fallback stays off: without a protection service, calls answer
// Unavailable. Each call waits for its job in a local event loop that takes no user
// input, for at most the timeout.
class PasswordVaultKeychain final : public PasswordVault
{
    Q_DISABLE_COPY_MOVE(PasswordVaultKeychain)

public:
    static constexpr int DEFAULT_TIMEOUT_MS = 10000;

    explicit PasswordVaultKeychain(const QString &service = QStringLiteral("NQ48ConfigTool"),
                                   int timeoutMs = DEFAULT_TIMEOUT_MS);

    ReadResult read(const QString &key) override;
    Status write(const QString &key, const QString &secret) override;
    Status remove(const QString &key) override;

private:
    QString m_strService;
    int m_nTimeoutMs;
};
