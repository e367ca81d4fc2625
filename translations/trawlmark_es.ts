<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>trawl::CommandLine</name>
    <message>
        <source>Searches every .txt file of a folder for a string.</source>
        <translation>Busca una cadena en cada archivo .txt de una carpeta.</translation>
    </message>
    <message>
        <source>Displays help on commandline options.</source>
        <translation>Muestra la ayuda de las opciones de la línea de órdenes.</translation>
    </message>
    <message>
        <source>The folder to open in place of the last one.</source>
        <translation>La carpeta que se abre en lugar de la última.</translation>
    </message>
    <message>
        <source>Unexpected argument &apos;%1&apos;.</source>
        <translation>Argumento inesperado «%1».</translation>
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
        <translation>Buscar:</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Iniciar</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pausa</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Detener</translation>
    </message>
    <message>
        <source>Files in Folder:</source>
        <translation>Archivos:</translation>
    </message>
    <message>
        <source>Current File:</source>
        <translation>Archivo:</translation>
    </message>
    <message>
        <source>Bytes Read:</source>
        <translation>Bytes leídos:</translation>
    </message>
    <message>
        <source>of</source>
        <extracomment>Between the bytes read and the file&apos;s length: &quot;Bytes Read: 10 of 200&quot;.</extracomment>
        <translation>de</translation>
    </message>
    <message>
        <source>Keep Log</source>
        <translation>Registro</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Carpeta</translation>
    </message>
    <message>
        <source>Text files</source>
        <translation>Archivos de texto</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>Unidad</translation>
    </message>
    <message>
        <source>Drives</source>
        <translation>Unidades</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Buscar</translation>
    </message>
    <message>
        <source>Files in folder</source>
        <translation>Archivos en la carpeta</translation>
    </message>
    <message>
        <source>Bytes read</source>
        <translation>Bytes leídos</translation>
    </message>
    <message>
        <source>File length</source>
        <translation>Tamaño del archivo</translation>
    </message>
    <message>
        <source>Current file</source>
        <translation>Archivo actual</translation>
    </message>
</context>
<context>
    <name>trawl::ReportView</name>
    <message>
        <source>no program to open it was found</source>
        <translation>no se encontró ningún programa para abrirlo</translation>
    </message>
    <message>
        <source>no file manager answered (%1), and %2</source>
        <translation>ningún gestor de archivos respondió (%1), y %2</translation>
    </message>
    <message>
        <source>Save Report As</source>
        <translation>Guardar informe como</translation>
    </message>
    <message>
        <source>Text files (*.txt);;All files (*)</source>
        <translation>Archivos de texto (*.txt);;Todos los archivos (*)</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>Abrir archivo</translation>
    </message>
    <message>
        <source>Open Containing Folder</source>
        <translation>Abrir carpeta contenedora</translation>
    </message>
    <message>
        <source>Save Report As…</source>
        <translation>Guardar informe como…</translation>
    </message>
</context>
<context>
    <name>trawl::ResultsWindow</name>
    <message>
        <source>Text Search Results</source>
        <translation>Resultados de la búsqueda</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Informe</translation>
    </message>
