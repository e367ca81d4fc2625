#pragma once
// The results window: the last completed run's report, in a small tool
// window that stays on top. It has no owner and is deleted when closed.

#include <QWidget>

class QPlainTextEdit;

namespace trawl {

class Form2 : public QWidget {
  Q_OBJECT

 public:
  Form2();

  // Made topmost, then centred by its outer size; before the first show.
  void Form_Load();

  QPlainTextEdit* Text1;
};

}  // namespace trawl
