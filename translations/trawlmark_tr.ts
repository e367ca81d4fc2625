<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="tr" sourcelanguage="en">
<context>
    <name>trawl::CommandLine</name>
    <message>
        <source>Searches every .txt file of a folder for a string.</source>
        <translation>Bir klasördeki her .txt dosyasında bir metin arar.</translation>
    </message>
    <message>
        <source>Displays help on commandline options.</source>
        <translation>Komut satırı seçenekleri hakkında yardımı gösterir.</translation>
    </message>
    <message>
        <source>The folder to open in place of the last one.</source>
        <translation>Sonuncunun yerine açılacak klasör.</translation>
    </message>
    <message>
        <source>Unexpected argument &apos;%1&apos;.</source>
        <translation>Beklenmeyen bağımsız değişken &apos;%1&apos;.</translation>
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
        <translation>Bul:</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Başlat</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Duraklat</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Durdur</translation>
    </message>
    <message>
        <source>Files in Folder:</source>
        <translation>Dosya sayısı:</translation>
    </message>
    <message>
        <source>Current File:</source>
        <translation>Dosya:</translation>
    </message>
    <message>
        <source>Bytes Read:</source>
        <translation>Okunan bayt:</translation>
    </message>
    <message>
        <source>of</source>
        <extracomment>Between the bytes read and the file&apos;s length: &quot;Bytes Read: 10 of 200&quot;.</extracomment>
        <translation>/</translation>
    </message>
    <message>
        <source>Keep Log</source>
        <translation>Günlük</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Yardım</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Klasör</translation>
    </message>
    <message>
        <source>Text files</source>
        <translation>Metin dosyaları</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>Sürücü</translation>
    </message>
    <message>
        <source>Drives</source>
        <translation>Sürücüler</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Bul</translation>
    </message>
    <message>
        <source>Files in folder</source>
        <translation>Klasördeki dosyalar</translation>
    </message>
    <message>
        <source>Bytes read</source>
        <translation>Okunan bayt</translation>
    </message>
    <message>
        <source>File length</source>
        <translation>Dosya boyutu</translation>
    </message>
    <message>
        <source>Current file</source>
        <translation>Geçerli dosya</translation>
    </message>
</context>
<context>
    <name>trawl::ReportView</name>
    <message>
        <source>no program to open it was found</source>
        <translation>onu açacak bir program bulunamadı</translation>
    </message>
    <message>
        <source>no file manager answered (%1), and %2</source>
        <translation>hiçbir dosya yöneticisi yanıt vermedi (%1) ve %2</translation>
    </message>
    <message>
        <source>Save Report As</source>
        <translation>Raporu Farklı Kaydet</translation>
    </message>
    <message>
        <source>Text files (*.txt);;All files (*)</source>
        <translation>Metin dosyaları (*.txt);;Tüm dosyalar (*)</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>Dosyayı Aç</translation>
    </message>
    <message>
        <source>Open Containing Folder</source>
        <translation>İçeren Klasörü Aç</translation>
    </message>
    <message>
        <source>Save Report As…</source>
        <translation>Raporu Farklı Kaydet…</translation>
    </message>
</context>
<context>
    <name>trawl::ResultsWindow</name>
    <message>
        <source>Text Search Results</source>
        <translation>Metin Arama Sonuçları</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Rapor</translation>
    </message>
