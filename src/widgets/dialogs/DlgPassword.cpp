/*
 * Asks for the password and, optionally, for the one device to search by its MAC address. exec()
 * loads the stored settings into the controls before the modal loop, and the check boxes then
 * show, hide or enable the MAC field. OnOK() checks the input, updates the store and sets the
 * results the caller reads. A remembered password lies in the vault, while the settings hold only
 * a marker that points there.
 */
#include "DlgPassword.h"

#include "core/settings/ToolSettings.h"
#include "widgets/controls/CMACAddrEdit.h"
#include "widgets/controls/CStaticEx.h"
#include "widgets/controls/PasswordEdit.h"
#include "widgets/platform/MessageBoxService.h"
#include "widgets/platform/PasswordVault.h"
#include "widgets/platform/UiFonts.h"
#include "widgets/res/PasswordTemplate.h"
#include "widgets/res/StringTable.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

const QColor DlgPassword::BACKGROUND_COLOR(104, 120, 92);
const QColor DlgPassword::CAPTION_COLOR(223, 216, 242);

namespace {
const char *const kTooLongText =
    QT_TRANSLATE_NOOP("DlgPassword", "指定可能な文字数は８文字までです。");
// The devices compare single-byte characters; anything else cannot reach the wire intact.
const char *const kNotAsciiText =
    QT_TRANSLATE_NOOP("DlgPassword", "指定可能な文字は半角の英数字と記号です。");
const char *const kNotProtectedText =
    QT_TRANSLATE_NOOP("DlgPassword", "パスワードを保護して保存する機能が利用できないため、"
                                     "パスワードは保存されませんでした。");

QString translated(const char *text)
{
    return QCoreApplication::translate("DlgPassword", text);
}

bool isPrintableAscii(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.unicode() >= 0x20 && c.unicode() <= 0x7E; });
}

// Stored in place of the password to say that the vault holds it.
QString vaultMarker()
{
    return QString::fromLatin1(DlgPassword::VAULT_MARKER);
}

QString vaultKey()
{
    return QString::fromLatin1(DlgPassword::VAULT_KEY);
}
} // namespace

DlgPassword::DlgPassword(QWidget *parent, PasswordVault *vault)
    : QDialog(parent), m_pVault(vault ? vault : &PasswordVault::defaultVault())
{
    setObjectName(QStringLiteral("DlgPassword"));
    m_controls.build(this, passwordTemplate());
    m_pPassword = m_controls.control<PasswordEdit>(IDC_PWD_EDIT);
    m_pMac = m_controls.control<CMACAddrEdit>(IDC_PWD_MAC);
    m_pShow = m_controls.control<QCheckBox>(IDC_PWD_SHOW);
    m_pSave = m_controls.control<QCheckBox>(IDC_PWD_SAVE);
    m_pOneDevice = m_controls.control<QCheckBox>(IDC_PWD_ONE_DEVICE);
    m_pMacFilter = m_controls.control<QCheckBox>(IDC_PWD_MAC_FILTER);

    connect(m_controls.control<QPushButton>(IDC_OK), &QPushButton::clicked, this,
            &DlgPassword::accept);
    connect(m_controls.control<QPushButton>(IDC_CANCEL), &QPushButton::clicked, this,
            &DlgPassword::reject);
    connect(m_controls.control<QPushButton>(IDC_PWD_FORGET), &QPushButton::clicked, this,
            &DlgPassword::OnForget);
    // The clicked signal does not follow setChecked(), so OnInitDialog() has to apply the state of
    // these boxes itself.
    connect(m_pShow, &QCheckBox::clicked, this, &DlgPassword::OnShowCharacters);
    connect(m_pOneDevice, &QCheckBox::clicked, this, &DlgPassword::OnOneDevice);
    connect(m_pMacFilter, &QCheckBox::clicked, this, &DlgPassword::OnMacFilter);
}

int DlgPassword::exec()
{
    OnInitDialog();
    return QDialog::exec();
}

