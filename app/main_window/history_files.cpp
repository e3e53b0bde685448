// The main window's file commands: new (meter files from the folder picker), open (project file
// or CSV export), export, save, delete and clear all, and the computed standard-light rows that
// follow the measured rows. A command that cannot finish leaves the data set as it was.
#include <fcntl.h>
#include <sys/stat.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <span>

#include "app/core/program_paths.h"
#include "app/dialogs/FolderSel.h"
#include "app/dialogs/Option.h"
#include "app/dialogs/TCustMessageBox.h"
#include "app/forms/forms.h"
#include "app/main_window/History.h"
#include "app/main_window/export_files.h"
#include "colour/illuminants.h"
#include "components/TCIE.h"
#include "components/TColorCorTemp.h"
#include "components/THistogram.h"
#include "components/TRadar.h"
#include "components/TSpectrum.h"
#include "components/TTM30Histogram.h"
#include "dataset/atomic_file.h"
#include "dataset/csv_file.h"
#include "dataset/data_helpers.h"
#include "dataset/limits.h"
#include "dataset/measure_table.h"
#include "dataset/project_file.h"
#include "dataset/vocabulary.h"
#include "foundation/unique_fd.h"
#include "platform/ui/align_panel.h"
#include "platform/ui/dialog_runner.h"
#include "platform/ui/system_error_text.h"
#include "platform/ui/timer.h"
#include "platform/ui/user_folders.h"

namespace {

constexpr int kFlickerColumns = 3;
constexpr int kRowStep = 250;
// Foot-candles per lux.
constexpr double kFootCandlesPerLux = 0.09290304;

const QString kOpenFilter = QStringLiteral(
    "Usable Files(*.csv and *.dat)|*.csv;*.dat|Data File(*.dat)|*.dat|"
    "CSV File(*.csv)|*.csv");
const QString kSaveFilter = QStringLiteral("Data File(*.dat)|*.dat");
const QString kRefusedProjectText =
    QStringLiteral("DE-ZE not support this .dat file format, please check it.");
const QString kRefusedCsvText =
    QStringLiteral("The .csv file file format not correct, please check it.");

std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }
QString FromLocal(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

QString ProjectErrorText(ProjectFileError error) {
  switch (error) {
    case ProjectFileError::kCannotOpen:
      return QStringLiteral("The file cannot be opened or is not a regular file.");
    case ProjectFileError::kCannotWrite:
      return QStringLiteral("The file cannot be written.");
    case ProjectFileError::kTooLarge:
      return QStringLiteral("The file is too large.");
    case ProjectFileError::kTooManyRows:
      return QStringLiteral("A project file holds at most %1 measured rows.").arg(kMaxSavedRows);
    default:
      return QStringLiteral("The file is not a project file of this program.");
  }
}

QString CsvErrorText(CsvImportError error) {
  switch (error) {
    case CsvImportError::kCannotOpen:
      return QStringLiteral("The file cannot be opened or is not a regular file.");
    case CsvImportError::kTooLarge:
      return QStringLiteral("The file is too large.");
    case CsvImportError::kBadRowCount:
      return QStringLiteral("The file holds no rows or more than %1 rows.").arg(kMaxSavedRows);
    case CsvImportError::kTruncated:
      return QStringLiteral("The file ends before its spectra and metadata.");
    case CsvImportError::kBadNumber:
      return QStringLiteral("The file holds a value that is not a number.");
    case CsvImportError::kNotAnExport:
      break;
  }
  return kRefusedCsvText;
}

QString MeterErrorText(MeterFileError error) {
  switch (error) {
    case MeterFileError::kCannotOpen:
      return QStringLiteral("cannot be opened");
    case MeterFileError::kTooLarge:
      return QStringLiteral("is too large");
    case MeterFileError::kTruncated:
      return QStringLiteral("ends too early");
    case MeterFileError::kBadNumber:
      return QStringLiteral("holds a value that is not a number");
    case MeterFileError::kTooManyFiles:
      return QStringLiteral("would exceed %1 files").arg(kMaxSourceFiles);
    case MeterFileError::kTooManyRows:
      return QStringLiteral("would exceed %1 rows").arg(kMaxSavedRows);
  }
  return QString();
}

}  // namespace

void THistoryForm::ClearFileLists() {
  rowFileNames.clear();
  rowSelected.fill(0);
}

