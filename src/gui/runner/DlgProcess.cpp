#include "DlgProcess.h"

#include "WindowMessage.h"
#include "core/protocol/DeviceOperation.h"
#include "core/protocol/ExchangeContext.h"
#include "core/protocol/ResultCodes.h"
#include "widgets/controls/CStaticEx.h"
#include "widgets/platform/UiFonts.h"
#include "widgets/res/DlgProcessTemplate.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

namespace {

constexpr int AnimationPeriodMsec = 750;
const QColor PinMonitorBackground(80, 96, 60);

struct TextStyle
{
    int id;
    const char *face; // null: the dialog's own face
    qreal pointSize;
    int weight;
    QColor color;
};

// Applied row by row in initDialog(), which skips a row whose control the template does not have.
const TextStyle TextStyles[] = {
    {IDC_PROCESS_TITLE, nullptr, 12.5, 600, QColor(135, 206, 235)},
    {IDC_PROCESS_DOTS, nullptr, 12.5, 600, QColor(204, 255, 255)},
    {IDC_PROCESS_MESSAGE, nullptr, 10, 400, QColor(223, 216, 242)},
    {IDC_FIRMWARE_PERCENT, "Consolas", 11, 600, QColor(255, 128, 255)},
    {IDC_FIRMWARE_BYTES, "Consolas", 10, 400, QColor(255, 128, 255)},
    {IDC_PIN_CTS, "Consolas", 13, 400, QColor(204, 255, 255)},
    {IDC_PIN_DSR, "Consolas", 13, 400, QColor(204, 255, 255)},
    {IDC_PIN_RI, "Consolas", 13, 400, QColor(204, 255, 255)},
    {IDC_PIN_DCD, "Consolas", 13, 400, QColor(204, 255, 255)},
    {IDC_PIN_TIME, "Consolas", 10, 400, QColor(255, 128, 255)},
};

// Dots for tick counter mod 8: they swell and shrink, and the text keeps its width.
constexpr int DotCounts[8] = {0, 1, 2, 3, 4, 3, 2, 1};

// The result is four characters long for any count from 0 to 4, since blanks of the ideographic
// width fill the rest: a count of 1 gives one dot and three blanks.
QString dotText(int dots)
{
    return QString(dots, QChar(0x30FB)) + QString(4 - dots, QChar(0x3000));
}

// A state byte shown as the one character the device sent; a zero byte ends the text.
QString pinText(const char *label, quint32 pins, int shift)
{
    // The cast keeps the low eight bits after the shift, so a shift of 8 picks bits 8 to 15 and
    // drops the bytes above them.
    const auto state = static_cast<quint8>(pins >> shift);
    QString text = QString::fromLatin1(label);
    if (state != 0)
        text += QLatin1Char(static_cast<char>(state));
    return text;
}

// The time of a pin report as the message carries it: hours, minutes, seconds and
// hundredths, one byte each from the top.
qint64 timeWord(const QTime &time)
{
    // 13:05:09.457 becomes 0x0D05092D, as 457 ms is cut to 45 hundredths. onPinState() takes the
    // same bytes apart, so both have to change together.
    return (qint64(time.hour()) << 24) | (qint64(time.minute()) << 16) |
           (qint64(time.second()) << 8) | qint64(time.msec() / 10);
}

} // namespace

DlgProcess::DlgProcess(ExchangeContext &context, DeviceOperation &operation,
                       Presentation presentation, QWidget *parent)
    : QDialog(parent), m_context(context), m_operation(operation),
      m_presentation(std::move(presentation))
{
    setObjectName(QStringLiteral("DlgProcess"));
    m_controls.build(this, dlgProcessTemplate());
    m_pTimer = new QTimer(this);
    m_pTimer->setObjectName(QStringLiteral("animationTimer"));
    m_pTimer->setInterval(AnimationPeriodMsec);
    connect(m_pTimer, &QTimer::timeout, this, &DlgProcess::onTimer);
    if (auto *button = m_controls.control<QPushButton>(IDC_OK))
        connect(button, &QPushButton::clicked, this, [this] {
            if (m_presentation.look != Look::PinMonitor && !m_stopButton.isEmpty())
                m_context.AbortFlag = 1;
            else
                onCloseButton();
        });
}

