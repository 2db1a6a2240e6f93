/*
 * Keeps secrets in a hash in process memory, so calls answer at once and never report Unavailable;
 * writing an existing key replaces its secret.
 */
#include "PasswordVaultMemory.h"

PasswordVault::ReadResult PasswordVaultMemory::read(const QString &key)
{
    const auto it = m_entries.constFind(key);
    if (it == m_entries.constEnd())
        return {Status::NotFound, {}};
    return {Status::Ok, *it};
}

PasswordVault::Status PasswordVaultMemory::write(const QString &key, const QString &secret)
{
    m_entries.insert(key, secret);
    return Status::Ok;
}

PasswordVault::Status PasswordVaultMemory::remove(const QString &key)
{
    m_entries.remove(key);
    return Status::Ok;
}