void THistoryForm::AddStandardLightRows() {
  std::array<std::int32_t, kMaxChosenLights> ids{};
  std::array<std::int32_t, kMaxChosenLights> lux{};
  std::array<std::uint8_t, kCieLineCount> flags{};
  const int chosen =
      OptionForm != nullptr ? OptionForm->GetStdLights(ids.data(), lux.data(), flags.data()) : 0;
  std::array<bool, kCieLineCount - 1> isoLines{};
  for (std::size_t i = 0; i < isoLines.size(); ++i) isoLines[i] = flags[i] != 0;
  cieChart->SetSeriesStatus(flags[kCieLineCount - 1] != 0, isoLines.data());

  // The per-row arrays hold kMaxDataRows rows: lights beyond them are left out.
  const int room = std::max(kMaxDataRows - measuredCount, 0);
  stdLightCount = std::min(chosen, room);
  rowCount = measuredCount + stdLightCount;
  if (chosen > stdLightCount) {
    ShowNotice(QStringLiteral("%1 standard lights left out: at most %2 rows")
                   .arg(chosen - stdLightCount)
                   .arg(kMaxDataRows),
               kNewFileButton);
  }
  if (rowCount > spectraTable.Capacity()) {
    const int capacity = rowCount / kRowStep * kRowStep + kRowStep;
    for (FloatRowTable* table : {&spectraTable, &paramTable}) {
      FloatRowTable grown;
      grown.Init(capacity, table->SpareA(), capacity, table->Width(), rowCount, table->SpareB(),
                 table->OwnsRows());
      const int keep = std::min(table->UsedRows(), rowCount);
      bool copied = true;
      for (int r = 0; r < keep && copied; ++r) {
        copied = grown.PutRow(
            std::span<const float>(table->Row(r), static_cast<std::size_t>(table->Width())), r);
      }
      // A table that cannot be copied whole stays as it is; the rows below grow it as needed.
      if (copied) *table = std::move(grown);
    }
    statsTable.Init(kRowStep, 0, kRowStep, 4 * paramCount, 0, 0, true);
  }

  stdLightNames.clear();
  for (int i = 0; i < stdLightCount; ++i) {
    stdLightNames.append(
        ChosenLightText(ids[static_cast<std::size_t>(i)], lux[static_cast<std::size_t>(i)]));
  }

  std::array<float, kSpectrumWidth> light{};
  std::array<double, kSpectrumWidth> values{};
  std::vector<float> params(static_cast<std::size_t>(std::max(paramCount, 0)));
  for (int i = 0; i < stdLightCount; ++i) {
    light.fill(0.0f);
    StandardIlluminant(ids[static_cast<std::size_t>(i)], light.data());
    for (int k = 0; k < kSpectrumWidth; ++k)
      values[static_cast<std::size_t>(k)] = light[static_cast<std::size_t>(k)];
    ComputeColorResult(wavelengthsDouble.data(), values.data(), kSpectrumWidth, 0, &colorResult);
    const double e = lux[static_cast<std::size_t>(i)];
    const double computed = colorResult[kParamLux];
    // A light whose spectrum gives no illuminance (an id outside the table) stays dark.
    const double q = computed > 0 && std::isfinite(computed) ? e / computed : 0.0;
    for (int k = 0; k < kSpectrumWidth; ++k) {
      light[static_cast<std::size_t>(k)] =
          static_cast<float>(values[static_cast<std::size_t>(k)] * q);
    }
    colorResult[kParamLux] = e;
    colorResult[kParamFootCandle] = static_cast<float>(e * kFootCandlesPerLux);
    colorResult[kParamPpfd] *= q;
    colorResult[kParamPpfd380] *= q;
    for (int j = 0; j < paramCount; ++j) {
      const int id = paramIds[static_cast<std::size_t>(j)];
      params[static_cast<std::size_t>(j)] =
          id >= 0 && id < kColorResultCount ? static_cast<float>(colorResult[id]) : kMissingValue;
    }
    for (int j = std::max(paramCount - kFlickerColumns, 0); j < paramCount; ++j)
      params[static_cast<std::size_t>(j)] = kMissingValue;
    // A light the tables refuse is left out with the lights after it, so that no row shows
    // values of another light.
    if (!spectraTable.PutRow(light, measuredCount + i) ||
        !paramTable.PutRow(params, measuredCount + i)) {
      stdLightCount = i;
      rowCount = measuredCount + stdLightCount;
      break;
    }
  }
}

