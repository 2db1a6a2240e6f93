#pragma once

#include "WorkerThread.h"
#include "core/protocol/ProcessRequest.h"
#include "widgets/builder/DialogBuilder.h"

#include <QBrush>
#include <QByteArray>
#include <QColor>
#include <QDialog>
#include <QPoint>
#include <QString>
#include <array>

class CStaticEx;
class ExchangeContext;
class QTimer;
struct DeviceEntry;

// The modal progress dialog that runs one device operation on a worker thread. The
// caller hands over its request when constructing the dialog, runs exec() and then
// reads resultCode(). The dialog closes itself when the worker reports its end (exec()
// returns IDC_OK); Esc, accept and cancel only ask the running exchange to stop. The
// pin monitor also closes with its button "閉じる" (or Enter), leaving the result at 0.
class DlgProcess final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DlgProcess)

public:
    // What the caller asks for; each member notes the operations that use it.
    struct Params
    {
        int m_nOperation = 0;                 // OP_SEARCH ... OP_FACTORY_RESET
        QString m_strTitle;                   // shown large, followed by the dots
        QString m_strMessage;                 // shown below
        QByteArray m_strPassword;             // search: the search password as narrow text
        DeviceEntry *m_pDevice = nullptr;     // the device worked on (search: the table's start)
        std::array<quint8, 6> m_macAddress{}; // search: MAC filter; factory reset: the target
        int m_bOneDevice = 0;                 // search: stop at the first device accepted
        int m_bBroadcast = 0;                 // factory reset: send by broadcast
        QByteArray m_pFirmwareData;           // firmware: the image to send, held by the dialog
        // firmware: the length sent; an image shorter than this is handed over as none,
        // which the worker refuses
        qint32 m_nFirmwareSize = 0;
    };

    // The context outlives the dialog.
    DlgProcess(ExchangeContext &context, Params params, QWidget *parent = nullptr);
    ~DlgProcess() override;

    const Params &params() const { return m_params; }
    // The worker's result code; 0 until it reports.
    int resultCode() const { return m_nResult; }

    // A press on the dialog (or on a text, which lets the mouse through) drags the
    // window, except in this strip at the bottom, which keeps the normal handling.
    static constexpr int BottomStripPixels = 25;
    bool isDragArea(const QPoint &pos) const;

    // The record handed to the worker; read it only while no worker runs.
    const ProcessRequest &request() const { return m_request; }

public slots:
    void accept() override;
    void reject() override;

public:
    void setVisible(bool visible) override;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void initDialog();
    void fillRequest();
    void startWorker();
    void onTimer();
    void onCloseButton();
    void onProcessEnd(int result);
    void onFirmwareProgress(quint32 sent, qint64 size);
    void onPinState(quint32 pins, qint64 time);
    CStaticEx *text(int id) const;

    ExchangeContext &m_context;
    const Params m_params;
    int m_nResult = 0;
    DialogBuilder m_controls;
    ProcessRequest m_request;
    WorkerThread m_worker;
    QColor m_crBackground{64, 64, 64};
    QBrush m_brBackground;
    QTimer *m_pTimer = nullptr;
    int m_nTick = 0;
    bool m_bOpened = false;
    bool m_bClosing = false;
    bool m_bDragging = false;
    QPoint m_dragOffset;
};
