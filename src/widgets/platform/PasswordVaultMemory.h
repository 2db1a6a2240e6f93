#pragma once

#include "PasswordVault.h"

#include <QHash>

// A vault that lives as long as the process: what a settings store redirected to a
// throwaway file pairs with, so that tests never reach the user's credential store.
class PasswordVaultMemory final : public PasswordVault
{
    Q_DISABLE_COPY_MOVE(PasswordVaultMemory)

public:
    PasswordVaultMemory() = default;
    ~PasswordVaultMemory() override = default;

    ReadResult read(const QString &key) override;
    Status write(const QString &key, const QString &secret) override;
    Status remove(const QString &key) override;

private:
    QHash<QString, QString> m_entries;
};
