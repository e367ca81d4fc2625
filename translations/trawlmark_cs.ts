<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="cs" sourcelanguage="en">
<context>
    <name>trawl::CommandLine</name>
    <message>
        <source>Searches every .txt file of a folder for a string.</source>
        <translation>Prohledá každý soubor .txt ve složce a hledá řetězec.</translation>
    </message>
    <message>
        <source>Displays help on commandline options.</source>
        <translation>Zobrazí nápovědu k volbám příkazového řádku.</translation>
    </message>
    <message>
        <source>The folder to open in place of the last one.</source>
        <translation>Složka, která se otevře místo poslední.</translation>
    </message>
    <message>
        <source>Unexpected argument &apos;%1&apos;.</source>
        <translation>Neočekávaný argument „%1“.</translation>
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
        <translation>Najít:</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Spustit</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pauza</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Files in Folder:</source>
        <translation>Souborů ve složce:</translation>
    </message>
    <message>
        <source>Current File:</source>
        <translation>Soubor:</translation>
    </message>
    <message>
        <source>Bytes Read:</source>
        <translation>Přečteno:</translation>
    </message>
    <message>
        <source>of</source>
        <extracomment>Between the bytes read and the file&apos;s length: &quot;Bytes Read: 10 of 200&quot;.</extracomment>
        <translation>z</translation>
    </message>
    <message>
        <source>Keep Log</source>
        <translation>Protokol</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Pomoc</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Složka</translation>
    </message>
    <message>
        <source>Text files</source>
        <translation>Textové soubory</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>Jednotka</translation>
    </message>
    <message>
        <source>Drives</source>
        <translation>Jednotky</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Najít</translation>
    </message>
    <message>
        <source>Files in folder</source>
        <translation>Souborů ve složce</translation>
    </message>
    <message>
        <source>Bytes read</source>
        <translation>Přečtené bajty</translation>
    </message>
    <message>
        <source>File length</source>
        <translation>Velikost souboru</translation>
    </message>
    <message>
        <source>Current file</source>
        <translation>Aktuální soubor</translation>
    </message>
</context>
<context>
    <name>trawl::ReportView</name>
    <message>
        <source>no program to open it was found</source>
        <translation>nebyl nalezen žádný program, který by jej otevřel</translation>
    </message>
    <message>
        <source>no file manager answered (%1), and %2</source>
        <translation>žádný správce souborů neodpověděl (%1) a %2</translation>
    </message>
    <message>
        <source>Save Report As</source>
        <translation>Uložit zprávu jako</translation>
    </message>
    <message>
        <source>Text files (*.txt);;All files (*)</source>
        <translation>Textové soubory (*.txt);;Všechny soubory (*)</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>Otevřít soubor</translation>
    </message>
    <message>
        <source>Open Containing Folder</source>
        <translation>Otevřít nadřazenou složku</translation>
    </message>
    <message>
        <source>Save Report As…</source>
        <translation>Uložit zprávu jako…</translation>
    </message>
</context>
<context>
    <name>trawl::ResultsWindow</name>
    <message>
        <source>Text Search Results</source>
        <translation>Výsledky hledání</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Zpráva</translation>
    </message>
