#pragma once
// The main window: drive, folder and file lists, the search box, Start,
// Pause, Stop, Help and Keep Log, and the progress of a run.

#include <QPointer>
#include <QWidget>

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
class Form2;

class Form1 : public QWidget, public RunWindow {
  Q_OBJECT

 public:
  // `options` reach the search run: tests give a log path and a clock.
  explicit Form1(RunOptions options = {}, QWidget* parent = nullptr);
  ~Form1() override;

  // Start-up: placement, then Keep Log, drive and folder from the store.
  void Form_Load();
  // Closing: the store, the run abandoned, the results window, the end.
  void Form_Unload();

  void Drive1_Change();
  void Dir1_Change();
  void Command1_Click();
  void Command2_Click();
  void Command3_Click();
  void Command4_Click();

  SearchRun& searchRun() { return run_; }
  // The results window, while it is open.
  Form2* resultsWindow() const;

  // RunWindow
  std::string searchText() const override;
  void setSearchText(const std::string& text) override;
  std::string folderPath() const override;
  std::vector<std::string> fileNames() const override;
  void setCurrentFile(const std::string& name) override;
  void setPosition(std::int64_t bytes) override;
  void setLength(std::int64_t bytes) override;
  bool keepLog() const override;
  void reportEmptySearchString() override;
  void reportCannotStart(std::error_code reason) override;
  void reportMissingFile(const std::string& path) override;
  void reportUnreadableFile(const std::string& path, std::error_code reason) override;
  void reportFolderGone(const std::string& folder) override;
  void reportPaused() override;
  void reportLogFailed(const std::string& logPath, std::error_code reason) override;
  void reportLogNotResponding(const std::string& logPath) override;
  void showReport(const std::string& report) override;
  void post(std::chrono::milliseconds delay, std::function<void()> task) override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // Label9: the number of text files the list shows.
  void showFileCount();
  void createControls(const QString& logPath);
  void folderNotOpened(const QByteArray& path, std::error_code reason);
  void driveNotReady(const QString& drive);
  // A box of the window's own; a run holds while it is open.
  void showHoldingBox(const QString& text);

  FolderList* Dir1;
  DriveList* Drive1;
  FileList* File1;
  FittingLabel* Label4;
  QLineEdit* Text2;
  QPushButton* Command1;
  QPushButton* Command3;
  QPushButton* Command2;
  FittingLabel* Label8;
  FittingLabel* Label9;
  FittingLabel* Label5;
  FittingLabel* Label1;
  FittingLabel* Label6;
  FittingLabel* Label2;
  FittingLabel* Label7;
  FittingLabel* Label3;
  QCheckBox* Check1;
  QPushButton* Command4;

  QPointer<Form2> form2_;
  bool unloaded_ = false;
  // Last: destroyed first, so the run lets go of the window before the
  // widgets go (it waits for no worker).
  SearchRun run_;
};

}  // namespace trawl