void THistoryForm::NewFileClick() {
  FolderSelect->SetDisplayMode(OptionForm != nullptr ? OptionForm->GetFileTitleMode() : 0);
  ui::RunModal(*FolderSelect);
  if (!FolderSelect->IsAccepted()) return;
  std::vector<std::filesystem::path> files;
  std::vector<std::filesystem::path> folders;
  std::filesystem::path root;
  FolderSelect->GetResultLists(&files, &folders, &root);
  // Nothing ticked, or nothing loadable, leaves the rows shown and their count alone, so that a
  // later measurement is added after them.
  if (files.empty()) return;
  std::vector<std::string> paths;
  paths.reserve(files.size());
  for (const std::filesystem::path& file : files) paths.push_back(file.native());
  const MeterLoadResult result = measureTable->LoadJsonFiles(paths, &paramTable, &spectraTable);

  if (!result.failed.empty()) {
    QStringList lines;
    for (const MeterFileFailure& failure : result.failed)
      lines << QStringLiteral("%1: %2").arg(FromLocal(failure.path), MeterErrorText(failure.error));
    const QString head = result.changed ? QStringLiteral("These files were not loaded:")
                                        : QStringLiteral("No file could be loaded:");
    ui::ShowErrorBox(this, QStringLiteral("Load error"),
                     head + QLatin1Char('\n') + lines.join(QLatin1Char('\n')));
  }
  if (!result.changed) return;

  measuredCount = 0;
  ClearFileLists();
  // Only the files that became part of the data set are named.
  for (const std::string& path : paths) {
    const bool failed = std::any_of(result.failed.begin(), result.failed.end(),
                                    [&](const MeterFileFailure& f) { return f.path == path; });
    if (!failed) rowFileNames.push_back(FromLocal(path).toStdU16String());
  }
  LayoutTabLabels();
  dataPresent = 1;
  ui::SetVisible(CRIPanel, limitFlags[kCriShownFlag] != 0);
  measuredCount = measureTable->GetRowCount();
  AddStandardLightRows();
  // The charts below show the first row: it becomes the grid's current row too.
  gridRow = 1;
  RefreshRows();
  // The view starts at the first row too, wherever the previous rows were scrolled to.
  DataGrid->SetTopRow(gridRow);
  ShowRowOnCharts(0);
  ResetChartBars();
  if (scanState == 0) Scan_Timer->SetEnabled(true);
}

void THistoryForm::OpenFileClick() { OpenDataFile(); }

QString THistoryForm::FileDialogFolder() const {
  // Not the program's folder: its settings files would be offered as project files there.
  if (!lastFileFolder.isEmpty() && QFileInfo(lastFileFolder).isDir()) return lastFileFolder;
  const std::filesystem::path documents = DocumentsFolderPath();
  std::error_code ec;
  if (!documents.empty() && std::filesystem::is_directory(documents, ec))
    return FromLocal(documents.native());
  return QDir::homePath();
}

void THistoryForm::OpenDataFile() {
  const QString path = ui::RunOpenFileDialog(this, QString(), kOpenFilter, QStringLiteral("csv"),
                                             FileDialogFolder());
  if (path.isEmpty()) return;
  lastFileFolder = QFileInfo(path).absolutePath();
  const QString extension = QStringLiteral(".") + QFileInfo(path).suffix().toUpper();
  if (extension == QStringLiteral(".CSV")) {
    LoadCsvFile(path);
  } else if (extension == QStringLiteral(".DAT")) {
    LoadProjectFile(path);
  } else {
    ui::ShowErrorBox(
        this, QStringLiteral("Open error"),
        QStringLiteral("%1\nis neither a project file (.dat) nor a CSV export (.csv).").arg(path));
  }
}

