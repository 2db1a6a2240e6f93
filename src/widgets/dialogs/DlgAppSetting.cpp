/*
 * Lets the user pick the PC adapter and edit the exchange counts, the delay, the search targets
 * and the language, and keeps them in the settings store. The constructor builds the controls from
 * a template and fills them from the store; FillInterfaceChoice() lists the adapters and ends in
 * ApplySelection(), which also answers the user's choice in the list. OnOK() checks and stores
 * field after field and closes the dialog only when none was refused. The settings snapshot is a
 * reference into the exchange context, so a value assigned here is at once the context's own.
 */
#include "DlgAppSetting.h"

#include "core/protocol/ExchangeContext.h"

#include "core/net/MacAddress.h"
#include "widgets/controls/CStaticEx.h"
#include "widgets/platform/LabelFit.h"
#include "widgets/platform/MessageBoxService.h"
#include "widgets/platform/NumberReader.h"
#include "widgets/platform/UiFonts.h"
#include "widgets/platform/WaitService.h"
#include "widgets/res/AppSettingTemplate.h"
#include "widgets/res/SearchTargetText.h"
#include "widgets/res/StringTable.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>

#include <algorithm>

namespace {
const QColor kNoteColor(167, 0, 47);
const QColor kCurrentChoiceColor(63, 63, 63);
// Hidden until APP_SETTING_OPTION1 is 1, or until OK refuses a value in one of the hidden edits.
const int kExtendedIds[] = {IDC_APPSET_RECV_COUNT,         IDC_APPSET_RECV_COUNT_CAPTION,
                            IDC_APPSET_RECV_COUNT_RANGE,   IDC_APPSET_RECV_DELAY,
                            IDC_APPSET_RECV_DELAY_CAPTION, IDC_APPSET_RECV_DELAY_RANGE};
// Controls of the chosen adapter, off while no adapter is chosen or a rescan runs.
const int kAdapterDetailIds[] = {IDC_APPSET_HOST_IP_CAPTION, IDC_APPSET_HOST_IP,
                                 IDC_APPSET_MAC_CAPTION, IDC_APPSET_MAC, IDC_APPSET_TYPE};

// One pause for the whole process, not one per dialog; setRescanPause() replaces it.
DlgAppSetting::Pause rescanPause = [](int msec) {
    QThread::msleep(static_cast<unsigned long>(msec));
};

// Shows the same editable limits that StoreNumberField() enforces, so the hint and the check
// cannot drift apart. Limits of 1 and 10 read (1～10).
QString rangeText(const ToolSettingKey &key)
{
    return StringTable::formatPattern(QCoreApplication::translate("DlgAppSetting", "(%u～%u)"),
                                      {key.editable.minimum, key.editable.maximum});
}

QString hardwareAddressText(const AdapterRecord &adapter)
{
    // The reported length is capped at the size of the array, so a larger one cannot take the
    // formatting past its end.
    const quint32 length =
        std::min<quint32>(adapter.addressLength, quint32(adapter.address.size()));
    return MacAddress::format(adapter.address.data(), int(length));
}

QString adapterTypeName(quint32 type)
{
    if (type == AdapterRecord::TypeEthernet)
        return QCoreApplication::translate("DlgAppSetting", "イーサーネット インターフェイス");
    if (type == AdapterRecord::TypeWireless)
        return QCoreApplication::translate("DlgAppSetting", "無線ネットワーク インターフェイス");
    // Other adapter types get no name, which leaves the type label empty.
    return {};
}
} // namespace

