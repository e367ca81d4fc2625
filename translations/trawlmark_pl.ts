<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl" sourcelanguage="en">
<context>
    <name>trawl::CommandLine</name>
    <message>
        <source>Searches every .txt file of a folder for a string.</source>
        <translation>Przeszukuje każdy plik .txt w folderze w poszukiwaniu ciągu znaków.</translation>
    </message>
    <message>
        <source>Displays help on commandline options.</source>
        <translation>Wyświetla pomoc dotyczącą opcji wiersza poleceń.</translation>
    </message>
    <message>
        <source>The folder to open in place of the last one.</source>
        <translation>Folder otwierany zamiast ostatniego.</translation>
    </message>
    <message>
        <source>Unexpected argument &apos;%1&apos;.</source>
        <translation>Nieoczekiwany argument „%1”.</translation>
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
        <translation>Szukaj:</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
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
        <translation>Pliki w folderze:</translation>
    </message>
    <message>
        <source>Current File:</source>
        <translation>Bieżący plik:</translation>
    </message>
    <message>
        <source>Bytes Read:</source>
        <translation>Odczytano:</translation>
    </message>
    <message>
        <source>of</source>
        <extracomment>Between the bytes read and the file&apos;s length: &quot;Bytes Read: 10 of 200&quot;.</extracomment>
        <translation>z</translation>
    </message>
    <message>
        <source>Keep Log</source>
        <translation>Dziennik</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Pomoc</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>Text files</source>
        <translation>Pliki tekstowe</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>Napęd</translation>
    </message>
    <message>
        <source>Drives</source>
        <translation>Napędy</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Szukaj</translation>
    </message>
    <message>
        <source>Files in folder</source>
        <translation>Pliki w folderze</translation>
    </message>
    <message>
        <source>Bytes read</source>
        <translation>Odczytane bajty</translation>
    </message>
    <message>
        <source>File length</source>
        <translation>Rozmiar pliku</translation>
    </message>
    <message>
        <source>Current file</source>
        <translation>Bieżący plik</translation>
    </message>
</context>
<context>
    <name>trawl::ReportView</name>
    <message>
        <source>no program to open it was found</source>
        <translation>nie znaleziono programu, który mógłby go otworzyć</translation>
    </message>
    <message>
        <source>no file manager answered (%1), and %2</source>
        <translation>żaden menedżer plików nie odpowiedział (%1), a %2</translation>
    </message>
    <message>
        <source>Save Report As</source>
        <translation>Zapisz raport jako</translation>
    </message>
    <message>
        <source>Text files (*.txt);;All files (*)</source>
        <translation>Pliki tekstowe (*.txt);;Wszystkie pliki (*)</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>Otwórz plik</translation>
    </message>
    <message>
        <source>Open Containing Folder</source>
        <translation>Otwórz folder zawierający</translation>
    </message>
    <message>
        <source>Save Report As…</source>
        <translation>Zapisz raport jako…</translation>
    </message>
</context>
<context>
    <name>trawl::ResultsWindow</name>
    <message>
        <source>Text Search Results</source>
        <translation>Wyniki wyszukiwania</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Raport</translation>
    </message>
