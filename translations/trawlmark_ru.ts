<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name>trawl::CommandLine</name>
    <message>
        <source>Searches every .txt file of a folder for a string.</source>
        <translation>Ищет строку во всех файлах .txt папки.</translation>
    </message>
    <message>
        <source>Displays help on commandline options.</source>
        <translation>Показать справку по параметрам командной строки.</translation>
    </message>
    <message>
        <source>The folder to open in place of the last one.</source>
        <translation>Папка, которую открыть вместо последней.</translation>
    </message>
    <message>
        <source>Unexpected argument &apos;%1&apos;.</source>
        <translation>Неожиданный аргумент «%1».</translation>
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
        <translation>Найти:</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Пуск</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Пауза</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Стоп</translation>
    </message>
    <message>
        <source>Files in Folder:</source>
        <translation>Файлов в папке:</translation>
    </message>
    <message>
        <source>Current File:</source>
        <translation>Файл:</translation>
    </message>
    <message>
        <source>Bytes Read:</source>
        <translation>Прочитано:</translation>
    </message>
    <message>
        <source>of</source>
        <extracomment>Between the bytes read and the file&apos;s length: &quot;Bytes Read: 10 of 200&quot;.</extracomment>
        <translation>из</translation>
    </message>
    <message>
        <source>Keep Log</source>
        <translation>Журнал</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Инфо</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Папка</translation>
    </message>
    <message>
        <source>Text files</source>
        <translation>Текстовые файлы</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>Диск</translation>
    </message>
    <message>
        <source>Drives</source>
        <translation>Диски</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Найти</translation>
    </message>
    <message>
        <source>Files in folder</source>
        <translation>Файлов в папке</translation>
    </message>
    <message>
        <source>Bytes read</source>
        <translation>Прочитано байт</translation>
    </message>
    <message>
        <source>File length</source>
        <translation>Размер файла</translation>
    </message>
    <message>
        <source>Current file</source>
        <translation>Текущий файл</translation>
    </message>
</context>
<context>
    <name>trawl::ReportView</name>
    <message>
        <source>no program to open it was found</source>
        <translation>не найдена программа, чтобы открыть его</translation>
    </message>
    <message>
        <source>no file manager answered (%1), and %2</source>
        <translation>ни один файловый менеджер не ответил (%1), и %2</translation>
    </message>
    <message>
        <source>Save Report As</source>
        <translation>Сохранить отчёт как</translation>
    </message>
    <message>
        <source>Text files (*.txt);;All files (*)</source>
        <translation>Текстовые файлы (*.txt);;Все файлы (*)</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>Открыть файл</translation>
    </message>
    <message>
        <source>Open Containing Folder</source>
        <translation>Открыть содержащую папку</translation>
    </message>
    <message>
        <source>Save Report As…</source>
        <translation>Сохранить отчёт как…</translation>
    </message>
</context>
<context>
    <name>trawl::ResultsWindow</name>
    <message>
        <source>Text Search Results</source>
        <translation>Результаты поиска</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Отчёт</translation>
    </message>