DlgAppSetting::DlgAppSetting(ExchangeContext &context, QWidget *parent)
    : QDialog(parent), m_settings(context.settings), m_interfaces(context.hostInterfaces())
{
    setObjectName(QStringLiteral("DlgAppSetting"));
    // Has to come before everything below, since each control lookup relies on the controls made
    // here.
    m_controls.build(this, appSettingTemplate());

    const QFont font = m_controls.dialogFont();
    auto *ok = m_controls.control<QPushButton>(IDC_OK);
    ok->setFont(UiFonts::derive(font, 11.0, 600));
    auto *caption = m_controls.control<CStaticEx>(IDC_APPSET_CURRENT_CAPTION);
    caption->setOwnedFont(UiFonts::derive(font, 8.0, 400));
    caption->setTextColor(kCurrentChoiceColor);
    auto *current = m_controls.control<QPlainTextEdit>(IDC_APPSET_CURRENT);
    current->setFont(UiFonts::derive(font, 8.0, 400));
    QPalette palette = current->palette();
    palette.setColor(QPalette::Text, kCurrentChoiceColor);
    current->setPalette(palette);
    m_controls.control<CStaticEx>(IDC_APPSET_NOTE)->setTextColor(kNoteColor);
    // Inside the group box, whose ground is lighter than the button face here.
    caption->setTransparent(true);
    m_controls.control<CStaticEx>(IDC_APPSET_NOTE)->setTransparent(true);
    for (int id :
         {IDC_APPSET_HOST_IP_CAPTION, IDC_APPSET_MAC_CAPTION, IDC_APPSET_SEND_COUNT_CAPTION,
          IDC_APPSET_RECV_COUNT_CAPTION, IDC_APPSET_RECV_DELAY_CAPTION})
        LabelFit::growLeftToText(m_controls.control<QLabel>(id));
    for (int id : {IDC_APPSET_TARGETS_CAPTION, IDC_APPSET_TARGET_RATE_CAPTION,
                   IDC_APPSET_MAX_DEVICES_CAPTION})
        LabelFit::growLeftToText(m_controls.control<QLabel>(id));

    connect(ok, &QPushButton::clicked, this, &DlgAppSetting::OnOK);
    connect(m_controls.control<QPushButton>(IDC_CANCEL), &QPushButton::clicked, this,
            &QDialog::reject);
    connect(m_controls.control<QPushButton>(IDC_APPSET_RESCAN), &QPushButton::clicked, this,
            &DlgAppSetting::OnRescan);
    connect(m_controls.control<QPushButton>(IDC_APPSET_DEFAULTS), &QPushButton::clicked, this,
            &DlgAppSetting::OnDefaults);
    // The activated signal comes only from a choice by the user, not from setCurrentIndex(), which
    // is why FillInterfaceChoice() calls ApplySelection() itself.
    connect(m_controls.control<QComboBox>(IDC_APPSET_ADAPTERS), &QComboBox::activated, this,
            &DlgAppSetting::ApplySelection);

    // Needs the controls built above, and fills the adapter details as well as the list.
    FillInterfaceChoice();

    m_controls.control<QLabel>(IDC_APPSET_SEND_COUNT_RANGE)
        ->setText(rangeText(SettingKey::MaxSendCmdLoopCount));
    m_controls.control<QLabel>(IDC_APPSET_RECV_DELAY_RANGE)
        ->setText(rangeText(SettingKey::RecvDelay_msec));
    m_controls.control<QLabel>(IDC_APPSET_RECV_COUNT_RANGE)
        ->setText(rangeText(SettingKey::MaxRecvLoopCount));
    m_controls.control<QLabel>(IDC_APPSET_TARGET_RATE_RANGE)
        ->setText(rangeText(SettingKey::TargetRate));
    m_controls.control<QLabel>(IDC_APPSET_MAX_DEVICES_RANGE)
        ->setText(rangeText(SettingKey::MaxDevices));
    edit(IDC_APPSET_TARGETS)->setText(SettingKey::SearchTargets.readText().simplified());
    edit(IDC_APPSET_TARGET_RATE)
        ->setText(QString::number(quint32(SettingKey::TargetRate.readValid())));
    edit(IDC_APPSET_MAX_DEVICES)
        ->setText(QString::number(quint32(SettingKey::MaxDevices.readValid())));

    // These three values go into the live snapshot as they are read, so opening the dialog already
    // refreshes it and Cancel does not undo that. They are shown without a check against the
    // editable range; OK makes that check.
    ToolSettingValues &values = m_settings;
    values.MaxSendCmdLoopCount = SettingKey::MaxSendCmdLoopCount.read();
    edit(IDC_APPSET_SEND_COUNT)->setText(QString::number(quint32(values.MaxSendCmdLoopCount)));
    values.RecvDelay_msec = SettingKey::RecvDelay_msec.read();
    edit(IDC_APPSET_RECV_DELAY)->setText(QString::number(quint32(values.RecvDelay_msec)));
    values.MaxRecvLoopCount = SettingKey::MaxRecvLoopCount.read();
    edit(IDC_APPSET_RECV_COUNT)->setText(QString::number(quint32(values.MaxRecvLoopCount)));

    // In the order of the key's values.
    auto *language = m_controls.control<QComboBox>(IDC_APPSET_LANGUAGE);
    language->addItems({QCoreApplication::translate("DlgAppSetting", "自動（OSの言語）"),
                        QCoreApplication::translate("DlgAppSetting", "日本語"),
                        QStringLiteral("English")});
    // The list index is the stored number itself: 0 is automatic, 1 Japanese and 2 English. A new
    // language therefore belongs at the end, or numbers already stored would change their meaning.
    language->setCurrentIndex(SettingKey::Language.readValid());

    ShowExtendedFields(values.APP_SETTING_OPTION1 == 1);
    ok->setFocus();
}

