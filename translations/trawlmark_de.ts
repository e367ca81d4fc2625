<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>trawl::CommandLine</name>
    <message>
        <source>Searches every .txt file of a folder for a string.</source>
        <translation>Durchsucht jede .txt-Datei eines Ordners nach einer Zeichenkette.</translation>
    </message>
    <message>
        <source>Displays help on commandline options.</source>
        <translation>Zeigt die Hilfe zu den Befehlszeilenoptionen an.</translation>
    </message>
    <message>
        <source>The folder to open in place of the last one.</source>
        <translation>Der Ordner, der statt des zuletzt geöffneten geöffnet wird.</translation>
    </message>
    <message>
        <source>Unexpected argument &apos;%1&apos;.</source>
        <translation>Unerwartetes Argument „%1“.</translation>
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
        <translation>Suche:</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Files in Folder:</source>
        <translation>Dateien im Ordner:</translation>
    </message>
    <message>
        <source>Current File:</source>
        <translation>Aktuelle Datei:</translation>
    </message>
    <message>
        <source>Bytes Read:</source>
        <translation>Gelesen:</translation>
    </message>
    <message>
        <source>of</source>
        <extracomment>Between the bytes read and the file&apos;s length: &quot;Bytes Read: 10 of 200&quot;.</extracomment>
        <translation>von</translation>
    </message>
    <message>
        <source>Keep Log</source>
        <translation>Protokoll</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Text files</source>
        <translation>Textdateien</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>Laufwerk</translation>
    </message>
    <message>
        <source>Drives</source>
        <translation>Laufwerke</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Files in folder</source>
        <translation>Dateien im Ordner</translation>
    </message>
    <message>
        <source>Bytes read</source>
        <translation>Gelesene Bytes</translation>
    </message>
    <message>
        <source>File length</source>
        <translation>Dateigröße</translation>
    </message>
    <message>
        <source>Current file</source>
        <translation>Aktuelle Datei</translation>
    </message>
</context>
<context>
    <name>trawl::ReportView</name>
    <message>
        <source>no program to open it was found</source>
        <translation>kein Programm zum Öffnen gefunden</translation>
    </message>
    <message>
        <source>no file manager answered (%1), and %2</source>
        <translation>keine Dateiverwaltung hat geantwortet (%1), und %2</translation>
    </message>
    <message>
        <source>Save Report As</source>
        <translation>Bericht speichern unter</translation>
    </message>
    <message>
        <source>Text files (*.txt);;All files (*)</source>
        <translation>Textdateien (*.txt);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>Datei öffnen</translation>
    </message>
    <message>
        <source>Open Containing Folder</source>
        <translation>Übergeordneten Ordner öffnen</translation>
    </message>
    <message>
        <source>Save Report As…</source>
        <translation>Bericht speichern unter …</translation>
    </message>
</context>
<context>
    <name>trawl::ResultsWindow</name>
    <message>
        <source>Text Search Results</source>
        <translation>Ergebnisse der Textsuche</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Bericht</translation>
    </message>
