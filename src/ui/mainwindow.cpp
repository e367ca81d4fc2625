#include "ui/mainwindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <limits>

#include "settings/settings.h"
#include "ui/accessibility.h"
#include "ui/drivelist.h"
#include "ui/filelist.h"
#include "ui/fittinglabel.h"
#include "ui/folderlist.h"
#include "ui/resultswindow.h"
#include "ui/messages.h"
#include "ui/reportview.h"
#include "ui/windowplacement.h"
#include "util/paths.h"
#include "util/pendinglisting.h"

namespace trawl {
namespace {

using messages::BoxStyle;

QString fromBytes(const std::string& bytes) {
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

template <typename Control>
Control* place(Control* control, const char* name, int left, int top, int width, int height) {
  control->setObjectName(QLatin1String(name));
  // Right to left, the whole layout is mirrored, not only the texts.
  const QWidget* window = control->parentWidget();
  control->setGeometry(
      QStyle::visualRect(window->layoutDirection(), window->rect(), twipsRect(left, top, width, height)));
  return control;
}

// Fitted to its box once placed; a value label's tooltip and accessible
// description hold the value whole.
FittingLabel* label(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                    int height, FittingLabel::Value value = FittingLabel::Value::Caption,
                    const QFont* font = nullptr) {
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

// The one local file or folder that a drag carries, with this platform's
// separators; empty for anything else.
QByteArray droppedPath(const QMimeData* data) {
  if (!data || !data->hasUrls()) return {};
  const QList<QUrl> urls = data->urls();
  if (urls.size() != 1 || !urls.first().isLocalFile()) return {};
  return QFile::encodeName(QDir::toNativeSeparators(urls.first().toLocalFile()));
}

QFont windowFont(double points) {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPointSizeF(points);
  return font;
}

}  // namespace

MainWindow::MainWindow(RunOptions options, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      run_(*this, options) {
  // Before anything that tells a screen reader of a change: an accessible
  // interface is made once, at first use, and Qt 6.8 makes the window's at
  // its first title or name.
  installAccessibleInterfaces();
  setObjectName(QLatin1String(ObjectName::window));
  //: The program's name, as its title bar shows it.
  setWindowTitle(tr("Trawl Mark"));
  setWindowIcon(QApplication::windowIcon());
  setFont(windowFont(8.25));
  setFixedSize(twipsRect(0, 0, 6000, 2280).size());
  setAcceptDrops(true);
  createControls(fromBytes(run_.logPath()));
}

MainWindow::~MainWindow() { delete resultsWindow_; }

ResultsWindow* MainWindow::resultsWindow() const { return resultsWindow_; }

void MainWindow::createControls(const QString& logPath) {
  folderList_ = place(new FolderList(this), ObjectName::folderList, 120, 120, 1575, 1665);
  driveList_ = place(new DriveList(this), ObjectName::driveList, 120, 1850, 1575, 315);
  fileList_ = place(new FileList(this), ObjectName::fileList, 1800, 120, 1575, 2040);
  const QFont findFont = windowFont(9.75);
  findCaption_ = label(this, ObjectName::findCaption, tr("Find:"), 3480, 120, 495, 255,
                       FittingLabel::Value::Caption, &findFont);
  searchBox_ = place(new QLineEdit(this), ObjectName::searchBox, 4200, 120, 1695, 285);
  startButton_ = button(this, ObjectName::startButton, tr("Start"), 3480, 600, 735, 255);
  pauseButton_ = button(this, ObjectName::pauseButton, tr("Pause"), 4320, 600, 735, 255);
  stopButton_ = button(this, ObjectName::stopButton, tr("Stop"), 5160, 600, 735, 255);
  fileCountCaption_ =
      label(this, ObjectName::fileCountCaption, tr("Files in Folder:"), 3720, 840, 1095, 255);
  fileCountLabel_ =
      label(this, ObjectName::fileCountLabel, QStringLiteral("0"), 4920, 840, 375, 255, FittingLabel::Value::Number);
  currentFileCaption_ =
      label(this, ObjectName::currentFileCaption, tr("Current File:"), 3480, 1200, 855, 255);
  currentFileLabel_ =
      label(this, ObjectName::currentFileLabel, QString(), 4440, 1200, 1455, 255, FittingLabel::Value::Name);
  positionCaption_ = label(this, ObjectName::positionCaption, tr("Bytes Read:"), 3480, 1560, 1095, 255);
  positionLabel_ =
      label(this, ObjectName::positionLabel, QStringLiteral("0"), 4560, 1560, 495, 255, FittingLabel::Value::Number);
  //: Between the bytes read and the file's length: "Bytes Read: 10 of 200".
  ofCaption_ = label(this, ObjectName::ofCaption, tr("of"), 5040, 1560, 255, 255);
  lengthLabel_ =
      label(this, ObjectName::lengthLabel, QStringLiteral("0"), 5400, 1560, 495, 255, FittingLabel::Value::Number);
  keepLogBox_ = place(new QCheckBox(tr("Keep Log"), this), ObjectName::keepLogBox, 3480, 1920, 1095, 255);
  keepLogBox_->setToolTip(logPath);
  logPath_ = logPath;
  helpButton_ = button(this, ObjectName::helpButton, tr("Help"), 4560, 1920, 615, 255);

  QWidget::setTabOrder(folderList_, startButton_);
  QWidget::setTabOrder(startButton_, driveList_);
  QWidget::setTabOrder(driveList_, searchBox_);
  QWidget::setTabOrder(searchBox_, stopButton_);
  QWidget::setTabOrder(stopButton_, pauseButton_);
  QWidget::setTabOrder(pauseButton_, helpButton_);
  QWidget::setTabOrder(helpButton_, keepLogBox_);

  // For screen readers: what would be read as nothing or as a bare value.
  findCaption_->setBuddy(searchBox_);
  // Each value is labelled by its caption, so a reader says "Files in Folder: 2".
  fileCountCaption_->setBuddy(fileCountLabel_);
  currentFileCaption_->setBuddy(currentFileLabel_);
  positionCaption_->setBuddy(positionLabel_);
  ofCaption_->setBuddy(lengthLabel_);
  folderList_->setAccessibleName(tr("Folder"));
  fileList_->setAccessibleName(tr("Text files"));
  driveList_->setAccessibleName(tr("Drive"));
  driveList_->view()->setAccessibleName(tr("Drives"));
  searchBox_->setAccessibleName(tr("Find"));
  fileCountLabel_->setAccessibleName(tr("Files in folder"));
  positionLabel_->setAccessibleName(tr("Bytes read"));
  lengthLabel_->setAccessibleName(tr("File length"));
  currentFileLabel_->setAccessibleName(tr("Current file"));
  // The whole pasted string is searched, not the line edit's default 32767.
  searchBox_->setMaxLength(std::numeric_limits<int>::max());

  eventDispatcher_ = QAbstractEventDispatcher::instance(thread());
  if (eventDispatcher_)
    connect(eventDispatcher_, &QAbstractEventDispatcher::awake, this, [this] {
      if (!postLost_.load(std::memory_order_relaxed) || !postLost_.exchange(false, std::memory_order_acquire)) return;
      if (postLostHandler_) postLostHandler_();
    });
  connect(driveList_, &DriveList::selectionChanged, this, &MainWindow::onDriveChanged);
  connect(driveList_, &DriveList::driveRefused, this, &MainWindow::driveNotReady);
  connect(folderList_, &FolderList::pathChanged, this, &MainWindow::onFolderChanged);
  connect(folderList_, &FolderList::openFailed, this, &MainWindow::folderNotOpened);
  connect(folderList_, &FolderList::listingFailed, this, &MainWindow::folderNotListed);
  connect(fileList_, &FileList::entriesChanged, this, &MainWindow::showFileCount);
  connect(fileList_, &FileList::listed, this, &MainWindow::startWhenListed);
  connect(startButton_, &QPushButton::clicked, this, &MainWindow::onStartClicked);
  connect(stopButton_, &QPushButton::clicked, this, &MainWindow::onStopClicked);
  connect(pauseButton_, &QPushButton::clicked, this, &MainWindow::onPauseClicked);
  connect(helpButton_, &QPushButton::clicked, this, &MainWindow::onHelpClicked);

  // The lists open on the home folder until the store says otherwise.
  folderList_->setPath(QFile::encodeName(QDir::homePath()));
}

QString MainWindow::load(const QByteArray& folder) {
  PlaceTopCenter(*this);
  keepLogBox_->setChecked(keepLogState(ReadSetting(kApplication, kSection, kKeepLogKey, 1)));
  driveList_->setSelectionText(ReadSetting(kApplication, kSection, kDriveKey, QStringLiteral("C:")));
  QString folderProblem;
  std::error_code reason;
  if (folder.isEmpty() || !folderList_->open(folder, &reason)) {
    folderList_->setPathText(ReadSetting(kApplication, kSection, kPathKey, QString()));
    if (!folder.isEmpty()) {
      folderProblem = whyNotOpened(folder, reason);
      QMetaObject::invokeMethod(
          this, [this, folderProblem] { showHoldingBox(folderProblem); }, Qt::QueuedConnection);
    }
  }
  showFileCount();
  folderList_->setFocus();
  if (QString problem; !settingsReadable(kApplication, &problem))
    messages::showError(this, messages::settingsNotRead(problem));
  else if (const QString damage = settingsDamage(kApplication); !damage.isEmpty())
    messages::showError(this, messages::settingsDamaged(damage));
  return folderProblem;
}

void MainWindow::unload() {
  if (unloaded_) return;
  unloaded_ = true;
  {
    // Whatever the run would do next waits until the store is written.
    SearchRun::Hold hold(run_);
    const SettingValues values = {
        {kKeepLogKey, keepLogBox_->isChecked() ? QStringLiteral("1") : QStringLiteral("0")},
        {kDriveKey, driveList_->selectionText()},
        {kPathKey, folderList_->path()},
    };
    QString reason;
    if (!WriteSettings(kApplication, kSection, values, &reason))
      messages::showError(this, messages::settingsNotSaved(reason));
  }
  run_.stop();
  if (resultsWindow_) resultsWindow_->close();
  QApplication::quit();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  unload();
  event->accept();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (droppedPath(event->mimeData()).isEmpty()) return;  // not accepted: refused
  event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const QByteArray path = droppedPath(event->mimeData());
  if (path.isEmpty()) return;
  event->acceptProposedAction();
  std::error_code reason;
  if (folderList_->open(path, &reason)) return;
  // Not a folder: the folder that holds it, without a look of its own at
  // what it is, which could stall on a slow mount.
  if (reason == std::errc::not_a_directory) {
    const QByteArray parent = QByteArray::fromStdString(folderOf(path.toStdString()));
    if (folderList_->open(parent, &reason)) return;
    folderNotOpened(parent, reason);
    return;
  }
  folderNotOpened(path, reason);
}

void MainWindow::onDriveChanged() {
  const QByteArray folder = driveList_->currentFolder();
  std::error_code reason;
  if (folderList_->open(folder, &reason)) return;
  // The folder list stays where it was and the drive list goes back to it.
  // The box waits for the event loop, so that it holds up no start-up.
  driveList_->folderOpened(folderList_->pathBytes());
  QMetaObject::invokeMethod(this, [this, folder, reason] { folderNotOpened(folder, reason); }, Qt::QueuedConnection);
}

void MainWindow::onFolderChanged() {
  // A Start that waits for a folder's listing is for that folder alone.
  startPending_ = false;
  driveList_->folderOpened(folderList_->pathBytes());
  fileList_->setFolder(folderList_->pathBytes(), folderList_->listing());
  showFileCount();
}

void MainWindow::showFileCount() { fileCountLabel_->setText(QString::number(fileList_->count())); }

void MainWindow::onStartClicked() {
  // A run takes the folder as it is: one still being listed is waited for.
  startPending_ = fileList_->isListing();
  if (!startPending_) run_.start();
}

void MainWindow::startWhenListed() {
  if (!startPending_ || fileList_->isListing()) return;
  startPending_ = false;
  run_.start();
}

void MainWindow::onStopClicked() {
  startPending_ = false;
  run_.stop();
}
void MainWindow::onPauseClicked() { run_.pause(); }
void MainWindow::onHelpClicked() { showHoldingBox(messages::help(logPath_)); }

QString MainWindow::whyNotOpened(const QByteArray& path, std::error_code reason) {
  const QString folder = QString::fromUtf8(path);
  return reason == notResponding() ? messages::folderNotResponding(folder) : messages::folderNotOpened(folder, reason);
}

void MainWindow::folderNotOpened(const QByteArray& path, std::error_code reason) {
  showHoldingBox(whyNotOpened(path, reason));
}

void MainWindow::folderNotListed(const QByteArray& path, std::error_code reason) {
  startPending_ = false;  // it waited for that folder, which the lists have left
  folderNotOpened(path, reason);
}

void MainWindow::driveNotReady(const QString& drive) { showHoldingBox(messages::driveNotReady(drive)); }

void MainWindow::showHoldingBox(const QString& text) {
  SearchRun::Hold hold(run_);
  messages::showError(this, text);
}

std::string MainWindow::searchText() const { return searchBox_->text().toStdString(); }

void MainWindow::setSearchText(const std::string& text) { searchBox_->setText(fromBytes(text)); }

std::string MainWindow::folderPath() const { return folderList_->pathBytes().toStdString(); }

std::shared_ptr<const FileNames> MainWindow::fileNames() const { return fileList_->fileNames(); }

void MainWindow::setCurrentFile(const std::string& name) { currentFileLabel_->setText(fromBytes(name)); }

void MainWindow::setPosition(std::int64_t bytes) { positionLabel_->setText(QString::number(bytes)); }

void MainWindow::setLength(std::int64_t bytes) { lengthLabel_->setText(QString::number(bytes)); }

bool MainWindow::keepLog() const { return keepLogBox_->isChecked(); }

void MainWindow::reportEmptySearchString() {
  messages::showError(this, messages::emptySearchString());
}

void MainWindow::reportCannotStart(std::error_code reason) {
  messages::showError(this, messages::cannotStart(reason));
}

void MainWindow::reportOutOfMemory() { messages::showError(this, messages::outOfMemory()); }

void MainWindow::reportOutOfDescriptors() { messages::showError(this, messages::outOfDescriptors()); }

void MainWindow::reportMissingFile(const std::string& path) {
  messages::showError(this, messages::missingFile(fromBytes(path)));
}

void MainWindow::reportUnreadableFile(const std::string& path, std::error_code reason) {
  messages::showError(this, messages::unreadableFile(fromBytes(path), reason));
}

void MainWindow::reportFolderGone(const std::string& folder) {
  messages::showError(this, messages::folderGone(fromBytes(folder)));
}

void MainWindow::reportPaused() { messages::showBox(this, messages::paused(), BoxStyle::Plain); }

void MainWindow::reportLogFailed(const std::string& logPath, std::error_code reason) {
  messages::showError(this, messages::logFailed(fromBytes(logPath), reason));
}

void MainWindow::reportLogNotResponding(const std::string& logPath) {
  messages::showError(this, messages::logNotResponding(fromBytes(logPath)));
}

void MainWindow::showReport(const std::string& report) {
  // Closed by the user but not yet deleted: it is on its way out.
  if (resultsWindow_ && !resultsWindow_->isVisible()) resultsWindow_ = nullptr;
  const bool loaded = !resultsWindow_;
  if (loaded) {
    resultsWindow_ = new ResultsWindow;
    resultsWindow_->load();
  }
  resultsWindow_->show();
  resultsWindow_->reportView()->setReport(fromBytes(report));
  // Only a window just loaded takes the keyboard; a later report leaves the
  // focus where the user has it.
  if (loaded) resultsWindow_->activateWindow();
}

void MainWindow::post(std::chrono::milliseconds delay, std::function<void()> task) {
  try {
    {
      const std::lock_guard lock(postedMutex_);
      posted_.emplace_back(delay, std::move(task));
    }
    // By name: the call carries no data of ours from this thread to the window's.
    QMetaObject::invokeMethod(this, "runPosted", Qt::QueuedConnection);
  } catch (const std::bad_alloc&) {
    // A task queued without its call runs with the next call's.
    postLost();
    throw;
  }
}

void MainWindow::postLost() noexcept {
  postLost_.store(true, std::memory_order_release);
  if (eventDispatcher_) eventDispatcher_->wakeUp();
}

void MainWindow::runPosted() {
  for (;;) {
    std::chrono::milliseconds delay;
    std::function<void()> task;
    {
      const std::lock_guard lock(postedMutex_);
      if (posted_.empty()) return;
      delay = posted_.front().first;
      task = std::move(posted_.front().second);
      posted_.pop_front();
    }
    if (delay <= std::chrono::milliseconds::zero())
      task();
    else
      QTimer::singleShot(delay, this, std::move(task));  // the timer is made on this window's thread
  }
}

}  // namespace trawl
