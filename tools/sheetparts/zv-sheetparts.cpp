// zv-sheetparts <outdir>: writes the sample sheet parts as STEP files and
// their expected figures as figures.json into outdir.
#include "tools/sheetparts/SheetPartModels.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zv-sheetparts <outdir>\n");
    return 2;
  }
  // The STEP writer's progress report is of no use in a build log.
  Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
  std::string error;
  if (!SheetParts::WriteSampleParts(argv[1], error)) {
    std::fprintf(stderr, "zv-sheetparts: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
