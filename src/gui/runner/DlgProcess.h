#pragma once

#include "WorkerThread.h"
#include "core/protocol/OperationObserver.h"
#include "widgets/builder/DialogBuilder.h"

#include <QBrush>
#include <QByteArray>
#include <QColor>
#include <QDialog>
#include <QPoint>
#include <QString>

class CStaticEx;
class DeviceOperation;
class ExchangeContext;
class QTimer;

// The modal progress dialog that runs one device operation on a worker thread. The
// caller hands over the operation and how to show it when constructing the dialog,
// runs exec() and then reads resultCode() (and the operation's own results). The dialog closes
// itself when the worker reports its end (exec() returns IDC_OK); Esc, accept and cancel only ask
// the running exchange to stop. The pin monitor also closes with its button "閉じる" (or Enter),
// leaving the result at 0.
class DlgProcess final : public QDialog, private OperationObserver
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DlgProcess)

public:
    enum class Look {
        Busy,       // the title with swelling dots
        Transfer,   // and the firmware transfer's percentage and bytes
        PinMonitor, // the four pin states with their time and a close button
    };
    struct Presentation
    {
        Look look = Look::Busy;
        QString title;   // shown large, followed by the dots
        QString message; // shown below
    };

    // The context and the operation outlive the dialog.
    DlgProcess(ExchangeContext &context, DeviceOperation &operation, Presentation presentation,
               QWidget *parent = nullptr);
    ~DlgProcess() override;

    // Busy and Transfer: a button of this text asks the exchange to stop, as Esc does.
    // Set before exec().
    void setStopButton(const QString &text) { m_stopButton = text; }

    DeviceOperation &operation() const { return m_operation; }
    const Presentation &presentation() const { return m_presentation; }
    // The worker's result code; 0 until it reports.
    int resultCode() const { return m_nResult; }

    // A press on the dialog (or on a text, which lets the mouse through) drags the
    // window, except in this strip at the bottom, which keeps the normal handling.
    static constexpr int BottomStripPixels = 25;
    bool isDragArea(const QPoint &pos) const;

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
    // OperationObserver, called on the worker thread: each report becomes a message.
    void progress(qint32 sent, qint32 total) override;
    void pinState(quint32 pins, const QTime &at) override;
    void finished(int result) override;

    void initDialog();
    void startWorker();
    void onTimer();
    void onCloseButton();
    void onProcessEnd(int result);
    void onFirmwareProgress(quint32 sent, qint64 size);
    void onPinState(quint32 pins, qint64 time);
    void fitByteCount(quint32 size);
    CStaticEx *text(int id) const;

    ExchangeContext &m_context;
    DeviceOperation &m_operation;
    const Presentation m_presentation;
    QString m_stopButton;
    int m_nResult = 0;
    DialogBuilder m_controls;
    WorkerThread m_worker;
    QColor m_crBackground{64, 64, 64};
    QBrush m_brBackground;
    QTimer *m_pTimer = nullptr;
    int m_nTick = 0;
    qint64 m_fittedImageSize = -1; // the image size the byte count was last fitted for
    bool m_bOpened = false;
    bool m_bClosing = false;
    bool m_bDragging = false;
    QPoint m_dragOffset;
};