</context>
<context>
    <name>trawl::messages</name>
    <message>
        <source>Error</source>
        <translation>Chyba</translation>
    </message>
    <message>
        <source>The general purpose for this program, is to search an entire list of text files (.TXT), in one directory, for a certain sting of text. You can keep log files (%1), and you can pause the actions of the process. Remember, that it could take a long time to search through many different text files, especially large ones, and you may want to turn on the log, for bigger jobs.</source>
        <extracomment>%1 is the log file&apos;s path.</extracomment>
        <translation>Tento program slouží k prohledání celého seznamu textových souborů (.TXT) v jedné složce a nalezení určitého řetězce textu. Můžete vést soubory protokolu (%1) a můžete činnost procesu pozastavit. Pamatujte, že prohledání mnoha různých textových souborů, zvláště velkých, může trvat dlouho, a u větších úloh možná budete chtít zapnout protokol.</translation>
    </message>
    <message>
        <source>You must first enter a text string to search for.</source>
        <translation>Nejprve musíte zadat text, který se má hledat.</translation>
    </message>
    <message>
        <source>Click &quot;OK&quot; to unpause.</source>
        <translation>Klikněte na „OK“ pro pokračování.</translation>
    </message>
    <message>
        <source>Cannot start the search: %1</source>
        <translation>Hledání nelze spustit: %1</translation>
    </message>
    <message>
        <source>Out of memory: the search was stopped.</source>
        <translation>Nedostatek paměti: hledání bylo zastaveno.</translation>
    </message>
    <message>
        <source>Cannot find required file: %1</source>
        <translation>Nelze najít požadovaný soubor: %1</translation>
    </message>
    <message>
        <source>Cannot find the folder: %1 (it was moved or removed during the search)</source>
        <translation>Nelze najít složku: %1 (během hledání byla přesunuta nebo odstraněna)</translation>
    </message>
    <message>
        <source>Cannot read file: %1 (%2)</source>
        <translation>Nelze přečíst soubor: %1 (%2)</translation>
    </message>
    <message>
        <source>Cannot write to log file: %1 (%2)</source>
        <translation>Nelze zapisovat do souboru protokolu: %1 (%2)</translation>
    </message>
    <message>
        <source>The log is not responding: %1</source>
        <translation>Protokol neodpovídá: %1</translation>
    </message>
    <message>
        <source>Cannot open folder: %1 (%2)</source>
        <translation>Nelze otevřít složku: %1 (%2)</translation>
    </message>
    <message>
        <source>Folder not responding: %1</source>
        <translation>Složka neodpovídá: %1</translation>
    </message>
    <message>
        <source>Drive not ready: %1</source>
        <translation>Jednotka není připravena: %1</translation>
    </message>
    <message>
        <source>Cannot save the settings: %1</source>
        <translation>Nastavení nelze uložit: %1</translation>
    </message>
    <message>
        <source>Cannot read the settings: %1; the defaults are used</source>
        <translation>Nastavení nelze přečíst: %1; použijí se výchozí hodnoty</translation>
    </message>
    <message>
        <source>the log entry pending at the end was written: %1</source>
        <translation>záznam protokolu čekající na konci byl zapsán: %1</translation>
    </message>
    <message>
        <source>the log entry pending at the end could not be written: %1 (%2)</source>
        <translation>záznam protokolu čekající na konci nelze zapsat: %1 (%2)</translation>
    </message>
    <message>
        <source>the log entry pending at the end was cut back, so the log holds only whole entries: %1</source>
        <translation>záznam protokolu čekající na konci byl odříznut, takže protokol obsahuje jen celé záznamy: %1</translation>
    </message>
    <message>
        <source>the log entry queued at the end was not written: %1</source>
        <translation>záznam protokolu ve frontě na konci nebyl zapsán: %1</translation>
    </message>
    <message>
        <source>the log did not answer at the end; its next append cuts back what this one left: %1</source>
        <translation>protokol na konci neodpověděl; příští zápis odřízne to, co tento zanechal: %1</translation>
    </message>
    <message>
        <source>Cannot open file: %1 (%2)</source>
        <translation>Nelze otevřít soubor: %1 (%2)</translation>
    </message>
    <message>
        <source>Cannot open the folder of file: %1 (%2)</source>
        <translation>Nelze otevřít složku souboru: %1 (%2)</translation>
    </message>
    <message>
        <source>Cannot save the report to: %1 (%2)</source>
        <translation>Zprávu nelze uložit do: %1 (%2)</translation>
    </message>
    <message>
        <source>Cannot read all the settings: %1; what can still be read is used, and the file is mended when the settings are saved</source>
        <translation>Nelze přečíst všechna nastavení: %1; použije se to, co lze ještě přečíst, a soubor se při uložení nastavení opraví</translation>
    </message>
    <message>
        <source>The program has run out of file descriptors: the search was stopped.</source>
        <translation>Programu došly popisovače souborů: hledání bylo zastaveno.</translation>
    </message>
</context>
</TS>
