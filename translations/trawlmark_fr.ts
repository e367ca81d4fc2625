<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>trawl::CommandLine</name>
    <message>
        <source>Searches every .txt file of a folder for a string.</source>
        <translation>Recherche une chaîne dans chaque fichier .txt d&apos;un dossier.</translation>
    </message>
    <message>
        <source>Displays help on commandline options.</source>
        <translation>Affiche l&apos;aide sur les options de la ligne de commande.</translation>
    </message>
    <message>
        <source>The folder to open in place of the last one.</source>
        <translation>Le dossier à ouvrir à la place du dernier.</translation>
    </message>
    <message>
        <source>Unexpected argument &apos;%1&apos;.</source>
        <translation>Argument inattendu «&#xa0;%1&#xa0;».</translation>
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
        <translation>Texte&#xa0;:</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Lancer</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>Files in Folder:</source>
        <translation>Fichiers&#xa0;:</translation>
    </message>
    <message>
        <source>Current File:</source>
        <translation>Fichier actuel&#xa0;:</translation>
    </message>
    <message>
        <source>Bytes Read:</source>
        <translation>Octets lus&#xa0;:</translation>
    </message>
    <message>
        <source>of</source>
        <extracomment>Between the bytes read and the file&apos;s length: &quot;Bytes Read: 10 of 200&quot;.</extracomment>
        <translation>sur</translation>
    </message>
    <message>
        <source>Keep Log</source>
        <translation>Journal</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Dossier</translation>
    </message>
    <message>
        <source>Text files</source>
        <translation>Fichiers texte</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>Lecteur</translation>
    </message>
    <message>
        <source>Drives</source>
        <translation>Lecteurs</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Rechercher</translation>
    </message>
    <message>
        <source>Files in folder</source>
        <translation>Fichiers du dossier</translation>
    </message>
    <message>
        <source>Bytes read</source>
        <translation>Octets lus</translation>
    </message>
    <message>
        <source>File length</source>
        <translation>Taille du fichier</translation>
    </message>
    <message>
        <source>Current file</source>
        <translation>Fichier actuel</translation>
    </message>
</context>
<context>
    <name>trawl::ReportView</name>
    <message>
        <source>no program to open it was found</source>
        <translation>aucun programme pour l&apos;ouvrir n&apos;a été trouvé</translation>
    </message>
    <message>
        <source>no file manager answered (%1), and %2</source>
        <translation>aucun gestionnaire de fichiers n&apos;a répondu (%1), et %2</translation>
    </message>
    <message>
        <source>Save Report As</source>
        <translation>Enregistrer le rapport sous</translation>
    </message>
    <message>
        <source>Text files (*.txt);;All files (*)</source>
        <translation>Fichiers texte (*.txt);;Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>Ouvrir le fichier</translation>
    </message>
    <message>
        <source>Open Containing Folder</source>
        <translation>Ouvrir le dossier parent</translation>
    </message>
    <message>
        <source>Save Report As…</source>
        <translation>Enregistrer le rapport sous…</translation>
    </message>