bool THistoryForm::LoadProjectFile(const QString& path) {
  ProjectHeader header;
  const std::optional<ProjectFileError> error =
      ::LoadProjectFile(LocalPath(path), &header, measureTable.get(), &spectraTable, &paramTable);
  if (error) {
    const bool unreadable =
        *error == ProjectFileError::kCannotOpen || *error == ProjectFileError::kTooLarge;
    ui::ShowErrorBox(this, QStringLiteral("Open error"),
                     unreadable ? QStringLiteral("%1\n%2").arg(path, ProjectErrorText(*error))
                                : kRefusedProjectText);
    return false;
  }
  dataPresent = 1;
  ClearFileLists();
  currentFileName = path.toStdU16String();
  paramCount = header.paramCount;
  paramShown = header.paramShown;
  statisticsOn = header.statisticsOn;
  limitFlags[kCriShownFlag] = header.criShown;
  limitFlags[kCqsShownFlag] = header.cqsShown;
  specialShown = header.specialShown;
  measuredCount = measureTable->GetRowCount();
  AddStandardLightRows();
  ShowOpenedRows();
  // A map that is on shows the markers of the rows it was given: start its sequence again.
  if (mapShown != 0 && scanState == 0) Scan_Timer->SetEnabled(true);
  return true;
}

bool THistoryForm::LoadCsvFile(const QString& path) {
  std::vector<std::u16string> names;
  const std::optional<CsvImportError> error =
      measureTable->ImportCsv(LocalPath(path), &spectraTable, &names, &paramTable);
  if (error) {
    if (*error == CsvImportError::kNotAnExport) {
      ui::ShowErrorBox(this, QStringLiteral("Load error"), kRefusedCsvText);
    } else {
      ui::ShowErrorBox(this, QStringLiteral("Load error"),
                       QStringLiteral("%1\n%2").arg(path, CsvErrorText(*error)));
    }
    return false;
  }
  dataPresent = 1;
  ClearFileLists();
  rowFileNames = std::move(names);
  measuredCount = measureTable->GetRowCount();
  AddStandardLightRows();
  if (mapShown != 0 && scanState == 0) Scan_Timer->SetEnabled(true);
  ShowOpenedRows();
  return true;
}

void THistoryForm::ShowOpenedRows() {
  // The charts below show the first row: it becomes the grid's current row too.
  gridRow = 1;
  // The grid is laid out with the CRI and CQS flags in force until now (a project file's header
  // sets them); the file's shown columns take them over for the tab labels and the CRI page.
  RefreshRows();
  DataGrid->SetTopRow(gridRow);
  limitFlags[kCriShownFlag] = paramShown[kParamR1];
  limitFlags[kCqsShownFlag] = paramShown[kParamQ1];
  LayoutTabLabels();
  ui::SetVisible(CRIPanel, limitFlags[kCriShownFlag] != 0);
  // A hidden CRI page is drawn as well: the chart-bar reset below draws it in any case.
  ShowRowOnCharts(0);
  ResetChartBars();
}

void THistoryForm::SaveFileClick() {
  // The open command refuses a file without measured rows, so none is written; the user is told,
  // since the command otherwise does nothing.
  if (measuredCount <= 0) {
    ShowNotice(nothingToSaveText, kSaveButton);
    return;
  }
  if (dataPresent == 0) return;
  const QString path = ui::RunSaveFileDialog(this, QString(), kSaveFilter, QStringLiteral("dat"),
                                             FileDialogFolder());
  if (path.isEmpty()) return;
  lastFileFolder = QFileInfo(path).absolutePath();
  SaveProjectFile(path);
}

bool THistoryForm::SaveProjectFile(const QString& path) {
  // A project named after a settings file in their folder would replace the options.
  if (IsSettingsFile(LocalPath(path))) {
    ui::ShowErrorBox(
        this, QStringLiteral("Save error"),
        QStringLiteral("%1\nis a settings file of the program; choose another name.").arg(path));
    return false;
  }
  ProjectHeader header;
  header.rowCount = rowCount;
  header.paramCount = paramCount;
  header.paramShown = paramShown;
  header.statisticsOn = statisticsOn;
  header.criShown = limitFlags[kCriShownFlag];
  header.cqsShown = limitFlags[kCqsShownFlag];
  header.specialShown = specialShown;
  const std::optional<ProjectFileError> error =
      ::SaveProjectFile(LocalPath(path), header, *measureTable, spectraTable, paramTable);
  if (error) {
    ui::ShowErrorBox(this, QStringLiteral("Save error"),
                     QStringLiteral("%1\n%2").arg(path, ProjectErrorText(*error)));
    return false;
  }
  currentFileName = path.toStdU16String();
  return true;
}

