#pragma once

#include "core/protocol/HostInterfaces.h"
#include "core/settings/ToolSettings.h"
#include "widgets/builder/DialogBuilder.h"

#include <QBasicTimer>
#include <QByteArray>
#include <QDialog>
#include <QString>

#include <functional>

class ExchangeContext;
class QLineEdit;

// "ツール設定": which PC interface the search and the factory reset use, and the send
// count, receive count and receive delay of the exchanges. Writes the store and the
// exchanges' settings snapshot itself; its result means nothing to the caller.
class DlgAppSetting final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DlgAppSetting)

public:
    static constexpr int TIMER_PENDING_MESSAGE = 49;
    static constexpr int PENDING_MESSAGE_DELAY_MS = 500;
    static constexpr int RESCAN_PAUSE_MS = 1000;

    // Edits the context's settings and lists the adapters of its host interfaces.
    explicit DlgAppSetting(ExchangeContext &context, QWidget *parent = nullptr);

    // Tests replace the rescan's pause (the UI thread is blocked for its length).
    using Pause = std::function<void(int msec)>;
    static void setRescanPause(Pause pause);

    QWidget *control(int id) const { return m_controls.widget(id); }

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    void FillInterfaceChoice();
    void ApplySelection(int item);
    void ShowExtendedFields(bool show);
    void OnRescan();
    void OnDefaults();
    void OnOK();
    // Checks the field against the key's editable range and stores it; false after the
    // field's message, the field then has the focus.
    bool StoreNumberField(int id, const QString &invalidText, const QString &rangeText, int &value,
                          const ToolSettingKey &key);
    // The search targets, their rate and the window's cap; false after the message of the
    // first field that cannot be kept, which then has the focus.
    bool StoreSearchReach();
    QLineEdit *edit(int id) const;

    ToolSettingValues &m_settings;
    HostInterfaceSource &m_interfaces;
    DialogBuilder m_controls;
    AdapterList m_adapters;
    int m_nAdapterCount = 0;
    QByteArray m_chosenAdapterName;
    QString m_strPendingMessage;
    QBasicTimer m_pendingMessageTimer;
    int m_nRightDoubleClicks = 0;
};
