/*
 * Gives callers the installed vault, or a keychain one built on first use while none is installed.
 */
#include "PasswordVault.h"

#include "PasswordVaultKeychain.h"

namespace {
PasswordVault *installedVault = nullptr;
} // namespace

PasswordVault &PasswordVault::defaultVault()
{
    if (installedVault)
        return *installedVault;
    static PasswordVaultKeychain keychain;
    return keychain;
}

void PasswordVault::setDefault(PasswordVault *vault)
{
    installedVault = vault;
}
