/*
 * Runs DlgFactoryReset modally with scripted input and checks how it opens, which addresses it
 * accepts and what macAddress() returns afterwards. A test sets the starting address before
 * runModal() and works the controls from inside the exec() loop; exit code and address are
 * compared once the loop has ended. A refused address leaves the dialog open and its warning is
 * read back from MessageBoxService. The starting address survives both a refusal and a cancel.
 */
#include "AddressToString.h"
#include "DialogTestSupport.h"
#include "TestSupport.h"
#include "WidgetSeams.h"
#include "widgets/controls/CMACAddrEdit.h"
#include "widgets/dialogs/DlgFactoryReset.h"
#include "widgets/platform/MessageBoxService.h"
#include "widgets/res/FactoryResetTemplate.h"
#include "widgets/res/StringTable.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using Mac = MacAddress;
// QTest::addColumn and QFETCH need the address type to be known as a metatype.
Q_DECLARE_METATYPE(Mac)

using namespace DialogTestSupport;

class TestDlgFactoryReset : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void opening();
    void addresses_data();
    void addresses();
    void typedAddress();
    void escapeKeepsTheAddress();

private:
    WidgetSeams m_seams;
};

// QTest calls this before each test and each data row, so no row sees the settings or boxes of the
// one before.
void TestDlgFactoryReset::init()
{
    TestSupport::clearSettings();
    m_seams.scriptMessageBoxes();
    // This title differs from the program name, which lets addresses() tell which of the two the
    // warning uses as its caption.
    m_seams.setAppTitle(QStringLiteral("Pluvo NQ48 Configuration Tool"));
}

void TestDlgFactoryReset::opening()
{
    DlgFactoryReset dialog;
    runModal(dialog, [&dialog] {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("NQ48 の初期化"));
        QCOMPARE(ctl<QLabel>(dialog, IDC_FRESET_PROMPT)->text(),
                 QStringLiteral("初期化（ファクトリーリセット）を行う NQ48 の "
                                "MACアドレスを入力してください。\n\n（ファームバージョン "
                                "1.23以上である必要があります。）"));
        QVERIFY(!ctl<QLabel>(dialog, IDC_FRESET_ICON)->pixmap().isNull());
        auto *mac = ctl<CMACAddrEdit>(dialog, IDC_FRESET_MAC);
        QCOMPARE(mac->text(), QStringLiteral("00:00:00:00:00:00"));
        QCOMPARE(mac->cursorPosition(), 0);
        QVERIFY(!mac->hasSelectedText());
        QCOMPARE(dialog.focusWidget(), mac);
        QVERIFY(mac->font().fixedPitch());
        QVERIFY(ctl<QPushButton>(dialog, IDC_OK)->isDefault());
        click(dialog, IDC_CANCEL);
    });
}

void TestDlgFactoryReset::addresses_data()
{
    QTest::addColumn<Mac>("input");
    QTest::addColumn<QString>("typed"); // null: left as opened
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<Mac>("result");

    const Mac zero{};
    const Mac selected{{0x00, 0x11, 0x22, 0x33, 0x44, 0x55}};
    // The refused rows expect the starting address back, not the typed one.
    QTest::newRow("no device, OK untouched") << zero << QString() << false << zero;
    QTest::newRow("all FF") << selected << QStringLiteral("FF:FF:FF:FF:FF:FF") << false << selected;
    QTest::newRow("all zero typed")
        << selected << QStringLiteral("00:00:00:00:00:00") << false << selected;
    QTest::newRow("selected kept") << selected << QString() << true << selected;
    QTest::newRow("00:00:00:00:00:01")
        << zero << QStringLiteral("00:00:00:00:00:01") << true << Mac{{0, 0, 0, 0, 0, 1}};
    QTest::newRow("FF:FF:FF:FF:FF:FE") << zero << QStringLiteral("FF:FF:FF:FF:FF:FE") << true
                                       << Mac{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}};
    // Bytes missing at the end count as 0, so 12:34:56 is accepted as 12:34:56:00:00:00.
    QTest::newRow("shortened to 12:34:56")
        << selected << QStringLiteral("12:34:56") << true << Mac{{0x12, 0x34, 0x56, 0, 0, 0}};
}

void TestDlgFactoryReset::addresses()
{
    QFETCH(Mac, input);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(Mac, result);

    DlgFactoryReset dialog;
    dialog.setMacAddress(input);
    const int code = runModal(dialog, [&dialog, typed, accepted] {
        if (!typed.isNull())
            ctl<CMACAddrEdit>(dialog, IDC_FRESET_MAC)->setText(typed);
        // An accepted address closes the dialog here, so there is nothing left to press. A failed
        // check below leaves only the lambda; Cancel is then not pressed and the timer in
        // runModal() ends the loop with -1.
        click(dialog, IDC_OK);
        if (accepted)
            return;
        QVERIFY(dialog.isVisible());
        const auto shown = MessageBoxService::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, StringTable::load(IDS_INVALID_MAC_ADDRESS));
        QCOMPARE(shown[0].icon, QMessageBox::Warning);
        // The application's plain box: the program name, not the title.
        QCOMPARE(shown[0].caption, QStringLiteral("NQ48ConfigTool"));
        click(dialog, IDC_CANCEL);
    });
    QCOMPARE(code, accepted ? int(IDC_OK) : int(IDC_CANCEL));
    QCOMPARE(dialog.macAddress(), result);
    if (accepted)
        QVERIFY(MessageBoxService::takeShown().isEmpty());
}

void TestDlgFactoryReset::typedAddress()
{
    DlgFactoryReset dialog;
    dialog.setMacAddress({{0x00, 0x11, 0x22, 0x33, 0x44, 0x55}});
    const int code = runModal(dialog, [&dialog] {
        auto *mac = ctl<CMACAddrEdit>(dialog, IDC_FRESET_MAC);
        // A byte takes 3 characters with its colon, so position 15 is the first digit of the sixth
        // byte. The two keys overwrite 55 in place and the letter turns into a capital.
        mac->setCursorPosition(15);
        QTest::keyClicks(mac, QStringLiteral("6a"));
        QCOMPARE(mac->text(), QStringLiteral("00:11:22:33:44:6A"));
        // Return typed in the field has to reach the default button, which is OK.
        QTest::keyClick(mac, Qt::Key_Return);
    });
    QCOMPARE(code, int(IDC_OK));
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas.
    QCOMPARE(dialog.macAddress(), (Mac{{0x00, 0x11, 0x22, 0x33, 0x44, 0x6A}}));
}

void TestDlgFactoryReset::escapeKeepsTheAddress()
{
    DlgFactoryReset dialog;
    dialog.setMacAddress({{1, 2, 3, 4, 5, 6}});
    const int code = runModal(dialog, [&dialog] {
        ctl<CMACAddrEdit>(dialog, IDC_FRESET_MAC)->setText(QStringLiteral("AA:AA:AA:AA:AA:AA"));
        // Escape must give the same code as the Cancel button and drop the text put into the
        // field.
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    QCOMPARE(code, int(IDC_CANCEL));
    QCOMPARE(dialog.macAddress(), (Mac{{1, 2, 3, 4, 5, 6}}));
}

QTEST_MAIN(TestDlgFactoryReset)
#include "tst_dlgfactoryreset.moc"
