#include "FirewallCheck.h"

#include <QFileInfo>
#include <QProcess>

std::vector<FirewallCheck::Finding> FirewallCheck::check(quint16 port)
{
    // A fixed program by its full path and fixed arguments: nothing from outside reaches
    // the command. Reading the rules needs administrator rights.
    QString program;
    for (const char *path : {"/usr/sbin/nft", "/sbin/nft"}) {
        if (QFileInfo(QLatin1String(path)).isExecutable()) {
            program = QLatin1String(path);
            break;
        }
    }
    if (program.isEmpty())
        return {};
    QProcess nft;
    nft.setProgram(program);
    nft.setArguments({QStringLiteral("-j"), QStringLiteral("list"), QStringLiteral("ruleset")});
    nft.start(QIODevice::ReadOnly);
    if (!nft.waitForFinished(3000) || nft.exitStatus() != QProcess::NormalExit ||
        nft.exitCode() != 0) {
        nft.kill();
        nft.waitForFinished(1000);
        return {{Finding::Unreadable, QStringLiteral("nftables")}};
    }
    return checkNftables(nft.readAllStandardOutput(), port);
}
