#pragma once
// The message boxes of the window program: the error dialog, the square
// root's domain-error box and the exit question, and the two text rules
// behind them (the application title and the closing full stop).

#include <QString>

class QWidget;

namespace velmaris::ui {

// The title the error dialog carries, made from the executable's path: the
// name after the last '/', cut at its first '.', the first character in
// upper case and the rest in lower case (a Windows name usually starts with
// a capital already; a Linux one seldom does, and "velmaris" should still
// read "Velmaris").
//   "/opt/x/CALC.TOOL.EXE" -> "Calc";  "calcTool.exe" -> "Calctool";  "velmaris" -> "Velmaris"
QString ApplicationTitle(const QString& executablePath);

// The error dialog's text: a full stop is appended when the last UTF-16 unit
// lies above U+002E ('.'), so texts ending in '.', '!', ')', ',' or a blank
// keep their end; the empty text stays empty.
//   "Floating point division by zero" -> "... by zero.";  "Done!" -> "Done!";  "" -> ""
QString WithFullStop(const QString& message);

// The error dialog: a critical box with one OK button, modal to the whole
// application and owned by `owner` (the active window, or none); returns
// once dismissed.
void ShowErrorBox(QWidget* owner, const QString& caption, const QString& text);

// The square root's domain-error box ("sqrt: DOMAIN error"): critical icon,
// one OK button, no owner, modal to the whole application, kept on top.
void ShowDomainErrorBox(const QString& caption, const QString& text);

// The exit question "Изход?" with the buttons "&Yes" and "&No" in that
// order; Yes is the default, Esc and the close button answer No. True for
// Yes.
bool AskExit(QWidget* owner);

}  // namespace velmaris::ui
