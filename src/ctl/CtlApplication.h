#pragma once

#include "core/protocol/DeviceTable.h"

#include <QtGlobal>

#include <QByteArray>
#include <QCommandLineParser>
#include <QStringList>
#include <array>
#include <optional>

// nq48ctl: the device exchanges of the configuration tool for scripts and
// administrators. Runs one command and returns the process exit status.
class ExchangeContext;

class CtlApplication final
{
public:
    static constexpr int ExitBadArguments = 2;
    static constexpr int ExitFailed = 1; // RESULT_FAILED (-1)

    // The context outlives the application object.
    explicit CtlApplication(ExchangeContext &context);
    Q_DISABLE_COPY_MOVE(CtlApplication)

    int run(const QStringList &arguments);

    // A result code as an exit status: 0 stays 0, the negative code gets a status of
    // its own, the others are the code itself.
    static int exitStatus(int resultCode);

private:
    int search();
    int show();
    int set(const QStringList &assignments);
    int reset(const QString &macText);
    int firmware(const QString &path);
    int monitor();
    int backup(const QString &path);
    int restore(const QString &path);

    // Tool settings from the store, then this run's overrides; false after a message.
    bool applySettings();
    // SelectedHostIp for this run; false (after a message) when the chosen adapter
    // has no address.
    bool chooseInterface();
    // nullopt after a message; status tells the exit status then.
    std::optional<QByteArray> searchPassword(int &status);
    // Runs the search; with --mac only for that device. Returns the result code.
    int runSearch(const QByteArray &password, bool oneDevice);
    // The device the command works on: searches, then picks it. nullptr after a message;
    // status tells the exit status then.
    DeviceEntry *findDevice(int &status);

    int badArguments(const QString &message) const;
    int failed(int resultCode, const QString &what) const;

    ExchangeContext &m_context;
    QCommandLineParser m_parser;
    QCommandLineOption m_macOption;
    QCommandLineOption m_oneOption;
    QCommandLineOption m_passwordFileOption;
    QCommandLineOption m_sendCountOption;
    QCommandLineOption m_recvCountOption;
    QCommandLineOption m_recvDelayOption;
    QCommandLineOption m_interfaceOption;
    QCommandLineOption m_allInterfacesOption;
    QCommandLineOption m_jsonOption;
    QCommandLineOption m_traceOption;
    QCommandLineOption m_yesOption;
    QCommandLineOption m_includeSecretsOption;
    std::optional<std::array<quint8, 6>> m_mac;
};