</context>
<context>
    <name>trawl::messages</name>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>The general purpose for this program, is to search an entire list of text files (.TXT), in one directory, for a certain sting of text. You can keep log files (%1), and you can pause the actions of the process. Remember, that it could take a long time to search through many different text files, especially large ones, and you may want to turn on the log, for bigger jobs.</source>
        <extracomment>%1 is the log file&apos;s path.</extracomment>
        <translation>El propósito general de este programa es buscar una determinada cadena de texto en toda una lista de archivos de texto (.TXT) de una carpeta. Puede guardar archivos de registro (%1) y puede pausar las acciones del proceso. Recuerde que buscar en muchos archivos de texto distintos, sobre todo si son grandes, puede llevar mucho tiempo, y quizá quiera activar el registro para los trabajos más grandes.</translation>
    </message>
    <message>
        <source>You must first enter a text string to search for.</source>
        <translation>Primero debe escribir el texto que desea buscar.</translation>
    </message>
    <message>
        <source>Click &quot;OK&quot; to unpause.</source>
        <translation>Pulse «Aceptar» para continuar.</translation>
    </message>
    <message>
        <source>Cannot start the search: %1</source>
        <translation>No se puede iniciar la búsqueda: %1</translation>
    </message>
    <message>
        <source>Out of memory: the search was stopped.</source>
        <translation>Memoria insuficiente: se detuvo la búsqueda.</translation>
    </message>
    <message>
        <source>Cannot find required file: %1</source>
        <translation>No se encuentra el archivo necesario: %1</translation>
    </message>
    <message>
        <source>Cannot find the folder: %1 (it was moved or removed during the search)</source>
        <translation>No se encuentra la carpeta: %1 (se movió o se eliminó durante la búsqueda)</translation>
    </message>
    <message>
        <source>Cannot read file: %1 (%2)</source>
        <translation>No se puede leer el archivo: %1 (%2)</translation>
    </message>
    <message>
        <source>Cannot write to log file: %1 (%2)</source>
        <translation>No se puede escribir en el archivo de registro: %1 (%2)</translation>
    </message>
    <message>
        <source>The log is not responding: %1</source>
        <translation>El registro no responde: %1</translation>
    </message>
    <message>
        <source>Cannot open folder: %1 (%2)</source>
        <translation>No se puede abrir la carpeta: %1 (%2)</translation>
    </message>
    <message>
        <source>Folder not responding: %1</source>
        <translation>La carpeta no responde: %1</translation>
    </message>
    <message>
        <source>Drive not ready: %1</source>
        <translation>La unidad no está lista: %1</translation>
    </message>
    <message>
        <source>Cannot save the settings: %1</source>
        <translation>No se pueden guardar los ajustes: %1</translation>
    </message>
    <message>
        <source>Cannot read the settings: %1; the defaults are used</source>
        <translation>No se pueden leer los ajustes: %1; se usan los valores predeterminados</translation>
    </message>
    <message>
        <source>the log entry pending at the end was written: %1</source>
        <translation>la entrada del registro pendiente al final se escribió: %1</translation>
    </message>
    <message>
        <source>the log entry pending at the end could not be written: %1 (%2)</source>
        <translation>la entrada del registro pendiente al final no se pudo escribir: %1 (%2)</translation>
    </message>
    <message>
        <source>the log entry pending at the end was cut back, so the log holds only whole entries: %1</source>
        <translation>la entrada del registro pendiente al final se recortó, así que el registro solo contiene entradas completas: %1</translation>
    </message>
    <message>
        <source>the log entry queued at the end was not written: %1</source>
        <translation>la entrada del registro en cola al final no se escribió: %1</translation>
    </message>
    <message>
        <source>the log did not answer at the end; its next append cuts back what this one left: %1</source>
        <translation>el registro no respondió al final; la próxima escritura recortará lo que esta dejó: %1</translation>
    </message>
    <message>
        <source>Cannot open file: %1 (%2)</source>
        <translation>No se puede abrir el archivo: %1 (%2)</translation>
    </message>
    <message>
        <source>Cannot open the folder of file: %1 (%2)</source>
        <translation>No se puede abrir la carpeta del archivo: %1 (%2)</translation>
    </message>
    <message>
        <source>Cannot save the report to: %1 (%2)</source>
        <translation>No se puede guardar el informe en: %1 (%2)</translation>
    </message>
    <message>
        <source>Cannot read all the settings: %1; what can still be read is used, and the file is mended when the settings are saved</source>
        <translation>No se pueden leer todos los ajustes: %1; se usa lo que aún se puede leer, y el archivo se repara al guardar los ajustes</translation>
    </message>
    <message>
        <source>The program has run out of file descriptors: the search was stopped.</source>
        <translation>El programa se ha quedado sin descriptores de archivo: se detuvo la búsqueda.</translation>
    </message>
</context>
</TS>
