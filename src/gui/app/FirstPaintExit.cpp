/*
 * Times the first painted window through an event filter on the application: the first paint event
 * of a top-level widget queues the report, which writes two lines and ends the event loop with
 * code 0.
 */
#include "FirstPaintExit.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QFontInfo>
#include <QTimer>
#include <QWidget>

#include <chrono>

FirstPaintExit::FirstPaintExit(const QString &reportFile, QObject *parent)
    : QObject(parent), m_reportFile(reportFile)
{}

void FirstPaintExit::installIfRequested()
{
    const QString reportFile = qEnvironmentVariable(EnvironmentVariable);
    // An empty variable counts as unset, and without an application object there is nothing to
    // filter.
    if (reportFile.isEmpty() || !qApp)
        return;
    qApp->installEventFilter(new FirstPaintExit(reportFile, qApp));
}

bool FirstPaintExit::eventFilter(QObject *watched, QEvent *event)
{
    if (m_painted || event->type() != QEvent::Paint || !watched->isWidgetType())
        return false;
    const auto *widget = static_cast<QWidget *>(watched);
    if (!widget->isWindow())
        return false;
    // Set before the report is queued, so that a later paint cannot queue a second one.
    m_painted = true;
    // The window's children paint in the same pass; the queued call runs once the
    // whole frame has been drawn and flushed.
    const QString family = QFontInfo(widget->font()).family();
    QTimer::singleShot(0, this, [this, family] { report(family); });
    return false;
}

void FirstPaintExit::report(const QString &fontFamily)
{
    // The steady clock counts from an epoch of its own, so the number has meaning only beside
    // another reading of the same clock.
    const auto sinceEpoch = std::chrono::steady_clock::now().time_since_epoch();
    const qint64 ns = std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count();
    QFile file(m_reportFile);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        QByteArray text = QByteArrayLiteral("paint_ns ");
        text.append(QByteArray::number(ns)).append("\nfont ").append(fontFamily.toUtf8());
        file.write(text.append('\n'));
        file.close();
    }
    QCoreApplication::exit(0);
}
