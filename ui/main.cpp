// The window program. Reads no command line and exits with 0 in every case:
// an error while the windows are built is shown and ends the program before
// the event loop runs.

#include <memory>

#include "ui/Application.h"
#include "ui/Main.h"

int main(int argc, char** argv) {
  TApplication app(argc, argv);
  return app.Run([&app] { return std::make_unique<TForm1>(app); });
}