</context>
<context>
    <name>trawl::ResultsWindow</name>
    <message>
        <source>Text Search Results</source>
        <translation>Résultats de la recherche</translation>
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
        <translation>Erreur</translation>
    </message>
    <message>
        <source>The general purpose for this program, is to search an entire list of text files (.TXT), in one directory, for a certain sting of text. You can keep log files (%1), and you can pause the actions of the process. Remember, that it could take a long time to search through many different text files, especially large ones, and you may want to turn on the log, for bigger jobs.</source>
        <extracomment>%1 is the log file&apos;s path.</extracomment>
        <translation>Ce programme sert à rechercher une certaine chaîne de texte dans toute une liste de fichiers texte (.TXT) d&apos;un même répertoire. Vous pouvez tenir un journal (%1) et mettre le traitement en pause. N&apos;oubliez pas que la recherche dans de nombreux fichiers texte, surtout s&apos;ils sont volumineux, peut prendre longtemps&#xa0;; pour les gros travaux, vous voudrez peut-être activer le journal.</translation>
    </message>
    <message>
        <source>You must first enter a text string to search for.</source>
        <translation>Vous devez d&apos;abord saisir le texte à rechercher.</translation>
    </message>
    <message>
        <source>Click &quot;OK&quot; to unpause.</source>
        <translation>Cliquez sur «&#xa0;OK&#xa0;» pour reprendre.</translation>
    </message>
    <message>
        <source>Cannot start the search: %1</source>
        <translation>Impossible de lancer la recherche&#xa0;: %1</translation>
    </message>
    <message>
        <source>Out of memory: the search was stopped.</source>
        <translation>Mémoire insuffisante&#xa0;: la recherche a été arrêtée.</translation>
    </message>
    <message>
        <source>Cannot find required file: %1</source>
        <translation>Fichier requis introuvable&#xa0;: %1</translation>
    </message>
    <message>
        <source>Cannot find the folder: %1 (it was moved or removed during the search)</source>
        <translation>Dossier introuvable&#xa0;: %1 (il a été déplacé ou supprimé pendant la recherche)</translation>
    </message>
    <message>
        <source>Cannot read file: %1 (%2)</source>
        <translation>Impossible de lire le fichier&#xa0;: %1 (%2)</translation>
    </message>
    <message>
        <source>Cannot write to log file: %1 (%2)</source>
        <translation>Impossible d&apos;écrire dans le journal&#xa0;: %1 (%2)</translation>
    </message>
    <message>
        <source>The log is not responding: %1</source>
        <translation>Le journal ne répond pas&#xa0;: %1</translation>
    </message>
    <message>
        <source>Cannot open folder: %1 (%2)</source>
        <translation>Impossible d&apos;ouvrir le dossier&#xa0;: %1 (%2)</translation>
    </message>
    <message>
        <source>Folder not responding: %1</source>
        <translation>Le dossier ne répond pas&#xa0;: %1</translation>
    </message>
    <message>
        <source>Drive not ready: %1</source>
        <translation>Lecteur non prêt&#xa0;: %1</translation>
    </message>
    <message>
        <source>Cannot save the settings: %1</source>
        <translation>Impossible d&apos;enregistrer les paramètres&#xa0;: %1</translation>
    </message>
    <message>
        <source>Cannot read the settings: %1; the defaults are used</source>
        <translation>Impossible de lire les paramètres&#xa0;: %1&#xa0;; les valeurs par défaut sont utilisées</translation>
    </message>
    <message>
        <source>the log entry pending at the end was written: %1</source>
        <translation>l&apos;entrée du journal en attente à la fin a été écrite&#xa0;: %1</translation>
    </message>
    <message>
        <source>the log entry pending at the end could not be written: %1 (%2)</source>
        <translation>l&apos;entrée du journal en attente à la fin n&apos;a pas pu être écrite&#xa0;: %1 (%2)</translation>
    </message>
    <message>
        <source>the log entry pending at the end was cut back, so the log holds only whole entries: %1</source>
        <translation>l&apos;entrée du journal en attente à la fin a été retirée, le journal ne contient donc que des entrées complètes&#xa0;: %1</translation>
    </message>
    <message>
        <source>the log entry queued at the end was not written: %1</source>
        <translation>l&apos;entrée du journal en file d&apos;attente à la fin n&apos;a pas été écrite&#xa0;: %1</translation>
    </message>
    <message>
        <source>the log did not answer at the end; its next append cuts back what this one left: %1</source>
        <translation>le journal n&apos;a pas répondu à la fin&#xa0;; le prochain ajout retirera ce que celui-ci a laissé&#xa0;: %1</translation>
    </message>
    <message>
        <source>Cannot open file: %1 (%2)</source>
        <translation>Impossible d&apos;ouvrir le fichier&#xa0;: %1 (%2)</translation>
    </message>
    <message>
        <source>Cannot open the folder of file: %1 (%2)</source>
        <translation>Impossible d&apos;ouvrir le dossier du fichier&#xa0;: %1 (%2)</translation>
    </message>
    <message>
        <source>Cannot save the report to: %1 (%2)</source>
        <translation>Impossible d&apos;enregistrer le rapport dans&#xa0;: %1 (%2)</translation>
    </message>
    <message>
        <source>Cannot read all the settings: %1; what can still be read is used, and the file is mended when the settings are saved</source>
        <translation>Impossible de lire tous les paramètres&#xa0;: %1&#xa0;; ce qui peut encore être lu est utilisé, et le fichier est réparé à l’enregistrement des paramètres</translation>
    </message>
    <message>
        <source>The program has run out of file descriptors: the search was stopped.</source>
        <translation>Le programme n&apos;a plus de descripteurs de fichier&#xa0;: la recherche a été arrêtée.</translation>
    </message>
</context>
</TS>