DlgProcess::~DlgProcess()
{
    // The worker posts to this object and runs the caller's operation: it must be gone
    // first.
    if (m_worker.isRunning()) {
        // Without the flag the join below would wait for the operation to end by itself.
        m_context.AbortFlag = 1;
        m_worker.join();
    }
}

CStaticEx *DlgProcess::text(int id) const
{
    return m_controls.control<CStaticEx>(id);
}

bool DlgProcess::isDragArea(const QPoint &pos) const
{
    // With a height of 200 the rows 0 to 174 drag the window and the last 25 do not.
    return rect().contains(pos) && pos.y() < height() - BottomStripPixels;
}

void DlgProcess::setVisible(bool visible)
{
    // Everything the worker needs is in place before the window first appears.
    if (visible && !m_bOpened) {
        // Set before initDialog(), and not cleared again, so hiding and showing the dialog does
        // not start a second worker.
        m_bOpened = true;
        initDialog();
    }
    QDialog::setVisible(visible);
}

void DlgProcess::initDialog()
{
    m_nTick = 0;
    if (m_presentation.look == Look::PinMonitor)
        m_crBackground = PinMonitorBackground;
    m_brBackground = QBrush(m_crBackground);
    QPalette pal = palette();
    pal.setBrush(QPalette::Window, m_brBackground);
    setPalette(pal);
    setAutoFillBackground(true);

    const QFont dialogFont = m_controls.dialogFont();
    for (const TextStyle &style : TextStyles) {
        CStaticEx *control = text(style.id);
        if (!control)
            continue;
        control->setOwnedFont(
            style.face ? UiFonts::derive(dialogFont, QString::fromLatin1(style.face),
                                         style.pointSize, style.weight, true)
                       : UiFonts::derive(dialogFont, style.pointSize, style.weight, true));
        control->setTextColor(style.color);
        control->setTransparent(true);
        control->clear();
    }
    text(IDC_PROCESS_TITLE)->setText(m_presentation.title);
    text(IDC_PROCESS_MESSAGE)->setText(m_presentation.message);

    for (int id :
         {int(IDC_OK), int(IDC_PIN_CTS), int(IDC_PIN_DSR), int(IDC_PIN_RI), int(IDC_PIN_DCD),
          int(IDC_PIN_TIME), int(IDC_FIRMWARE_PERCENT), int(IDC_FIRMWARE_BYTES)})
        m_controls.widget(id)->hide();

    switch (m_presentation.look) {
    case Look::Transfer:
        m_controls.widget(IDC_FIRMWARE_PERCENT)->show();
        m_controls.widget(IDC_FIRMWARE_BYTES)->show();
        m_pTimer->start();
        break;
    case Look::PinMonitor:
        for (int id : {int(IDC_PROCESS_TITLE), int(IDC_PIN_CTS), int(IDC_PIN_DSR), int(IDC_PIN_RI),
                       int(IDC_PIN_DCD), int(IDC_PIN_TIME), int(IDC_OK)})
            m_controls.widget(id)->show();
        m_controls.widget(IDC_PROCESS_DOTS)->hide();
        m_controls.widget(IDC_PROCESS_MESSAGE)->hide();
        break;
    case Look::Busy:
        m_pTimer->start();
        break;
    }
    if (m_presentation.look != Look::PinMonitor && !m_stopButton.isEmpty()) {
        auto *stop = m_controls.control<QPushButton>(IDC_OK);
        stop->setText(m_stopButton);
        // Enter stays harmless: only a press of the button itself stops.
        stop->setDefault(false);
        stop->setAutoDefault(false);
        stop->show();
    }
    startWorker();
}

void DlgProcess::startWorker()
{
    // Cleared before the thread exists: a flag left at 1 by an earlier run would stop the new
    // operation, and clearing it later could wipe out a fresh request to stop. When the thread
    // cannot be made, finished() queues the end as the worker would, so the dialog closes from the
    // event loop and not from inside setVisible().
    m_context.AbortFlag = 0;
    // A thread that cannot be made ends the dialog at once with RESULT_FAILED.
    if (!m_worker.start([this] { m_operation.run(m_context, *this); }))
        finished(RESULT_FAILED);
}

