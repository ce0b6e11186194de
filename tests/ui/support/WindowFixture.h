#pragma once
// Helpers for tests that drive the real main window: make it, show it active,
// and find its controls by their names.

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <memory>

#include "ui/Application.h"
#include "ui/Main.h"

namespace velmaris::testing {

TApplication& App();

// A main window, shown and active (what the program does at start).
std::unique_ptr<TForm1> OpenMainWindow();

template <typename T = QWidget>
T* Control(QWidget* window, const QString& name) {
  return window->findChild<T*>(name);
}

// Shows the page named `pageName` ("AdvTabSheet3").
void ShowPage(QWidget* window, const QString& pageName);

// name -> text of every edit box of the window.
QHash<QString, QString> EditTexts(QWidget* window);

}  // namespace velmaris::testing
