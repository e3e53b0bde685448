// The Wi-Fi transfer dialog: shows the computer's addresses and the port for the phone, lets the
// user choose the folder to save into, starts and stops the transfer server and polls it on a
// one-second timer. One start serves one phone: after its Done, or after 40 polls without a
// connection, the server is shut down again.
#pragma once

#include <QDialog>
#include <QStringList>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "wifi/server.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TCustBtn;
namespace ui {
class TImage;
class TTimer;
}  // namespace ui

class TWifiForm : public QDialog {
 public:
  // Polls without a connection after which a start gives up.
  static constexpr int kMaxIdlePolls = 40;
  // Lines the log memo keeps; the oldest go first. Starts, polls and transfers add lines as long
  // as the dialog lives, and a whole transfer's lines (bounded per connection) fit.
  static constexpr int kMemoLines = 2000;
  // The folder of the program's own in the user's documents folder that received folders go to
  // unless the user chooses another.
  static constexpr const char* kOwnFolderName = "Orvilux Wi-Fi";

  // The base folder the dialog starts with: kOwnFolderName in the documents folder (empty when
  // the system names no documents folder).
  static QString DefaultBaseFolder();

  explicit TWifiForm(QWidget* owner = nullptr);
  // Stops a running server and joins its workers before the log memo goes away.
  ~TWifiForm() override;

  void SetButtonTitles();
  void openConnect_labClick(QObject* sender);
  void closeConnect_labClick(QObject* sender);
  void scanTimerTimer();
  void chooseDir_labClick(QObject* sender);
  void lab_PathChange();
  void lab_okClick(QObject* sender);

  ui::TImage* img_Background;
  ui::TImage* img_PanelIp;
  ui::TImage* img_PanelPath;
  QLabel* ipList_lab;
  QPlainTextEdit* ipListMemo;
  QLabel* portLab;
  QLineEdit* portEdit;
  QLabel* filePath_lab;
  QLineEdit* lab_Path;
  QPlainTextEdit* TntMemo1;
  QLabel* lab_Note;
  ui::TImage* onImg;
  ui::TImage* offImg;
  ui::TImage* img_Blue;
  ui::TTimer* scanTimer;

  std::unique_ptr<Server> server;
  bool running = false;
  bool connected = false;
  bool started = false;
  int idlePolls = 0;
  int clientSocket = Server::kNoClient;
  std::vector<std::string> addressList;
  // 0 close, 1 base folder, 2 start, 3 stop.
  std::array<TCustBtn*, 4> buttons{};
  float sx = 1;
  float sy = 1;
  // Button titles in button order, written by the language layer (tags Exit, strSavePath,
  // strConnectServer, strDisconnectServer).
  QStringList titles;
  // Lines that close a transfer in the log memo, written by the language layer (tags
  // strTransferCut, strFileIncomplete, strNotAllStored); English until then.
  QString transferCutText;
  QString fileIncompleteText;
  QString notAllStoredText;

 private:
  void ShowStoppedFaces();
  void ShowRunningFaces();
  int PortFromEdit();
  void LogFolderProblem(const QString& folder);
  void MakeDefaultBaseFolder();
  // Shuts the server down after its connection ended and says in the memo how it ended.
  void EndTransfer();

  std::unique_ptr<LogSink> logSink_;
};
