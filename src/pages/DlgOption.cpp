#include "DlgOption.h"

#include "core/protocol/DeviceFieldRules.h"
#include "core/protocol/DeviceTable.h"
#include "widgets/controls/CStaticEx.h"
#include "widgets/controls/PasswordEdit.h"
#include "widgets/platform/NumberReader.h"
#include "widgets/platform/UiFonts.h"
#include "widgets/res/OptionPageTemplate.h"
#include "widgets/res/StringTable.h"

#include <QAbstractButton>
#include <QRegularExpressionValidator>

namespace {
const QString msgSearchPassword = QStringLiteral(QT_TRANSLATE_NOOP(
    "DevicePage", "[%s]－「検索パスワード」の一文字目をスペースとすることはできません。\n（スペー"
                  "スのみであれば問題ありません）"));
const QString msgConnectPassword = QStringLiteral(QT_TRANSLATE_NOOP(
    "DevicePage", "[%s]－「接続時パスワード」の一文字目をスペースとすることはできません。\n（スペ"
                  "ースのみであれば問題ありません）"));
const QString msgDisconnectTime = QStringLiteral(QT_TRANSLATE_NOOP(
    "DevicePage", "[%s]－「切断までの時間」（秒）の指定が無効または範囲外です。"));
const QString msgKeepAlive = QStringLiteral(QT_TRANSLATE_NOOP(
    "DevicePage", "[%s]－「keep-alive 送信間隔」（秒）の指定が無効または範囲外です。"));

using Rules = DeviceFieldRules;

// The returned references stay valid because the messages live at namespace scope. The default
// case answers for the keep-alive field and for any refusal kind added later, so a new kind needs
// its own case to get its own text.
const QString &refusalText(Rules::Refusal refusal)
{
    switch (refusal) {
    case Rules::Refusal::SearchPassword:
        return msgSearchPassword;
    case Rules::Refusal::ConnectPassword:
        return msgConnectPassword;
    case Rules::Refusal::DisconnectTime:
        return msgDisconnectTime;
    default:
        return msgKeepAlive;
    }
}

std::optional<quint16> readSeconds(const Rules::Rule &rule, const QString &text)
{
    const std::optional<quint32> value = NumberReader::readLeading(text);
    // Checked on the full value, before the cast: 65541 narrowed to 16 bits first would come out
    // as 5.
    if (!value || !Rules::inRange(rule, *value))
        return std::nullopt;
    return quint16(*value);
}
} // namespace

DlgOption::DlgOption(QWidget *parent) : DevicePage(optionPageTemplate(), IDS_TAB_OPTION, parent)
{
    // One validator serves both password fields. A line edit does not take ownership of its
    // validator, so the page is the parent.
    const auto *printableAscii =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[\\x20-\\x7E]*")), this);
    const QFont pageFont = UiFonts::derive(dialogFont(), 11, 600, true);
    for (const int id : {IDC_OPT_SEARCH_PASSWORD, IDC_OPT_CONNECT_PASSWORD}) {
        auto *edit = control<PasswordEdit>(id);
        // In printable ASCII one character is one byte, so the field's width in the block is also
        // the limit in characters.
        edit->setMaxLength(id == IDC_OPT_SEARCH_PASSWORD ? DeviceInfoBlock::searchPassword.width
                                                         : DeviceInfoBlock::connectPassword.width);
        // Passwords travel as single bytes: printable ASCII only.
        edit->setValidator(printableAscii);
        edit->setFont(pageFont);
    }

    control<QLabel>(IDC_OPT_KEEPALIVE_EXPLANATION)
        ->setText(StringTable::load(IDS_KEEPALIVE_EXPLANATION));
    control<QLabel>(IDC_OPT_DISCONNECT_EXPLANATION)
        ->setText(StringTable::load(IDS_DISCONNECT_EXPLANATION));
    for (const int id : {IDC_OPT_DISCONNECT_HINT, IDC_OPT_KEEPALIVE_HINT})
        control<CStaticEx>(id)->setTextColor(QColor(167, 0, 47));
    for (const int id : {IDC_OPT_DISCONNECT_EXPLANATION, IDC_OPT_KEEPALIVE_EXPLANATION})
        control<CStaticEx>(id)->setTextColor(QColor(0, 160, 255));
    // On a tab page the page's own surface, not the button face, is behind the hints.
    for (const int id : {IDC_OPT_DISCONNECT_HINT, IDC_OPT_KEEPALIVE_HINT,
                         IDC_OPT_DISCONNECT_EXPLANATION, IDC_OPT_KEEPALIVE_EXPLANATION})
        control<CStaticEx>(id)->setTransparent(true);

    connect(control<QAbstractButton>(IDC_OPT_SHOW_SEARCH_PASSWORD), &QAbstractButton::clicked, this,
            [this] { onShowCharacters(IDC_OPT_SHOW_SEARCH_PASSWORD, IDC_OPT_SEARCH_PASSWORD); });
    connect(control<QAbstractButton>(IDC_OPT_SHOW_CONNECT_PASSWORD), &QAbstractButton::clicked,
            this,
            [this] { onShowCharacters(IDC_OPT_SHOW_CONNECT_PASSWORD, IDC_OPT_CONNECT_PASSWORD); });
    connect(control<QAbstractButton>(IDC_OPT_CONNECT_PASSWORD_ENABLED), &QAbstractButton::clicked,
            this, &DlgOption::onConnectPasswordEnabled);

    ShowExtendedControls(extendedMode());
}