// postEvent() may be called from any thread and takes ownership of the event, so the worker
// neither waits for the display nor deletes the message.
void DlgProcess::progress(qint32 sent, qint32 total)
{
    QCoreApplication::postEvent(
        this, new WindowMessage(WM_FIRMWARE_PROGRESS, static_cast<quint32>(sent), total));
}

void DlgProcess::pinState(quint32 pins, const QTime &at)
{
    QCoreApplication::postEvent(this, new WindowMessage(WM_PIN_STATE, pins, timeWord(at)));
}

void DlgProcess::finished(int result)
{
    // The operation's last act, so the dialog's join after it is short.
    QCoreApplication::postEvent(this,
                                new WindowMessage(WM_PROCESS_END, static_cast<quint32>(result), 0));
}

bool DlgProcess::event(QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == WM_PROCESS_END || type == WM_FIRMWARE_PROGRESS || type == WM_PIN_STATE) {
        // The cast relies on these three event types being posted as WindowMessage objects and
        // nothing else.
        const auto *message = static_cast<const WindowMessage *>(event);
        if (type == WM_PROCESS_END)
            onProcessEnd(static_cast<int>(message->wParam()));
        else if (type == WM_FIRMWARE_PROGRESS)
            onFirmwareProgress(message->wParam(), message->lParam());
        else
            onPinState(message->wParam(), message->lParam());
        return true;
    }
    return QDialog::event(event);
}

void DlgProcess::onTimer()
{
    // Counting up before the lookup makes the first tick show one dot. Eight ticks of 750 ms make
    // a full cycle of 6 seconds.
    ++m_nTick;
    text(IDC_PROCESS_DOTS)->setText(dotText(DotCounts[m_nTick % 8]));
}

void DlgProcess::onProcessEnd(int result)
{
    // After the close button the pin monitor's own end is no longer news.
    if (m_bClosing)
        return;
    // From here on the close button does nothing, so the dialog cannot be finished twice.
    m_bClosing = true;
    // Stored before done(), so that resultCode() is valid as soon as exec() returns.
    m_nResult = result;
    // Posting the end is the worker's last act, so this wait is short.
    m_worker.join();
    m_pTimer->stop();
    QDialog::done(IDC_OK);
}

void DlgProcess::onCloseButton()
{
    // Enter also comes here in the other looks, where it must not end a running operation.
    if (m_presentation.look != Look::PinMonitor || m_bClosing)
        return;
    // m_nResult is left alone on this path, so resultCode() stays 0.
    m_bClosing = true;
    m_context.AbortFlag = 1;
    // The monitor notices the flag within its one-second wait, then the worker pauses.
    m_worker.join();
    // Only after the join is it certain that the worker posts nothing more. Removing the event
    // earlier could leave a late end in the queue.
    QCoreApplication::removePostedEvents(this, WM_PROCESS_END);
    QDialog::done(IDC_OK);
}

// The base method is not called, so the dialog stays open until the worker's WM_PROCESS_END
// arrives. The same holds for reject(), which QDialog also calls for Esc and for closing the
// window.
void DlgProcess::accept()
{
    m_context.AbortFlag = 1;
}

void DlgProcess::reject()
{
    m_context.AbortFlag = 1;
}

void DlgProcess::onFirmwareProgress(quint32 sent, qint64 size)
{
    const auto imageSize = static_cast<quint32>(size);
    fitByteCount(imageSize);
    text(IDC_FIRMWARE_BYTES)->setText(QString::asprintf("(%u/%u)", sent, imageSize));
    if (size <= 0)
        return;
    // Wide enough for any image: below 2^32 bytes times 1000.
    const quint64 permille = quint64(sent) * 1000 / quint64(size);
    text(IDC_FIRMWARE_PERCENT)
        ->setText(QString::asprintf("%llu.%llu %%", permille / 10, permille % 10));
}

