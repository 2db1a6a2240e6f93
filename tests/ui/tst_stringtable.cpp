/*
 * Checks the text table against the exact strings expected for each listed number, and the
 * printf-like formatter that fills those strings with values. The table-driven tests take their
 * rows from the matching `_data` slot, so a failure names the row and the other rows still run.
 * The raw texts, the numbers with no text and the formatter are first tested apart; the last test
 * then joins lookup and formatting through the IDS_ constants. The tests share no state and can
 * run in any order.
 */
#include "TestSupport.h"
#include "widgets/res/StringTable.h"

#include <QTest>

class TestStringTable : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs a `_data` slot with its test by name alone, so renaming one without the other
    // leaves the test without its rows.
    void texts_data();
    void texts();
    void numbersWithoutText_data();
    void numbersWithoutText();
    void formatPattern_data();
    void formatPattern();
    void formatsTableTexts();
};

// Each row is tagged with its number. Placeholders such as %u stand here unfilled, because load()
// must hand back the pattern itself.
void TestStringTable::texts_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("text");
    QTest::newRow("103") << 103 << QStringLiteral("Windows ソケットの初期化に失敗しました。");
    QTest::newRow("104") << 104 << QStringLiteral("No.");
    QTest::newRow("105") << 105 << QStringLiteral("MAC Address");
    // A single space is a real text: it must not be trimmed away, or 106 would look like a number
    // without text.
    QTest::newRow("106") << 106 << QStringLiteral(" ");
    QTest::newRow("108") << 108 << QStringLiteral("Pluvo NQ48 Configuration Tool");
    QTest::newRow("109") << 109 << QStringLiteral("検索・設定パスワード（８文字まで）");
    QTest::newRow("114") << 114 << QStringLiteral("検索実行");
    QTest::newRow("115") << 115 << QStringLiteral("しばらくお待ちください...");
    QTest::newRow("117") << 117 << QStringLiteral("選択 No. %u");
    QTest::newRow("118") << 118
                         << QStringLiteral("指定の時間データ転送がなければ接続が切断されます。");
    QTest::newRow("119")
        << 119
        << QStringLiteral("指定の時間データ転送がなければ \"keep -alive\"パケットが送信されます。");
    QTest::newRow("120") << 120
                         << QStringLiteral("検索結果の中から設定するデバイスを選択してください。");
    // The adjacent literals join into one string with nothing between them, so only the written \n
    // breaks a line.
    QTest::newRow("122") << 122
                         << QStringLiteral(
                                "ファームの更新は数分かかります。\n更新中はLANケーブルとACアダプタ"
                                "ー(使用の場合)を\n接続したままにしてください。");
    QTest::newRow("123") << 123 << QStringLiteral("ファームの書き込み中");
    // The three trailing spaces are part of the expected text.
    QTest::newRow("124") << 124 << QStringLiteral("NQ48の検索中   ");
    QTest::newRow("126") << 126 << QStringLiteral("ネットワーク設定");
    QTest::newRow("127") << 127 << QStringLiteral("シリアル設定");
    QTest::newRow("128") << 128 << QStringLiteral("オプション設定");
    QTest::newRow("129") << 129 << QStringLiteral("設定情報をデバイスに書き込み中");
    QTest::newRow("130") << 130 << QStringLiteral("設定情報を NQ48に書き込みました。");
    QTest::newRow("131") << 131 << QStringLiteral("設定情報の送信に失敗しました。");
    QTest::newRow("132") << 132 << QStringLiteral("ファームのアップデートが完了しました。");
    QTest::newRow("133") << 133 << QStringLiteral("ファームのアップデート中に問題が発生しました。");
    QTest::newRow("134") << 134
                         << QStringLiteral("NQ48 に書き込むファームファイルを選択してください。");
    QTest::newRow("135") << 135 << QStringLiteral("Error occurred!");
    QTest::newRow("136") << 136 << QStringLiteral("ＲＳ２３２Ｃ ピン モニター");
    QTest::newRow("137") << 137
                         << QStringLiteral(
                                "選択したファイルは、正しいファームデーターではありません。");
    QTest::newRow("138") << 138 << QStringLiteral("ファクトリーリセットを実行中");
    QTest::newRow("139") << 139 << QStringLiteral("NQ48 の初期化...");
    QTest::newRow("140") << 140
                         << QStringLiteral("NQ48（MACアドレス [%02X:%02X:%02X:%02X:%02X:%02X] "
                                           "）を検索し、初期化を行います。設定は出荷時設定に戻りま"
                                           "す。\n\n．．．よろしいですか？");
    QTest::newRow("141")
        << 141
        << QStringLiteral(
               "情報は変更されています。このまま終了すると変更内容は反映されません。\n（NQ48 "
               "に反映させるためには、終了の前に［設定］を行ってください）\n\n．．．終了しますか"
               "？");
    QTest::newRow("142")
        << 142
        << QStringLiteral(
               "初期化（ファクトリーリセット）を行いました。\n［NQ48の検索］を行ってください。");
    QTest::newRow("143") << 143
                         << QStringLiteral("初期化（ファクトリーリセット）できませんでした。");
    // A placeholder may be split across two literals: "%" and "d" join to %d before the
    // comparison.
    QTest::newRow("144")
        << 144
        << QStringLiteral(
               "（No.%d）の情報は変更されていますが、［設定］が行われずに（No.%"
               "d）が選択されました。\n（No.%d）への変更内容は反映されませんが、よろしいですか？");
    QTest::newRow("145") << 145 << QStringLiteral("ファームウェアの書き込みを中断しました。");
    // Takes eleven values in order: the device number, six address bytes, then two version pairs.
    QTest::newRow("148") << 148
                         << QStringLiteral(
                                "選択中のデバイス（No. %u）, MACアドレス "
                                "[%02X:%02X:%02X:%02X:%02X:%02X]\n\nこのデバイスのファームウェア（%"
                                "u.%u）は古いバージョンです。\nバージョン "
                                "%u.%u以上のファームウェアに更新することを推奨します。");
    QTest::newRow("149") << 149
                         << QStringLiteral("初期化（ファクトリーリセット）を行う NQ48 の "
                                           "MACアドレスを入力してください。\n\n（ファームバージョン"
                                           " %u.%u以上である必要があります。）");
    QTest::newRow("150") << 150 << QStringLiteral("全てをスキャン");
    QTest::newRow("151") << 151 << QStringLiteral("ツール設定...");
    QTest::newRow("152") << 152 << QStringLiteral("（[ESC]キーを押すと処理を中断します）");
    QTest::newRow("153") << 153 << QStringLiteral("デバイスは見つかりません。");
    QTest::newRow("154") << 154
                         << QStringLiteral(
                                "ネットワークに接続できないか、通信で問題が発生しました。");
    QTest::newRow("155") << 155 << QStringLiteral("処理を中断しました。");
    QTest::newRow("156") << 156 << QStringLiteral("デバイスからの応答が確認できません。");
    QTest::newRow("157") << 157 << QStringLiteral("コマンドの送信に失敗しました。");
    QTest::newRow("158") << 158 << QStringLiteral("ファームウェアのアップデートを行います。");
    QTest::newRow("159") << 159 << QStringLiteral("．．．よろしいですか？");
    QTest::newRow("160") << 160 << QStringLiteral("デバイスに接続できません。");
    QTest::newRow("161")
        << 161
        << QStringLiteral(
               "MACアドレス [%02X:%02X:%02X:%02X:%02X:%02X] が正しいか確認してください。");
    QTest::newRow("162") << 162
                         << QStringLiteral(
                                "ファームバージョン %u.%u以上であるか確認してください。");
    QTest::newRow("163") << 163 << QStringLiteral("MACアドレスは正しくありません。");
}

