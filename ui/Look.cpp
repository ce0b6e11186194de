#include "ui/Look.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QPalette>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QTranslator>

namespace velmaris::ui {

namespace {

// Qt's own texts (the edit boxes' context menu, the standard dialogs'
// buttons) in the window's language whatever the user's locale. Debian ships
// them in qt6-translations-l10n, the Windows program in its resources;
// without them they stay English.
void LoadQtTexts(QApplication& app) {
  auto* translator = new QTranslator(&app);
  if (translator->load(QStringLiteral("qtbase_bg"), QStringLiteral(":/translations")) ||
      translator->load(QStringLiteral("qtbase_bg"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(translator);
  else
    delete translator;
}

// Every glyph of the program's text advances by its design width, never by
// a width a hinter has rounded to whole pixels, so a caption takes the same
// room wherever the program runs. Qt's FreeType engine does so with light
// (vertical only) hinting or none; Linux's fontconfig default gives the same
// (light, none on a scaled screen). Left to their defaults, Qt's engines on
// Windows fit every advance to whole pixels at 11 pixels: captions 6 to 10 %
// wider, a tab strip of four rows where the window has room for three.
QFont::HintingPreference TextHinting() {
  for (const QScreen* screen : QGuiApplication::screens())
    if (screen->devicePixelRatio() != 1.0) return QFont::PreferNoHinting;
  return QFont::PreferVerticalHinting;
}

}  // namespace

QPalette ProgramPalette() {
  // The Windows system colours the layout was drawn with.
  const QColor buttonFace(240, 240, 240);
  const QColor windowText(0, 0, 0);
  const QColor window(255, 255, 255);
  const QColor highlight(0, 120, 215);
  const QColor grayText(109, 109, 109);
  const QColor light3d(227, 227, 227);
  const QColor shadow3d(160, 160, 160);
  const QColor darkShadow3d(105, 105, 105);

  QPalette p;
  for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    const bool disabled = group == QPalette::Disabled;
    const QColor text = disabled ? grayText : windowText;
    p.setColor(group, QPalette::Window, buttonFace);
    p.setColor(group, QPalette::WindowText, text);
    p.setColor(group, QPalette::Base, disabled ? buttonFace : window);
    p.setColor(group, QPalette::AlternateBase, QColor(247, 247, 247));
    p.setColor(group, QPalette::Text, text);
    p.setColor(group, QPalette::PlaceholderText, grayText);
    p.setColor(group, QPalette::Button, buttonFace);
    p.setColor(group, QPalette::ButtonText, text);
    p.setColor(group, QPalette::BrightText, Qt::white);
    p.setColor(group, QPalette::Light, Qt::white);
    p.setColor(group, QPalette::Midlight, light3d);
    p.setColor(group, QPalette::Mid, shadow3d);
    p.setColor(group, QPalette::Dark, shadow3d);
    p.setColor(group, QPalette::Shadow, darkShadow3d);
    p.setColor(group, QPalette::Highlight, disabled ? buttonFace : highlight);
    p.setColor(group, QPalette::HighlightedText, disabled ? grayText : window);
    p.setColor(group, QPalette::ToolTipBase, QColor(255, 255, 225));
    p.setColor(group, QPalette::ToolTipText, windowText);
    p.setColor(group, QPalette::Link, QColor(0, 102, 204));
    p.setColor(group, QPalette::LinkVisited, QColor(128, 0, 128));
  }
  return p;
}

void UseProgramLook(QApplication& app) {
  // One style everywhere: Fusion draws the same on every desktop and takes
  // every colour from the palette below, never from the desktop's theme.
  if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(style);
  // Tahoma at 8 points as 96 dpi gives it (11 pixels), so the pixel layout
  // holds whatever the screen's dpi.
  QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/tahoma.ttf"));
  QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/tahomabd.ttf"));
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(11);
  font.setHintingPreference(TextHinting());
  QApplication::setFont(font);
  // Every role set: a palette with only some roles set is completed from the
  // desktop's, and a dark desktop would give light text on light grey.
  QApplication::setPalette(ProgramPalette());
  app.setWindowIcon(QIcon(QStringLiteral(":/icons/velmaris.png")));
  LoadQtTexts(app);
}

}  // namespace velmaris::ui
