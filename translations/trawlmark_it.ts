<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it" sourcelanguage="en">
<context>
    <name>trawl::CommandLine</name>
    <message>
        <source>Searches every .txt file of a folder for a string.</source>
        <translation>Cerca una stringa in ogni file .txt di una cartella.</translation>
    </message>
    <message>
        <source>Displays help on commandline options.</source>
        <translation>Mostra l&apos;aiuto sulle opzioni della riga di comando.</translation>
    </message>
    <message>
        <source>The folder to open in place of the last one.</source>
        <translation>La cartella da aprire al posto dell&apos;ultima.</translation>
    </message>
    <message>
        <source>Unexpected argument &apos;%1&apos;.</source>
        <translation>Argomento inatteso «%1».</translation>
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
        <translation>Trova:</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Avvia</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pausa</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Ferma</translation>
    </message>
    <message>
        <source>Files in Folder:</source>
        <translation>File nella cartella:</translation>
    </message>
    <message>
        <source>Current File:</source>
        <translation>File corrente:</translation>
    </message>
    <message>
        <source>Bytes Read:</source>
        <translation>Byte letti:</translation>
    </message>
    <message>
        <source>of</source>
        <extracomment>Between the bytes read and the file&apos;s length: &quot;Bytes Read: 10 of 200&quot;.</extracomment>
        <translation>di</translation>
    </message>
    <message>
        <source>Keep Log</source>
        <translation>Registro</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aiuto</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Cartella</translation>
    </message>
    <message>
        <source>Text files</source>
        <translation>File di testo</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>Unità</translation>
    </message>
    <message>
        <source>Drives</source>
        <translation>Elenco unità</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Trova</translation>
    </message>
    <message>
        <source>Files in folder</source>
        <translation>File nella cartella</translation>
    </message>
    <message>
        <source>Bytes read</source>
        <translation>Byte letti</translation>
    </message>
    <message>
        <source>File length</source>
        <translation>Dimensione del file</translation>
    </message>
    <message>
        <source>Current file</source>
        <translation>File corrente</translation>
    </message>
</context>
<context>
    <name>trawl::ReportView</name>
    <message>
        <source>no program to open it was found</source>
        <translation>non è stato trovato alcun programma per aprirlo</translation>
    </message>
    <message>
        <source>no file manager answered (%1), and %2</source>
        <translation>nessun gestore di file ha risposto (%1), e %2</translation>
    </message>
    <message>
        <source>Save Report As</source>
        <translation>Salva rapporto come</translation>
    </message>
    <message>
        <source>Text files (*.txt);;All files (*)</source>
        <translation>File di testo (*.txt);;Tutti i file (*)</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>Apri file</translation>
    </message>
    <message>
        <source>Open Containing Folder</source>
        <translation>Apri cartella contenitore</translation>
    </message>
    <message>
        <source>Save Report As…</source>
        <translation>Salva rapporto come…</translation>
    </message>
</context>
<context>
    <name>trawl::ResultsWindow</name>
    <message>
        <source>Text Search Results</source>
        <translation>Risultati della ricerca</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Rapporto</translation>
    </message>
