<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>trawl::CommandLine</name>
    <message>
        <source>Searches every .txt file of a folder for a string.</source>
        <translation>在文件夹的每个 .txt 文件中搜索字符串。</translation>
    </message>
    <message>
        <source>Displays help on commandline options.</source>
        <translation>显示命令行选项的帮助。</translation>
    </message>
    <message>
        <source>The folder to open in place of the last one.</source>
        <translation>代替上次的文件夹打开的文件夹。</translation>
    </message>
    <message>
        <source>Unexpected argument &apos;%1&apos;.</source>
        <translation>意外的参数“%1”。</translation>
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
        <translation>查找:</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>开始</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>暂停</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Files in Folder:</source>
        <translation>文件数：</translation>
    </message>
    <message>
        <source>Current File:</source>
        <translation>当前文件：</translation>
    </message>
    <message>
        <source>Bytes Read:</source>
        <translation>已读字节：</translation>
    </message>
    <message>
        <source>of</source>
        <extracomment>Between the bytes read and the file&apos;s length: &quot;Bytes Read: 10 of 200&quot;.</extracomment>
        <translation>/</translation>
    </message>
    <message>
        <source>Keep Log</source>
        <translation>保留日志</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>文件夹</translation>
    </message>
    <message>
        <source>Text files</source>
        <translation>文本文件</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>驱动器</translation>
    </message>
    <message>
        <source>Drives</source>
        <translation>驱动器列表</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>查找</translation>
    </message>
    <message>
        <source>Files in folder</source>
        <translation>文件夹中的文件数</translation>
    </message>
    <message>
        <source>Bytes read</source>
        <translation>已读字节数</translation>
    </message>
    <message>
        <source>File length</source>
        <translation>文件大小</translation>
    </message>
    <message>
        <source>Current file</source>
        <translation>当前文件</translation>
    </message>
</context>
<context>
    <name>trawl::ReportView</name>
    <message>
        <source>no program to open it was found</source>
        <translation>找不到打开它的程序</translation>
    </message>
    <message>
        <source>no file manager answered (%1), and %2</source>
        <translation>没有文件管理器应答（%1），并且%2</translation>
    </message>
    <message>
        <source>Save Report As</source>
        <translation>报告另存为</translation>
    </message>
    <message>
        <source>Text files (*.txt);;All files (*)</source>
        <translation>文本文件 (*.txt);;所有文件 (*)</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>Open Containing Folder</source>
        <translation>打开所在文件夹</translation>
    </message>
    <message>
        <source>Save Report As…</source>
        <translation>报告另存为…</translation>
    </message>
</context>
<context>
    <name>trawl::ResultsWindow</name>
    <message>
        <source>Text Search Results</source>
        <translation>文本搜索结果</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>报告</translation>
    </message>
</context>
<context>
    <name>trawl::messages</name>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>The general purpose for this program, is to search an entire list of text files (.TXT), in one directory, for a certain sting of text. You can keep log files (%1), and you can pause the actions of the process. Remember, that it could take a long time to search through many different text files, especially large ones, and you may want to turn on the log, for bigger jobs.</source>
        <extracomment>%1 is the log file&apos;s path.</extracomment>
        <translation>本程序的用途是在一个目录中的整个文本文件（.TXT）列表里搜索某个文本字符串。您可以保留日志文件（%1），也可以暂停处理过程。请记住，搜索许多不同的文本文件，尤其是大文件，可能需要很长时间；对于较大的任务，您可能需要打开日志。</translation>
    </message>
    <message>
        <source>You must first enter a text string to search for.</source>
        <translation>您必须先输入要搜索的文本字符串。</translation>
    </message>
    <message>
        <source>Click &quot;OK&quot; to unpause.</source>
        <translation>单击“确定”继续。</translation>
    </message>
    <message>
        <source>Cannot start the search: %1</source>
        <translation>无法开始搜索：%1</translation>
    </message>
    <message>
        <source>Out of memory: the search was stopped.</source>
        <translation>内存不足：搜索已停止。</translation>
    </message>
    <message>
        <source>Cannot find required file: %1</source>
        <translation>找不到所需文件：%1</translation>
    </message>
    <message>
        <source>Cannot find the folder: %1 (it was moved or removed during the search)</source>
        <translation>找不到文件夹：%1（在搜索期间被移动或删除）</translation>
    </message>
    <message>
        <source>Cannot read file: %1 (%2)</source>
        <translation>无法读取文件：%1（%2）</translation>
    </message>
    <message>
        <source>Cannot write to log file: %1 (%2)</source>
        <translation>无法写入日志文件：%1（%2）</translation>
    </message>
    <message>
        <source>The log is not responding: %1</source>
        <translation>日志无响应：%1</translation>
    </message>
    <message>
        <source>Cannot open folder: %1 (%2)</source>
        <translation>无法打开文件夹：%1（%2）</translation>
    </message>
    <message>
        <source>Folder not responding: %1</source>
        <translation>文件夹无响应：%1</translation>
    </message>
    <message>
        <source>Drive not ready: %1</source>
        <translation>驱动器未就绪：%1</translation>
    </message>
    <message>
        <source>Cannot save the settings: %1</source>
        <translation>无法保存设置：%1</translation>
    </message>
    <message>
        <source>Cannot read the settings: %1; the defaults are used</source>
        <translation>无法读取设置：%1；将使用默认值</translation>
    </message>
    <message>
        <source>the log entry pending at the end was written: %1</source>
        <translation>结束时待写的日志条目已写入：%1</translation>
    </message>
    <message>
        <source>the log entry pending at the end could not be written: %1 (%2)</source>
        <translation>结束时待写的日志条目无法写入：%1（%2）</translation>
    </message>
    <message>
        <source>the log entry pending at the end was cut back, so the log holds only whole entries: %1</source>
        <translation>结束时待写的日志条目已截回，日志只保留完整条目：%1</translation>
    </message>
    <message>
        <source>the log entry queued at the end was not written: %1</source>
        <translation>结束时排队的日志条目未写入：%1</translation>
    </message>
    <message>
        <source>the log did not answer at the end; its next append cuts back what this one left: %1</source>
        <translation>结束时日志无应答；下次追加将截回本次遗留的内容：%1</translation>
    </message>
    <message>
        <source>Cannot open file: %1 (%2)</source>
        <translation>无法打开文件：%1（%2）</translation>
    </message>
    <message>
        <source>Cannot open the folder of file: %1 (%2)</source>
        <translation>无法打开文件所在的文件夹：%1（%2）</translation>
    </message>
    <message>
        <source>Cannot save the report to: %1 (%2)</source>
        <translation>无法将报告保存到：%1（%2）</translation>
    </message>
    <message>
        <source>Cannot read all the settings: %1; what can still be read is used, and the file is mended when the settings are saved</source>
        <translation>无法读取全部设置：%1；将使用仍可读取的部分，并在保存设置时修复该文件</translation>
    </message>
    <message>
        <source>The program has run out of file descriptors: the search was stopped.</source>
        <translation>程序的文件描述符已用尽：搜索已停止。</translation>
    </message>
</context>
</TS>
