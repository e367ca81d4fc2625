#pragma once
// The main window: drive, folder and file lists, the search box, Start,
// Pause, Stop, Help and Keep Log, and the progress of a run.

#include <QAbstractEventDispatcher>
#include <QPointer>
#include <QWidget>
#include <atomic>
#include <deque>
#include <mutex>

#include "search/runwindow.h"
#include "search/searchrun.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace trawl {

class DriveList;
class FileList;
class FittingLabel;
class FolderList;
class ResultsWindow;

class MainWindow : public QWidget, public RunWindow {
  Q_OBJECT

 public:
  // Object name -> member. Tests and tools find each control by its object
  // name; each constant is named after the member that holds the control,
  // less the trailing `_`.
  struct ObjectName {
    static constexpr char window[] = "Form1";
    static constexpr char folderList[] = "Dir1";
    static constexpr char driveList[] = "Drive1";
    static constexpr char fileList[] = "File1";
    static constexpr char findCaption[] = "Label4";
    static constexpr char searchBox[] = "Text2";
    static constexpr char startButton[] = "Command1";
    static constexpr char pauseButton[] = "Command3";
    static constexpr char stopButton[] = "Command2";
    static constexpr char fileCountCaption[] = "Label8";
    static constexpr char fileCountLabel[] = "Label9";
    static constexpr char currentFileCaption[] = "Label5";
    static constexpr char currentFileLabel[] = "Label1";
    static constexpr char positionCaption[] = "Label6";
    static constexpr char positionLabel[] = "Label2";
    static constexpr char ofCaption[] = "Label7";
    static constexpr char lengthLabel[] = "Label3";
    static constexpr char keepLogBox[] = "Check1";
    static constexpr char helpButton[] = "Command4";
  };

  // `options` reach the search run: tests give a log path and a clock.
  explicit MainWindow(RunOptions options = {}, QWidget* parent = nullptr);
  ~MainWindow() override;

  // Start-up: placement, then Keep Log, drive and folder from the store;
  // `folder` (absolute), when given, in place of the stored folder. One that
  // cannot be opened leaves the stored folder open and is told in a box once
  // events run; the box's text is returned, empty when all went well.
  QString load(const QByteArray& folder = {});
  // Closing: the store, the run stopped, the results window, the end.
  void unload();

  void onDriveChanged();
  void onFolderChanged();
  void onStartClicked();
  void onStopClicked();
  void onPauseClicked();
  void onHelpClicked();

  SearchRun& searchRun() { return run_; }
  // The results window, while it is open.
  ResultsWindow* resultsWindow() const;

  // RunWindow
  std::string searchText() const override;
  void setSearchText(const std::string& text) override;
  std::string folderPath() const override;
  std::shared_ptr<const FileNames> fileNames() const override;
  void setCurrentFile(const std::string& name) override;
  void setPosition(std::int64_t bytes) override;
  void setLength(std::int64_t bytes) override;
  bool keepLog() const override;
  void reportEmptySearchString() override;
  void reportCannotStart(std::error_code reason) override;
  void reportOutOfMemory() override;
  void reportOutOfDescriptors() override;
  void reportMissingFile(const std::string& path) override;
  void reportUnreadableFile(const std::string& path, std::error_code reason) override;
  void reportFolderGone(const std::string& folder) override;
  void reportPaused() override;
  void reportLogFailed(const std::string& logPath, std::error_code reason) override;
  void reportLogNotResponding(const std::string& logPath) override;
  void showReport(const std::string& report) override;
  void post(std::chrono::milliseconds delay, std::function<void()> task) override;
  void postLost() noexcept override;
  void setPostLostHandler(std::function<void()> handler) override { postLostHandler_ = std::move(handler); }

 protected:
  void closeEvent(QCloseEvent* event) override;
  // A folder dropped from a file manager opens; a file opens its folder.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private slots:
  // Runs the posted tasks in the order they came; at least one call for
  // each post.
  void runPosted();

 private:
  // The number of text files the list shows, in the file count label.
  void showFileCount();
  // Start once the open folder's listing is complete, if it was asked for
  // meanwhile.
  void startWhenListed();
  void createControls(const QString& logPath);
  void folderNotOpened(const QByteArray& path, std::error_code reason);
  void folderNotListed(const QByteArray& path, std::error_code reason);
  static QString whyNotOpened(const QByteArray& path, std::error_code reason);
  void driveNotReady(const QString& drive);
  // A box of the window's own; a run holds while it is open.
  void showHoldingBox(const QString& text);

  FolderList* folderList_;
  DriveList* driveList_;
  FileList* fileList_;
  FittingLabel* findCaption_;
  QLineEdit* searchBox_;
  QPushButton* startButton_;
  QPushButton* pauseButton_;
  QPushButton* stopButton_;
  FittingLabel* fileCountCaption_;
  FittingLabel* fileCountLabel_;
  FittingLabel* currentFileCaption_;
  FittingLabel* currentFileLabel_;
  FittingLabel* positionCaption_;
  FittingLabel* positionLabel_;
  FittingLabel* ofCaption_;
  FittingLabel* lengthLabel_;
  QCheckBox* keepLogBox_;
  QPushButton* helpButton_;

  // Where a run appends its report when Keep Log is ticked.
  QString logPath_;
  QPointer<ResultsWindow> resultsWindow_;
  // Tasks posted from any thread, waiting for this window's thread. The
  // task crosses under this mutex, not inside Qt's event, so that every
  // hand-over is one that ThreadSanitizer sees.
  std::mutex postedMutex_;
  std::deque<std::pair<std::chrono::milliseconds, std::function<void()>>> posted_;
  // A lost post wakes this window's thread through its event dispatcher,
  // which allocates nothing to wake; the thread looks at the flag whenever
  // it wakes.
  QAbstractEventDispatcher* eventDispatcher_ = nullptr;
  std::atomic<bool> postLost_{false};
  std::function<void()> postLostHandler_;  // this window's thread's own
  bool unloaded_ = false;
  bool startPending_ = false;  // Start waits for the folder's listing
  // Last: destroyed first, so the run lets go of the window before the
  // widgets go (it waits for no worker).
  SearchRun run_;
};

}  // namespace trawl
