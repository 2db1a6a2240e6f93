/*
 * Keeps each secret as a generic credential in Windows, with reading, writing and removing all
 * addressing it through targetOf(). write() stores the UTF-16 units without a terminator, so
 * read() rebuilds the string from the blob's byte count. When a read or delete fails,
 * GetLastError() is asked at once, before another call can change it, to tell an absent entry from
 * other failures.
 */
#include "PasswordVaultWinCred.h"

#include <windows.h>
#include <wincred.h>

#include <string>

namespace {
std::wstring wide(const QString &text)
{
    return text.toStdWString();
}
} // namespace

// The platform's credential store, as the default vault picks it.
PasswordVault &PasswordVault::systemVault()
{
    static PasswordVaultWinCred vault;
    return vault;
}

PasswordVaultWinCred::PasswordVaultWinCred(const QString &service) : m_strService(service) {}

QString PasswordVaultWinCred::targetOf(const QString &key) const
{
    return m_strService + QLatin1Char('/') + key;
}

PasswordVault::ReadResult PasswordVaultWinCred::read(const QString &key)
{
    ReadResult result;
    const std::wstring target = wide(targetOf(key));
    PCREDENTIALW credential = nullptr;
    if (!CredReadW(target.c_str(), CRED_TYPE_GENERIC, 0, &credential)) {
        result.status = GetLastError() == ERROR_NOT_FOUND ? Status::NotFound : Status::Unavailable;
        return result;
    }
    // The blob is the secret in UTF-16, as write() stored it.
    const DWORD size = credential->CredentialBlobSize;
    // An odd byte count cannot be UTF-16; such a blob leaves the status at its default,
    // Unavailable.
    if (size % sizeof(char16_t) == 0) {
        result.secret =
            QString::fromUtf16(reinterpret_cast<const char16_t *>(credential->CredentialBlob),
                               size / sizeof(char16_t));
        result.status = Status::Ok;
    }
    // Must come before CredFree(), which releases the buffer.
    SecureZeroMemory(credential->CredentialBlob, size);
    CredFree(credential);
    return result;
}

PasswordVault::Status PasswordVaultWinCred::write(const QString &key, const QString &secret)
{
    std::wstring target = wide(targetOf(key));
    std::wstring user = wide(m_strService);
    // Shares its data with secret until the non-const data() below detaches it, so the wipe clears
    // this copy and leaves the caller's string intact.
    QString blob = secret;
    CREDENTIALW credential = {};
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = target.data();
    credential.UserName = user.data();
    // Counted in bytes, not characters: "abc" gives 6.
    credential.CredentialBlobSize = DWORD(blob.size() * sizeof(char16_t));
    credential.CredentialBlob = blob.isEmpty() ? nullptr : reinterpret_cast<LPBYTE>(blob.data());
    // This user on this machine; it does not roam to other machines.
    credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
    // Replaces a credential already stored under this target; target, user and blob must stay
    // alive until it returns.
    const bool written = CredWriteW(&credential, 0) != 0;
    SecureZeroMemory(blob.data(), size_t(blob.size()) * sizeof(char16_t));
    return written ? Status::Ok : Status::Unavailable;
}

PasswordVault::Status PasswordVaultWinCred::remove(const QString &key)
{
    const std::wstring target = wide(targetOf(key));
    if (CredDeleteW(target.c_str(), CRED_TYPE_GENERIC, 0))
        return Status::Ok;
    return GetLastError() == ERROR_NOT_FOUND ? Status::Ok : Status::Unavailable;
}
