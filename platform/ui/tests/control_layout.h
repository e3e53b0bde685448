// Checks of a window's layout for the tests: the controls a user works lie inside the window
// and no two cover each other, so a misplaced constant shows even where a test also holds the
// positions against the design's own numbers.
#pragma once

#include <QPoint>
#include <QRect>
#include <QWidget>

#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

namespace ui_test {

// Where `control` lies in the coordinates of `window`.
inline QRect OnWindow(const QWidget& window, const QWidget& control) {
  return {control.mapTo(&window, QPoint(0, 0)), control.size()};
}

inline std::string Named(const QWidget& control) {
  return control.objectName().isEmpty() ? std::string(control.metaObject()->className())
                                        : control.objectName().toStdString();
}

// Every shown control of `controls` lies inside `window`, and none overlaps another.
inline void ExpectInsideAndApart(const QWidget& window,
                                 std::initializer_list<const QWidget*> controls) {
  for (const QWidget* a : controls) {
    if (!a->isVisibleTo(&window)) continue;
    const QRect ra = OnWindow(window, *a);
    EXPECT_TRUE(window.rect().contains(ra)) << Named(*a);
    for (const QWidget* b : controls) {
      if (b == a || !b->isVisibleTo(&window)) continue;
      EXPECT_FALSE(ra.intersects(OnWindow(window, *b))) << Named(*a) << " and " << Named(*b);
    }
  }
}

}  // namespace ui_test