void TestStringTable::texts()
{
    QFETCH(int, id);
    QFETCH(QString, text);
    QCOMPARE(StringTable::load(id), text);
}

void TestStringTable::numbersWithoutText_data()
{
    QTest::addColumn<int>("id");
    // 102 and 164 lie just outside the range of the listed texts, 0 and -1 well outside it, and
    // the others fall in its gaps; 110 and 113 are the two ends of one gap.
    for (int id : {0, 102, 107, 110, 113, 116, 121, 125, 146, 147, 164, -1})
        QTest::addRow("%d", id) << id;
}

// isEmpty() holds for a null as well as an empty string, so either result passes.
void TestStringTable::numbersWithoutText()
{
    QFETCH(int, id);
    QVERIFY(StringTable::load(id).isEmpty());
}

void TestStringTable::formatPattern_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QString>("expected");
    QTest::newRow("unsigned") << QStringLiteral("%u.%u") << QVariantList{1, 5}
                              << QStringLiteral("1.5");
    // Width 2 with zero fill keeps each byte at two digits: 10 gives 0A, not A.
    QTest::newRow("hex bytes") << QStringLiteral("%02X:%02X:%02X") << QVariantList{0, 10, 255}
                               << QStringLiteral("00:0A:FF");
    QTest::newRow("lower hex") << QStringLiteral("%x") << QVariantList{171} << QStringLiteral("ab");
    // -1 is read as 32 bits, hence 4294967295 and eight F digits; widening it to 64 bits first
    // would give sixteen.
    QTest::newRow("negative as unsigned")
        << QStringLiteral("%u %X") << QVariantList{-1, -1} << QStringLiteral("4294967295 FFFFFFFF");
    // The sign counts towards the width and comes before the zeros: -42 in %05d gives -0042, five
    // characters.
    QTest::newRow("signed") << QStringLiteral("%d|%5d|%-5d|%05d") << QVariantList{-3, 42, 42, -42}
                            << QStringLiteral("-3|   42|42   |-0042");
    // The first 8 is the least width, the second the most characters taken, so ten letters are cut
    // to eight.
    QTest::newRow("text, padded and cut")
        << QStringLiteral("[%-8.8s]") << QVariantList{QStringLiteral("abcdefghij")}
        << QStringLiteral("[abcdefgh]");
    // Two letters get six spaces on the right, as the minus sign aligns to the left.
    QTest::newRow("short text padded")
        << QStringLiteral("[%-8.8s]") << QVariantList{QStringLiteral("ab")}
        << QStringLiteral("[ab      ]");
    // %% gives one percent sign and uses up no value.
    QTest::newRow("percent") << QStringLiteral("%u %%") << QVariantList{5} << QStringLiteral("5 %");
    // Once the values run out, a placeholder is copied as it stands instead of becoming zero or
    // empty.
    QTest::newRow("missing value left as is")
        << QStringLiteral("%u and %u") << QVariantList{7} << QStringLiteral("7 and %u");
    // An unknown conversion is copied and consumes no value, so the 1 is still there for %u.
    QTest::newRow("unknown conversion")
        << QStringLiteral("%q %u") << QVariantList{1} << QStringLiteral("%q 1");
    // A pattern may end in a lone percent sign, which is kept.
    QTest::newRow("trailing percent")
        << QStringLiteral("50%") << QVariantList{} << QStringLiteral("50%");
    QTest::newRow("extra values ignored")
        << QStringLiteral("%u") << QVariantList{1, 2} << QStringLiteral("1");
}

