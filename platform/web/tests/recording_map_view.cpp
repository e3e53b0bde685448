/*
 * Navigate keeps the page text and queues the completion; RunScript records each call, checks its
 * arguments and looks for the function's definition in that text.
 */
#include "platform/web/tests/recording_map_view.h"

#include <QFile>
#include <QMetaObject>
#include <QRegularExpression>

RecordingMapView::RecordingMapView(QWidget* parent) : QWidget(parent) {}

void RecordingMapView::Navigate(const QString& path) {
  navigated_ = true;
  paths_.push_back(path);
  pageText_.clear();
  // Stays the error page unless the file passes the check and opens; its empty text then leaves
  // every function undefined.
  errorPage_ = true;
  if (IsLoadableMapPage(path)) {
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
      pageText_ = QString::fromUtf8(file.read(kMaxMapPageBytes));
      errorPage_ = false;
    }
  }
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (onDocumentComplete) onDocumentComplete();
      },
      Qt::QueuedConnection);
}

bool RecordingMapView::ArgumentsValid(const QString& code, QString* functionName) {
  static const QRegularExpression call(QStringLiteral(R"(^([A-Za-z_][A-Za-z0-9_]*)\(([^()]*)\)$)"));
  static const QRegularExpression number(QStringLiteral(R"(^-?[0-9]+(\.[0-9]+)?$)"));
  static const QRegularExpression colour(QStringLiteral(R"(^"[0-9a-f]{6}"$)"));
  const QRegularExpressionMatch m = call.match(code);
  if (!m.hasMatch()) return false;
  if (functionName != nullptr) *functionName = m.captured(1);
  const QString arguments = m.captured(2);
  if (arguments.isEmpty()) return true;
  int colours = 0;
  // Split on bare commas, so "f(1, 2)" fails: " 2" is no number.
  for (const QString& argument : arguments.split(QLatin1Char(','))) {
    if (colour.match(argument).hasMatch()) {
      ++colours;
    } else if (!number.match(argument).hasMatch()) {
      return false;
    }
  }
  // "f(1,"a0b0c0")" passes; a second colour fails.
  return colours <= 1;
}

bool RecordingMapView::RunScript(const QString& code, const QString& language) {
  // Before any navigation, no call is recorded.
  if (!navigated_) return false;
  Call c;
  c.code = code;
  c.language = language;
  QString name;
  c.argumentsValid = ArgumentsValid(code, &name);
  c.functionDefined =
      !name.isEmpty() && pageText_.contains(QStringLiteral("function ") + name + QLatin1Char('('));
  calls_.push_back(c);
  return c.functionDefined && c.argumentsValid;
}
