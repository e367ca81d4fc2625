<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR" sourcelanguage="en">
<context>
    <name>trawl::CommandLine</name>
    <message>
        <source>Searches every .txt file of a folder for a string.</source>
        <translation>Procura um texto em cada arquivo .txt de uma pasta.</translation>
    </message>
    <message>
        <source>Displays help on commandline options.</source>
        <translation>Exibe a ajuda das opções da linha de comando.</translation>
    </message>
    <message>
        <source>The folder to open in place of the last one.</source>
        <translation>A pasta a abrir no lugar da última.</translation>
    </message>
    <message>
        <source>Unexpected argument &apos;%1&apos;.</source>
        <translation>Argumento inesperado &quot;%1&quot;.</translation>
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
        <translation>Pausar</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Parar</translation>
    </message>
    <message>
        <source>Files in Folder:</source>
        <translation>Arquivos:</translation>
    </message>
    <message>
        <source>Current File:</source>
        <translation>Arquivo:</translation>
    </message>
    <message>
        <source>Bytes Read:</source>
        <translation>Bytes lidos:</translation>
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
        <translation>Ajuda</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Pasta</translation>
    </message>
    <message>
        <source>Text files</source>
        <translation>Arquivos de texto</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>Unidade</translation>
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
        <translation>Arquivos na pasta</translation>
    </message>
    <message>
        <source>Bytes read</source>
        <translation>Bytes lidos</translation>
    </message>
    <message>
        <source>File length</source>
        <translation>Tamanho do arquivo</translation>
    </message>
    <message>
        <source>Current file</source>
        <translation>Arquivo atual</translation>
    </message>
</context>
<context>
    <name>trawl::ReportView</name>
    <message>
        <source>no program to open it was found</source>
        <translation>nenhum programa para abri-lo foi encontrado</translation>
    </message>
    <message>
        <source>no file manager answered (%1), and %2</source>
        <translation>nenhum gerenciador de arquivos respondeu (%1), e %2</translation>
    </message>
    <message>
        <source>Save Report As</source>
        <translation>Salvar relatório como</translation>
    </message>
    <message>
        <source>Text files (*.txt);;All files (*)</source>
        <translation>Arquivos de texto (*.txt);;Todos os arquivos (*)</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>Abrir arquivo</translation>
    </message>
    <message>
        <source>Open Containing Folder</source>
        <translation>Abrir pasta que contém</translation>
    </message>
    <message>
        <source>Save Report As…</source>
        <translation>Salvar relatório como…</translation>
    </message>
</context>
<context>
    <name>trawl::ResultsWindow</name>
    <message>
        <source>Text Search Results</source>
        <translation>Resultados da pesquisa</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Relatório</translation>
    </message>
</context>
<context>
    <name>trawl::messages</name>
    <message>
        <source>Error</source>
        <translation>Erro</translation>
    </message>
    <message>
        <source>The general purpose for this program, is to search an entire list of text files (.TXT), in one directory, for a certain sting of text. You can keep log files (%1), and you can pause the actions of the process. Remember, that it could take a long time to search through many different text files, especially large ones, and you may want to turn on the log, for bigger jobs.</source>
        <extracomment>%1 is the log file&apos;s path.</extracomment>
        <translation>O propósito geral deste programa é procurar um determinado texto em toda uma lista de arquivos de texto (.TXT) de uma pasta. Você pode manter arquivos de registro (%1) e pode pausar as ações do processo. Lembre-se de que procurar em muitos arquivos de texto diferentes, especialmente os grandes, pode levar muito tempo, e talvez você queira ativar o registro para trabalhos maiores.</translation>
    </message>
    <message>
        <source>You must first enter a text string to search for.</source>
        <translation>Primeiro digite o texto a procurar.</translation>
    </message>
    <message>
        <source>Click &quot;OK&quot; to unpause.</source>
        <translation>Clique em &quot;OK&quot; para continuar.</translation>
    </message>
    <message>
        <source>Cannot start the search: %1</source>
        <translation>Não foi possível iniciar a busca: %1</translation>
    </message>
    <message>
        <source>Out of memory: the search was stopped.</source>
        <translation>Memória insuficiente: a busca foi interrompida.</translation>
    </message>
    <message>
        <source>Cannot find required file: %1</source>
        <translation>Arquivo necessário não encontrado: %1</translation>
    </message>
    <message>
        <source>Cannot find the folder: %1 (it was moved or removed during the search)</source>
        <translation>Pasta não encontrada: %1 (foi movida ou removida durante a busca)</translation>
    </message>
    <message>
        <source>Cannot read file: %1 (%2)</source>
        <translation>Não foi possível ler o arquivo: %1 (%2)</translation>
    </message>
    <message>
        <source>Cannot write to log file: %1 (%2)</source>
        <translation>Não foi possível gravar no arquivo de registro: %1 (%2)</translation>
    </message>
    <message>
        <source>The log is not responding: %1</source>
        <translation>O registro não está respondendo: %1</translation>
    </message>
    <message>
        <source>Cannot open folder: %1 (%2)</source>
        <translation>Não foi possível abrir a pasta: %1 (%2)</translation>
    </message>
    <message>
        <source>Folder not responding: %1</source>
        <translation>A pasta não está respondendo: %1</translation>
    </message>
    <message>
        <source>Drive not ready: %1</source>
        <translation>A unidade não está pronta: %1</translation>
    </message>
    <message>
        <source>Cannot save the settings: %1</source>
        <translation>Não foi possível salvar as configurações: %1</translation>
    </message>
    <message>
        <source>Cannot read the settings: %1; the defaults are used</source>
        <translation>Não foi possível ler as configurações: %1; os valores padrão são usados</translation>
    </message>
    <message>
        <source>the log entry pending at the end was written: %1</source>
        <translation>a entrada de registro pendente no fim foi gravada: %1</translation>
    </message>
    <message>
        <source>the log entry pending at the end could not be written: %1 (%2)</source>
        <translation>a entrada de registro pendente no fim não pôde ser gravada: %1 (%2)</translation>
    </message>
    <message>
        <source>the log entry pending at the end was cut back, so the log holds only whole entries: %1</source>
        <translation>a entrada de registro pendente no fim foi desfeita, então o registro contém apenas entradas completas: %1</translation>
    </message>
    <message>
        <source>the log entry queued at the end was not written: %1</source>
        <translation>a entrada de registro na fila no fim não foi gravada: %1</translation>
    </message>
    <message>
        <source>the log did not answer at the end; its next append cuts back what this one left: %1</source>
        <translation>o registro não respondeu no fim; a próxima gravação desfará o que esta deixou: %1</translation>
    </message>
    <message>
        <source>Cannot open file: %1 (%2)</source>
        <translation>Não foi possível abrir o arquivo: %1 (%2)</translation>
    </message>
    <message>
        <source>Cannot open the folder of file: %1 (%2)</source>
        <translation>Não foi possível abrir a pasta do arquivo: %1 (%2)</translation>
    </message>
    <message>
        <source>Cannot save the report to: %1 (%2)</source>
        <translation>Não foi possível salvar o relatório em: %1 (%2)</translation>
    </message>
    <message>
        <source>Cannot read all the settings: %1; what can still be read is used, and the file is mended when the settings are saved</source>
        <translation>Não foi possível ler todas as configurações: %1; o que ainda pode ser lido é usado, e o arquivo é reparado quando as configurações são salvas</translation>
    </message>
    <message>
        <source>The program has run out of file descriptors: the search was stopped.</source>
        <translation>O programa ficou sem descritores de arquivo: a busca foi interrompida.</translation>
    </message>
</context>
</TS>