void DlgPassword::OnInitDialog()
{
    // Static texts and check boxes stand on the dialog's colour; edits and buttons keep
    // the platform's.
    QPalette background = palette();
    background.setColor(QPalette::Window, BACKGROUND_COLOR);
    setPalette(background);
    setAutoFillBackground(true);
    // Only the disabled colours change, so the MAC field blends into the dialog while off and
    // looks like an ordinary edit while on.
    QPalette macPalette = m_pMac->palette();
    macPalette.setColor(QPalette::Disabled, QPalette::Base, BACKGROUND_COLOR);
    macPalette.setColor(QPalette::Disabled, QPalette::Window, BACKGROUND_COLOR);
    m_pMac->setPalette(macPalette);

    const QFont base = m_controls.dialogFont();
    const QFont bold = UiFonts::derive(base, 11.0, 600);
    m_controls.widget(IDC_OK)->setFont(bold);
    m_pPassword->setFont(bold);
    auto *caption = m_controls.control<CStaticEx>(IDC_PWD_CAPTION);
    caption->setOwnedFont(UiFonts::withAverageCharWidth(UiFonts::derive(base, 10.5, 600), 8));
    caption->setTextColor(CAPTION_COLOR);
    caption->setTransparent(true);
    m_pMac->setFont(UiFonts::derive(base, QStringLiteral("Consolas"), 12.5, 600, true));

    const bool remembered = SettingKey::SaveFlag.read() != 0;
    m_pPassword->setText(remembered ? rememberedPassword() : QString());
    m_pSave->setChecked(remembered);

    caption->setText(StringTable::load(IDS_PASSWORD_CAPTION));
    m_controls.control<QPushButton>(IDC_OK)->setText(StringTable::load(IDS_SEARCH_EXECUTE));

    m_pShow->setChecked(SettingKey::PasswordShow.read() != 0);
    m_pPassword->setShowCharacters(m_pShow->isChecked());

    m_pPassword->setCursorPosition(0);
    m_pInitialFocus = m_pPassword;
    m_pPassword->setFocus();

    m_pMac->setMacAddress(m_macAddress);
    m_pOneDevice->setChecked(m_nOneDevice == 1);
    m_pMacFilter->setChecked(m_nSearchMac == 1);
    // Comes last: it needs the boxes and the address set above, and through OnMacFilter() it may
    // move the initial focus from the password to the MAC field.
    OnOneDevice();
}

QString DlgPassword::rememberedPassword() const
{
    const QString stored = SettingKey::SavePassword.readText();
    // Anything but the marker is the password itself.
    if (stored != vaultMarker())
        return stored; // clear text left by an earlier installation, replaced at the next OK
    const PasswordVault::ReadResult result = m_pVault->read(vaultKey());
    // When the vault cannot deliver, the field simply starts empty.
    return result.status == PasswordVault::Status::Ok ? result.secret : QString();
}

void DlgPassword::setVisible(bool visible)
{
    QDialog::setVisible(visible);
    // Showing hands the focus over as if tabbed to, which selects the whole field.
    if (visible && m_pInitialFocus) {
        m_pInitialFocus->setFocus();
        m_pInitialFocus->setCursorPosition(0);
        // Cleared so that only the first showing after exec() places the focus.
        m_pInitialFocus = nullptr;
    }
}

void DlgPassword::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    // The thin frame of a window without a title bar.
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Shadow));
    // A one-pixel pen draws the right and bottom edges just beyond the rectangle. At a width of
    // 300 the line would fall on column 300, outside the window; reduced by one it falls on 299.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void DlgPassword::OnOneDevice()
{
    const bool oneDevice = m_pOneDevice->isChecked();
    m_pMacFilter->setVisible(oneDevice);
    m_pMac->setVisible(oneDevice);
    // The filter box keeps its tick while hidden, so the MAC field's state is worked out again
    // when both reappear.
    if (oneDevice)
        OnMacFilter();
}

