// One demo package: its product, installed name and fault come from the build.
#include "PackageInstaller.h"
#include "Payload.h"
#include "RawCommandLine.h"

#ifndef DEMO_PACKAGE_FAULT
#define DEMO_PACKAGE_FAULT None
#endif

int main(int argc, char** argv) {
  // The filler is part of the image for its size alone; referring to it keeps it there.
  if (demo::fillerSize() == 0) return demo::PackageInstaller::kWriteFailed;
  demo::PackageInstaller installer({DEMO_PRODUCT_NAME, DEMO_INSTALL_NAME},
                                   demo::PackageFault::DEMO_PACKAGE_FAULT, demo::payload());
  return installer.run(demo::rawCommandLine(argc, argv));
}
