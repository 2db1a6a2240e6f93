#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// nq48ctl run as a separate program in the lab, for the command-line tests.
namespace CtlTest {

inline const QString MacA = QStringLiteral("00:11:22:33:44:55");
inline const QString MacB = QStringLiteral("00:11:22:33:44:66");
inline const QString AddressB = QStringLiteral("10.48.0.3");

// Small retry settings keep every search well under a second.
inline const QStringList Quick{QStringLiteral("--send-count"), QStringLiteral("2"),
                               QStringLiteral("--recv-count"), QStringLiteral("10"),
                               QStringLiteral("--recv-delay"), QStringLiteral("16")};

struct CtlRun
{
    int status = -1; // -1: crashed or still running after a minute
    QString out;
    QString err;
};

QString program();
// Why nq48ctl cannot run against the simulator here (the lab's namespaces, routed ones
// if asked, and under Wine the throwaway prefix whose registry it may write); empty when
// it can.
QString labMissing(bool routed = false);
// The environment with the search password nq48ctl reads.
QProcessEnvironment withPassword(const QByteArray &password);
// Runs nq48ctl to its end with input on its standard input.
CtlRun runCtl(const QStringList &arguments, const QProcessEnvironment &env,
              const QByteArray &input = QByteArray());
// The unit's current block, asked for by hand with a search request.
QByteArray searchAnswer(const QString &mac, const QByteArray &request);

} // namespace CtlTest
