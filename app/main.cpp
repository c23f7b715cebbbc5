// gozintograph: shows the bill of materials in "demo.csv" of the working directory.

#include <QApplication>

#include "app/main_form.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("Gozinto"));
  QApplication::setApplicationName(QStringLiteral("gozintograph"));
  auto form = gozinto::TMainForm::Create();
  form->show();
  return QApplication::exec();
}
