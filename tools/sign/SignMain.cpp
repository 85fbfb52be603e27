/*
 * Runs SignCommand on the arguments after the program name, prints its message to stdout on
 * success and to stderr otherwise, and exits with its code.
 */
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

#include "SignTool.h"

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const TSignResult result = SignCommand(app.arguments().mid(1));
  std::fprintf(result.ExitCode == 0 ? stdout : stderr, "%s\n", qPrintable(result.Message));
  return result.ExitCode;
}