std::string THistoryForm::ExportCsvText() const {
  const int columns = DataGrid->ColCount();
  const int gridRows = DataGrid->RowCount();
  std::vector<std::vector<std::u16string>> texts(static_cast<std::size_t>(std::max(columns, 0)));
  for (int c = 0; c < columns; ++c) {
    std::vector<std::u16string>& column = texts[static_cast<std::size_t>(c)];
    column.reserve(static_cast<std::size_t>(measuredCount + 1 + kStatisticsRows));
    column.push_back(DataGrid->Cell(c, 0).toStdU16String());
    for (int r = 1; r <= measuredCount; ++r)
      column.push_back(DataGrid->Cell(c, r).toStdU16String());
    for (int k = 0; k < kStatisticsRows; ++k) {
      const int r = gridRows - kStatisticsRows + k;
      column.push_back(statisticsOn != 0 && r > measuredCount
                           ? DataGrid->Cell(c, r).toStdU16String()
                           : std::u16string());
    }
  }
  const std::span<const std::uint8_t> selection(rowSelected.data(),
                                                static_cast<std::size_t>(measuredCount));
  return CsvVersionLine() + measureTable->ExportCsv(texts, selection, spectraTable,
                                                    wavelengthsDouble,
                                                    measuredCount + 1 + kStatisticsRows);
}

