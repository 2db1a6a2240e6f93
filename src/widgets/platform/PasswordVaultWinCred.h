#pragma once

#include "PasswordVault.h"

// PasswordVault on the Windows Credential Manager: one generic credential per key, target
// "<service>/<key>", kept for the current user on this machine (the system protects the
// blob; it never reaches the settings store). Errors of the manager, or a missing manager,
// answer Unavailable.
class PasswordVaultWinCred final : public PasswordVault
{
    Q_DISABLE_COPY_MOVE(PasswordVaultWinCred)

public:
    explicit PasswordVaultWinCred(const QString &service = QStringLiteral("NQ48ConfigTool"));

    ReadResult read(const QString &key) override;
    Status write(const QString &key, const QString &secret) override;
    Status remove(const QString &key) override;

private:
    QString targetOf(const QString &key) const;

    QString m_strService;
};
