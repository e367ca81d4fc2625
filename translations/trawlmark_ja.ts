<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="en">
<context>
    <name>trawl::CommandLine</name>
    <message>
        <source>Searches every .txt file of a folder for a string.</source>
        <translation>フォルダー内のすべての .txt ファイルから文字列を検索します。</translation>
    </message>
    <message>
        <source>Displays help on commandline options.</source>
        <translation>コマンドラインオプションのヘルプを表示します。</translation>
    </message>
    <message>
        <source>The folder to open in place of the last one.</source>
        <translation>前回のフォルダーの代わりに開くフォルダー。</translation>
    </message>
    <message>
        <source>Unexpected argument &apos;%1&apos;.</source>
        <translation>予期しない引数 &apos;%1&apos; です。</translation>
    </message>
</context>
<context>
    <name>trawl::MainWindow</name>
    <message>
        <source>Trawl Mark</source>
        <extracomment>The program&apos;s name, as its title bar shows it.</extracomment>
        <translation>Trawl Mark</translation>
    </message>
    <message>
        <source>Find:</source>
        <translation>検索:</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>開始</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>一時停止</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Files in Folder:</source>
        <translation>ファイル数:</translation>
    </message>
    <message>
        <source>Current File:</source>
        <translation>ファイル:</translation>
    </message>
    <message>
        <source>Bytes Read:</source>
        <translation>読み込み:</translation>
    </message>
    <message>
        <source>of</source>
        <extracomment>Between the bytes read and the file&apos;s length: &quot;Bytes Read: 10 of 200&quot;.</extracomment>
        <translation>/</translation>
    </message>
    <message>
        <source>Keep Log</source>
        <translation>ログ保存</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>ヘルプ</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>フォルダー</translation>
    </message>
    <message>
        <source>Text files</source>
        <translation>テキストファイル</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>ドライブ</translation>
    </message>
    <message>
        <source>Drives</source>
        <translation>ドライブ一覧</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>検索</translation>
    </message>
    <message>
        <source>Files in folder</source>
        <translation>フォルダー内のファイル数</translation>
    </message>
    <message>
        <source>Bytes read</source>
        <translation>読み込んだバイト数</translation>
    </message>
    <message>
        <source>File length</source>
        <translation>ファイルサイズ</translation>
    </message>
    <message>
        <source>Current file</source>
        <translation>現在のファイル</translation>
    </message>
</context>
<context>
    <name>trawl::ReportView</name>
    <message>
        <source>no program to open it was found</source>
        <translation>開くためのプログラムが見つかりません</translation>
    </message>
    <message>
        <source>no file manager answered (%1), and %2</source>
        <translation>ファイルマネージャーが応答しません (%1)。また、%2</translation>
    </message>
    <message>
        <source>Save Report As</source>
        <translation>レポートに名前を付けて保存</translation>
    </message>
    <message>
        <source>Text files (*.txt);;All files (*)</source>
        <translation>テキストファイル (*.txt);;すべてのファイル (*)</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>ファイルを開く</translation>
    </message>
    <message>
        <source>Open Containing Folder</source>
        <translation>含まれているフォルダーを開く</translation>
    </message>
    <message>
        <source>Save Report As…</source>
        <translation>レポートに名前を付けて保存…</translation>
    </message>
</context>
<context>
    <name>trawl::ResultsWindow</name>
    <message>
        <source>Text Search Results</source>
        <translation>テキスト検索結果</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>レポート</translation>
    </message>
