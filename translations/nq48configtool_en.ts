<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>AppSettingTemplate</name>
    <message>
        <source>ツール設定</source>
        <translation>Tool Settings</translation>
    </message>
    <message>
        <source>設定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>コマンドパケット送信回数</source>
        <translation>Send cycles</translation>
    </message>
    <message>
        <source>応答パケット受信回数</source>
        <translation>Receive polls</translation>
    </message>
    <message>
        <source>ホストIPアドレス</source>
        <translation>Host IP address</translation>
    </message>
    <message>
        <source>MACアドレス</source>
        <translation>MAC address</translation>
    </message>
    <message>
        <source>ネットワークホストの選択</source>
        <translation>Network Adapter</translation>
    </message>
    <message>
        <source>再スキャン</source>
        <translation>Rescan</translation>
    </message>
    <message>
        <source>ネットワークホストの変更は、次回の検索実行時に反映します。</source>
        <translation>A change of adapter takes effect at the next search.</translation>
    </message>
    <message>
        <source>デフォルト値
に戻す</source>
        <translation>Restore
defaults</translation>
    </message>
    <message>
        <source>(5～xx)</source>
        <translation>(5-xx)</translation>
    </message>
    <message>
        <source>(10～xxx)</source>
        <translation>(10-xxx)</translation>
    </message>
    <message>
        <source>応答パケット受信ディレイ(ミリ秒)</source>
        <translation>Poll delay (ms)</translation>
    </message>
    <message>
        <source>(15～xxx)</source>
        <translation>(15-xxx)</translation>
    </message>
    <message>
        <source>現在の選択：</source>
        <translation>Current:</translation>
    </message>
    <message>
        <source>検索の範囲</source>
        <translation>Search Scope</translation>
    </message>
    <message>
        <source>ルーターの先の検索対象</source>
        <translation>Targets beyond routers</translation>
    </message>
    <message>
        <source>例：192.168.10.20, 10.1.2.0/24（カンマ区切り）</source>
        <translation>e.g. 192.168.10.20, 10.1.2.0/24 (comma-separated)</translation>
    </message>
    <message>
        <source>送信レート(個/秒)</source>
        <translation>Send rate (/s)</translation>
    </message>
    <message>
        <source>(10～xxxx)</source>
        <translation>(10-xxxx)</translation>
    </message>
    <message>
        <source>最大検出台数</source>
        <translation>Max. units</translation>
    </message>
    <message>
        <source>(1～xxxx)</source>
        <translation>(1-xxxx)</translation>
    </message>
    <message>
        <source>表示言語</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>次回の起動時に反映します。</source>
        <translation>Takes effect at the next start.</translation>
    </message>
</context>
<context>
    <name>DevicePage</name>
    <message>
        <source>[%s]－「ポート番号」の指定が無効または範囲外です。</source>
        <translation>[%s] - &quot;Port number&quot; is invalid or out of range.</translation>
    </message>
    <message>
        <source>[%s]－「ローカル IP アドレス」の指定に問題があります。</source>
        <translation>[%s] - &quot;Local IP address&quot; is not valid.</translation>
    </message>
    <message>
        <source>[%s]－「サブネットマスク」の指定に問題があります。</source>
        <translation>[%s] - &quot;Subnet mask&quot; is not valid.</translation>
    </message>
    <message>
        <source>[%s] －「ポート番号」（オペレーションモード）の指定が無効または範囲外です。</source>
        <translation>[%s] - &quot;Port number&quot; (Operation Mode) is invalid or out of range.</translation>
    </message>
    <message>
        <source>[%s]－「検索パスワード」の一文字目をスペースとすることはできません。
（スペースのみであれば問題ありません）</source>
        <translation>[%s] - The search password cannot begin with a space.
(A password of spaces only is allowed.)</translation>
    </message>
    <message>
        <source>[%s]－「接続時パスワード」の一文字目をスペースとすることはできません。
（スペースのみであれば問題ありません）</source>
        <translation>[%s] - The connection password cannot begin with a space.
(A password of spaces only is allowed.)</translation>
    </message>
    <message>
        <source>[%s]－「切断までの時間」（秒）の指定が無効または範囲外です。</source>
        <translation>[%s] - &quot;Idle timeout&quot; (seconds) is invalid or out of range.</translation>
    </message>
    <message>
        <source>[%s]－「keep-alive 送信間隔」（秒）の指定が無効または範囲外です。</source>
        <translation>[%s] - &quot;Keep-alive interval&quot; (seconds) is invalid or out of range.</translation>
    </message>
    <message>
        <source>[%s]－「時間」（ミリ秒）の指定が無効または範囲外です。</source>
        <translation>[%s] - &quot;Time&quot; (ms) is invalid or out of range.</translation>
    </message>
    <message>
        <source>[%s]－「受信データサイズ」 の指定が無効または範囲外です。</source>
        <translation>[%s] - &quot;Data size&quot; is invalid or out of range.</translation>
    </message>
    <message>
        <source>[%s]－「受信キャラクター」（16進数）の指定が不正です。</source>
        <translation>[%s] - &quot;Character&quot; (hex) is malformed.</translation>
    </message>
    <message>
        <source>[%s]－「受信キャラクター」（16進数）の指定が無効または範囲外です。</source>
        <translation>[%s] - &quot;Character&quot; (hex) is invalid or out of range.</translation>
    </message>
    <message>
        <source>[%s]－「トリガーコード」（16進数）の指定が不正です。</source>
        <translation>[%s] - &quot;Trigger code&quot; (hex) is malformed.</translation>
    </message>
    <message>
        <source>[%s]－「トリガーコード」（16進数）の指定が無効または範囲外です。</source>
        <translation>[%s] - &quot;Trigger code&quot; (hex) is invalid or out of range.</translation>
    </message>
    <message>
        <source>[%s]－「ボーレート」の指定が無効です。</source>
        <translation>[%s] - &quot;Baud rate&quot; is invalid.</translation>
    </message>
    <message>
        <source>[%s]－「データビット」の指定が無効です。</source>
        <translation>[%s] - &quot;Data bits&quot; is invalid.</translation>
    </message>
    <message>
        <source>[%s]－「パリティー」の指定が無効です。</source>
        <translation>[%s] - &quot;Parity&quot; is invalid.</translation>
    </message>
    <message>
        <source>[%s]－「ストップビット」の指定が無効です。</source>
        <translation>[%s] - &quot;Stop bits&quot; is invalid.</translation>
    </message>
    <message>
        <source>[%s]－「フロー制御」の指定が無効です。</source>
        <translation>[%s] - &quot;Flow control&quot; is invalid.</translation>
    </message>
