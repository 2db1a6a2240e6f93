/*
 * Supplies the program's messages by id and fills in their printf-style markers. A text passes
 * through three steps: load() finds the Japanese source in a static table and translates it,
 * format() hands the result on, and formatPattern() replaces the markers with the given values.
 * Because translation comes first, the values meet the markers in the order of the translated
 * text. Markers cannot be numbered, so a translation has to keep them in the same order and of the
 * same kinds as the source.
 */
#include "StringTable.h"

#include <QCoreApplication>
#include <QHash>

// Returns the text for an id in the current language, with markers such as %u still unfilled; use
// format() for those. An id missing from the table gives an empty string, not an error.
QString StringTable::load(int id)
{
    // Built on the first call and kept in the source language. Translation happens on each load,
    // so a translator installed later takes effect from the next call on. The source text is also
    // the translation key: changing a single character, even the trailing spaces after "NQ48の検索中",
    // separates the entry from its existing translations. Texts with markers form a contract with
    // the callers of format(), who must pass matching values in the same order.
    static const QHash<int, QString> table{
        {IDS_SOCKET_INIT_FAILED, QStringLiteral(QT_TRANSLATE_NOOP(
                                     "StringTable", "Windows ソケットの初期化に失敗しました。"))},
        {IDS_LIST_COLUMN_NO, QStringLiteral("No.")},
        {IDS_LIST_COLUMN_MAC, QStringLiteral("MAC Address")},
        {IDS_LIST_COLUMN_BLANK, QStringLiteral(" ")},
        {IDS_APP_TITLE, QStringLiteral("Pluvo NQ48 Configuration Tool")},
        {IDS_PASSWORD_CAPTION,
         QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "検索・設定パスワード（８文字まで）"))},
        {IDS_SEARCH_EXECUTE, QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "検索実行"))},
        {IDS_PLEASE_WAIT,
         QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "しばらくお待ちください..."))},
        {IDS_SELECTED_NO, QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "選択 No. %u"))},
        {IDS_DISCONNECT_EXPLANATION,
         QStringLiteral(QT_TRANSLATE_NOOP("StringTable",
                                          "指定の時間データ転送がなければ接続が切断されます。"))},
        {IDS_KEEPALIVE_EXPLANATION,
         QStringLiteral(QT_TRANSLATE_NOOP(
             "StringTable",
             "指定の時間データ転送がなければ \"keep -alive\"パケットが送信されます。"))},
        {IDS_SELECT_DEVICE,
         QStringLiteral(QT_TRANSLATE_NOOP("StringTable",
                                          "検索結果の中から設定するデバイスを選択してください。"))},
        {IDS_FIRMWARE_UPDATE_NOTE,
         QStringLiteral(QT_TRANSLATE_NOOP(
             "StringTable", "ファームの更新は数分かかります。\n更新中はLANケーブルとACアダプター("
                            "使用の場合)を\n接続したままにしてください。"))},
        {IDS_WRITING_FIRMWARE,
         QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "ファームの書き込み中"))},
        {IDS_SEARCHING, QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "NQ48の検索中   "))},
        {IDS_TAB_NETWORK, QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "ネットワーク設定"))},
        {IDS_TAB_SERIAL, QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "シリアル設定"))},
        {IDS_TAB_OPTION, QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "オプション設定"))},
        {IDS_WRITING_CONFIG,
         QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "設定情報をデバイスに書き込み中"))},
        {IDS_CONFIG_WRITTEN,
         QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "設定情報を NQ48に書き込みました。"))},
        {IDS_CONFIG_SEND_FAILED,
         QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "設定情報の送信に失敗しました。"))},
        {IDS_FIRMWARE_UPDATED, QStringLiteral(QT_TRANSLATE_NOOP(
                                   "StringTable", "ファームのアップデートが完了しました。"))},
        {IDS_FIRMWARE_UPDATE_FAILED,
         QStringLiteral(
             QT_TRANSLATE_NOOP("StringTable", "ファームのアップデート中に問題が発生しました。"))},
        {IDS_SELECT_FIRMWARE_FILE,
         QStringLiteral(QT_TRANSLATE_NOOP("StringTable",
                                          "NQ48 に書き込むファームファイルを選択してください。"))},
        {IDS_ERROR_OCCURRED, QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "Error occurred!"))},
        {IDS_PIN_MONITOR,
         QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "ＲＳ２３２Ｃ ピン モニター"))},
        {IDS_INVALID_FIRMWARE_FILE,
         QStringLiteral(QT_TRANSLATE_NOOP(
             "StringTable", "選択したファイルは、正しいファームデーターではありません。"))},
        {IDS_FACTORY_RESETTING,
         QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "ファクトリーリセットを実行中"))},
        {IDS_MENU_FACTORY_RESET,
         QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "NQ48 の初期化..."))},
        {IDS_CONFIRM_FACTORY_RESET,
         QStringLiteral(QT_TRANSLATE_NOOP(
             "StringTable",
             "NQ48（MACアドレス [%02X:%02X:%02X:%02X:%02X:%02X] "
             "）を検索し、初期化を行います。設定は出荷時設定に戻ります。\n\n．．．よろし"
             "いですか？"))},
        {IDS_CONFIRM_EXIT_MODIFIED,
         QStringLiteral(QT_TRANSLATE_NOOP(
             "StringTable",
             "情報は変更されています。このまま終了すると変更内容は反映されません。\n（NQ48 "
             "に反映させるためには、終了の前に［設定］を行ってください）\n\n．．．終了しますか"
             "？"))},
        {IDS_FACTORY_RESET_DONE,
         QStringLiteral(QT_TRANSLATE_NOOP(
             "StringTable",
             "初期化（ファクトリーリセット）を行いました。\n［NQ48の検索］を行ってください。"))},
        {IDS_FACTORY_RESET_FAILED,
         QStringLiteral(
             QT_TRANSLATE_NOOP("StringTable", "初期化（ファクトリーリセット）できませんでした。"))},
        {IDS_CONFIRM_SELECT_MODIFIED,
         QStringLiteral(QT_TRANSLATE_NOOP(
             "StringTable",
             "（No.%d）の情報は変更されていますが、［設定］が行われずに（No.%"
             "d）が選択されました。\n（No.%d）への変更内容は反映されませんが、よろしいですか？"))},
        {IDS_FIRMWARE_ABORTED, QStringLiteral(QT_TRANSLATE_NOOP(
                                   "StringTable", "ファームウェアの書き込みを中断しました。"))},
        {IDS_OLD_FIRMWARE_NOTICE,
         QStringLiteral(QT_TRANSLATE_NOOP(
             "StringTable", "選択中のデバイス（No. %u）, MACアドレス "
                            "[%02X:%02X:%02X:%02X:%02X:%02X]\n\nこのデバイスのファームウェア（%u.%"
                            "u）は古いバージョンです。\nバージョン "
                            "%u.%u以上のファームウェアに更新することを推奨します。"))},
        {IDS_FACTORY_RESET_PROMPT,
         QStringLiteral(QT_TRANSLATE_NOOP("StringTable",
                                          "初期化（ファクトリーリセット）を行う NQ48 の "
                                          "MACアドレスを入力してください。\n\n（ファームバ"
                                          "ージョン %u.%u以上である必要があります。）"))},
        {IDS_SCAN_ALL, QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "全てをスキャン"))},
        {IDS_MENU_TOOL_SETTINGS, QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "ツール設定..."))},
        {IDS_ESC_TO_ABORT,
         QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "（[ESC]キーを押すと処理を中断します）"))},
        {IDS_NO_DEVICE_FOUND,
         QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "デバイスは見つかりません。"))},
        {IDS_NETWORK_PROBLEM,
         QStringLiteral(QT_TRANSLATE_NOOP(
             "StringTable", "ネットワークに接続できないか、通信で問題が発生しました。"))},
        {IDS_ABORTED, QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "処理を中断しました。"))},
        {IDS_NO_REPLY,
         QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "デバイスからの応答が確認できません。"))},
        {IDS_SEND_FAILED,
         QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "コマンドの送信に失敗しました。"))},
        {IDS_CONFIRM_FIRMWARE_UPDATE,
         QStringLiteral(
             QT_TRANSLATE_NOOP("StringTable", "ファームウェアのアップデートを行います。"))},
        {IDS_CONFIRM_PROCEED,
         QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "．．．よろしいですか？"))},
        {IDS_CANNOT_CONNECT,
         QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "デバイスに接続できません。"))},
        {IDS_CHECK_MAC_ADDRESS,
         QStringLiteral(QT_TRANSLATE_NOOP(
             "StringTable",
             "MACアドレス [%02X:%02X:%02X:%02X:%02X:%02X] が正しいか確認してください。"))},
        {IDS_CHECK_FIRMWARE_VERSION,
         QStringLiteral(QT_TRANSLATE_NOOP(
             "StringTable", "ファームバージョン %u.%u以上であるか確認してください。"))},
        {IDS_INVALID_MAC_ADDRESS,
         QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "MACアドレスは正しくありません。"))},
        {IDS_ADAPTER_NOT_CONNECTED,
         QStringLiteral(QT_TRANSLATE_NOOP(
             "StringTable",
             "ネットワークアダプタ：［%s］は有効ではないか、切断状態の可能性があります。"))},
        {IDS_ADAPTER_ADDRESS_INVALID,
         QStringLiteral(QT_TRANSLATE_NOOP(
             "StringTable",
             "ネットワークアダプタ：［%s］（IPアドレス：%s）は有効ではありません。"))},
        {IDS_SEARCH_CAP_REACHED,
         QStringLiteral(QT_TRANSLATE_NOOP(
             "StringTable", "検出したNQ48が上限の%u台に達したため、検索を終了しました。\n"
                            "さらに検索するには、ツール設定の［最大検出台数］を増やしてください"
                            "（%u台まで）。"))},
        {IDS_SEARCH_TARGET_PROBLEM,
         QStringLiteral(
             QT_TRANSLATE_NOOP("StringTable", "検索対象［%s］には検索できません。\n（%s）"))},
        {IDS_TARGET_NOT_AN_ADDRESS,
         QStringLiteral(QT_TRANSLATE_NOOP(
             "StringTable", "IPアドレスまたは 10.1.2.0/24 のような範囲ではありません。"
                            "範囲は先頭のアドレスで指定してください"))},
        {IDS_TARGET_RANGE_TOO_LARGE,
         QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "範囲が /16 より広すぎます"))},
        {IDS_TARGET_TOO_MANY, QStringLiteral(QT_TRANSLATE_NOOP(
                                  "StringTable", "検索対象のアドレスが合計%u個を超えます"))},
        {IDS_TARGET_PC_ADDRESS,
         QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "このPCのIPアドレスです"))},
        {IDS_TARGET_MULTICAST,
         QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "マルチキャストアドレスです"))},
        {IDS_TARGET_BROADCAST,
         QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "ブロードキャストアドレスです"))},
        {IDS_TARGET_RESERVED,
         QStringLiteral(QT_TRANSLATE_NOOP(
             "StringTable", "NQ48に設定できないアドレスです（0.x、127.x、240.x以上）"))},
        {IDS_MENU_SEARCH_REPORT, QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "検索の詳細..."))},
        {IDS_OFFER_NEW_ADDRESS,
         QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "No.%u のIPアドレスを設定..."))},
        {IDS_JOURNAL_NOT_WRITTEN,
         QStringLiteral(
             QT_TRANSLATE_NOOP("StringTable", "作業記録（ジャーナル）に書き込めませんでした：%s"))},
        {IDS_MENU_JOURNAL, QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "作業記録..."))},
        {IDS_JOURNAL_NOT_READ,
         QStringLiteral(
             QT_TRANSLATE_NOOP("StringTable", "作業記録（ジャーナル）を読み込めませんでした：%s"))},
        {IDS_JOURNAL_EMPTY,
         QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "作業記録はまだありません。"))},
        {IDS_JOURNAL_SKIPPED,
         QStringLiteral(
             QT_TRANSLATE_NOOP("StringTable", "（作業記録ではない行を %u 行読み飛ばしました。）"))},
        {IDS_UNICAST_INSTEAD,
         QStringLiteral(QT_TRANSLATE_NOOP(
             "StringTable", "このNQ48（IPアドレス：%s）はルーターの先にあり、ブロードキャストが"
                            "届かないため、IPアドレス宛てに送信します。"))},
        {IDS_MENU_FLEET, QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "複数台の操作..."))},
        {IDS_FLEET_COLUMN_MAC, QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "MACアドレス"))},
        {IDS_FLEET_COLUMN_IP, QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "IPアドレス"))},
        {IDS_FLEET_COLUMN_MASK,
         QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "サブネットマスク"))},
        {IDS_FLEET_COLUMN_FIRMWARE, QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "ファーム"))},
        {IDS_FLEET_COLUMN_TYPE, QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "機種"))},
        {IDS_FLEET_COLUMN_MODE, QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "動作モード"))},
        {IDS_FLEET_COLUMN_PORT, QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "ローカルポート"))},
        {IDS_FLEET_COLUMN_PC, QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "PCアドレス"))},
        {IDS_FLEET_CHOSEN,
         QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "%u 台中 %u 台を選択（%u 台を表示）"))},
        {IDS_FLEET_NONE_CHOSEN, QStringLiteral(QT_TRANSLATE_NOOP(
                                    "StringTable", "操作するNQ48にチェックを付けてください。"))},
        {IDS_FLEET_SELECT_TEMPLATE,
         QStringLiteral(QT_TRANSLATE_NOOP(
             "StringTable", "テンプレートにするバックアップファイルを選択してください。"))},
        {IDS_FLEET_ASK_SHEET,
         QStringLiteral(QT_TRANSLATE_NOOP(
             "StringTable", "IPアドレスなどのアドレス項目は各NQ48の現在の値のままです。\n"
                            "アドレスの割り当てファイル（CSV）で設定しますか？"))},
        {IDS_FLEET_SELECT_SHEET,
         QStringLiteral(QT_TRANSLATE_NOOP(
             "StringTable", "アドレスの割り当てファイル（CSV：MACアドレス, IPアドレス, "
                            "サブネットマスク, ゲートウェイ[, ポート番号]）を選択してください。"))},
        {IDS_FLEET_FILE_NOT_READ,
         QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "ファイルを読み込めませんでした：%s"))},
        {IDS_FLEET_PLAN_REFUSED,
         QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "この内容は適用できません：%s"))},
        {IDS_FLEET_PREVIEW_HEAD,
         QStringLiteral(QT_TRANSLATE_NOOP(
             "StringTable", "プレビュー（まだ何も送信していません）：%u 台中 変更 %u 台、"
                            "変更なし %u 台、エラー %u 台"))},
        {IDS_FLEET_PREVIEW_ERRORS,
         QStringLiteral(QT_TRANSLATE_NOOP(
             "StringTable", "エラーのあるNQ48があるため適用できません。対象から外すか、"
                            "ファイルを直してください。"))},
        {IDS_FLEET_UNCHANGED, QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "変更なし"))},
        {IDS_FLEET_CHANGED, QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "変更"))},
        {IDS_FLEET_ERROR, QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "エラー：%s"))},
        {IDS_FLEET_WRITING, QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "複数台に書き込み中"))},
        {IDS_FLEET_PROGRESS_NOTE,
         QStringLiteral(QT_TRANSLATE_NOOP(
             "StringTable", "最初の1台、続いて %u 台ずつ処理します。\n"
                            "（[ESC]キーまたは［中止］で、まだのNQ48は処理しません）"))},
        {IDS_FLEET_REPORT_HEAD, QStringLiteral(QT_TRANSLATE_NOOP(
                                    "StringTable", "結果：成功 %u 台、失敗 %u 台、未実行 %u 台"))},
        {IDS_FLEET_OK, QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "成功"))},
        {IDS_FLEET_FAILED, QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "失敗（%s %d：%s）"))},
        {IDS_FLEET_NOT_KEPT,
         QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "書き込んだが保持されなかった項目：%s"))},
        {IDS_FLEET_NOT_STARTED, QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "未実行"))},
        {IDS_FLEET_CONFIRM_RESET,
         QStringLiteral(QT_TRANSLATE_NOOP(
             "StringTable", "次の %u 台のNQ48を初期化します。設定は出荷時設定に戻ります。\n\n%s"
                            "\n\n．．．よろしいですか？"))},
        {IDS_FLEET_CONFIRM_FIRMWARE,
         QStringLiteral(QT_TRANSLATE_NOOP(
             "StringTable", "次の %u 台のNQ48のファームウェアをアップデートします。\n\n%s"
                            "\n\n．．．よろしいですか？"))},
        {IDS_FLEET_SELECT_FOLDER,
         QStringLiteral(QT_TRANSLATE_NOOP("StringTable",
                                          "バックアップを保存するフォルダーを選択してください。"))},
        {IDS_FLEET_SAVED_AS, QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "成功（%s に保存）"))},
        {IDS_FLEET_EXPORT_TITLE, QStringLiteral(QT_TRANSLATE_NOOP(
                                     "StringTable", "CSVファイルの保存先を指定してください。"))},
        {IDS_FLEET_EXPORT_FAILED,
         QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "CSVファイルを保存できませんでした：%s"))},
        {IDS_FLEET_REPLACE_ONE,
         QStringLiteral(QT_TRANSLATE_NOOP(
             "StringTable", "置き換えでは、新しいNQ48を1台だけチェックしてください。"))},
        {IDS_FLEET_SELECT_OLD_BACKUP,
         QStringLiteral(QT_TRANSLATE_NOOP(
             "StringTable", "置き換える前のNQ48のバックアップファイルを選択してください。"))},
        {IDS_FLEET_STOP, QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "中止"))},
        {IDS_FLEET_BACKING_UP, QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "バックアップ中"))},
        {IDS_FLEET_PREVIEW_READY,
         QStringLiteral(QT_TRANSLATE_NOOP(
             "StringTable",
             "内容を確認し、［適用］で書き込んでください（最初の1台、続いて残り）。"))},
        {IDS_FLEET_UNCHANGED_UNIT,
         QStringLiteral(QT_TRANSLATE_NOOP("StringTable", "変更なし（送信しません）"))},
        {IDS_FLEET_PREVIEW_DROPPED,
         QStringLiteral(QT_TRANSLATE_NOOP("StringTable",
                                          "選択が変わったため、このプレビューは適用できません。"
                                          "もう一度、操作を選んでください。"))},
        {IDS_FLEET_NO_READ_BACK,
         QStringLiteral(
             QT_TRANSLATE_NOOP("StringTable", "書き込みましたが、確認の検索に応答がありません。"))},
        {IDS_FLEET_NOT_READ_BACK,
         QStringLiteral(
             QT_TRANSLATE_NOOP("StringTable", "書き込みましたが、中断したため確認していません。"))},
    };
    // Japanese is the source text: with no translation installed it comes back as written,
    // and so does an entry not marked for lupdate.
    const QString text = table.value(id);
    // The empty text of an unknown id is returned without asking the translators. Since
    // translate() takes a const char pointer and reads it as UTF-8, the text is converted first;
    // the temporary byte array lives until the end of the full expression, so the pointer stays
    // valid during the call.
    return text.isEmpty() ? text
                          : QCoreApplication::translate("StringTable", text.toUtf8().constData());
}

