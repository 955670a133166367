/*
 * Reads two start-up facts from the platform: the folder the application keeps its files in, and
 * the separators of the system locale. Each separator keeps the default FormatLocale value unless
 * the locale offers a usable single ASCII character.
 */
#include "app/qt_app_environment.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

#include "util/paths.h"

namespace quilvane {
namespace {

// The first separator in a date or time pattern, e.g. "/" in "dd/MM/yyyy".
std::string SeparatorIn(const QString& pattern, const std::string& fallback) {
  for (const QChar c : pattern) {
    // Takes the first ASCII character that is neither a letter nor a space, e.g. ":" for "HH:mm".
    // An empty pattern, or one without such a character, gives the fallback.
    if (!c.isLetter() && !c.isSpace() && c.unicode() < 0x80) {
      return std::string(1, static_cast<char>(c.unicode()));
    }
  }
  return fallback;
}

// An ASCII separator, or the fallback when the locale's is not one byte.
char AsciiOr(const QString& text, char fallback) {
  // One character from '!' to '~' only; a no-break space (U+00A0) group separator or a
  // multi-character text keeps the fallback.
  return text.size() == 1 && text[0].unicode() < 0x80 && text[0].unicode() > 0x20 ? static_cast<char>(text[0].unicode())
                                                                                  : fallback;
}

}  // namespace

std::filesystem::path DefaultApplicationFolder() {
  const QString own = QCoreApplication::applicationDirPath();
  // An empty or read-only program folder falls back to Qt's per-user local data location.
  if (!own.isEmpty() && QFileInfo(own).isWritable()) {
    return PathFromUtf8(own.toStdString());
  }
  return PathFromUtf8(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation).toStdString());
}

FormatLocale SystemFormatLocale() {
  const QLocale system = QLocale::system();
  FormatLocale locale;
  locale.decimalSeparator = AsciiOr(system.decimalPoint(), locale.decimalSeparator);
  locale.thousandsSeparator = AsciiOr(system.groupSeparator(), locale.thousandsSeparator);
  SeparateThousandsFromDecimals(locale);
  locale.dateSeparator = SeparatorIn(system.dateFormat(QLocale::ShortFormat), locale.dateSeparator);
  locale.timeSeparator = SeparatorIn(system.timeFormat(QLocale::ShortFormat), locale.timeSeparator);
  return locale;
}

}  // namespace quilvane
