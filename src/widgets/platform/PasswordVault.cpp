#include "PasswordVault.h"

#include "PasswordVaultKeychain.h"
#include "PasswordVaultMemory.h"
#include "core/settings/SettingsStore.h"

namespace {
PasswordVault *installedVault = nullptr;
} // namespace

PasswordVault &PasswordVault::defaultVault()
{
    if (installedVault)
        return *installedVault;
    // A store redirected to a throwaway file (tests) must not leave secrets behind in the
    // user's real credential store.
    if (!SettingsStore::redirectedTo().isEmpty()) {
        static PasswordVaultMemory memory;
        return memory;
    }
    static PasswordVaultKeychain keychain;
    return keychain;
}

void PasswordVault::setDefault(PasswordVault *vault)
{
    installedVault = vault;
}
