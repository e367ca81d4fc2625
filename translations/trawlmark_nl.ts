<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="nl" sourcelanguage="en">
<context>
    <name>trawl::CommandLine</name>
    <message>
        <source>Searches every .txt file of a folder for a string.</source>
        <translation>Doorzoekt elk .txt-bestand van een map op een tekenreeks.</translation>
    </message>
    <message>
        <source>Displays help on commandline options.</source>
        <translation>Toont hulp bij de opdrachtregelopties.</translation>
    </message>
    <message>
        <source>The folder to open in place of the last one.</source>
        <translation>De map die in plaats van de laatste wordt geopend.</translation>
    </message>
    <message>
        <source>Unexpected argument &apos;%1&apos;.</source>
        <translation>Onverwacht argument &apos;%1&apos;.</translation>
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
        <translation>Zoek:</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pauze</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Files in Folder:</source>
        <translation>Bestanden:</translation>
    </message>
    <message>
        <source>Current File:</source>
        <translation>Bestand:</translation>
    </message>
    <message>
        <source>Bytes Read:</source>
        <translation>Gelezen:</translation>
    </message>
    <message>
        <source>of</source>
        <extracomment>Between the bytes read and the file&apos;s length: &quot;Bytes Read: 10 of 200&quot;.</extracomment>
        <translation>van</translation>
    </message>
    <message>
        <source>Keep Log</source>
        <translation>Logboek</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Map</translation>
    </message>
    <message>
        <source>Text files</source>
        <translation>Tekstbestanden</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>Station</translation>
    </message>
    <message>
        <source>Drives</source>
        <translation>Stations</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Zoeken</translation>
    </message>
    <message>
        <source>Files in folder</source>
        <translation>Bestanden in map</translation>
    </message>
    <message>
        <source>Bytes read</source>
        <translation>Gelezen bytes</translation>
    </message>
    <message>
        <source>File length</source>
        <translation>Bestandsgrootte</translation>
    </message>
    <message>
        <source>Current file</source>
        <translation>Huidig bestand</translation>
    </message>
</context>
<context>
    <name>trawl::ReportView</name>
    <message>
        <source>no program to open it was found</source>
        <translation>geen programma gevonden om het te openen</translation>
    </message>
    <message>
        <source>no file manager answered (%1), and %2</source>
        <translation>geen bestandsbeheerder antwoordde (%1), en %2</translation>
    </message>
    <message>
        <source>Save Report As</source>
        <translation>Rapport opslaan als</translation>
    </message>
    <message>
        <source>Text files (*.txt);;All files (*)</source>
        <translation>Tekstbestanden (*.txt);;Alle bestanden (*)</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>Bestand openen</translation>
    </message>
    <message>
        <source>Open Containing Folder</source>
        <translation>Map met bestand openen</translation>
    </message>
    <message>
        <source>Save Report As…</source>
        <translation>Rapport opslaan als…</translation>
    </message>
</context>
<context>
    <name>trawl::ResultsWindow</name>
    <message>
        <source>Text Search Results</source>
        <translation>Zoekresultaten</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Rapport</translation>
    </message>