// The count stays on one line, whole with its parentheses, at its widest (all sent) for
// the image: it takes the room up to the percentage first, then a smaller size. Fitted
// once per image, so the text does not change size while the transfer runs.
void DlgProcess::fitByteCount(quint32 size)
{
    if (m_fittedImageSize == qint64(size))
        return;
    m_fittedImageSize = size;
    constexpr int Gap = 4; // pixels kept clear of the percentage
    constexpr qreal StepPoints = 0.5;
    constexpr qreal SmallestScale = 0.75;
    CStaticEx *bytes = text(IDC_FIRMWARE_BYTES);
    bytes->setWordWrap(false); // a static text wraps at blanks; the count is one line
    const QString widest = QString::asprintf("(%u/%u)", size, size);
    const QRect percent = m_controls.widget(IDC_FIRMWARE_PERCENT)->geometry();
    QFont font = bytes->ownedFont();
    const qreal original = font.pointSizeF();
    bytes->setFont(font);
    const auto needed = [&] { return bytes->fontMetrics().horizontalAdvance(widest) + 2; };
    QRect geometry = bytes->geometry();
    const int leftmost = percent.right() + 1 + Gap;
    while (needed() > geometry.right() + 1 - leftmost && original > 0 &&
           font.pointSizeF() - StepPoints >= original * SmallestScale) {
        font.setPointSizeF(font.pointSizeF() - StepPoints);
        bytes->setFont(font);
    }
    if (needed() > geometry.width()) {
        geometry.setLeft(qMax(leftmost, geometry.right() + 1 - needed()));
        bytes->setGeometry(geometry);
    }
}

// The lowest byte of the pins belongs to CTS, then follow DSR, RI and DCD. In the time word the
// lowest byte holds hundredths, so 45 is multiplied by 10 and shown as 450 milliseconds.
void DlgProcess::onPinState(quint32 pins, qint64 time)
{
    text(IDC_PIN_CTS)->setText(pinText(" CTS: ", pins, 0));
    text(IDC_PIN_DSR)->setText(pinText(" DSR: ", pins, 8));
    text(IDC_PIN_RI)->setText(pinText(" RI: ", pins, 16));
    text(IDC_PIN_DCD)->setText(pinText(" DCD: ", pins, 24));
    const auto field = [time](int shift) { return static_cast<unsigned>((time >> shift) & 0xFF); };
    text(IDC_PIN_TIME)
        ->setText(QString::asprintf("(%u:%02u:%02u.%03u)", field(24), field(16), field(8),
                                    field(0) * 10));
}

void DlgProcess::keyPressEvent(QKeyEvent *event)
{
    // Enter is the close button, whether it shows or not.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        onCloseButton();
        event->accept();
        return;
    }
    // Esc takes this way to QDialog, which calls reject() and so only asks for a stop.
    QDialog::keyPressEvent(event);
}

void DlgProcess::mousePressEvent(QMouseEvent *event)
{
    // When the window system takes over the move, m_bDragging stays false and the handlers for
    // move and release leave the drag to it.
    if (event->button() == Qt::LeftButton && isDragArea(event->position().toPoint())) {
        if (windowHandle() && windowHandle()->startSystemMove())
            return;
        // Without a window manager move, follow the mouse ourselves.
        m_bDragging = true;
        // The distance from the frame's corner to the mouse stays fixed during the drag. Pressed
        // at (500, 300) with the frame at (420, 260) it is (80, 40), so a mouse at (510, 320)
        // moves the window to (430, 280).
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
        event->accept();
        return;
    }
    QDialog::mousePressEvent(event);
}

void DlgProcess::mouseMoveEvent(QMouseEvent *event)
{
    // The button state is checked too, so a release that did not arrive here does not leave the
    // window stuck to the mouse.
    if (m_bDragging && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - m_dragOffset);
        event->accept();
        return;
    }
    QDialog::mouseMoveEvent(event);
}

void DlgProcess::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_bDragging && event->button() == Qt::LeftButton) {
        m_bDragging = false;
        event->accept();
        return;
    }
    QDialog::mouseReleaseEvent(event);
}