void TestStringTable::formatPattern()
{
    QFETCH(QString, pattern);
    QFETCH(QVariantList, values);
    QFETCH(QString, expected);
    QCOMPARE(StringTable::formatPattern(pattern, values), expected);
}

// Each expected string is a text from texts_data() with its placeholders filled, so a change to
// one of these texts must be made in both places.
void TestStringTable::formatsTableTexts()
{
    QCOMPARE(StringTable::format(IDS_SELECTED_NO, {3}), QStringLiteral("選択 No. 3"));
    // The parts of the version are plain numbers joined by a dot: 1 and 23 give 1.23, with no
    // padding.
    QCOMPARE(StringTable::format(IDS_CHECK_FIRMWARE_VERSION, {1, 23}),
             QStringLiteral("ファームバージョン 1.23以上であるか確認してください。"));
    QCOMPARE(StringTable::format(IDS_CHECK_MAC_ADDRESS, {0x00, 0x11, 0x22, 0xAB, 0xCD, 0xEF}),
             QStringLiteral("MACアドレス [00:11:22:AB:CD:EF] が正しいか確認してください。"));
    // Values are used strictly by position, so the number of the changed device is passed twice,
    // first and last, around the newly selected one.
    QCOMPARE(
        StringTable::format(IDS_CONFIRM_SELECT_MODIFIED, {1, 2, 1}),
        QStringLiteral("（No.1）の情報は変更されていますが、［設定］が行われずに（No.2）が選択され"
                       "ました。\n（No.1）への変更内容は反映されませんが、よろしいですか？"));
}

// The guiless main creates a QCoreApplication, so this test runs without a display.
QTEST_GUILESS_MAIN(TestStringTable)
#include "tst_stringtable.moc"