</context>
<context>
    <name>DlgAppSetting</name>
    <message>
        <source>(%u～%u)</source>
        <translation>(%u-%u)</translation>
    </message>
    <message>
        <source>イーサーネット インターフェイス</source>
        <translation>Ethernet interface</translation>
    </message>
    <message>
        <source>無線ネットワーク インターフェイス</source>
        <translation>Wireless network interface</translation>
    </message>
    <message>
        <source> （全てをスキャンモード）</source>
        <translation> (all adapters scanned)</translation>
    </message>
    <message>
        <source>%1  （IPアドレス：%2）</source>
        <translation>%1  (IP address: %2)</translation>
    </message>
    <message>
        <source>現在設定されているネットワークホスト：［%1］（IPアドレス：%2）は無効です。

ネットワーク接続を確認するか、再度ネットワークホストの選択を行ってください。
</source>
        <translation>The network adapter set now, [%1] (IP address: %2), is not available.

Check the network connection, or choose the network adapter again.
</translation>
    </message>
    <message>
        <source>［コマンドパケット送信回数］の指定に無効な文字があります。
</source>
        <translation>[Send cycles] contains an invalid character.
</translation>
    </message>
    <message>
        <source>［コマンドパケット送信回数］の指定が無効または範囲外です。
</source>
        <translation>[Send cycles] is invalid or out of range.
</translation>
    </message>
    <message>
        <source>［応答パケット受信ディレイ］の指定に無効な文字があります。
</source>
        <translation>[Poll delay] contains an invalid character.
</translation>
    </message>
    <message>
        <source>［応答パケット受信ディレイ］の指定が無効または範囲外です。
</source>
        <translation>[Poll delay] is invalid or out of range.
</translation>
    </message>
    <message>
        <source>［応答パケット受信回数］の指定に無効な文字があります。
</source>
        <translation>[Receive polls] contains an invalid character.
</translation>
    </message>
    <message>
        <source>［応答パケット受信回数］の指定が無効または範囲外です。
</source>
        <translation>[Receive polls] is invalid or out of range.
</translation>
    </message>
    <message>
        <source>［送信レート］の指定に無効な文字があります。
</source>
        <translation>[Send rate] contains an invalid character.
</translation>
    </message>
    <message>
        <source>［送信レート］の指定が無効または範囲外です。
</source>
        <translation>[Send rate] is invalid or out of range.
</translation>
    </message>
    <message>
        <source>［最大検出台数］の指定に無効な文字があります。
</source>
        <translation>[Max. units] contains an invalid character.
</translation>
    </message>
    <message>
        <source>［最大検出台数］の指定が無効または範囲外です。
</source>
        <translation>[Max. units] is invalid or out of range.
</translation>
    </message>
    <message>
        <source>自動（OSの言語）</source>
        <translation>Automatic (system)</translation>
    </message>
    <message>
        <source>日本語</source>
        <translation>Japanese</translation>
    </message>
</context>
<context>
    <name>DlgPassword</name>
    <message>
        <source>指定可能な文字数は８文字までです。</source>
        <translation>A password has at most 8 characters.</translation>
    </message>
    <message>
        <source>指定可能な文字は半角の英数字と記号です。</source>
        <translation>Only ASCII letters, digits and symbols are allowed.</translation>
    </message>
    <message>
        <source>パスワードを保護して保存する機能が利用できないため、パスワードは保存されませんでした。</source>
        <translation>The password was not saved: no protected password store is available.</translation>
    </message>
</context>
<context>
    <name>DlgProcessTemplate</name>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>FactoryResetTemplate</name>
    <message>
        <source>NQ48 の初期化</source>
        <translation>NQ48 Factory Reset</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>初期化（ファクトリーリセット）を行う NQ48 の MACアドレスを入力してください。

（ファームバージョン 1.xx以上である必要があります。）</source>
        <translation>Enter the MAC address of the NQ48 to reset to its factory settings.

(It needs firmware 1.xx or later.)</translation>
    </message>