</context>
<context>
    <name>trawl::messages</name>
    <message>
        <source>Error</source>
        <translation>Fout</translation>
    </message>
    <message>
        <source>The general purpose for this program, is to search an entire list of text files (.TXT), in one directory, for a certain sting of text. You can keep log files (%1), and you can pause the actions of the process. Remember, that it could take a long time to search through many different text files, especially large ones, and you may want to turn on the log, for bigger jobs.</source>
        <extracomment>%1 is the log file&apos;s path.</extracomment>
        <translation>Dit programma is bedoeld om een hele lijst tekstbestanden (.TXT) in één map te doorzoeken op een bepaalde tekenreeks. U kunt logbestanden bijhouden (%1) en u kunt het proces pauzeren. Bedenk dat het lang kan duren om veel verschillende tekstbestanden te doorzoeken, vooral grote, en dat u bij grotere taken het logboek misschien wilt inschakelen.</translation>
    </message>
    <message>
        <source>You must first enter a text string to search for.</source>
        <translation>U moet eerst een tekst invoeren om naar te zoeken.</translation>
    </message>
    <message>
        <source>Click &quot;OK&quot; to unpause.</source>
        <translation>Klik op &apos;OK&apos; om verder te gaan.</translation>
    </message>
    <message>
        <source>Cannot start the search: %1</source>
        <translation>Kan de zoekopdracht niet starten: %1</translation>
    </message>
    <message>
        <source>Out of memory: the search was stopped.</source>
        <translation>Onvoldoende geheugen: het zoeken is gestopt.</translation>
    </message>
    <message>
        <source>Cannot find required file: %1</source>
        <translation>Kan het benodigde bestand niet vinden: %1</translation>
    </message>
    <message>
        <source>Cannot find the folder: %1 (it was moved or removed during the search)</source>
        <translation>Kan de map niet vinden: %1 (hij is tijdens het zoeken verplaatst of verwijderd)</translation>
    </message>
    <message>
        <source>Cannot read file: %1 (%2)</source>
        <translation>Kan het bestand niet lezen: %1 (%2)</translation>
    </message>
    <message>
        <source>Cannot write to log file: %1 (%2)</source>
        <translation>Kan niet naar het logbestand schrijven: %1 (%2)</translation>
    </message>
    <message>
        <source>The log is not responding: %1</source>
        <translation>Het logboek reageert niet: %1</translation>
    </message>
    <message>
        <source>Cannot open folder: %1 (%2)</source>
        <translation>Kan de map niet openen: %1 (%2)</translation>
    </message>
    <message>
        <source>Folder not responding: %1</source>
        <translation>Map reageert niet: %1</translation>
    </message>
    <message>
        <source>Drive not ready: %1</source>
        <translation>Station niet gereed: %1</translation>
    </message>
    <message>
        <source>Cannot save the settings: %1</source>
        <translation>Kan de instellingen niet opslaan: %1</translation>
    </message>
    <message>
        <source>Cannot read the settings: %1; the defaults are used</source>
        <translation>Kan de instellingen niet lezen: %1; de standaardwaarden worden gebruikt</translation>
    </message>
    <message>
        <source>the log entry pending at the end was written: %1</source>
        <translation>de logboekvermelding die aan het eind wachtte, is geschreven: %1</translation>
    </message>
    <message>
        <source>the log entry pending at the end could not be written: %1 (%2)</source>
        <translation>de logboekvermelding die aan het eind wachtte, kon niet worden geschreven: %1 (%2)</translation>
    </message>
    <message>
        <source>the log entry pending at the end was cut back, so the log holds only whole entries: %1</source>
        <translation>de logboekvermelding die aan het eind wachtte, is teruggedraaid, zodat het logboek alleen volledige vermeldingen bevat: %1</translation>
    </message>
    <message>
        <source>the log entry queued at the end was not written: %1</source>
        <translation>de logboekvermelding die aan het eind in de wachtrij stond, is niet geschreven: %1</translation>
    </message>
    <message>
        <source>the log did not answer at the end; its next append cuts back what this one left: %1</source>
        <translation>het logboek antwoordde aan het eind niet; de volgende toevoeging draait terug wat deze achterliet: %1</translation>
    </message>
    <message>
        <source>Cannot open file: %1 (%2)</source>
        <translation>Kan het bestand niet openen: %1 (%2)</translation>
    </message>
    <message>
        <source>Cannot open the folder of file: %1 (%2)</source>
        <translation>Kan de map van het bestand niet openen: %1 (%2)</translation>
    </message>
    <message>
        <source>Cannot save the report to: %1 (%2)</source>
        <translation>Kan het rapport niet opslaan in: %1 (%2)</translation>
    </message>
    <message>
        <source>Cannot read all the settings: %1; what can still be read is used, and the file is mended when the settings are saved</source>
        <translation>Kan niet alle instellingen lezen: %1; wat nog te lezen is, wordt gebruikt, en het bestand wordt hersteld wanneer de instellingen worden opgeslagen</translation>
    </message>
    <message>
        <source>The program has run out of file descriptors: the search was stopped.</source>
        <translation>Het programma heeft geen bestandsdescriptors meer: het zoeken is gestopt.</translation>
    </message>
</context>
</TS>