</context>
<context>
    <name>trawl::messages</name>
    <message>
        <source>Error</source>
        <translation>Błąd</translation>
    </message>
    <message>
        <source>The general purpose for this program, is to search an entire list of text files (.TXT), in one directory, for a certain sting of text. You can keep log files (%1), and you can pause the actions of the process. Remember, that it could take a long time to search through many different text files, especially large ones, and you may want to turn on the log, for bigger jobs.</source>
        <extracomment>%1 is the log file&apos;s path.</extracomment>
        <translation>Ten program służy do przeszukiwania całej listy plików tekstowych (.TXT) w jednym katalogu w poszukiwaniu określonego ciągu znaków. Możesz prowadzić pliki dziennika (%1) i możesz wstrzymywać działanie procesu. Pamiętaj, że przeszukiwanie wielu różnych plików tekstowych, zwłaszcza dużych, może zająć dużo czasu, więc przy większych zadaniach warto włączyć dziennik.</translation>
    </message>
    <message>
        <source>You must first enter a text string to search for.</source>
        <translation>Najpierw wpisz tekst, którego chcesz szukać.</translation>
    </message>
    <message>
        <source>Click &quot;OK&quot; to unpause.</source>
        <translation>Kliknij „OK”, aby wznowić.</translation>
    </message>
    <message>
        <source>Cannot start the search: %1</source>
        <translation>Nie można rozpocząć wyszukiwania: %1</translation>
    </message>
    <message>
        <source>Out of memory: the search was stopped.</source>
        <translation>Brak pamięci: wyszukiwanie zostało zatrzymane.</translation>
    </message>
    <message>
        <source>Cannot find required file: %1</source>
        <translation>Nie można znaleźć wymaganego pliku: %1</translation>
    </message>
    <message>
        <source>Cannot find the folder: %1 (it was moved or removed during the search)</source>
        <translation>Nie można znaleźć folderu: %1 (został przeniesiony lub usunięty podczas wyszukiwania)</translation>
    </message>
    <message>
        <source>Cannot read file: %1 (%2)</source>
        <translation>Nie można odczytać pliku: %1 (%2)</translation>
    </message>
    <message>
        <source>Cannot write to log file: %1 (%2)</source>
        <translation>Nie można zapisać do pliku dziennika: %1 (%2)</translation>
    </message>
    <message>
        <source>The log is not responding: %1</source>
        <translation>Dziennik nie odpowiada: %1</translation>
    </message>
    <message>
        <source>Cannot open folder: %1 (%2)</source>
        <translation>Nie można otworzyć folderu: %1 (%2)</translation>
    </message>
    <message>
        <source>Folder not responding: %1</source>
        <translation>Folder nie odpowiada: %1</translation>
    </message>
    <message>
        <source>Drive not ready: %1</source>
        <translation>Napęd nie jest gotowy: %1</translation>
    </message>
    <message>
        <source>Cannot save the settings: %1</source>
        <translation>Nie można zapisać ustawień: %1</translation>
    </message>
    <message>
        <source>Cannot read the settings: %1; the defaults are used</source>
        <translation>Nie można odczytać ustawień: %1; używane są wartości domyślne</translation>
    </message>
    <message>
        <source>the log entry pending at the end was written: %1</source>
        <translation>wpis dziennika oczekujący przy zamknięciu został zapisany: %1</translation>
    </message>
    <message>
        <source>the log entry pending at the end could not be written: %1 (%2)</source>
        <translation>wpis dziennika oczekujący przy zamknięciu nie mógł zostać zapisany: %1 (%2)</translation>
    </message>
    <message>
        <source>the log entry pending at the end was cut back, so the log holds only whole entries: %1</source>
        <translation>wpis dziennika oczekujący przy zamknięciu został wycofany, więc dziennik zawiera tylko pełne wpisy: %1</translation>
    </message>
    <message>
        <source>the log entry queued at the end was not written: %1</source>
        <translation>wpis dziennika w kolejce przy zamknięciu nie został zapisany: %1</translation>
    </message>
    <message>
        <source>the log did not answer at the end; its next append cuts back what this one left: %1</source>
        <translation>dziennik nie odpowiedział przy zamknięciu; następny zapis wycofa to, co ten pozostawił: %1</translation>
    </message>
    <message>
        <source>Cannot open file: %1 (%2)</source>
        <translation>Nie można otworzyć pliku: %1 (%2)</translation>
    </message>
    <message>
        <source>Cannot open the folder of file: %1 (%2)</source>
        <translation>Nie można otworzyć folderu pliku: %1 (%2)</translation>
    </message>
    <message>
        <source>Cannot save the report to: %1 (%2)</source>
        <translation>Nie można zapisać raportu do: %1 (%2)</translation>
    </message>
    <message>
        <source>Cannot read all the settings: %1; what can still be read is used, and the file is mended when the settings are saved</source>
        <translation>Nie można odczytać wszystkich ustawień: %1; używane jest to, co da się jeszcze odczytać, a plik zostanie naprawiony przy zapisie ustawień</translation>
    </message>
    <message>
        <source>The program has run out of file descriptors: the search was stopped.</source>
        <translation>Programowi zabrakło deskryptorów plików: wyszukiwanie zostało zatrzymane.</translation>
    </message>
</context>
</TS>