void DlgAppSetting::setRescanPause(Pause pause)
{
    // An empty function restores the real sleep, so rescanPause can be called without a test.
    rescanPause = pause ? std::move(pause)
                        : [](int msec) { QThread::msleep(static_cast<unsigned long>(msec)); };
}

QLineEdit *DlgAppSetting::edit(int id) const
{
    return m_controls.control<QLineEdit>(id);
}

// Rebuilds the list from nothing, at opening and after a rescan. Item 0 scans all adapters and
// carries -1; the other items carry an index into m_adapters, because unusable adapters are left
// out and the positions differ. With adapters 0 and 2 usable and 1 not, items 1 and 2 carry 0 and
// 2.
void DlgAppSetting::FillInterfaceChoice()
{
    auto *choice = m_controls.control<QComboBox>(IDC_APPSET_ADAPTERS);
    choice->clear();
    m_adapters.clear();
    m_nAdapterCount = GetAdapterList(m_interfaces, m_adapters);

    ToolSettingValues &values = m_settings;
    // Reduces the stored number to 0 or 1, so the comparisons with 0 and 1 below leave no third
    // case.
    values.ALL_HOST_SCAN = SettingKey::ALL_HOST_SCAN.read() != 0 ? 1 : 0;

    const QString hostIp = SettingKey::HOST_IP.readText().trimmed();
    QString currentText;
    if (values.ALL_HOST_SCAN == 1) {
        currentText = QCoreApplication::translate("DlgAppSetting", " （全てをスキャンモード）");
    } else {
        // Both values go in through one arg() call; with two chained calls, a "%2" inside the
        // adapter's description would be taken for a placeholder.
        currentText = QCoreApplication::translate("DlgAppSetting", "%1  （IPアドレス：%2）")
                          .arg(SettingKey::HOST_DESC.readText().trimmed(), hostIp);
    }
    m_controls.widget(IDC_APPSET_CURRENT_CAPTION)->show();
    m_controls.control<QPlainTextEdit>(IDC_APPSET_CURRENT)->setPlainText(currentText);
    m_controls.widget(IDC_APPSET_CURRENT)->show();

    choice->addItem(StringTable::load(IDS_SCAN_ALL), -1);

    // OnOK() stores the name as text made from UTF-8, so it is turned back into UTF-8 bytes here
    // to compare equal with the adapter's own name.
    const QByteArray storedName = SettingKey::HOST_ADAPTERNAME.readText().toUtf8();
    m_chosenAdapterName.clear();
    int itemToSelect = 0;
    // The loop stays within both the reported count and the records actually held.
    const int count = std::min<int>(m_nAdapterCount, int(m_adapters.size()));
    for (int i = 0; i < count; ++i) {
        const AdapterRecord &adapter = m_adapters[size_t(i)];
        if (!adapter.isUsable())
            continue;
        choice->addItem(QString::fromLocal8Bit(adapter.description), i);
        // A stored adapter is found again by its name, not by its address, which may have changed
        // since. The stored address only has to be present.
        if (values.ALL_HOST_SCAN == 0 && !hostIp.isEmpty() && adapter.adapterName == storedName) {
            // The item was appended just above, so it is the last one.
            itemToSelect = choice->count() - 1;
            m_chosenAdapterName = adapter.adapterName;
        }
    }

    // Item 0 at this point means that a single adapter is configured but none in the list matched
    // it. The list then falls back to scanning all, and the user is told which adapter was lost,
    // provided that a description was stored to name it.
    if (values.ALL_HOST_SCAN == 0 && itemToSelect == 0) {
        const QString description = SettingKey::HOST_DESC.readText().trimmed();
        if (!description.isEmpty()) {
            m_strPendingMessage =
                QCoreApplication::translate(
                    "DlgAppSetting",
                    "現在設定されているネットワークホスト：［%1］（IPアドレス：%2）は無効"
                    "です。\n\nネットワーク接続を確認するか、再度ネットワークホストの選"
                    "択を行ってください。\n")
                    .arg(description, hostIp);
            // Shown once the dialog is on screen.
            m_pendingMessageTimer.start(PENDING_MESSAGE_DELAY_MS, this);
        }
    }

    // Undoes the disabling in OnRescan().
    choice->setEnabled(true);
    choice->setCurrentIndex(itemToSelect);
    // Runs after the selection is set, because setCurrentIndex() does not trigger it; without this
    // call the details would still show the previous adapter.
    ApplySelection(itemToSelect);
}

