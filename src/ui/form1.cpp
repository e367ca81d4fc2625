/*
 * Builds the main window and ties its controls to the search run, which is given the window
 * itself. A drive picked in Drive1 opens a folder in Dir1; Dir1's pathChanged then leads to
 * Dir1_Change, which brings the drive list, the file list and the count into line with it. The
 * buttons only pass clicks on to the run. The methods from searchText down hand out the user's
 * input, show progress, errors and the report, and queue tasks on the window's thread. Form_Load
 * restores the stored settings; Form_Unload writes them once, then abandons the run and quits.
 */
#include "ui/form1.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <limits>

#include "settings/settings.h"
#include "ui/accessiblecombobox.h"
#include "ui/drivelist.h"
#include "ui/filelist.h"
#include "ui/fittinglabel.h"
#include "ui/folderlist.h"
#include "ui/form2.h"
#include "ui/messages.h"
#include "ui/windowplacement.h"
#include "util/paths.h"
#include "util/pendinglisting.h"

namespace trawl {
namespace {

using messages::BoxStyle;

// For display: bytes that are not valid UTF-8 become replacement characters, so the result may not
// lead back to the file it names. The size is passed along, so a NUL inside the bytes does not end
// the text.
QString fromBytes(const std::string& bytes) {
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Left, top, width and height are in twips. The control comes back as its own type, so one
// expression can make, name, place and store it.
template <typename Control>
Control* place(Control* control, const char* name, int left, int top, int width, int height) {
  control->setObjectName(QLatin1String(name));
  control->setGeometry(twipsRect(left, top, width, height));
  return control;
}

// Fitted to its box once placed; a value label's tooltip and accessible
// description hold the value whole.
FittingLabel* label(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                    int height, FittingLabel::Value value = FittingLabel::Value::Caption,
                    const QFont* font = nullptr) {
  // A null `font` means the parent's font as it is at this moment; the label keeps a copy and does
  // not follow later changes of the window's font.
  auto* control =
      place(new FittingLabel(QString(), font ? *font : parent->font(), value, parent), name, left, top, width, height);
  control->setText(caption);
  return control;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                    int height) {
  auto* control = place(new QPushButton(caption, parent), name, left, top, width, height);
  control->setAutoDefault(false);  // neither Enter nor Esc presses a button
  control->setDefault(false);
  return control;
}

// Where this family is not installed Qt substitutes another, whose letters may be wider; captions
// are therefore fitted to their boxes rather than assumed to fit.
QFont windowFont(double points) {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPointSizeF(points);
  return font;
}

}  // namespace

// run_ is built from this window before createControls has made any control, so its constructor
// must not call window methods that use them.
Form1::Form1(RunOptions options, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      run_(*this, options) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Trawl Mark"));
  setWindowIcon(QApplication::windowIcon());
  // Set before createControls, because label() reads the window's font when it makes a label.
  setFont(windowFont(8.25));
  // At 1440 twips to the inch this is about 4.17 by 1.58 inches; the controls are placed at fixed
  // spots inside it and do not follow a resize.
  setFixedSize(twipsRect(0, 0, 6000, 2280).size());
  createControls(fromBytes(options.logPath.empty() ? defaultLogPath() : options.logPath));
}

// The results window is created without being given a parent, so it is deleted here; deleting null
// does nothing.
Form1::~Form1() { delete form2_; }

Form2* Form1::resultsWindow() const { return form2_; }

void Form1::createControls(const QString& logPath) {
  // Before any control: an accessible interface is made once, at first use.
  nameComboBoxesByTheirAccessibleName();
  Dir1 = place(new FolderList(this), "Dir1", 120, 120, 1575, 1665);
  Drive1 = place(new DriveList(this), "Drive1", 120, 1850, 1575, 315);
  File1 = place(new FileList(this), "File1", 1800, 120, 1575, 2040);
  // A local is enough: FittingLabel copies the font it is given.
  const QFont findFont = windowFont(9.75);
  Label4 = label(this, "Label4", QStringLiteral("Find:"), 3480, 120, 495, 255, FittingLabel::Value::Caption, &findFont);
  Text2 = place(new QLineEdit(this), "Text2", 4200, 120, 1695, 285);
  // The numbers do not follow the places on screen: Command3 is Pause and stands between Start and
  // Stop, which is Command2.
  Command1 = button(this, "Command1", QStringLiteral("Start"), 3480, 600, 735, 255);
  Command3 = button(this, "Command3", QStringLiteral("Pause"), 4320, 600, 735, 255);
  Command2 = button(this, "Command2", QStringLiteral("Stop"), 5160, 600, 735, 255);
  Label8 = label(this, "Label8", QStringLiteral("Files in Folder:"), 3720, 840, 1095, 255);
  Label9 = label(this, "Label9", QStringLiteral("0"), 4920, 840, 375, 255, FittingLabel::Value::Shown);
  Label5 = label(this, "Label5", QStringLiteral("Current File:"), 3480, 1200, 855, 255);
  Label1 = label(this, "Label1", QString(), 4440, 1200, 1455, 255, FittingLabel::Value::Shown);
  Label6 = label(this, "Label6", QStringLiteral("Bytes Read:"), 3480, 1560, 1095, 255);
  Label2 = label(this, "Label2", QStringLiteral("0"), 4560, 1560, 495, 255, FittingLabel::Value::Shown);
  Label7 = label(this, "Label7", QStringLiteral("of"), 5040, 1560, 255, 255);
  Label3 = label(this, "Label3", QStringLiteral("0"), 5400, 1560, 495, 255, FittingLabel::Value::Shown);
  Check1 = place(new QCheckBox(QStringLiteral("Keep Log"), this), "Check1", 3480, 1920, 1095, 255);
  Check1->setToolTip(logPath);
  Command4 = button(this, "Command4", QStringLiteral("Help"), 4560, 1920, 615, 255);

  // Each call puts its second control right after its first, so the calls must run in the order of
  // the chain. Stop comes before Pause here, unlike on screen.
  QWidget::setTabOrder(Dir1, Command1);
  QWidget::setTabOrder(Command1, Drive1);
  QWidget::setTabOrder(Drive1, Text2);
  QWidget::setTabOrder(Text2, Command2);
  QWidget::setTabOrder(Command2, Command3);
  QWidget::setTabOrder(Command3, Command4);
  QWidget::setTabOrder(Command4, Check1);

  // For screen readers: what would be read as nothing or as a bare value.
  Label4->setBuddy(Text2);
  Dir1->setAccessibleName(QStringLiteral("Folder"));
  File1->setAccessibleName(QStringLiteral("Text files"));
  Drive1->setAccessibleName(QStringLiteral("Drive"));
  Drive1->view()->setAccessibleName(QStringLiteral("Drives"));
  Text2->setAccessibleName(QStringLiteral("Find"));
  Label9->setAccessibleName(QStringLiteral("Files in folder"));
  Label2->setAccessibleName(QStringLiteral("Bytes read"));
  Label3->setAccessibleName(QStringLiteral("File length"));
  Label1->setAccessibleName(QStringLiteral("Current file"));
  // The whole pasted string is searched, not the line edit's default 32767.
  Text2->setMaxLength(std::numeric_limits<int>::max());

  // Connected before the setPath at the end: pathChanged is emitted while setPath runs, and
  // Dir1_Change fills the file list from it. Connected later, the first folder would reach neither
  // the drive list nor the file list.
  connect(Drive1, &DriveList::selectionChanged, this, &Form1::Drive1_Change);
  connect(Drive1, &DriveList::driveRefused, this, &Form1::driveNotReady);
  connect(Dir1, &FolderList::pathChanged, this, &Form1::Dir1_Change);
  connect(Dir1, &FolderList::openFailed, this, &Form1::folderNotOpened);
  connect(File1, &FileList::entriesChanged, this, &Form1::showFileCount);
  connect(File1, &FileList::notResponding, this,
          [this](const QByteArray& folder) { folderNotOpened(folder, notResponding()); });
  connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &Form1::Command2_Click);
  connect(Command3, &QPushButton::clicked, this, &Form1::Command3_Click);
  connect(Command4, &QPushButton::clicked, this, &Form1::Command4_Click);

