// The program entry: the application object, the forms in their order, the event loop.
#include <unistd.h>

#include <exception>

#include "app/program/startup.h"
#include "platform/ui/application.h"
#include "platform/web/web_engine_environment.h"

int main(int argc, char** argv) {
  web::PrepareWebEngineEnvironment(::geteuid());
  // The map page's web engine shares its graphics contexts; this must precede the application.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  ui::TApplication application(argc, argv);
  try {
    application.SetTitle(QStringLiteral("Orvilux"));
    StartProgram();
    application.exec();
  } catch (const std::exception& error) {
    application.ShowException(error);
  }
  EndProgram();
  return 0;
}