void THistoryForm::ExportClick() {
  if (dataPresent == 0) return;
  const int measured = std::clamp(measuredCount, 0, kMaxDataRows);
  if (!AnyNonZero(rowSelected.data(), measured)) {
    ShowNotice(uiTexts[kNoSelectionText], kExportButton);
    return;
  }
  MessageForm->SetMessage(saveCsvTitleText, saveCsvMsgText, enterText, cancelText);
  ui::RunModal(*MessageForm);
  if (MessageForm->GetResult() != 1) return;

  const double now =
      currentTime ? currentTime() : static_cast<double>(QDateTime::currentSecsSinceEpoch());
  const std::string name = ExportFolderName(CountNonZero(rowSelected.data(), measured) >= 2, now);
  const QString option = OptionForm != nullptr ? OptionForm->path_edit->text() : QString();
  const std::filesystem::path base =
      option.isEmpty() ? DefaultExportFolder() : std::filesystem::path(LocalPath(option));
  const std::filesystem::path folder = base / name;
  const QString folderText = FromLocal(folder.native());
  // Only the last level is made: a missing base folder is an error, not something to create.
  // The folder must be the one made here: an entry already at the name (a link to elsewhere, a
  // folder of another export) is refused, and every file is written through the open folder, so
  // nothing lands outside it whatever its name comes to point to.
  const UniqueFd baseFolder(::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  UniqueFd exportFolder;
  if (baseFolder.valid() && ::mkdirat(baseFolder.get(), name.c_str(), 0777) == 0)
    exportFolder.reset(
        ::openat(baseFolder.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!exportFolder.valid()) {
    const int why = errno;
    ui::ShowErrorBox(
        this, QStringLiteral("Export error"),
        QStringLiteral("%1\ncannot be created: %2").arg(folderText, SystemErrorText(why)));
    return;
  }
  const std::filesystem::path csv = folder / (name + ".csv");
  if (!WriteFileAtomicallyAt(exportFolder.get(), name + ".csv", ExportCsvText())) {
    ui::ShowErrorBox(this, QStringLiteral("Export error"),
                     QStringLiteral("%1\ncannot be written.").arg(FromLocal(csv.native())));
    return;
  }

  // Photos are numbered by their file's place among the exported files, as the import of this
  // CSV looks for them.
  int exported = 0;
  int skipped = 0;
  int firstRow = 0;
  for (int file = 0; file < measureTable->GetFileCount(); ++file) {
    const int rows = measureTable->GetFileRowCount(file);
    const int end = std::min(firstRow + rows, measured);
    const bool selected =
        firstRow < end && AnyNonZero(rowSelected.data() + firstRow, end - firstRow);
    if (selected) {
      ++exported;
      const std::u16string info = measureTable->GetRowInfoText(firstRow);
      const std::string photo = SkipTabFields(QString::fromStdU16String(info).toStdString());
      // The information text ends every field with a tab; the photo path is the 15th field.
      const std::string path = photo.substr(0, photo.find('\t'));
      if (!path.empty()) {
        if (CopyProductPhotoInto(LocalPath(QString::fromStdString(path)), exportFolder.get(),
                                 name + "-" + std::to_string(exported)) != PhotoCopyResult::kCopied)
          ++skipped;
      }
    }
    firstRow += rows;
  }
  // The folder's name is made here, so the notice is the only place the user learns it.
  QString notice = exportFolderText + QLatin1Char(' ') + folderText;
  if (skipped > 0) {
    notice += QStringLiteral("   %1 product photos were not copied: not a regular image file")
                  .arg(skipped);
  }
  ShowNotice(notice, kExportButton);
}

void THistoryForm::Delete_btnClick() {
  const int measured = std::clamp(measuredCount, 0, kMaxDataRows);
  if (!AnyNonZero(rowSelected.data(), measured)) {
    ShowNotice(uiTexts[kNoSelectionText], kDeleteButton);
    return;
  }
  MessageForm->SetMessage(deleteTitleText, deleteMsgText, enterText, cancelText);
  ui::RunModal(*MessageForm);
  if (MessageForm->GetResult() != 1) return;

  // The current row stays on its light when that is kept; a deleted one gives its place to the
  // next kept row, or to the last row when none follows.
  const int current = gridRow - 1;
  int deletedBefore = 0;
  for (int r = 0; r < std::min(current, measured); ++r)
    deletedBefore += rowSelected[static_cast<std::size_t>(r)] != 0 ? 1 : 0;

  // The selected rows leave the row tables in one pass (removing them one by one moves the rows
  // above each of them again): the kept rows, standard-light rows included, close up in order.
  for (FloatRowTable* table : {&spectraTable, &paramTable}) {
    const int used = table->UsedRows();
    const std::size_t width = static_cast<std::size_t>(table->Width());
    int kept = 0;
    for (int r = 0; r < used; ++r) {
      if (r < measured && rowSelected[static_cast<std::size_t>(r)] != 0) continue;
      if (kept != r) std::copy_n(table->Row(r), width, table->Row(kept));
      ++kept;
    }
    table->RemoveRows(kept, used - kept);
  }
  for (int n = measured - 1; n >= 0; --n) {
    if (rowSelected[static_cast<std::size_t>(n)] == 0) continue;
    measureTable->DeleteRow(n);
    // The flags of the rows above move down with them, so each flag stays with its row.
    std::copy(rowSelected.begin() + n + 1, rowSelected.end(), rowSelected.begin() + n);
    rowSelected.back() = 0;
  }
  measuredCount = measureTable->GetRowCount();
  rowCount = measuredCount > 0 ? measuredCount + stdLightCount : 0;
  gridRow = std::clamp(gridRow - deletedBefore, 1, std::max(rowCount, 1));
  if (measuredCount == 0) {
    // An emptied data set shows an empty grid: the refresh would fill its statistics lines with
    // the zeros of no rows.
    BuildGrid(0);
    return;
  }
  RefreshRows();
  // The diagram shows every measured row: the deleted ones' points must not stay on it. The
  // one-row charts may still show a deleted row: they take the row the grid highlights.
  ShowRowOnCharts(gridRow - 1);
  // Selecting the row again also makes it the spectrum chart's current light.
  SelectGridRow(gridRow);
}

void THistoryForm::reNew_btnClick() {
  // Live measurements live nowhere else until they are saved: ask first, as the delete does.
  if (measuredCount > 0) {
    MessageForm->SetMessage(clearAllTitleText, clearAllMsgText, enterText, cancelText);
    ui::RunModal(*MessageForm);
    if (MessageForm->GetResult() != 1) return;
  }
  for (int n = measuredCount - 1; n >= 0; --n) {
    spectraTable.RemoveRows(n, 1);
    paramTable.RemoveRows(n, 1);
  }
  measureTable->ClearColumns();
  measureTable->ResetCounts();
  rowCount = 0;
  measuredCount = 0;
  ClearFileLists();
  LayoutTabLabels();
  dataPresent = 0;
  ui::SetVisible(CRIPanel, limitFlags[kCriShownFlag] != 0);
  radar->RadarInit();
  cctChart->PlotChartInit();
  histogram->PlotChartInit();
  tm30Chart->PlotChartInit();
  PlotCIEPoints(-1);
  // The empty diagram shows its fixed lines as at the start: the locus, which the options' line
  // choice may have hidden for the rows, and no iso-CCT lines.
  cieChart->SetSeriesAllHide();
  // No rows to refresh: the grid is emptied as a delete of every row empties it.
  BuildGrid(0);
  spectrumChart->SetAllVisible(false);
  ResetChartBars();
  OneDataTabClick(nullptr);
}
