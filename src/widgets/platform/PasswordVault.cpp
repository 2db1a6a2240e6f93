#include "PasswordVault.h"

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
    return systemVault();
}

void PasswordVault::setDefault(PasswordVault *vault)
{
    installedVault = vault;
}