</context>
<context>
    <name>trawl::messages</name>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>The general purpose for this program, is to search an entire list of text files (.TXT), in one directory, for a certain sting of text. You can keep log files (%1), and you can pause the actions of the process. Remember, that it could take a long time to search through many different text files, especially large ones, and you may want to turn on the log, for bigger jobs.</source>
        <extracomment>%1 is the log file&apos;s path.</extracomment>
        <translation>Эта программа предназначена для поиска определённой строки текста во всём списке текстовых файлов (.TXT) одной папки. Можно вести файлы журнала (%1) и приостанавливать работу процесса. Помните, что поиск по множеству разных текстовых файлов, особенно больших, может занять много времени, и для больших задач, возможно, стоит включить журнал.</translation>
    </message>
    <message>
        <source>You must first enter a text string to search for.</source>
        <translation>Сначала введите текст для поиска.</translation>
    </message>
    <message>
        <source>Click &quot;OK&quot; to unpause.</source>
        <translation>Нажмите «OK», чтобы продолжить.</translation>
    </message>
    <message>
        <source>Cannot start the search: %1</source>
        <translation>Не удалось начать поиск: %1</translation>
    </message>
    <message>
        <source>Out of memory: the search was stopped.</source>
        <translation>Недостаточно памяти: поиск остановлен.</translation>
    </message>
    <message>
        <source>Cannot find required file: %1</source>
        <translation>Не найден нужный файл: %1</translation>
    </message>
    <message>
        <source>Cannot find the folder: %1 (it was moved or removed during the search)</source>
        <translation>Не найдена папка: %1 (её переместили или удалили во время поиска)</translation>
    </message>
    <message>
        <source>Cannot read file: %1 (%2)</source>
        <translation>Не удалось прочитать файл: %1 (%2)</translation>
    </message>
    <message>
        <source>Cannot write to log file: %1 (%2)</source>
        <translation>Не удалось записать в файл журнала: %1 (%2)</translation>
    </message>
    <message>
        <source>The log is not responding: %1</source>
        <translation>Журнал не отвечает: %1</translation>
    </message>
    <message>
        <source>Cannot open folder: %1 (%2)</source>
        <translation>Не удалось открыть папку: %1 (%2)</translation>
    </message>
    <message>
        <source>Folder not responding: %1</source>
        <translation>Папка не отвечает: %1</translation>
    </message>
    <message>
        <source>Drive not ready: %1</source>
        <translation>Диск не готов: %1</translation>
    </message>
    <message>
        <source>Cannot save the settings: %1</source>
        <translation>Не удалось сохранить настройки: %1</translation>
    </message>
    <message>
        <source>Cannot read the settings: %1; the defaults are used</source>
        <translation>Не удалось прочитать настройки: %1; используются значения по умолчанию</translation>
    </message>
    <message>
        <source>the log entry pending at the end was written: %1</source>
        <translation>запись журнала, ожидавшая в конце, записана: %1</translation>
    </message>
    <message>
        <source>the log entry pending at the end could not be written: %1 (%2)</source>
        <translation>запись журнала, ожидавшая в конце, не записана: %1 (%2)</translation>
    </message>
    <message>
        <source>the log entry pending at the end was cut back, so the log holds only whole entries: %1</source>
        <translation>запись журнала, ожидавшая в конце, отменена, так что в журнале только целые записи: %1</translation>
    </message>
    <message>
        <source>the log entry queued at the end was not written: %1</source>
        <translation>запись журнала, стоявшая в очереди в конце, не записана: %1</translation>
    </message>
    <message>
        <source>the log did not answer at the end; its next append cuts back what this one left: %1</source>
        <translation>журнал не ответил в конце; следующая запись отрежет то, что оставила эта: %1</translation>
    </message>
    <message>
        <source>Cannot open file: %1 (%2)</source>
        <translation>Не удалось открыть файл: %1 (%2)</translation>
    </message>
    <message>
        <source>Cannot open the folder of file: %1 (%2)</source>
        <translation>Не удалось открыть папку файла: %1 (%2)</translation>
    </message>
    <message>
        <source>Cannot save the report to: %1 (%2)</source>
        <translation>Не удалось сохранить отчёт в: %1 (%2)</translation>
    </message>
    <message>
        <source>Cannot read all the settings: %1; what can still be read is used, and the file is mended when the settings are saved</source>
        <translation>Не удалось прочитать все настройки: %1; используется то, что ещё можно прочитать, а файл будет исправлен при сохранении настроек</translation>
    </message>
    <message>
        <source>The program has run out of file descriptors: the search was stopped.</source>
        <translation>У программы закончились файловые дескрипторы: поиск остановлен.</translation>
    </message>
</context>
</TS>
