#pragma once
// The results window: the last completed run's report, in a small tool
// window that stays on top. It has no owner and is deleted when closed.

#include <QWidget>

#include "ui/reportview.h"

namespace trawl {

class ResultsWindow : public QWidget {
  Q_OBJECT

 public:
  // Object name -> member. Tests and tools find each control by its object
  // name; each constant is named after the member that holds the control,
  // less the trailing `_`.
  struct ObjectName {
    static constexpr char window[] = "Form2";
    static constexpr char reportView[] = "Text1";
  };

  ResultsWindow();

  // Made topmost, then centred by its outer size; before the first show.
  void load();

  // The text box that holds the report.
  ReportView* reportView() const { return reportView_; }

 private:
  ReportView* reportView_;
};

}  // namespace trawl