</context>
<context>
    <name>trawl::messages</name>
    <message>
        <source>Error</source>
        <translation>Errore</translation>
    </message>
    <message>
        <source>The general purpose for this program, is to search an entire list of text files (.TXT), in one directory, for a certain sting of text. You can keep log files (%1), and you can pause the actions of the process. Remember, that it could take a long time to search through many different text files, especially large ones, and you may want to turn on the log, for bigger jobs.</source>
        <extracomment>%1 is the log file&apos;s path.</extracomment>
        <translation>Lo scopo di questo programma è cercare una certa stringa di testo in un intero elenco di file di testo (.TXT) di una cartella. Puoi tenere un file di registro (%1) e puoi mettere in pausa il processo. Ricorda che la ricerca in molti file di testo diversi, soprattutto se grandi, può richiedere molto tempo; per i lavori più grandi potresti voler attivare il registro.</translation>
    </message>
    <message>
        <source>You must first enter a text string to search for.</source>
        <translation>Devi prima inserire il testo da cercare.</translation>
    </message>
    <message>
        <source>Click &quot;OK&quot; to unpause.</source>
        <translation>Fai clic su «OK» per riprendere.</translation>
    </message>
    <message>
        <source>Cannot start the search: %1</source>
        <translation>Impossibile avviare la ricerca: %1</translation>
    </message>
    <message>
        <source>Out of memory: the search was stopped.</source>
        <translation>Memoria esaurita: la ricerca è stata fermata.</translation>
    </message>
    <message>
        <source>Cannot find required file: %1</source>
        <translation>Impossibile trovare il file richiesto: %1</translation>
    </message>
    <message>
        <source>Cannot find the folder: %1 (it was moved or removed during the search)</source>
        <translation>Impossibile trovare la cartella: %1 (è stata spostata o rimossa durante la ricerca)</translation>
    </message>
    <message>
        <source>Cannot read file: %1 (%2)</source>
        <translation>Impossibile leggere il file: %1 (%2)</translation>
    </message>
    <message>
        <source>Cannot write to log file: %1 (%2)</source>
        <translation>Impossibile scrivere nel file di registro: %1 (%2)</translation>
    </message>
    <message>
        <source>The log is not responding: %1</source>
        <translation>Il registro non risponde: %1</translation>
    </message>
    <message>
        <source>Cannot open folder: %1 (%2)</source>
        <translation>Impossibile aprire la cartella: %1 (%2)</translation>
    </message>
    <message>
        <source>Folder not responding: %1</source>
        <translation>La cartella non risponde: %1</translation>
    </message>
    <message>
        <source>Drive not ready: %1</source>
        <translation>Unità non pronta: %1</translation>
    </message>
    <message>
        <source>Cannot save the settings: %1</source>
        <translation>Impossibile salvare le impostazioni: %1</translation>
    </message>
    <message>
        <source>Cannot read the settings: %1; the defaults are used</source>
        <translation>Impossibile leggere le impostazioni: %1; vengono usati i valori predefiniti</translation>
    </message>
    <message>
        <source>the log entry pending at the end was written: %1</source>
        <translation>la voce di registro in sospeso alla fine è stata scritta: %1</translation>
    </message>
    <message>
        <source>the log entry pending at the end could not be written: %1 (%2)</source>
        <translation>la voce di registro in sospeso alla fine non è stata scritta: %1 (%2)</translation>
    </message>
    <message>
        <source>the log entry pending at the end was cut back, so the log holds only whole entries: %1</source>
        <translation>la voce di registro in sospeso alla fine è stata annullata, così il registro contiene solo voci complete: %1</translation>
    </message>
    <message>
        <source>the log entry queued at the end was not written: %1</source>
        <translation>la voce di registro in coda alla fine non è stata scritta: %1</translation>
    </message>
    <message>
        <source>the log did not answer at the end; its next append cuts back what this one left: %1</source>
        <translation>il registro non ha risposto alla fine; la prossima aggiunta annullerà ciò che questa ha lasciato: %1</translation>
    </message>
    <message>
        <source>Cannot open file: %1 (%2)</source>
        <translation>Impossibile aprire il file: %1 (%2)</translation>
    </message>
    <message>
        <source>Cannot open the folder of file: %1 (%2)</source>
        <translation>Impossibile aprire la cartella del file: %1 (%2)</translation>
    </message>
    <message>
        <source>Cannot save the report to: %1 (%2)</source>
        <translation>Impossibile salvare il rapporto in: %1 (%2)</translation>
    </message>
    <message>
        <source>Cannot read all the settings: %1; what can still be read is used, and the file is mended when the settings are saved</source>
        <translation>Impossibile leggere tutte le impostazioni: %1; viene usato ciò che si può ancora leggere, e il file viene riparato quando le impostazioni vengono salvate</translation>
    </message>
    <message>
        <source>The program has run out of file descriptors: the search was stopped.</source>
        <translation>Il programma ha esaurito i descrittori di file: la ricerca è stata fermata.</translation>
    </message>
</context>
</TS>