void DlgPassword::OnMacFilter()
{
    if (!m_pMacFilter->isChecked()) {
        m_pMac->setEnabled(false);
        return;
    }
    // Whatever the user typed before is dropped: the field starts again from the input.
    m_pMac->setMacAddress(m_macAddress);
    m_pMac->setEnabled(true);
    m_pMac->setCursorPosition(0);
    m_pMac->setFocus();
    // Before the dialog is shown, the focus set here would be overridden by setVisible(), so the
    // wish is recorded for it.
    if (!isVisible())
        m_pInitialFocus = m_pMac;
}

void DlgPassword::OnShowCharacters()
{
    m_pPassword->setShowCharacters(m_pShow->isChecked());
    m_pPassword->setFocus();
}

// Clears the flag, the stored text and the vault entry, but leaves what is typed in the field.
void DlgPassword::OnForget()
{
    SettingKey::SaveFlag.write(0);
    SettingKey::SavePassword.writeText(QString());
    m_pVault->remove(vaultKey());
    m_pSave->setChecked(false);
}

void DlgPassword::accept()
{
    OnOK();
}

void DlgPassword::reject()
{
    done(IDC_CANCEL);
}

void DlgPassword::refuseField(QWidget *field, const QString &message)
{
    MessageBoxService::windowBox(this, message, QMessageBox::NoIcon);
    field->setFocus();
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        edit->selectAll();
}

void DlgPassword::OnOK()
{
    QString text = m_pPassword->text();
    // A blank field stands for a password of spaces only. It passes the checks below and is
    // remembered in that form if saving is on.
    if (text.isEmpty())
        text = QString(PASSWORD_LENGTH, QLatin1Char(' '));
    if (text.size() > PASSWORD_LENGTH) {
        refuseField(m_pPassword, translated(kTooLongText));
        return;
    }
    if (!isPrintableAscii(text)) {
        refuseField(m_pPassword, translated(kNotAsciiText));
        return;
    }
    // Shorter passwords are filled up with spaces on the right: at a length of 8, "abc" gets five.
    // The ASCII check above keeps toLatin1() from replacing characters.
    const QByteArray password = text.toLatin1().leftJustified(PASSWORD_LENGTH, ' ', true);

    if (m_pSave->isChecked())
        rememberPassword(text);
    else
        SettingKey::SaveFlag.write(0); // a remembered password stays until 削除
    SettingKey::PasswordShow.write(m_pShow->isChecked() ? 1 : 0);

    const int searchMac = m_pMacFilter->isChecked() ? 1 : 0;
    const int oneDevice = m_pOneDevice->isChecked() ? 1 : 0;
    MacAddress mac;
    // Both boxes count, because the filter can be ticked while hidden. Otherwise the address typed
    // is ignored and the result is a default MacAddress.
    if (searchMac && oneDevice) {
        mac = m_pMac->GetMacAddress();
        if (!mac.isUnitAddress()) {
            MessageBoxService::windowBox(this, StringTable::load(IDS_INVALID_MAC_ADDRESS),
                                         QMessageBox::Warning);
            m_pMac->setFocus();
            m_pMac->selectAll();
            return;
        }
    }

    // Set only after the last check, so a refused OK leaves the previous results in place.
    m_password = password;
    m_nSearchMac = searchMac;
    m_nOneDevice = oneDevice;
    m_macAddress = mac;
    done(IDC_OK);
}

void DlgPassword::rememberPassword(const QString &text)
{
    // The marker and the flag follow only once the vault has taken the password, so they do not
    // announce one it refused.
    if (m_pVault->write(vaultKey(), text) == PasswordVault::Status::Ok) {
        SettingKey::SavePassword.writeText(vaultMarker());
        SettingKey::SaveFlag.write(1);
        return;
    }
    // Not remembered at all rather than in clear text; a clear copy of an earlier
    // installation goes too.
    SettingKey::SaveFlag.write(0);
    // An existing marker may stay: with the flag at 0 the next opening does not look for a
    // password.
    if (SettingKey::SavePassword.readText() != vaultMarker())
        SettingKey::SavePassword.writeText(QString());
    m_pSave->setChecked(false);
    MessageBoxService::windowBox(this, translated(kNotProtectedText), QMessageBox::Warning);
}