</context>
<context>
    <name>FleetTemplate</name>
    <message>
        <source>複数台の操作</source>
        <translation>Operations on Many Units</translation>
    </message>
    <message>
        <source>絞り込み(&amp;F)：</source>
        <translation>&amp;Filter:</translation>
    </message>
    <message>
        <source>全て選択(&amp;A)</source>
        <translation>Select &amp;All</translation>
    </message>
    <message>
        <source>選択解除(&amp;N)</source>
        <translation>Select &amp;None</translation>
    </message>
    <message>
        <source>コピー(&amp;C)</source>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>CSV保存(&amp;V)...</source>
        <translation>Sa&amp;ve CSV...</translation>
    </message>
    <message>
        <source>再検索(&amp;R)</source>
        <translation>Search A&amp;gain</translation>
    </message>
    <message>
        <source>検索で見つかったNQ48(&amp;L)：</source>
        <translation>Units &amp;listed by the search:</translation>
    </message>
    <message>
        <source>選択したNQ48の操作</source>
        <translation>Operations on the checked units</translation>
    </message>
    <message>
        <source>テンプレート適用(&amp;T)...</source>
        <translation>Apply &amp;Template...</translation>
    </message>
    <message>
        <source>アドレス割り当て(&amp;D)...</source>
        <translation>Assign A&amp;ddresses...</translation>
    </message>
    <message>
        <source>ファーム更新(&amp;W)...</source>
        <translation>Firm&amp;ware...</translation>
    </message>
    <message>
        <source>バックアップ(&amp;B)...</source>
        <translation>&amp;Back Up...</translation>
    </message>
    <message>
        <source>初期化(&amp;I)...</source>
        <translation>Factory &amp;Reset...</translation>
    </message>
    <message>
        <source>置き換え(&amp;P)...</source>
        <translation>Re&amp;place...</translation>
    </message>
    <message>
        <source>失敗の上限(&amp;M)：</source>
        <translation>&amp;Max. failures:</translation>
    </message>
    <message>
        <source>同時に処理する台数(&amp;X)：</source>
        <translation>&amp;Units at a time:</translation>
    </message>
    <message>
        <source>プレビューと結果(&amp;O)：</source>
        <translation>Preview and Re&amp;sults:</translation>
    </message>
    <message>
        <source>適用(&amp;E)</source>
        <translation>Appl&amp;y</translation>
    </message>
    <message>
        <source>結果をコピー(&amp;Y)</source>
        <translation>C&amp;opy Results</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>FleetText</name>
    <message>
        <source>No.%1 %2（%3）</source>
        <translation>No.%1 %2 (%3)</translation>
    </message>
    <message>
        <source>：</source>
        <translation>: </translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>（%1.%2）</source>
        <translation> (%1.%2)</translation>
    </message>
</context>
<context>
    <name>JournalTemplate</name>
    <message>
        <source>作業記録</source>
        <translation>Journal</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>MainCommands</name>
    <message>
        <source>