// Loads a text and fills its markers from left to right. IDS_SELECTED_NO with the value 3 gives
// "選択 No. 3" when no translation is installed. A MAC address written as six %02X markers takes six
// separate values, one per byte, not one string.
QString StringTable::format(int id, const QVariantList &values)
{
    // An unknown id arrives here as an empty pattern and so gives an empty result, whatever the
    // values.
    return formatPattern(load(id), values);
}

// Fills a pattern in one pass, using a subset of printf: the flags - and 0, a width, a precision,
// and the conversions d, i, u, x, X, c and s. Length modifiers such as the l in %ld and the *
// width are not understood, and such markers stay in the text as written. Surplus values are
// ignored, and markers without a value stay visible, so a mismatch between text and values shows
// in the message instead of reading past the list.
QString StringTable::formatPattern(const QString &pattern, const QVariantList &values)
{
    QString out;
    // The 16 characters per value are just an allocation hint; a longer result still grows the
    // string.
    out.reserve(pattern.size() + 16 * values.size());
    // Index of the next unused value. It advances when a supported marker takes a value, not for
    // %% or for markers copied as text.
    qsizetype next = 0;
    qsizetype i = 0;
    // At the top of each round, everything before i has been dealt with and its output is in out.
    // The branches below must move i forward, or the loop would not end.
    while (i < pattern.size()) {
        const QChar c = pattern.at(i);
        // Ordinary characters are copied one by one. A percent sign at the very end of the pattern
        // has nothing to introduce and counts as ordinary, so "50%" stays "50%".
        if (c != u'%' || i + 1 >= pattern.size()) {
            out += c;
            ++i;
            continue;
        }
        // A doubled percent sign stands for one literal sign and uses up no value: "100%%" becomes
        // "100%".
        if (pattern.at(i + 1) == u'%') {
            out += u'%';
            i += 2;
            continue;
        }
        // From here j reads ahead through the marker while i stays on its percent sign, so that
        // the whole marker can still be copied unchanged if it turns out to be unusable.
        qsizetype j = i + 1;
        bool leftAlign = false;
        bool zeroPad = false;
        // Flags may come in any order and may repeat. Zeros before the width are taken here as the
        // padding flag, so %02X yields zeroPad and leaves the 2 for the width.
        for (; j < pattern.size(); ++j) {
            if (pattern.at(j) == u'-')
                leftAlign = true;
            else if (pattern.at(j) == u'0')
                zeroPad = true;
            else
                break;
        }
        int width = 0;
        // The limit is tested before a digit is added, so the width can reach 9999 and int cannot
        // overflow. In %12345d the loop stops at 1234; the 5 left over is then read as the
        // conversion, is not supported, and the marker ends up in the output as written.
        for (; j < pattern.size() && pattern.at(j).isDigit() && width < 1000; ++j)
            width = width * 10 + pattern.at(j).digitValue();
        // Minus one means that no precision was given, which differs from 0: %.s has a point
        // without digits, counts as 0 and cuts the string to nothing.
        int precision = -1;
        if (j < pattern.size() && pattern.at(j) == u'.') {
            precision = 0;
            // Same digit limit as for the width. Number conversions accept a precision but do not
            // use it.
            for (++j; j < pattern.size() && pattern.at(j).isDigit() && precision < 1000; ++j)
                precision = precision * 10 + pattern.at(j).digitValue();
        }
        // A pattern that ends inside a marker, as in "%05", gives a null character here, which is
        // not among the conversions below and so takes the copying branch.
        const QChar conversion = j < pattern.size() ? pattern.at(j) : QChar();
        // Copies an unsupported marker, or one for which no value is left, exactly as it stands:
        // "%q" stays "%q", and so does "%s" after the last value. Because next is not advanced, an
        // unsupported marker does not shift the values of those behind it. When the pattern ended
        // early, mid() stops at the end and i lands one past it, which the loop condition allows
        // for.
        if (!QStringView(u"diuxXcs").contains(conversion) || next >= values.size()) {
            out += pattern.mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        // The value is taken only after the marker has been accepted, which keeps values and
        // usable markers in step.
        const QVariant &value = values.at(next++);
        // The texts come from a C world: numbers are 32-bit ints there.
        const auto asInt = static_cast<qint32>(static_cast<quint32>(value.toLongLong()));
        QString field;
        // Each case produces the bare field; width and padding are applied afterwards in one
        // place.
        switch (conversion.unicode()) {
        case u'd':
        case u'i':
            field = QString::number(asInt);
            break;
        // The same 32 bits read without a sign: the value -1 prints as -1 with %d, as 4294967295
        // with %u and as ffffffff with %x.
        case u'u':
            field = QString::number(static_cast<quint32>(asInt));
            break;
        case u'x':
            field = QString::number(static_cast<quint32>(asInt), 16);
            break;
        case u'X':
            field = QString::number(static_cast<quint32>(asInt), 16).toUpper();
            break;
        // Expects a character code, not a text: 65 gives "A". The cast keeps the low 16 bits, so
        // one marker yields one UTF-16 unit.
        case u'c':
            field = QChar(static_cast<char16_t>(asInt));
            break;
        // Only %s can get here, because the test above let no other conversion through. The value
        // may also be a number, which toString() writes out in decimal.
        default:
            field = value.toString();
            // Precision is the greatest number of UTF-16 units taken from the string: %.3s turns
            // "abcdef" into "abc", while a shorter string stays whole.
            if (precision >= 0)
                field.truncate(precision);
            // Strings are padded with spaces even when the 0 flag is present, so %05s puts two
            // spaces before "abc".
            zeroPad = false;
            break;
        }
        // The width is a minimum: a longer field is kept whole. With %02X, 10 becomes "0A" and 171
        // stays "AB". Lengths count UTF-16 units, so a full-width Japanese character counts as
        // one, although it takes more room on screen.
        if (field.size() < width) {
            const qsizetype pad = width - field.size();
            // Left alignment is tested first and so wins over zero padding: %-05d writes 42
            // followed by three spaces, since zeros behind a number would change its value. For a
            // negative number the zeros go in after the sign, so %05d turns -42 into "-0042";
            // putting them in front would give "00-42".
            if (leftAlign)
                field += QString(pad, u' ');
            else if (zeroPad && field.startsWith(u'-'))
                field.insert(1, QString(pad, u'0'));
            else
                field.prepend(QString(pad, zeroPad ? u'0' : u' '));
        }
        // The finished field goes to the output, not back into the pattern, so a percent sign
        // inside a value, such as a file name or a typed search target, is not read as a marker.
        out += field;
        // Resumes right after the conversion character, so text that follows directly, like the 台
        // in "%u台", is copied as usual.
        i = j + 1;
    }
    return out;
}
