// The program entry: the application object, the forms in their order, the event loop.
#include <exception>

#include "app/History.h"
#include "app/Option.h"
#include "app/forms.h"
#include "platform/ui/application.h"

int main(int argc, char** argv) {
  // The map page's web engine shares its graphics contexts; this must precede the application.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  ui::TApplication application(argc, argv);
  try {
    application.SetTitle(QStringLiteral("Orvilux"));
    CreateForms();
    // Until the welcome window applies a language, the entry reads the options and their colours.
    ApplyOptionsToMainWindow();
    // Until the welcome window chooses the language and enables the main window, the entry
    // enables and shows it.
    HistoryForm->setEnabled(true);
    HistoryForm->showMaximized();
    application.exec();
  } catch (const std::exception& error) {
    application.ShowException(error);
  }
  DestroyForms();
  return 0;
}