MACアドレス [</source>
        <translation>

MAC address [</translation>
    </message>
    <message>
        <source>ファイルが大きすぎます（%1 バイト）。</source>
        <translation>The file is too large (%1 bytes).</translation>
    </message>
    <message>
        <source>ファイルを読み込むためのメモリが不足しています（%1 バイト）。</source>
        <translation>Not enough memory to read the file (%1 bytes).</translation>
    </message>
    <message>
        <source>

ファイルを最後まで読み込めませんでした。</source>
        <translation>

The file could not be read to its end.</translation>
    </message>
    <message>
        <source> Win32  ErrorCode：%u</source>
        <translation> Win32 error code: %u</translation>
    </message>
    <message>
        <source>%s
 Win32 ErrorCode : %u</source>
        <translation>%s
 Win32 error code: %u</translation>
    </message>
    <message>
        <source>Time out  occured</source>
        <translation>The operation timed out.</translation>
    </message>
    <message>
        <source>ErrorInfomation</source>
        <translation>Error Information</translation>
    </message>
    <message>
        <source>NQ48 firm data file (nq48_*.bin)</source>
        <translation>NQ48 firmware file (nq48_*.bin)</translation>
    </message>
</context>
<context>
    <name>MainWindowTemplate</name>
    <message>
        <source>終了</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>NQ48の検索</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>設定</source>
        <translation>Write</translation>
    </message>
    <message>
        <source>ファーム更新</source>
        <translation>Firmware...</translation>
    </message>
    <message>
        <source>ファームバージョン</source>
        <translation>Firmware</translation>
    </message>
    <message>
        <source>選択No.</source>
        <translation>Selected:</translation>
    </message>
    <message>
        <source>検索結果</source>
        <translation>Search Results</translation>
    </message>
</context>
<context>
    <name>MessageBoxService</name>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>はい(&amp;Y)</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>いいえ(&amp;N)</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>中止(&amp;A)</source>
        <translation>&amp;Abort</translation>
    </message>
    <message>
        <source>再試行(&amp;R)</source>
        <translation>&amp;Retry</translation>
    </message>
    <message>
        <source>無視(&amp;I)</source>
        <translation>&amp;Ignore</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>詳細...</source>
        <translation>Details...</translation>
    </message>
</context>
<context>
    <name>NetworkPageTemplate</name>
    <message>
        <source>IP アドレス</source>
        <translation>IP Address</translation>
    </message>
    <message>
        <source>手動設定</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>ローカル IP アドレス</source>
        <translation>Local IP address</translation>
    </message>
    <message>
        <source>サブネットマスク</source>
        <translation>Subnet mask</translation>
    </message>
    <message>
        <source>デフォルト ゲートウェイ</source>
        <translation>Default gateway</translation>
    </message>
    <message>
        <source>ポート番号</source>
        <translation>Port number</translation>
    </message>
    <message>
        <source>オペレーション モード</source>
        <translation>Operation Mode</translation>
    </message>
    <message>
        <source>サーバー IPアドレス</source>
        <translation>Server IP address</translation>
    </message>
    <message>
        <source>UDPモード</source>
        <translation>UDP mode</translation>
    </message>
    <message>
        <source>Remote Peer IPアドレス</source>
        <translation>Remote peer IP address</translation>
    </message>
    <message>
        <source>DNSによるサーバーへの接続</source>
        <translation>Connect via DNS</translation>
    </message>
    <message>
        <source>DNSサーバー IPアドレス</source>
        <translation>DNS server IP address</translation>
    </message>
    <message>
        <source>ドメイン名（32文字まで）</source>
        <translation>Domain name (max. 32)</translation>
    </message>
</context>
<context>
    <name>NoticeOldFwTemplate</name>
    <message>
        <source>古いファームウェア</source>
        <translation>Old Firmware</translation>
    </message>
    <message>
        <source>【ファーム更新】
を行う</source>
        <translation>Update
firmware</translation>
    </message>
    <message>
        <source>続行</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>アプリを終了するまで、このメッセージを表示しない</source>
        <translation>Do not show again until the tool closes</translation>
    </message>
    <message>
        <source>選択したデバイスのファームウェア（x.xx）は古いバージョンとなっています。
1.xx以上のファームウェアに更新することを推奨します。</source>
        <translation>The firmware of the selected unit (x.xx) is an old version.
A firmware update to 1.xx or later is recommended.</translation>
    </message>
</context>
<context>
    <name>OptionPageTemplate</name>
    <message>
        <source>タイマー間隔</source>
        <translation>Timers</translation>
    </message>
    <message>
        <source>切断までの時間</source>
        <translation>Idle timeout</translation>
    </message>
    <message>
        <source>（0～65535秒）</source>
        <translation>(0-65535 s)</translation>
    </message>
    <message>
        <source>指定の時間データ転送がなければ接続が切断されます。</source>
        <translation>The connection is closed when no data passes for this time.</translation>
    </message>
    <message>
        <source>keep-alive 送信間隔</source>
        <translation>Keep-alive interval</translation>
    </message>
    <message>
        <source>指定の時間データ転送がなければ &quot;keep -alive&quot;パケットが送信されます。</source>
        <translation>A keep-alive packet is sent when no data passes for this time.</translation>
    </message>
    <message>
        <source>検索パスワード</source>
        <translation>Search Password</translation>
    </message>
    <message>
        <source>パスワード （8文字まで）</source>
        <translation>Password (max. 8)</translation>
    </message>
    <message>
        <source>文字表示</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>接続時パスワード（TCP Serverモード のみ）</source>
        <translation>Connection Password (TCP Server mode only)</translation>
    </message>
    <message>
        <source>パスワード有効</source>
        <translation>Use a password</translation>
    </message>
</context>
<context>
    <name>PasswordTemplate</name>
    <message>
        <source>検索実行</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>検索パスワード （8文字まで）</source>
        <translation>Search password (at most 8 characters)</translation>
    </message>
    <message>
        <source>文字表示</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>パスワードを保存</source>
        <translation>Save password</translation>
    </message>
    <message>
        <source>削除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>１台のみ検出 </source>
        <translation>Find one unit only</translation>
    </message>
    <message>
        <source>検索する MACアドレス</source>
        <translation>Only this MAC</translation>
    </message>
</context>
<context>
    <name>SearchReportTemplate</name>
    <message>
        <source>検索の詳細</source>
        <translation>Search Details</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>SearchReportText</name>
    <message>
        <source>同じユニットの重複</source>
        <translation>repeats of a listed unit</translation>
    </message>
    <message>
        <source>短すぎる応答</source>
        <translation>too short</translation>
    </message>
    <message>
        <source>IAMIタグのない受信</source>
        <translation>without the IAMI tag</translation>
    </message>
    <message>
        <source>読めない・長すぎる受信</source>
        <translation>unreadable or too long</translation>
    </message>
    <message>
        <source>別の機種</source>
        <translation>another device type</translation>
    </message>
    <message>
        <source>指定のMACアドレス以外</source>
        <translation>another MAC address</translation>
    </message>
    <message>
        <source>上限を超えた分</source>
        <translation>over the limit</translation>
    </message>
    <message>
        <source>&#x3000;除外：</source>
        <translation>  Dropped: </translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>送信 %1回、受信 %2、一覧に追加 %3台</source>
        <translation>%1 sent, %2 received, %3 listed</translation>
    </message>
    <message>
        <source>ファイアウォール：%1 の規則を読めませんでした%2。UDPポート5003が遮断されていないか確認してください。</source>
        <translation>Firewall: the rules of %1 could not be read%2. Check that UDP port 5003 is not blocked.</translation>
    </message>
    <message>
        <source>（管理者の権限が必要です）</source>
        <translation> (this needs administrator rights)</translation>
    </message>
    <message>
        <source>ファイアウォール：%1 がUDPポート5003を遮断します。</source>
        <translation>Firewall: %1 blocks UDP port 5003.</translation>
    </message>
    <message>
        <source>ファイアウォール：%1 がUDPポート5003を含むUDPを遮断します。</source>
        <translation>Firewall: %1 blocks UDP, port 5003 included.</translation>
    </message>
    <message>
        <source>ファイアウォール：%1 が有効で、このプログラムの受信を許可する規則がありません。検索の応答が遮断される可能性があります（インストーラーのファイアウォールのオプションで規則を追加できます）。</source>
        <translation>Firewall: %1 is on and has no rule that lets this program receive. The search&apos;s answers may be blocked (the installer&apos;s firewall option adds such a rule).</translation>
    </message>
    <message>
        <source>ファイアウォール：%1 は応答の受信を許可しています。</source>
        <translation>Firewall: %1 lets the answers in.</translation>
    </message>
    <message>
        <source>ファイアウォール：%1 は許可されていない受信を遮断し、UDPポート5003からの受信を許可する規則がありません。ブロードキャスト検索の応答は遮断されます。</source>
        <translation>Firewall: %1 drops what it does not allow and has no rule that allows UDP from port 5003. The answers to a broadcast search are dropped.</translation>
    </message>
    <message>
        <source>このPCには検索に使えるIPv4アドレスがありません。</source>
        <translation>This PC has no IPv4 address to search from.</translation>
    </message>
    <message>
        <source>PCアドレス %1：検索しません（ループバック）</source>
        <translation>PC address %1: not searched (loopback)</translation>
    </message>
    <message>
        <source>PCアドレス %1：検索しません（切断状態か、使用できないアドレス）</source>
        <translation>PC address %1: not searched (disconnected, or an address that cannot be used)</translation>
    </message>
    <message>
        <source>PCアドレス %1：検索しません（ツール設定で選択したネットワークホストではありません）</source>
        <translation>PC address %1: not searched (not the network adapter chosen in the tool settings)</translation>
    </message>
    <message>
        <source>PCアドレス %1：その前に検索が終了したため、検索していません</source>
        <translation>PC address %1: not searched, the search had ended before</translation>
    </message>
    <message>
        <source>PCアドレス %1：ブロードキャストで%2</source>
        <translation>PC address %1: by broadcast, %2</translation>
    </message>
    <message>
        <source>検索対象（%1個のアドレス）：ユニキャストで%2</source>
        <translation>Search targets (addresses: %1): by unicast, %2</translation>
    </message>
    <message>
        <source>&#x3000;経路がないため送信できなかったアドレス：%1個</source>
        <translation>  Addresses not sent to for lack of a route: %1</translation>
    </message>
    <message>
        <source>&#x3000;応答のなかった検索対象：</source>
        <translation>  Targets that did not answer: </translation>
    </message>
    <message>
        <source>No.%1（MACアドレス %2）のIPアドレス %3 は、見つけたPCアドレス %4 のサブネット %5 の外にあります。IPアドレス宛ての送信は届かないため、No.%1 を選択し、ネットワーク設定で %5 内のIPアドレスを設定してください（設定はブロードキャストでも送られます）。</source>
        <translation>No.%1 (MAC address %2) has the IP address %3, outside the subnet %5 of the PC address %4 that found it. What is sent to its address does not reach it: select No.%1 and give it an IP address in %5 on the Network page (the settings go by broadcast as well).</translation>
    </message>
    <message>
        <source>No.%1（%2）</source>
        <translation>No.%1 (%2)</translation>
    </message>
    <message>
        <source>IPアドレス %1 を複数のユニットが使っています：%2</source>
        <translation>IP address %1 is used by several units: %2</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>SerialPageTemplate</name>
    <message>
        <source>COMポート設定</source>
        <translation>COM Port</translation>
    </message>
    <message>
        <source>ボーレート</source>
        <translation>Baud rate</translation>
    </message>
    <message>
        <source>データビット</source>
        <translation>Data bits</translation>
    </message>
    <message>
        <source>パリティー</source>
        <translation>Parity</translation>
    </message>
    <message>
        <source>ストップビット</source>
        <translation>Stop bits</translation>
    </message>
    <message>
        <source>フロー制御</source>
        <translation>Flow control</translation>
    </message>
    <message>
        <source>シリアルから Ethernetへのデータ送出タイミング</source>
        <translation>When Serial Data Goes to Ethernet</translation>
    </message>
    <message>
        <source>時間</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>（0～65535 ミリ秒）</source>
        <translation>(0-65535 ms)</translation>
    </message>
    <message>
        <source>受信データサイズ</source>
        <translation>Data size</translation>
    </message>
    <message>
        <source>（0～255 バイト）</source>
        <translation>(0-255 bytes)</translation>
    </message>
    <message>
        <source>受信キャラクター</source>
        <translation>Character</translation>
    </message>
    <message>
        <source>（2桁の16進数で指定）</source>
        <translation>(2 hex digits)</translation>
    </message>
    <message>
        <source>デバッグモード</source>
        <translation>Debug mode</translation>
    </message>
    <message>
        <source>シリアルコンフィグモード</source>
        <translation>Serial configuration mode</translation>
    </message>
    <message>
        <source>トリガーコード(16進数3バイト)</source>
        <translation>Trigger code (3 hex bytes)</translation>
    </message>
</context>
<context>
    <name>StringTable</name>
    <message>
        <source>Windows ソケットの初期化に失敗しました。</source>
        <translation>Windows Sockets could not be initialized.</translation>
    </message>
    <message>
        <source>検索・設定パスワード（８文字まで）</source>
        <translation>Search password (at most 8 characters)</translation>
    </message>
    <message>
        <source>検索実行</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>しばらくお待ちください...</source>
        <translation>Please wait...</translation>
    </message>
    <message>
        <source>選択 No. %u</source>
        <translation>Selected: No. %u</translation>
    </message>
    <message>
        <source>指定の時間データ転送がなければ接続が切断されます。</source>
        <translation>The connection is closed when no data passes for this time.</translation>
    </message>
    <message>
        <source>指定の時間データ転送がなければ &quot;keep -alive&quot;パケットが送信されます。</source>
        <translation>A keep-alive packet is sent when no data passes for this time.</translation>
    </message>
    <message>
        <source>検索結果の中から設定するデバイスを選択してください。</source>
        <translation>Select the unit to configure from the search results.</translation>
    </message>
    <message>
        <source>ファームの更新は数分かかります。
更新中はLANケーブルとACアダプター(使用の場合)を
接続したままにしてください。</source>
        <translation>A firmware update takes a few minutes.
Keep the LAN cable and the AC adapter (if used)
connected during the update.</translation>
    </message>
    <message>
        <source>ファームの書き込み中</source>
        <translation>Writing firmware</translation>
    </message>
    <message>
        <source>NQ48の検索中   </source>
        <translation>Searching for NQ48 units   </translation>
    </message>
    <message>
        <source>ネットワーク設定</source>
        <translation>Network</translation>
    </message>
    <message>
        <source>シリアル設定</source>
        <translation>Serial</translation>
    </message>
    <message>
        <source>オプション設定</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>設定情報をデバイスに書き込み中</source>
        <translation>Writing the settings to the unit</translation>
    </message>
    <message>
        <source>設定情報を NQ48に書き込みました。</source>
        <translation>The settings were written to the NQ48.</translation>
    </message>
    <message>
        <source>設定情報の送信に失敗しました。</source>
        <translation>The settings could not be sent.</translation>
    </message>
    <message>
        <source>ファームのアップデートが完了しました。</source>
        <translation>The firmware update is complete.</translation>
    </message>
    <message>
        <source>ファームのアップデート中に問題が発生しました。</source>
        <translation>A problem occurred during the firmware update.</translation>
    </message>
    <message>
        <source>NQ48 に書き込むファームファイルを選択してください。</source>
        <translation>Select the firmware file to write to the NQ48.</translation>
    </message>
    <message>
        <source>Error occurred!</source>
        <translation>An error occurred.</translation>
    </message>
    <message>
        <source>ＲＳ２３２Ｃ ピン モニター</source>
        <translation>RS-232C Pin Monitor</translation>
    </message>
    <message>
        <source>選択したファイルは、正しいファームデーターではありません。</source>
        <translation>The selected file is not valid firmware.</translation>
    </message>
    <message>
        <source>ファクトリーリセットを実行中</source>
        <translation>Running a factory reset</translation>
    </message>
    <message>
        <source>NQ48 の初期化...</source>
        <translation>NQ48 Factory Reset...</translation>
    </message>
    <message>
        <source>NQ48（MACアドレス [%02X:%02X:%02X:%02X:%02X:%02X] ）を検索し、初期化を行います。設定は出荷時設定に戻ります。

．．．よろしいですか？</source>
        <translation>The tool searches for the NQ48 with the MAC address [%02X:%02X:%02X:%02X:%02X:%02X] and runs a factory reset on it: its settings return to the factory settings.

Continue?</translation>
    </message>
    <message>
        <source>情報は変更されています。このまま終了すると変更内容は反映されません。
（NQ48 に反映させるためには、終了の前に［設定］を行ってください）

．．．終了しますか？</source>
        <translation>The settings have been changed. If you exit now, the changes are not applied.
(To apply them to the NQ48, press [Write] before you exit.)

Exit anyway?</translation>
    </message>
    <message>
        <source>初期化（ファクトリーリセット）を行いました。
［NQ48の検索］を行ってください。</source>
        <translation>The factory reset is done.
Press [Search] to search again.</translation>
    </message>
    <message>
        <source>初期化（ファクトリーリセット）できませんでした。</source>
        <translation>The factory reset failed.</translation>
    </message>
    <message>
        <source>（No.%d）の情報は変更されていますが、［設定］が行われずに（No.%d）が選択されました。
（No.%d）への変更内容は反映されませんが、よろしいですか？</source>
        <translation>(No.%d) has been changed, and (No.%d) was selected without [Write].
The changes to (No.%d) are not applied. Continue?</translation>
    </message>
    <message>
        <source>ファームウェアの書き込みを中断しました。</source>
        <translation>The firmware update was stopped.</translation>
    </message>
    <message>
        <source>選択中のデバイス（No. %u）, MACアドレス [%02X:%02X:%02X:%02X:%02X:%02X]

このデバイスのファームウェア（%u.%u）は古いバージョンです。
バージョン %u.%u以上のファームウェアに更新することを推奨します。</source>
        <translation>Selected unit (No. %u), MAC address [%02X:%02X:%02X:%02X:%02X:%02X]

The firmware of this unit (%u.%u) is an old version.
A firmware update to %u.%u or later is recommended.</translation>
    </message>
    <message>
        <source>初期化（ファクトリーリセット）を行う NQ48 の MACアドレスを入力してください。

（ファームバージョン %u.%u以上である必要があります。）</source>
        <translation>Enter the MAC address of the NQ48 to reset to its factory settings.

(It needs firmware %u.%u or later.)</translation>
    </message>
    <message>
        <source>全てをスキャン</source>
        <translation>Scan all adapters</translation>
    </message>
    <message>
        <source>ツール設定...</source>
        <translation>Tool Settings...</translation>
    </message>
    <message>
        <source>（[ESC]キーを押すと処理を中断します）</source>
        <translation>(Press Esc to stop)</translation>
    </message>
    <message>
        <source>デバイスは見つかりません。</source>
        <translation>No unit was found.</translation>
    </message>
    <message>
        <source>ネットワークに接続できないか、通信で問題が発生しました。</source>
        <translation>The network cannot be reached, or a communication problem occurred.</translation>
    </message>
    <message>
        <source>処理を中断しました。</source>
        <translation>The operation was stopped.</translation>
    </message>
    <message>
        <source>デバイスからの応答が確認できません。</source>
        <translation>The unit did not answer.</translation>
    </message>
    <message>
        <source>コマンドの送信に失敗しました。</source>
        <translation>The command could not be sent.</translation>
    </message>
    <message>
        <source>ファームウェアのアップデートを行います。</source>
        <translation>The firmware of this unit is about to be updated.</translation>
    </message>
    <message>
        <source>．．．よろしいですか？</source>
        <translation>Continue?</translation>
    </message>
    <message>
        <source>デバイスに接続できません。</source>
        <translation>Cannot connect to the unit.</translation>
    </message>
    <message>
        <source>MACアドレス [%02X:%02X:%02X:%02X:%02X:%02X] が正しいか確認してください。</source>
        <translation>Check that the MAC address [%02X:%02X:%02X:%02X:%02X:%02X] is correct.</translation>
    </message>
    <message>
        <source>ファームバージョン %u.%u以上であるか確認してください。</source>
        <translation>Check that the unit has firmware %u.%u or later.</translation>
    </message>
    <message>
        <source>MACアドレスは正しくありません。</source>
        <translation>The MAC address is not valid.</translation>
    </message>
    <message>
        <source>ネットワークアダプタ：［%s］は有効ではないか、切断状態の可能性があります。</source>
        <translation>Network adapter [%s] may be disabled or disconnected.</translation>
    </message>
    <message>
        <source>ネットワークアダプタ：［%s］（IPアドレス：%s）は有効ではありません。</source>
        <translation>Network adapter [%s] (IP address: %s) is not available.</translation>
    </message>
    <message>
        <source>検出したNQ48が上限の%u台に達したため、検索を終了しました。
さらに検索するには、ツール設定の［最大検出台数］を増やしてください（%u台まで）。</source>
        <translation>The search stopped: it found as many units as its limit, %u.
To find more, raise [Max. units] in the tool settings (up to %u).</translation>
    </message>
    <message>
        <source>検索対象［%s］には検索できません。
（%s）</source>
        <translation>Search target [%s] cannot be searched.
(%s)</translation>
    </message>
    <message>
        <source>IPアドレスまたは 10.1.2.0/24 のような範囲ではありません。範囲は先頭のアドレスで指定してください</source>
        <translation>not an IP address or a range like 10.1.2.0/24; give a range by its first address</translation>
    </message>
    <message>
        <source>範囲が /16 より広すぎます</source>
        <translation>the range is larger than a /16</translation>
    </message>
    <message>
        <source>検索対象のアドレスが合計%u個を超えます</source>
        <translation>the targets come to more than %u addresses</translation>
    </message>
    <message>
        <source>このPCのIPアドレスです</source>
        <translation>an IP address of this PC</translation>
    </message>
    <message>
        <source>マルチキャストアドレスです</source>
        <translation>a multicast address</translation>
    </message>
    <message>
        <source>ブロードキャストアドレスです</source>
        <translation>a broadcast address</translation>
    </message>
    <message>
        <source>NQ48に設定できないアドレスです（0.x、127.x、240.x以上）</source>
        <translation>an address no NQ48 can have (0.x, 127.x, 240.x and above)</translation>
    </message>
    <message>
        <source>検索の詳細...</source>
        <translation>Search Details...</translation>
    </message>
    <message>
        <source>No.%u のIPアドレスを設定...</source>
        <translation>Set the IP Address of No.%u...</translation>
    </message>
    <message>
        <source>作業記録（ジャーナル）に書き込めませんでした：%s</source>
        <translation>The journal could not be written: %s</translation>
    </message>
    <message>
        <source>作業記録...</source>
        <translation>Journal...</translation>
    </message>
    <message>
        <source>作業記録（ジャーナル）を読み込めませんでした：%s</source>
        <translation>The journal could not be read: %s</translation>
    </message>
    <message>
        <source>作業記録はまだありません。</source>
        <translation>The journal is empty.</translation>
    </message>
    <message>
        <source>（作業記録ではない行を %u 行読み飛ばしました。）</source>
        <translation>(Lines skipped that are not journal entries: %u)</translation>
    </message>
    <message>
        <source>このNQ48（IPアドレス：%s）はルーターの先にあり、ブロードキャストが届かないため、IPアドレス宛てに送信します。</source>
        <translation>This NQ48 (IP address: %s) is beyond a router, which a broadcast does not pass: the tool sends to its IP address instead.</translation>
    </message>
    <message>
        <source>複数台の操作...</source>
        <translation>Operations on Many Units...</translation>
    </message>
    <message>
        <source>MACアドレス</source>
        <translation>MAC address</translation>
    </message>
    <message>
        <source>IPアドレス</source>
        <translation>IP address</translation>
    </message>
    <message>
        <source>サブネットマスク</source>
        <translation>Subnet mask</translation>
    </message>
    <message>
        <source>ファーム</source>
        <translation>Firmware</translation>
    </message>
    <message>
        <source>機種</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>動作モード</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>ローカルポート</source>
        <translation>Local port</translation>
    </message>
    <message>
        <source>PCアドレス</source>
        <translation>PC address</translation>
    </message>
    <message>
        <source>%u 台中 %u 台を選択（%u 台を表示）</source>
        <translation>%u units, %u checked (%u shown)</translation>
    </message>
    <message>
        <source>操作するNQ48にチェックを付けてください。</source>
        <translation>Check the units to work on.</translation>
    </message>
    <message>
        <source>テンプレートにするバックアップファイルを選択してください。</source>
        <translation>Select the backup file to use as the template.</translation>
    </message>
    <message>
        <source>IPアドレスなどのアドレス項目は各NQ48の現在の値のままです。
アドレスの割り当てファイル（CSV）で設定しますか？</source>
        <translation>Each unit keeps its own IP address, subnet mask and gateway.
Set them from an address sheet (CSV)?</translation>
    </message>
    <message>
        <source>アドレスの割り当てファイル（CSV：MACアドレス, IPアドレス, サブネットマスク, ゲートウェイ[, ポート番号]）を選択してください。</source>
        <translation>Select the address sheet (CSV: MAC address, IP address, subnet mask, gateway[, port]).</translation>
    </message>
    <message>
        <source>ファイルを読み込めませんでした：%s</source>
        <translation>The file could not be read: %s</translation>
    </message>
    <message>
        <source>この内容は適用できません：%s</source>
        <translation>This cannot be applied: %s</translation>
    </message>
    <message>
        <source>プレビュー（まだ何も送信していません）：%u 台中 変更 %u 台、変更なし %u 台、エラー %u 台</source>
        <translation>Preview (nothing sent yet): %u units, %u to change, %u unchanged, %u with errors</translation>
    </message>
    <message>
        <source>エラーのあるNQ48があるため適用できません。対象から外すか、ファイルを直してください。</source>
        <translation>Some units have errors, so this cannot be applied. Uncheck them or correct the file.</translation>
    </message>
    <message>
        <source>変更なし</source>
        <translation>unchanged</translation>
    </message>
    <message>
        <source>変更</source>
        <translation>changed</translation>
    </message>
    <message>
        <source>エラー：%s</source>
        <translation>Error: %s</translation>
    </message>
    <message>
        <source>複数台に書き込み中</source>
        <translation>Writing to several units</translation>
    </message>
    <message>
        <source>最初の1台、続いて %u 台ずつ処理します。
（[ESC]キーまたは［中止］で、まだのNQ48は処理しません）</source>
        <translation>The first unit alone, then %u at a time.
([Esc] or [Abort]: units not yet started are left as they are.)</translation>
    </message>
    <message>
        <source>結果：成功 %u 台、失敗 %u 台、未実行 %u 台</source>
        <translation>Result: %u succeeded, %u failed, %u not started</translation>
    </message>
    <message>
        <source>成功</source>
        <translation>Succeeded</translation>
    </message>
    <message>
        <source>失敗（%s %d：%s）</source>
        <translation>Failed (%s %d: %s)</translation>
    </message>
    <message>
        <source>書き込んだが保持されなかった項目：%s</source>
        <translation>Written, but not kept: %s</translation>
    </message>
    <message>
        <source>未実行</source>
        <translation>Not started</translation>
    </message>
    <message>
        <source>次の %u 台のNQ48を初期化します。設定は出荷時設定に戻ります。

%s

．．．よろしいですか？</source>
        <translation>These %u units will be reset to their factory settings.

%s

Continue?</translation>
    </message>
    <message>
        <source>次の %u 台のNQ48のファームウェアをアップデートします。

%s

．．．よろしいですか？</source>
        <translation>The firmware of these %u units will be updated.

%s

Continue?</translation>
    </message>
    <message>
        <source>バックアップを保存するフォルダーを選択してください。</source>
        <translation>Select the folder for the backups.</translation>
    </message>
    <message>
        <source>成功（%s に保存）</source>
        <translation>Succeeded (saved to %s)</translation>
    </message>
    <message>
        <source>CSVファイルの保存先を指定してください。</source>
        <translation>Choose where to save the CSV file.</translation>
    </message>
    <message>
        <source>CSVファイルを保存できませんでした：%s</source>
        <translation>The CSV file could not be saved: %s</translation>
    </message>
    <message>
        <source>置き換えでは、新しいNQ48を1台だけチェックしてください。</source>
        <translation>To replace a unit, check the new unit only.</translation>
    </message>
    <message>
        <source>置き換える前のNQ48のバックアップファイルを選択してください。</source>
        <translation>Select the backup file of the unit being replaced.</translation>
    </message>
    <message>
        <source>中止</source>
        <translation>Abort</translation>
    </message>
    <message>
        <source>バックアップ中</source>
        <translation>Backing up</translation>
    </message>
    <message>
        <source>内容を確認し、［適用］で書き込んでください（最初の1台、続いて残り）。</source>
        <translation>Check the changes, then press [Apply] to write them (the first unit alone, then the rest).</translation>
    </message>
    <message>
        <source>変更なし（送信しません）</source>
        <translation>Unchanged (nothing sent)</translation>
    </message>
    <message>
        <source>選択が変わったため、このプレビューは適用できません。もう一度、操作を選んでください。</source>
        <translation>The choice of units changed, so this preview cannot be applied. Choose the operation again.</translation>
    </message>
    <message>
        <source>書き込みましたが、確認の検索に応答がありません。</source>
        <translation>Written, but the unit did not answer the search that checks it.</translation>
    </message>
    <message>
        <source>書き込みましたが、中断したため確認していません。</source>
        <translation>Written, but not checked: the run was stopped.</translation>
    </message>
</context>
</TS>