// Brings the detail fields and m_chosenAdapterName in line with the given list item.
void DlgAppSetting::ApplySelection(int item)
{
    auto *choice = m_controls.control<QComboBox>(IDC_APPSET_ADAPTERS);
    const int value = choice->itemData(item).toInt();
    auto *hostIp = edit(IDC_APPSET_HOST_IP);
    auto *mac = edit(IDC_APPSET_MAC);
    auto *type = m_controls.control<QLabel>(IDC_APPSET_TYPE);
    // The item is tested as well as its value: for an item that does not exist, itemData()
    // converts to 0, which would pass for the first adapter.
    if (item <= 0 || value < 0 || m_adapters.empty()) {
        for (int id : kAdapterDetailIds)
            m_controls.widget(id)->setEnabled(false);
        hostIp->clear();
        mac->clear();
        type->clear();
        return;
    }
    // The index is held to the last record, so the lookup stays inside the list. The branch above
    // has already returned for an empty one, for which the subtraction would wrap round.
    const AdapterRecord &adapter =
        m_adapters[std::min<size_t>(size_t(value), m_adapters.size() - 1)];
    hostIp->setText(adapter.ipAddress.toString());
    mac->setText(hardwareAddressText(adapter));
    type->setText(adapterTypeName(adapter.type));
    for (int id : kAdapterDetailIds)
        m_controls.widget(id)->setEnabled(true);
    // OnOK() stores this name together with the address shown. The scan-all branch can leave the
    // old name in place, since OnOK() then stores an empty one.
    m_chosenAdapterName = adapter.adapterName;
}

void DlgAppSetting::ShowExtendedFields(bool show)
{
    for (int id : kExtendedIds)
        m_controls.widget(id)->setVisible(show);
}

void DlgAppSetting::timerEvent(QTimerEvent *event)
{
    // Timers that belong to the base class share this handler and are passed on.
    if (event->timerId() != m_pendingMessageTimer.timerId()) {
        QDialog::timerEvent(event);
        return;
    }
    // A QBasicTimer repeats until it is stopped, so it is stopped before the message opens.
    m_pendingMessageTimer.stop();
    // The text is taken out of the member before the box is shown, so the same message cannot
    // appear a second time.
    if (!m_strPendingMessage.isEmpty())
        MessageBoxService::windowBox(this, std::exchange(m_strPendingMessage, {}),
                                     QMessageBox::Critical);
}

void DlgAppSetting::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Counts the right double clicks that reach the dialog over its whole lifetime. Only the tenth
    // matches; later ones keep counting without effect. The option is set in the shared snapshot,
    // so a dialog opened later on the same context starts with the fields visible.
    if (event->button() == Qt::RightButton && ++m_nRightDoubleClicks == 10) {
        m_settings.APP_SETTING_OPTION1 = 1;
        ShowExtendedFields(true);
    }
    QDialog::mouseDoubleClickEvent(event);
}

