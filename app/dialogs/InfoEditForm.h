// Edits the metadata fields of one row's source file: product, manufacturer, user, conditions,
// GPS position, note and product photo. The fields are numbered as the metadata columns
// (dataset/meta_columns.h); the device name and the three flicker values pass through unchanged.
#pragma once

#include <QDialog>
#include <QPixmap>
#include <array>
#include <string>
#include <vector>

#include "dataset/meta_columns.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
namespace ui {
class TClickLabel;
class TImage;
}  // namespace ui

class TInfoEdit : public QDialog {
 public:
  explicit TInfoEdit(QWidget* owner = nullptr);

  // The row's information text: 19 fields, each ended by a tab. A temperature or humidity that
  // is not a number is shown as it stands.
  void LoadFields(const std::string& text);
  bool WasSaved() const { return saved_; }
  // After a save: the field as the user left it; fields the user did not edit keep the text
  // they were loaded with, so storing them back changes nothing.
  std::string GetField(int index) const;
  // The user changed the field in the last showing (known after a save).
  bool FieldEdited(int index) const;
  void saveBtnClick(QObject* sender);
  void add_menuClick();
  void clear_menuClick();
  // Throws std::runtime_error when a picture that is not a PNG cannot be read.
  void LoadPhoto(const QString& path);
  void CollectFields();

  void SetDecimalSeparator(char separator) { decimalSeparator_ = separator; }
  const std::string& PhotoPath() const { return photoPath_; }
  bool WithBackground() const { return withBackground_; }
  bool PcMeasurement() const { return pcMeasure_; }

  ui::TImage* productImg;
  QLineEdit* productName_edit;
  QLineEdit* manufacture_edit;
  QLineEdit* time_edit;
  QLineEdit* fileName_edit;
  QLineEdit* user_edit;
  QLineEdit* temperature_edit;
  QLineEdit* humidity_edit;
  QLineEdit* distance_edit;
  QLineEdit* warmingTime_edit;
  ui::TImage* withBackground_img;
  ui::TImage* pcMeasure_img;
  QLineEdit* gps1_edit;
  QLineEdit* gps2_edit;
  QPlainTextEdit* note_Memo;
  ui::TClickLabel* saveBtn;
  QMenu* picture_menu;
  QAction* clearImage;
  QAction* addImage;
  // The field captions, titled by the language layer.
  QLabel* productName_label;
  QLabel* manufacture_label;
  QLabel* time_label;
  QLabel* fileName_label;
  QLabel* user_label;
  QLabel* temperature_label;
  QLabel* humidity_label;
  QLabel* distance_label;
  QLabel* warmingTime_label;
  QLabel* withBackground_label;
  QLabel* pcMeasure_label;
  QLabel* note_label;
  QPixmap emptyProductImg;
  QPixmap Image_Buf;
  std::vector<QPixmap> imgList;

 private:
  QString WholeNumberText(const std::string& field) const;

  std::array<std::string, kMetaColumnCount> fields_;
  // The texts the edits showed after loading; an edit is a change against them.
  std::array<QString, kMetaColumnCount> shown_;
  std::array<bool, kMetaColumnCount> edited_{};
  bool photoChanged_ = false;
  std::string photoPath_;
  bool withBackground_ = false;
  bool pcMeasure_ = false;
  bool saved_ = false;
  char decimalSeparator_ = '.';
};