void DlgOption::onShowCharacters(int checkId, int editId)
{
    auto *edit = control<PasswordEdit>(editId);
    edit->setShowCharacters(isChecked(checkId));
    // The click on the check box took the focus; handing it back lets the user go on typing.
    edit->setFocus(Qt::OtherFocusReason);
}

void DlgOption::onConnectPasswordEnabled()
{
    const bool on = isChecked(IDC_OPT_CONNECT_PASSWORD_ENABLED);
    // Comes before the focus call: QWidget::setFocus() does nothing on a disabled widget.
    enableConnectPasswordControls(on);
    if (on)
        controlWidget(IDC_OPT_CONNECT_PASSWORD)->setFocus(Qt::OtherFocusReason);
}

bool DlgOption::isConnectPasswordChecked() const
{
    return isChecked(IDC_OPT_CONNECT_PASSWORD_ENABLED);
}

// Switches the check box alone. Callers set the password controls in a separate call, since those
// also depend on the tick.
void DlgOption::enableConnectPasswordCheck(bool enable)
{
    enableControls({IDC_OPT_CONNECT_PASSWORD_ENABLED}, enable);
}

void DlgOption::enableConnectPasswordControls(bool enable)
{
    enableControls(
        {IDC_OPT_CONNECT_PASSWORD_LABEL, IDC_OPT_CONNECT_PASSWORD, IDC_OPT_SHOW_CONNECT_PASSWORD},
        enable);
}

void DlgOption::EnableControls(bool enable)
{
    enableControls({IDC_OPT_DISCONNECT_LABEL, IDC_OPT_DISCONNECT_TIME, IDC_OPT_DISCONNECT_HINT,
                    IDC_OPT_DISCONNECT_EXPLANATION, IDC_OPT_KEEPALIVE_LABEL,
                    IDC_OPT_KEEPALIVE_INTERVAL, IDC_OPT_KEEPALIVE_HINT,
                    IDC_OPT_KEEPALIVE_EXPLANATION, IDC_OPT_SEARCH_PASSWORD_LABEL,
                    IDC_OPT_SEARCH_PASSWORD, IDC_OPT_SHOW_SEARCH_PASSWORD},
                   enable);
    enableConnectPasswordCheck(enable);
    // The password needs both an enabled page and the tick. The network page's
    // SelectOperationMode() sets the same controls, so whichever runs last decides their state.
    enableConnectPasswordControls(enable && isConnectPasswordChecked());
}

// Hidden controls are still loaded: LoadFromBlock() fills them in either mode, and StoreToBlock()
// asks extendedMode() itself.
void DlgOption::ShowExtendedControls(bool on)
{
    showControls({IDC_OPT_CONNECT_PASSWORD_GROUP, IDC_OPT_CONNECT_PASSWORD_ENABLED,
                  IDC_OPT_CONNECT_PASSWORD_LABEL, IDC_OPT_CONNECT_PASSWORD,
                  IDC_OPT_SHOW_CONNECT_PASSWORD},
                 on);
}