void DlgAppSetting::OnRescan()
{
    m_controls.widget(IDC_APPSET_ADAPTERS)->setEnabled(false);
    for (int id : kAdapterDetailIds)
        m_controls.widget(id)->setEnabled(false);
    // Paints at once: the pause below blocks this thread, and an ordinary update would show the
    // disabled controls only after it.
    repaint();
    // Lives until the function returns, so it spans both the pause and the new listing.
    const WaitService::Scope waitCursor;
    rescanPause(RESCAN_PAUSE_MS);
    // Lists the adapters afresh and enables the choice again. The selection goes back to the
    // stored adapter, not to an item picked since without OK.
    FillInterfaceChoice();
}

// Changes only the text of the three fields. The store and the snapshot keep their values until
// OK, so Cancel still discards the defaults.
void DlgAppSetting::OnDefaults()
{
    for (const auto &[id, key] :
         {std::pair{IDC_APPSET_SEND_COUNT, &SettingKey::MaxSendCmdLoopCount},
          std::pair{IDC_APPSET_RECV_DELAY, &SettingKey::RecvDelay_msec},
          std::pair{IDC_APPSET_RECV_COUNT, &SettingKey::MaxRecvLoopCount}})
        edit(id)->setText(QString::number(key->defaultValue));
}

// Works from top to bottom and returns at the first refused field, leaving the dialog open. Each
// step writes its own keys, so what was accepted before the refused field is already stored.
void DlgAppSetting::OnOK()
{
    QApplication::beep();

    auto *choice = m_controls.control<QComboBox>(IDC_APPSET_ADAPTERS);
    const int item = choice->currentIndex();
    const QString itemText = choice->currentText().trimmed();
    ToolSettingValues &values = m_settings;
    // Covers item 0, scan all, and -1, no selection. The three adapter keys are emptied so that no
    // earlier adapter stays behind them.
    if (item <= 0) {
        values.ALL_HOST_SCAN = 1;
        SettingKey::ALL_HOST_SCAN.write(1);
        SettingKey::HOST_IP.writeText(QString());
        SettingKey::HOST_DESC.writeText(QString());
        SettingKey::HOST_ADAPTERNAME.writeText(QString());
    } else {
        values.ALL_HOST_SCAN = 0;
        SettingKey::ALL_HOST_SCAN.write(0);
        // ApplySelection() filled this field from the chosen adapter.
        SettingKey::HOST_IP.writeText(edit(IDC_APPSET_HOST_IP)->text().trimmed());
        SettingKey::HOST_DESC.writeText(itemText);
        // The counterpart of the toUtf8() in FillInterfaceChoice(); both must use the same
        // encoding or the adapter would not be found at the next opening.
        SettingKey::HOST_ADAPTERNAME.writeText(QString::fromUtf8(m_chosenAdapterName));
    }

    if (!StoreNumberField(
            IDC_APPSET_SEND_COUNT,
            QCoreApplication::translate(
                "DlgAppSetting", "［コマンドパケット送信回数］の指定に無効な文字があります。\n"),
            QCoreApplication::translate(
                "DlgAppSetting", "［コマンドパケット送信回数］の指定が無効または範囲外です。\n"),
            values.MaxSendCmdLoopCount, SettingKey::MaxSendCmdLoopCount))
        return;
    if (!StoreNumberField(
            IDC_APPSET_RECV_DELAY,
            QCoreApplication::translate(
                "DlgAppSetting", "［応答パケット受信ディレイ］の指定に無効な文字があります。\n"),
            QCoreApplication::translate(
                "DlgAppSetting", "［応答パケット受信ディレイ］の指定が無効または範囲外です。\n"),
            values.RecvDelay_msec, SettingKey::RecvDelay_msec))
        return;
    if (!StoreNumberField(
            IDC_APPSET_RECV_COUNT,
            QCoreApplication::translate("DlgAppSetting",
                                        "［応答パケット受信回数］の指定に無効な文字があります。\n"),
            QCoreApplication::translate("DlgAppSetting",
                                        "［応答パケット受信回数］の指定が無効または範囲外です。\n"),
            values.MaxRecvLoopCount, SettingKey::MaxRecvLoopCount))
        return;
    if (!StoreSearchReach())
        return;
    // Written only when it changes, so that a store that never had the key keeps none.
    const int language = m_controls.control<QComboBox>(IDC_APPSET_LANGUAGE)->currentIndex();
    // The second test covers a stored number outside the valid ones: it is replaced even when the
    // user leaves the choice as it was shown.
    if (language != SettingKey::Language.readValid() ||
        !SettingKey::Language.valid.contains(SettingKey::Language.read()))
        SettingKey::Language.write(language);
    accept();
}