</context>
<context>
    <name>trawl::messages</name>
    <message>
        <source>Error</source>
        <translation>エラー</translation>
    </message>
    <message>
        <source>The general purpose for this program, is to search an entire list of text files (.TXT), in one directory, for a certain sting of text. You can keep log files (%1), and you can pause the actions of the process. Remember, that it could take a long time to search through many different text files, especially large ones, and you may want to turn on the log, for bigger jobs.</source>
        <extracomment>%1 is the log file&apos;s path.</extracomment>
        <translation>このプログラムの目的は、1 つのディレクトリにあるテキストファイル (.TXT) の一覧全体から、特定の文字列を検索することです。ログファイルを保存したり (%1)、処理を一時停止したりできます。多くのテキストファイル、特に大きなファイルを検索するには長い時間がかかることがあるので、大きな作業ではログを有効にするとよいでしょう。</translation>
    </message>
    <message>
        <source>You must first enter a text string to search for.</source>
        <translation>最初に検索する文字列を入力してください。</translation>
    </message>
    <message>
        <source>Click &quot;OK&quot; to unpause.</source>
        <translation>再開するには「OK」をクリックしてください。</translation>
    </message>
    <message>
        <source>Cannot start the search: %1</source>
        <translation>検索を開始できません: %1</translation>
    </message>
    <message>
        <source>Out of memory: the search was stopped.</source>
        <translation>メモリ不足のため検索を停止しました。</translation>
    </message>
    <message>
        <source>Cannot find required file: %1</source>
        <translation>必要なファイルが見つかりません: %1</translation>
    </message>
    <message>
        <source>Cannot find the folder: %1 (it was moved or removed during the search)</source>
        <translation>フォルダーが見つかりません: %1 (検索中に移動または削除されました)</translation>
    </message>
    <message>
        <source>Cannot read file: %1 (%2)</source>
        <translation>ファイルを読み込めません: %1 (%2)</translation>
    </message>
    <message>
        <source>Cannot write to log file: %1 (%2)</source>
        <translation>ログファイルに書き込めません: %1 (%2)</translation>
    </message>
    <message>
        <source>The log is not responding: %1</source>
        <translation>ログが応答しません: %1</translation>
    </message>
    <message>
        <source>Cannot open folder: %1 (%2)</source>
        <translation>フォルダーを開けません: %1 (%2)</translation>
    </message>
    <message>
        <source>Folder not responding: %1</source>
        <translation>フォルダーが応答しません: %1</translation>
    </message>
    <message>
        <source>Drive not ready: %1</source>
        <translation>ドライブの準備ができていません: %1</translation>
    </message>
    <message>
        <source>Cannot save the settings: %1</source>
        <translation>設定を保存できません: %1</translation>
    </message>
    <message>
        <source>Cannot read the settings: %1; the defaults are used</source>
        <translation>設定を読み込めません: %1。既定値を使用します</translation>
    </message>
    <message>
        <source>the log entry pending at the end was written: %1</source>
        <translation>終了時に保留中だったログエントリを書き込みました: %1</translation>
    </message>
    <message>
        <source>the log entry pending at the end could not be written: %1 (%2)</source>
        <translation>終了時に保留中だったログエントリを書き込めませんでした: %1 (%2)</translation>
    </message>
    <message>
        <source>the log entry pending at the end was cut back, so the log holds only whole entries: %1</source>
        <translation>終了時に保留中だったログエントリを切り戻しました。ログには完全なエントリだけが残ります: %1</translation>
    </message>
    <message>
        <source>the log entry queued at the end was not written: %1</source>
        <translation>終了時にキューにあったログエントリは書き込まれませんでした: %1</translation>
    </message>
    <message>
        <source>the log did not answer at the end; its next append cuts back what this one left: %1</source>
        <translation>終了時にログが応答しませんでした。次回の追記でこの書き残しを切り戻します: %1</translation>
    </message>
    <message>
        <source>Cannot open file: %1 (%2)</source>
        <translation>ファイルを開けません: %1 (%2)</translation>
    </message>
    <message>
        <source>Cannot open the folder of file: %1 (%2)</source>
        <translation>ファイルのフォルダーを開けません: %1 (%2)</translation>
    </message>
    <message>
        <source>Cannot save the report to: %1 (%2)</source>
        <translation>レポートを保存できません: %1 (%2)</translation>
    </message>
    <message>
        <source>Cannot read all the settings: %1; what can still be read is used, and the file is mended when the settings are saved</source>
        <translation>すべての設定を読み込めません: %1。読み込める設定を使用し、設定の保存時にファイルを修復します</translation>
    </message>
    <message>
        <source>The program has run out of file descriptors: the search was stopped.</source>
        <translation>ファイル記述子が不足したため検索を停止しました。</translation>
    </message>
</context>
</TS>