  // The lists open on the home folder until the store says otherwise.
  Dir1->setPath(QFile::encodeName(QDir::homePath()));
}

void Form1::Form_Load() {
  PlaceTopCenter(*this);
  Check1->setChecked(keepLogState(ReadSetting(kApplication, kSection, kKeepLogKey, 1)) != 0);
  Drive1->setSelectionText(ReadSetting(kApplication, kSection, kDriveKey, QStringLiteral("C:")));
  // Restored after the drive, so a stored folder that opens decides what is shown. The empty
  // default changes nothing in Dir1, which then stays on the folder it already has.
  Dir1->setPathText(ReadSetting(kApplication, kSection, kPathKey, QString()));
  // Called here as well because a stored path equal to the open one emits no pathChanged.
  showFileCount();
  Dir1->setFocus();
  if (QString problem; !settingsReadable(kApplication, &problem))
    messages::showError(this, messages::settingsNotRead(problem));
}

void Form1::Form_Unload() {
  if (unloaded_) return;
  // Set before anything that can let events run: a second close arriving while the error box is
  // open, or during quit(), returns above instead of saving again.
  unloaded_ = true;
  {
    // Whatever the run would do next waits until the store is written.
    SearchRun::Hold hold(run_);
    // Dir1->path() is the form setPathText takes back: a folder whose bytes are not UTF-8 is
    // stored as "bytes:" and percent-encoded, so it can be opened again next time.
    const SettingValues values = {
        {kKeepLogKey, Check1->isChecked() ? QStringLiteral("1") : QStringLiteral("0")},
        {kDriveKey, Drive1->selectionText()},
        {kPathKey, Dir1->path()},
    };
    QString reason;
    if (!WriteSettings(kApplication, kSection, values, &reason))
      messages::showError(this, messages::settingsNotSaved(reason));
  }
  // The hold ended with the block above, so it is gone before the run is abandoned. The results
  // window is a top-level window of its own and has to be closed separately.
  run_.abandon();
  if (form2_) form2_->close();
  QApplication::quit();
}

// Accepted even when the settings could not be written: the user has been told, and the window
// still closes.
void Form1::closeEvent(QCloseEvent* event) {
  Form_Unload();
  event->accept();
}

void Form1::Drive1_Change() {
  const QByteArray folder = Drive1->currentFolder();
  std::error_code reason;
  // Nothing more to do on success: open() has already run Dir1_Change if the folder differs from
  // the one shown.
  if (Dir1->open(folder, &reason)) return;
  // The folder list stays where it was and the drive list goes back to it.
  // The box waits for the event loop, so that it holds up no start-up.
  Drive1->folderOpened(Dir1->pathBytes());
  QMetaObject::invokeMethod(this, [this, folder, reason] { folderNotOpened(folder, reason); }, Qt::QueuedConnection);
}

// Runs inside Dir1->open(), after the path and the entries are set but before open() returns. The
// count comes last because it is read from File1; later changes reach it through entriesChanged.
void Form1::Dir1_Change() {
  Drive1->folderOpened(Dir1->pathBytes());
  File1->setFolder(Dir1->pathBytes());
  showFileCount();
}

void Form1::showFileCount() { Label9->setText(QString::number(File1->count())); }

void Form1::Command1_Click() { run_.start(); }
void Form1::Command2_Click() { run_.stop(); }
void Form1::Command3_Click() { run_.pause(); }
void Form1::Command4_Click() { showHoldingBox(messages::help()); }

// Reached from the lists' signals and, queued, from Drive1_Change. Only notResponding() gets its
// own text; any other reason, such as invalid_argument for a path holding a NUL, is given within
// the message.
void Form1::folderNotOpened(const QByteArray& path, std::error_code reason) {
  const QString folder = QString::fromUtf8(path);
  showHoldingBox(reason == notResponding() ? messages::folderNotResponding(folder)
                                           : messages::folderNotOpened(folder, reason));
}

void Form1::driveNotReady(const QString& drive) { showHoldingBox(messages::driveNotReady(drive)); }

// The hold lasts until showError returns, so the run's next step waits while the box is up. The
// report methods below show theirs without one.
void Form1::showHoldingBox(const QString& text) {
  SearchRun::Hold hold(run_);
  messages::showError(this, text);
}

// The text is handed over as UTF-8: "é" becomes the two bytes C3 A9.
std::string Form1::searchText() const { return Text2->text().toStdString(); }

void Form1::setSearchText(const std::string& text) { Text2->setText(fromBytes(text)); }

// The raw bytes, not Dir1->path(), whose "bytes:" form is meant for the store and names no folder.
std::string Form1::folderPath() const { return Dir1->pathBytes().toStdString(); }

std::vector<std::string> Form1::fileNames() const { return File1->fileNames(); }

void Form1::setCurrentFile(const std::string& name) { Label1->setText(fromBytes(name)); }

// No digit grouping is added: 1234567 shows as "1234567".
void Form1::setPosition(std::int64_t bytes) { Label2->setText(QString::number(bytes)); }

void Form1::setLength(std::int64_t bytes) { Label3->setText(QString::number(bytes)); }

bool Form1::keepLog() const { return Check1->isChecked(); }

void Form1::reportEmptySearchString() {
  messages::showError(this, messages::emptySearchString());
}

void Form1::reportCannotStart(std::error_code reason) {
  messages::showError(this, messages::cannotStart(reason));
}

void Form1::reportMissingFile(const std::string& path) {
  messages::showError(this, messages::missingFile(fromBytes(path)));
}

void Form1::reportUnreadableFile(const std::string& path, std::error_code reason) {
  messages::showError(this, messages::unreadableFile(fromBytes(path), reason));
}

void Form1::reportFolderGone(const std::string& folder) {
  messages::showError(this, messages::folderGone(fromBytes(folder)));
}

void Form1::reportPaused() { messages::showBox(this, messages::paused(), BoxStyle::Plain); }

void Form1::reportLogFailed(const std::string& logPath, std::error_code reason) {
  messages::showError(this, messages::logFailed(fromBytes(logPath), reason));
}

void Form1::reportLogNotResponding(const std::string& logPath) {
  messages::showError(this, messages::logNotResponding(fromBytes(logPath)));
}

// A visible results window is reused and its text replaced; otherwise a new one is made. Clearing
// form2_ only forgets the closed window and does not delete it.
void Form1::showReport(const std::string& report) {
  // Closed by the user but not yet deleted: it is on its way out.
  if (form2_ && !form2_->isVisible()) form2_ = nullptr;
  const bool loaded = !form2_;
  if (loaded) {
    form2_ = new Form2;
    form2_->Form_Load();
  }
  form2_->show();
  form2_->Text1->setPlainText(fromBytes(report));
  // Only a window just loaded takes the keyboard; a later report leaves the
  // focus where the user has it.
  if (loaded) form2_->activateWindow();
}

// A task never runs inside this call, even with a zero or negative delay: it is queued, so the
// caller finishes its own step first. A positive delay starts counting only when the window's
// thread takes up the queued call, so the wait may be longer than asked. Tasks still pending when
// the window is destroyed are dropped, since it is their context object.
void Form1::post(std::chrono::milliseconds delay, std::function<void()> task) {
  if (delay <= std::chrono::milliseconds::zero()) {
    QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
    return;
  }
  // The timer is made on this window's thread, whichever thread asks.
  QMetaObject::invokeMethod(
      this, [this, delay, task = std::move(task)]() mutable { QTimer::singleShot(delay, this, std::move(task)); },
      Qt::QueuedConnection);
}

}  // namespace trawl