// Checks the targets first but writes them last, so a refused rate or cap leaves the stored
// targets as they were.
bool DlgAppSetting::StoreSearchReach()
{
    QLineEdit *targets = edit(IDC_APPSET_TARGETS);
    QList<SearchTargets::Problem> problems;
    // Runs of white space become single blanks, and the checked text is the very text that is
    // stored.
    const QString text = targets->text().simplified();
    SearchTargets parsed = SearchTargets::parse(text, &problems);
    HostAddrTable hosts;
    GetHostAddrTable(m_interfaces, hosts);
    // Adds to the list that parse() began, so one message covers both malformed targets and
    // addresses of this PC.
    parsed.dropPcAddresses(hosts, &problems);
    if (!problems.isEmpty()) {
        MessageBoxService::windowBox(this, SearchTargetText::problems(problems),
                                     QMessageBox::Warning);
        targets->setFocus();
        targets->selectAll();
        return false;
    }
    // The rate and the cap go only to the store; the two local variables take the number
    // StoreNumberField() hands back and are not used further.
    int rate = 0;
    if (!StoreNumberField(IDC_APPSET_TARGET_RATE,
                          QCoreApplication::translate(
                              "DlgAppSetting", "［送信レート］の指定に無効な文字があります。\n"),
                          QCoreApplication::translate(
                              "DlgAppSetting", "［送信レート］の指定が無効または範囲外です。\n"),
                          rate, SettingKey::TargetRate))
        return false;
    int maxDevices = 0;
    if (!StoreNumberField(IDC_APPSET_MAX_DEVICES,
                          QCoreApplication::translate(
                              "DlgAppSetting", "［最大検出台数］の指定に無効な文字があります。\n"),
                          QCoreApplication::translate(
                              "DlgAppSetting", "［最大検出台数］の指定が無効または範囲外です。\n"),
                          maxDevices, SettingKey::MaxDevices))
        return false;
    // An empty list leaves no key behind, as before the targets existed.
    SettingKey::SearchTargets.writeText(text.isEmpty() ? QString() : text);
    // Reached only with all three entries stored, which lets OnOK() go on.
    return true;
}

// Reads the field, then either explains the refusal and returns false, or hands the number to both
// the caller and the store. On refusal neither the value nor the key is touched.
bool DlgAppSetting::StoreNumberField(int id, const QString &invalidText, const QString &rangeText,
                                     int &value, const ToolSettingKey &key)
{
    QLineEdit *field = edit(id);
    const NumberReader::Result reading = NumberReader::parse(field->text());
    QString message;
    // Text that is not wholly a number is sorted out first, since its value means nothing. After
    // that an overflow or a value beyond the limits gets the range message: with limits of 1 and
    // 10, both 0 and 11 do.
    if (!reading.complete)
        message = invalidText;
    else if (reading.overflow || reading.value < quint32(key.editable.minimum) ||
             reading.value > quint32(key.editable.maximum))
        message = rangeText;
    if (!message.isEmpty()) {
        MessageBoxService::windowBox(this, message, QMessageBox::Warning);
        // A stored value that start-up accepts may fail here in a hidden field; the user
        // must see the field to correct it.
        if (field->isHidden())
            ShowExtendedFields(true);
        field->setFocus();
        field->selectAll();
        return false;
    }
    // The conversion loses nothing, because the value is no larger than the key's maximum, itself
    // converted from a signed limit.
    value = int(reading.value);
    key.write(value);
    return true;
}
