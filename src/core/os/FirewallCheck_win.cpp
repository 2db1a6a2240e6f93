/*
 * Asks the Windows firewall over COM whether inbound traffic can reach the running program, and
 * returns a single finding. The states of the currently active profiles are joined first; the rule
 * list is searched only when one of them has the firewall on and none blocks all inbound traffic.
 * COM interfaces sit in holders that release them at scope end, and the policy's holder lives in
 * an inner block so that its release comes before COM is shut down.
 */
#include "FirewallCheck.h"

#include <QCoreApplication>
#include <QDir>

#include <windows.h>

// The firewall's class and interface ids are in no import library of MinGW: defined here.
#include <initguid.h>

#include <netfw.h>
#include <oleauto.h>

namespace {

// Releases a COM interface when it goes out of scope.
template <typename T> struct ComRef
{
    T *p = nullptr;
    ~ComRef()
    {
        if (p)
            p->Release();
    }
    // The holder must still be empty here: an interface it already held would be overwritten
    // without a release.
    T **out() { return &p; }
    T *operator->() const { return p; }
};

// Copies by the BSTR's stored length and leaves freeing it to the caller. COM may pass an empty
// string as null, which becomes an empty QString.
QString fromBstr(BSTR text)
{
    return text ? QString::fromWCharArray(text, int(SysStringLen(text))) : QString();
}

// Several bits can be set at once when the PC is on more than one network: domain and public give
// "domain+public".
QString profileName(long profiles)
{
    QStringList names;
    if (profiles & NET_FW_PROFILE2_DOMAIN)
        names << QStringLiteral("domain");
    if (profiles & NET_FW_PROFILE2_PRIVATE)
        names << QStringLiteral("private");
    if (profiles & NET_FW_PROFILE2_PUBLIC)
        names << QStringLiteral("public");
    return names.join(QLatin1Char('+'));
}

// True when an enabled inbound rule allows this program in one of the profiles.
bool programAllowed(INetFwPolicy2 *policy, const QString &program, long profiles)
{
    ComRef<INetFwRules> rules;
    if (FAILED(policy->get_Rules(rules.out())) || !rules.p)
        return false;
    ComRef<IUnknown> enumerator;
    if (FAILED(rules->get__NewEnum(enumerator.out())) || !enumerator.p)
        return false;
    ComRef<IEnumVARIANT> items;
    if (FAILED(
            enumerator->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void **>(items.out()))))
        return false;
    VARIANT item;
    VariantInit(&item);
    ULONG fetched = 0;
    bool allowed = false;
    // Next() returns S_FALSE once the list is used up. The first matching rule ends the loop, so
    // the order of the rules does not matter.
    while (!allowed && items->Next(1, &item, &fetched) == S_OK && fetched == 1) {
        ComRef<INetFwRule> rule;
        if (item.vt == VT_DISPATCH && item.pdispVal &&
            SUCCEEDED(item.pdispVal->QueryInterface(IID_INetFwRule,
                                                    reinterpret_cast<void **>(rule.out())))) {
            BSTR application = nullptr;
            VARIANT_BOOL enabled = VARIANT_FALSE;
            NET_FW_RULE_DIRECTION direction = NET_FW_RULE_DIR_OUT;
            NET_FW_ACTION action = NET_FW_ACTION_BLOCK;
            long ruleProfiles = 0;
            if (SUCCEEDED(rule->get_ApplicationName(&application)) &&
                SUCCEEDED(rule->get_Enabled(&enabled)) &&
                SUCCEEDED(rule->get_Direction(&direction)) &&
                SUCCEEDED(rule->get_Action(&action)) &&
                SUCCEEDED(rule->get_Profiles(&ruleProfiles))) {
                // One shared profile is enough: a rule for private and public matches while only
                // public is active. A rule without a program path compares as an empty text and
                // does not match.
                allowed = enabled != VARIANT_FALSE && direction == NET_FW_RULE_DIR_IN &&
                          action == NET_FW_ACTION_ALLOW && (ruleProfiles & profiles) != 0 &&
                          fromBstr(application).compare(program, Qt::CaseInsensitive) == 0;
            }
            // Still null if the first getter failed, which SysFreeString accepts.
            SysFreeString(application);
        }
        // Drops the enumerator's reference and empties the variant for the next round; the rule
        // holder has a reference of its own from QueryInterface.
        VariantClear(&item);
    }
    return allowed;
}

} // namespace

std::vector<FirewallCheck::Finding> FirewallCheck::check(quint16)
{
    const QString firewall = QStringLiteral("Windows Defender Firewall");
    const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // S_FALSE, for a thread that had COM set up already, counts as success and must be balanced
    // too. A failure, such as a thread already in the other threading mode, must not be balanced.
    const bool initialized = SUCCEEDED(init);
    std::vector<Finding> findings;
    {
        ComRef<INetFwPolicy2> policy;
        long profiles = 0;
        if (FAILED(CoCreateInstance(CLSID_NetFwPolicy2, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_INetFwPolicy2, reinterpret_cast<void **>(policy.out()))) ||
            !policy.p || FAILED(policy->get_CurrentProfileTypes(&profiles))) {
            findings.push_back({Finding::Unreadable, firewall});
        } else {
            const QString active = profileName(profiles);
            bool on = false;
            bool blocksAll = false;
            // The getters take one profile at a time, so the mask is split into its bits. A getter
            // that fails leaves the joined result as it was.
            for (const long profile :
                 {NET_FW_PROFILE2_DOMAIN, NET_FW_PROFILE2_PRIVATE, NET_FW_PROFILE2_PUBLIC}) {
                if ((profiles & profile) == 0)
                    continue;
                VARIANT_BOOL enabled = VARIANT_FALSE;
                VARIANT_BOOL blocked = VARIANT_FALSE;
                if (SUCCEEDED(policy->get_FirewallEnabled(NET_FW_PROFILE_TYPE2(profile), &enabled)))
                    on = on || enabled != VARIANT_FALSE;
                if (SUCCEEDED(policy->get_BlockAllInboundTraffic(NET_FW_PROFILE_TYPE2(profile),
                                                                 &blocked)))
                    blocksAll = blocksAll || blocked != VARIANT_FALSE;
            }
            const QString where = QStringLiteral("%1, profile %2").arg(firewall, active);
            const QString program =
                QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
            // Blocking all inbound traffic overrides allow rules, so it is tested before the rule
            // search. With the firewall off in the active profiles, the search is skipped and the
            // finding is Allows.
            if (blocksAll)
                findings.push_back({Finding::InputPolicyDrop, where});
            else if (on && !programAllowed(policy.p, program, profiles))
                findings.push_back({Finding::ProgramNotAllowed, where});
            else
                findings.push_back({Finding::Allows, where});
        }
    }
    if (initialized)
        CoUninitialize();
    return findings;
}
