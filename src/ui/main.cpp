#include <QApplication>

#include "ui/application.h"
#include "ui/form1.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  trawl::setUpApplication(app);
  trawl::Form1 form;
  form.Form_Load();
  form.show();
  return QApplication::exec();
}