</context>
<context>
    <name>trawl::messages</name>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>The general purpose for this program, is to search an entire list of text files (.TXT), in one directory, for a certain sting of text. You can keep log files (%1), and you can pause the actions of the process. Remember, that it could take a long time to search through many different text files, especially large ones, and you may want to turn on the log, for bigger jobs.</source>
        <extracomment>%1 is the log file&apos;s path.</extracomment>
        <translation>Dieses Programm dient dazu, eine ganze Liste von Textdateien (.TXT) in einem Verzeichnis nach einer bestimmten Zeichenkette zu durchsuchen. Sie können Protokolldateien führen (%1) und den Vorgang anhalten. Denken Sie daran, dass das Durchsuchen vieler verschiedener Textdateien lange dauern kann, besonders bei großen Dateien; bei größeren Aufgaben empfiehlt es sich, das Protokoll einzuschalten.</translation>
    </message>
    <message>
        <source>You must first enter a text string to search for.</source>
        <translation>Sie müssen zuerst eine Zeichenkette eingeben, nach der gesucht werden soll.</translation>
    </message>
    <message>
        <source>Click &quot;OK&quot; to unpause.</source>
        <translation>Klicken Sie auf „OK“, um fortzufahren.</translation>
    </message>
    <message>
        <source>Cannot start the search: %1</source>
        <translation>Die Suche kann nicht gestartet werden: %1</translation>
    </message>
    <message>
        <source>Out of memory: the search was stopped.</source>
        <translation>Nicht genügend Speicher: Die Suche wurde abgebrochen.</translation>
    </message>
    <message>
        <source>Cannot find required file: %1</source>
        <translation>Benötigte Datei nicht gefunden: %1</translation>
    </message>
    <message>
        <source>Cannot find the folder: %1 (it was moved or removed during the search)</source>
        <translation>Ordner nicht gefunden: %1 (er wurde während der Suche verschoben oder entfernt)</translation>
    </message>
    <message>
        <source>Cannot read file: %1 (%2)</source>
        <translation>Datei kann nicht gelesen werden: %1 (%2)</translation>
    </message>
    <message>
        <source>Cannot write to log file: %1 (%2)</source>
        <translation>In die Protokolldatei kann nicht geschrieben werden: %1 (%2)</translation>
    </message>
    <message>
        <source>The log is not responding: %1</source>
        <translation>Das Protokoll antwortet nicht: %1</translation>
    </message>
    <message>
        <source>Cannot open folder: %1 (%2)</source>
        <translation>Ordner kann nicht geöffnet werden: %1 (%2)</translation>
    </message>
    <message>
        <source>Folder not responding: %1</source>
        <translation>Ordner antwortet nicht: %1</translation>
    </message>
    <message>
        <source>Drive not ready: %1</source>
        <translation>Laufwerk nicht bereit: %1</translation>
    </message>
    <message>
        <source>Cannot save the settings: %1</source>
        <translation>Die Einstellungen können nicht gespeichert werden: %1</translation>
    </message>
    <message>
        <source>Cannot read the settings: %1; the defaults are used</source>
        <translation>Die Einstellungen können nicht gelesen werden: %1; es gelten die Standardwerte</translation>
    </message>
    <message>
        <source>the log entry pending at the end was written: %1</source>
        <translation>der am Ende ausstehende Protokolleintrag wurde geschrieben: %1</translation>
    </message>
    <message>
        <source>the log entry pending at the end could not be written: %1 (%2)</source>
        <translation>der am Ende ausstehende Protokolleintrag konnte nicht geschrieben werden: %1 (%2)</translation>
    </message>
    <message>
        <source>the log entry pending at the end was cut back, so the log holds only whole entries: %1</source>
        <translation>der am Ende ausstehende Protokolleintrag wurde zurückgenommen, sodass das Protokoll nur vollständige Einträge enthält: %1</translation>
    </message>
    <message>
        <source>the log entry queued at the end was not written: %1</source>
        <translation>der am Ende eingereihte Protokolleintrag wurde nicht geschrieben: %1</translation>
    </message>
    <message>
        <source>the log did not answer at the end; its next append cuts back what this one left: %1</source>
        <translation>das Protokoll hat am Ende nicht geantwortet; der nächste Eintrag nimmt zurück, was dieser hinterlassen hat: %1</translation>
    </message>
    <message>
        <source>Cannot open file: %1 (%2)</source>
        <translation>Datei kann nicht geöffnet werden: %1 (%2)</translation>
    </message>
    <message>
        <source>Cannot open the folder of file: %1 (%2)</source>
        <translation>Der Ordner der Datei kann nicht geöffnet werden: %1 (%2)</translation>
    </message>
    <message>
        <source>Cannot save the report to: %1 (%2)</source>
        <translation>Der Bericht kann nicht gespeichert werden unter: %1 (%2)</translation>
    </message>
    <message>
        <source>Cannot read all the settings: %1; what can still be read is used, and the file is mended when the settings are saved</source>
        <translation>Nicht alle Einstellungen können gelesen werden: %1; was sich noch lesen lässt, wird verwendet, und die Datei wird beim Speichern der Einstellungen repariert</translation>
    </message>
    <message>
        <source>The program has run out of file descriptors: the search was stopped.</source>
        <translation>Dem Programm sind die Dateideskriptoren ausgegangen: Die Suche wurde abgebrochen.</translation>
    </message>
</context>
</TS>