void DlgOption::LoadFromBlock(const DeviceEntry &entry)
{
    const DeviceInfoBlock &block = entry.block;
    if (!block.isValid())
        return;
    using B = DeviceInfoBlock;

    setText(IDC_OPT_DISCONNECT_TIME, QString::number(block.number(B::disconnectTime)));
    setText(IDC_OPT_KEEPALIVE_INTERVAL, QString::number(block.number(B::keepAliveInterval)));
    setText(IDC_OPT_SEARCH_PASSWORD, block.readText(B::searchPassword));
    setText(IDC_OPT_CONNECT_PASSWORD, block.readText(B::connectPassword));
    setChecked(IDC_OPT_CONNECT_PASSWORD_ENABLED, block.flag(B::connectPasswordEnabled));

    const bool on = isConnectPasswordChecked();
    // Goes by the flag just loaded, whatever the network page set before. The check box itself is
    // neither enabled nor locked here.
    enableConnectPasswordControls(on);
    // Only a password field the user can see takes the focus: typing must never go into a
    // hidden one.
    QWidget *password = controlWidget(IDC_OPT_CONNECT_PASSWORD);
    // isVisible() is also false while a parent is hidden, so loading does not pull the focus to a
    // page whose tab is not in front.
    if (on && password->isVisible())
        password->setFocus(Qt::OtherFocusReason);
}

bool DlgOption::StoreToBlock(DeviceEntry &entry, bool reportErrors)
{
    DeviceInfoBlock &block = entry.block;
    if (!block.isValid())
        return true; // nothing to store into
    using B = DeviceInfoBlock;
    normalizeTexts(block);

    if (isControlEnabled(IDC_OPT_SEARCH_PASSWORD)) {
        const Rules::Rule &rule = Rules::of(B::searchPassword);
        // Gives back the text to store, or nothing when the rule refuses it. As the message puts
        // it, a leading space is refused unless the whole password is spaces.
        const auto password = Rules::checkedPassword(rule, text(IDC_OPT_SEARCH_PASSWORD));
        if (!password)
            return refuse(reportErrors, refusalText(rule.refusal), QMessageBox::Warning,
                          IDC_OPT_SEARCH_PASSWORD);
        block.writeText(B::searchPassword, fieldBytes(*password));
    }

    // The check box decides for the whole group: outside extended mode, or while it is locked,
    // neither the flag nor the password is taken from the controls, even if the password field
    // itself is open.
    if (extendedMode() && isControlEnabled(IDC_OPT_CONNECT_PASSWORD_ENABLED)) {
        if (isConnectPasswordChecked()) {
            // Set before the password is checked, so a refusal leaves the flag on in the block.
            block.setFlag(B::connectPasswordEnabled, true);
            if (isControlEnabled(IDC_OPT_CONNECT_PASSWORD)) {
                const Rules::Rule &rule = Rules::of(B::connectPassword);
                const auto password = Rules::checkedPassword(rule, text(IDC_OPT_CONNECT_PASSWORD));
                if (!password)
                    return refuse(reportErrors, refusalText(rule.refusal), QMessageBox::Warning,
                                  IDC_OPT_CONNECT_PASSWORD);
                block.writeText(B::connectPassword, fieldBytes(*password));
            }
        } else {
            // Only the flag is cleared; the password stays in the block and is not checked.
            block.setFlag(B::connectPasswordEnabled, false);
        }
    }

    // By this point the passwords are already in the block, so a refused timer leaves them
    // written.
    if (isControlEnabled(IDC_OPT_DISCONNECT_TIME)) {
        const Rules::Rule &rule = Rules::of(B::disconnectTime);
        const auto seconds = readSeconds(rule, text(IDC_OPT_DISCONNECT_TIME));
        if (!seconds)
            return refuse(reportErrors, refusalText(rule.refusal), QMessageBox::Warning,
                          IDC_OPT_DISCONNECT_TIME);
        block.setNumber(B::disconnectTime, *seconds);
    }
    if (isControlEnabled(IDC_OPT_KEEPALIVE_INTERVAL)) {
        const Rules::Rule &rule = Rules::of(B::keepAliveInterval);
        const auto seconds = readSeconds(rule, text(IDC_OPT_KEEPALIVE_INTERVAL));
        if (!seconds)
            return refuse(reportErrors, refusalText(rule.refusal), QMessageBox::Warning,
                          IDC_OPT_KEEPALIVE_INTERVAL);
        block.setNumber(B::keepAliveInterval, *seconds);
    }
    return true;
}

// Covers both passwords because the store may rewrite neither: a locked field is skipped, and so
// is the connection password outside extended mode.
void DlgOption::normalizeTexts(DeviceInfoBlock &block) const
{
    block.normalizeText(DeviceInfoBlock::searchPassword);
    block.normalizeText(DeviceInfoBlock::connectPassword);
}