</context>
<context>
    <name>trawl::messages</name>
    <message>
        <source>Error</source>
        <translation>Hata</translation>
    </message>
    <message>
        <source>The general purpose for this program, is to search an entire list of text files (.TXT), in one directory, for a certain sting of text. You can keep log files (%1), and you can pause the actions of the process. Remember, that it could take a long time to search through many different text files, especially large ones, and you may want to turn on the log, for bigger jobs.</source>
        <extracomment>%1 is the log file&apos;s path.</extracomment>
        <translation>Bu programın genel amacı, bir dizindeki metin dosyalarının (.TXT) tüm listesinde belirli bir metin dizesini aramaktır. Günlük dosyaları tutabilir (%1) ve işlemi duraklatabilirsiniz. Özellikle büyük olanlar olmak üzere çok sayıda farklı metin dosyasında arama yapmanın uzun sürebileceğini unutmayın; büyük işler için günlüğü açmak isteyebilirsiniz.</translation>
    </message>
    <message>
        <source>You must first enter a text string to search for.</source>
        <translation>Önce aranacak bir metin girmelisiniz.</translation>
    </message>
    <message>
        <source>Click &quot;OK&quot; to unpause.</source>
        <translation>Devam etmek için &quot;Tamam&quot; düğmesine tıklayın.</translation>
    </message>
    <message>
        <source>Cannot start the search: %1</source>
        <translation>Arama başlatılamıyor: %1</translation>
    </message>
    <message>
        <source>Out of memory: the search was stopped.</source>
        <translation>Bellek yetersiz: arama durduruldu.</translation>
    </message>
    <message>
        <source>Cannot find required file: %1</source>
        <translation>Gerekli dosya bulunamıyor: %1</translation>
    </message>
    <message>
        <source>Cannot find the folder: %1 (it was moved or removed during the search)</source>
        <translation>Klasör bulunamıyor: %1 (arama sırasında taşındı veya kaldırıldı)</translation>
    </message>
    <message>
        <source>Cannot read file: %1 (%2)</source>
        <translation>Dosya okunamıyor: %1 (%2)</translation>
    </message>
    <message>
        <source>Cannot write to log file: %1 (%2)</source>
        <translation>Günlük dosyasına yazılamıyor: %1 (%2)</translation>
    </message>
    <message>
        <source>The log is not responding: %1</source>
        <translation>Günlük yanıt vermiyor: %1</translation>
    </message>
    <message>
        <source>Cannot open folder: %1 (%2)</source>
        <translation>Klasör açılamıyor: %1 (%2)</translation>
    </message>
    <message>
        <source>Folder not responding: %1</source>
        <translation>Klasör yanıt vermiyor: %1</translation>
    </message>
    <message>
        <source>Drive not ready: %1</source>
        <translation>Sürücü hazır değil: %1</translation>
    </message>
    <message>
        <source>Cannot save the settings: %1</source>
        <translation>Ayarlar kaydedilemiyor: %1</translation>
    </message>
    <message>
        <source>Cannot read the settings: %1; the defaults are used</source>
        <translation>Ayarlar okunamıyor: %1; varsayılanlar kullanılıyor</translation>
    </message>
    <message>
        <source>the log entry pending at the end was written: %1</source>
        <translation>sonda bekleyen günlük girdisi yazıldı: %1</translation>
    </message>
    <message>
        <source>the log entry pending at the end could not be written: %1 (%2)</source>
        <translation>sonda bekleyen günlük girdisi yazılamadı: %1 (%2)</translation>
    </message>
    <message>
        <source>the log entry pending at the end was cut back, so the log holds only whole entries: %1</source>
        <translation>sonda bekleyen günlük girdisi geri alındı, böylece günlükte yalnızca tam girdiler var: %1</translation>
    </message>
    <message>
        <source>the log entry queued at the end was not written: %1</source>
        <translation>sonda kuyruktaki günlük girdisi yazılmadı: %1</translation>
    </message>
    <message>
        <source>the log did not answer at the end; its next append cuts back what this one left: %1</source>
        <translation>günlük sonda yanıt vermedi; sonraki ekleme bunun bıraktığını geri alır: %1</translation>
    </message>
    <message>
        <source>Cannot open file: %1 (%2)</source>
        <translation>Dosya açılamıyor: %1 (%2)</translation>
    </message>
    <message>
        <source>Cannot open the folder of file: %1 (%2)</source>
        <translation>Dosyanın klasörü açılamıyor: %1 (%2)</translation>
    </message>
    <message>
        <source>Cannot save the report to: %1 (%2)</source>
        <translation>Rapor şuraya kaydedilemiyor: %1 (%2)</translation>
    </message>
    <message>
        <source>Cannot read all the settings: %1; what can still be read is used, and the file is mended when the settings are saved</source>
        <translation>Ayarların tümü okunamıyor: %1; hâlâ okunabilenler kullanılıyor ve ayarlar kaydedilirken dosya onarılacak</translation>
    </message>
    <message>
        <source>The program has run out of file descriptors: the search was stopped.</source>
        <translation>Programın dosya tanımlayıcıları tükendi: arama durduruldu.</translation>
    </message>
</context>
</TS>
