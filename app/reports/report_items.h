// Report fields the report forms place at fixed spots of their bands: a text in a given font
// list, and a black rule.
#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

#include "platform/report/report.h"

inline report::TextItem FixedText(int left, int top, int width, int height, double points,
                                  report::Align align, const QString& text,
                                  const QStringList& families) {
  report::TextItem item;
  item.left = left;
  item.top = top;
  item.width = width;
  item.height = height;
  item.points = points;
  item.align = align;
  item.text = text;
  item.families = families;
  return item;
}

inline report::LineItem Rule(int left, int top, int width, int height, int thickness,
                             report::LineStyle style) {
  return report::LineItem{QRect(left, top, width, height), thickness, style, Qt::black};
}
